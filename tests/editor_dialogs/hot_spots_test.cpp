// The Hot Spots and Link Actions dialog through its window: the ids that New Link makes, the
// ordinal list, the enable rules of the actions, the sprite list and the value limits.
#include <string.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "test_pictures.h"

namespace {

class HotSpots : public DialogTest {
  protected:
    PlatWindow *OpenHotSpots() { return Open(CMD_HOT_SPOTS, &EditorContext::hDlgHotSpots); }

    // A link that exists, as a loaded document has it.
    LinkRecord *MakeLink(int id) {
        LinkRecord *l = &ctx->links[id];
        l->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
        l->relAzimuth = l->relElevation = l->relSize = l->relRate = l->relDistance = 1;
        return l;
    }

    std::vector<std::string> SpriteList(PlatWindow *dlg) {
        std::vector<std::string> items;
        char item[256];
        for (int i = 0; plat_combo_item(dlg, CTL_LINK_SPRITE_ID, i, item, sizeof item) >= 0; i++)
            items.push_back(item);
        return items;
    }
};

TEST_F(HotSpots, NewLinkIdsStepBySixteenAndWrapPastZero) {
    PlatWindow *dlg = OpenHotSpots();
    EXPECT_EQ(ctx->curLinkId, 128); // none yet
    EXPECT_EQ(Text(dlg, CTL_LINK_ORDINAL), "(no links)");
    EXPECT_EQ(Text(dlg, CTL_LINK_ID), "(no slot)");
    EXPECT_FALSE(IsEnabled(dlg, CTL_DELETE));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_URL));
    EXPECT_FALSE(IsEnabled(dlg, CTL_NEXT));
    std::vector<int> ids;
    for (int i = 0; i < 17; i++) {
        Click(dlg, CTL_LINK_NEW);
        ids.push_back(ctx->curLinkId);
    }
    std::vector<int> expected;
    for (int id = 16; id <= 240; id += 16) expected.push_back(id);
    expected.push_back(1); // (240 + 16) mod 255
    expected.push_back(17);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ctx->nLinks, 17);
    EXPECT_EQ(Text(dlg, CTL_LINK_ORDINAL), "Link # 17");
    EXPECT_EQ(Text(dlg, CTL_LINK_ID), "Slot # 17");
    EXPECT_TRUE(IsEnabled(dlg, CTL_NEXT));
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_URL));
    const LinkRecord &l = ctx->links[17];
    ASSERT_NE(l.valueText, nullptr);
    EXPECT_EQ(l.relAzimuth + l.relElevation + l.relSize + l.relRate + l.relDistance, 5);

    // Next wraps to the first ordinal; Delete removes the current id and shows the next one.
    Click(dlg, CTL_NEXT);
    EXPECT_EQ(ctx->curLinkId, 16);
    Click(dlg, CTL_DELETE);
    EXPECT_EQ(ctx->links[16].valueText, nullptr);
    EXPECT_EQ(ctx->curLinkId, 32);
    EXPECT_EQ(ctx->nLinks, 16);
    EXPECT_EQ(Text(dlg, CTL_LINK_ORDINAL), "Link # 1");
}

TEST_F(HotSpots, OpenListsTheExistingIdsAndCloseEndsTheSelection) {
    MakeLink(40);
    MakeLink(7);
    PlatWindow *dlg = OpenHotSpots();
    EXPECT_EQ(ctx->nLinks, 2);
    EXPECT_EQ(ctx->linkOrder[0], 7);
    EXPECT_EQ(ctx->linkOrder[1], 40);
    EXPECT_EQ(ctx->curLinkId, 7);
    EXPECT_TRUE(Checked(CMD_SHOW_HOT_LINKS)); // a selected link is highlighted
    EXPECT_FALSE(Enabled(CMD_SHOW_HOT_LINKS));
    Click(dlg, CTL_PREVIOUS);
    EXPECT_EQ(ctx->curLinkId, 40);
    Click(dlg, CTL_CLOSE);
    EXPECT_EQ(ctx->hDlgHotSpots, nullptr);
    EXPECT_EQ(ctx->curLinkId, 0);
    EXPECT_TRUE(Enabled(CMD_SHOW_HOT_LINKS));
}

TEST_F(HotSpots, ActionsEnableTheirBoxesAndExcludeEachOther) {
    MakeLink(5);
    PlatWindow *dlg = OpenHotSpots();
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_AUTOLOAD));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_URL_TEXT));
    Click(dlg, CTL_LINK_URL);
    EXPECT_EQ(ctx->links[5].hasUrl, 1);
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_URL_TEXT));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_PANORAMA));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_AUTOLOAD)); // only with no other action
    Click(dlg, CTL_LINK_URL);
    Click(dlg, CTL_LINK_PANORAMA);
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_URL));
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_PANORAMA_FILE));
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_AUTOLOAD));
    Enter(dlg, CTL_LINK_PANORAMA_FILE, "room2.pan");
    EXPECT_STREQ(ctx->links[5].panoramaFile, "room2.pan");
    Enter(dlg, CTL_LINK_PANORAMA_FILE, "room2"); // contained: kept
    EXPECT_STREQ(ctx->links[5].panoramaFile, "room2.pan");
    // Auto-load leaves only the panorama to choose.
    Click(dlg, CTL_LINK_AUTOLOAD);
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_AUDIO));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_SPRITE));
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_PANORAMA_FILE));
    // The sprite group follows "Sprite".
    Click(dlg, CTL_LINK_AUTOLOAD);
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_SPRITE_AZIMUTH));
    Click(dlg, CTL_LINK_SPRITE);
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_SPRITE_AZIMUTH));
    EXPECT_TRUE(IsEnabled(dlg, CTL_LINK_SPRITE_ID));
    EXPECT_FALSE(IsEnabled(dlg, CTL_LINK_ABSOLUTE_FIRST + 2)); // no size yet
}

TEST_F(HotSpots, SpriteValuesKeepTheirLimits) {
    LinkRecord *l = MakeLink(5);
    l->hasSprite = 1;
    l->spriteSize = 2.0f;
    PlatWindow *dlg = OpenHotSpots();
    Enter(dlg, CTL_LINK_SPRITE_AZIMUTH, "725");
    EXPECT_FLOAT_EQ(l->spriteAzimuth, 5);
    EXPECT_NEAR(Number(dlg, CTL_LINK_SPRITE_AZIMUTH), 5, 1e-6);
    Enter(dlg, CTL_LINK_SPRITE_ELEVATION, "200"); // relative: up to 180
    EXPECT_FLOAT_EQ(l->spriteElevation, 180);
    Click(dlg, CTL_LINK_ABSOLUTE_FIRST + 1);
    EXPECT_EQ(l->relElevation, 0);
    Enter(dlg, CTL_LINK_SPRITE_ELEVATION, "-100"); // absolute: down to -90
    EXPECT_FLOAT_EQ(l->spriteElevation, -90);
    // An absolute scale of 0 is refused and the previous scale shown again.
    ASSERT_TRUE(IsEnabled(dlg, CTL_LINK_ABSOLUTE_FIRST + 2));
    Click(dlg, CTL_LINK_ABSOLUTE_FIRST + 2);
    EXPECT_EQ(l->relSize, 0);
    Enter(dlg, CTL_LINK_SPRITE_SCALE, "0");
    EXPECT_FLOAT_EQ(l->spriteSize, 2.0f);
    EXPECT_NEAR(Number(dlg, CTL_LINK_SPRITE_SCALE), 2.0, 1e-6);
    // Spins: 1.0 for the azimuth, 0.1 for the rate.
    plat_test_updown(dlg, CTL_LINK_SPIN_FIRST, 1);
    plat_test_updown(dlg, CTL_LINK_SPIN_FIRST + 3, 1);
    Pump();
    EXPECT_FLOAT_EQ(l->spriteAzimuth, 6);
    EXPECT_NEAR(l->spriteRate, 0.1, 1e-6);
}

TEST_F(HotSpots, ASpriteIdPickedOrTypedBindsTheLink) {
    int a = AddEntry(ELEM_SPRITE, 20, 20), b = AddEntry(ELEM_SPRITE, 20, 20);
    ctx->images[a].fileNameColor = strdup("sprites/gull.gif");
    ctx->images[b].fileNameColor = strdup("crow.anim.gif");
    LinkRecord *l = MakeLink(9);
    l->hasSprite = 1;
    l->spriteId = strdup("owl");
    PlatWindow *dlg = OpenHotSpots();
    // Every sprite entry's name, and the link's own id when no entry has it, selected.
    EXPECT_EQ(SpriteList(dlg), (std::vector<std::string>{"gull", "crow", "owl"}));
    EXPECT_EQ(Text(dlg, CTL_LINK_SPRITE_ID), "owl");
    auto pick = [&](int index) {
        plat_test_combo_open(dlg, CTL_LINK_SPRITE_ID);
        Pump(); // the list is refreshed as it drops down
        plat_test_combo_pick(dlg, CTL_LINK_SPRITE_ID, index);
        Pump();
    };
    pick(0);
    EXPECT_STREQ(l->spriteId, "gull");
    EXPECT_EQ(SpriteList(dlg), (std::vector<std::string>{"gull", "crow"})); // "owl" is gone
    // With the list as long as expected, its items stay and the bound one moves to the end.
    plat_test_combo_open(dlg, CTL_LINK_SPRITE_ID);
    Pump();
    EXPECT_EQ(SpriteList(dlg), (std::vector<std::string>{"crow", "gull"}));
    EXPECT_EQ(Text(dlg, CTL_LINK_SPRITE_ID), "gull");
    pick(0);
    EXPECT_STREQ(l->spriteId, "crow");
    EXPECT_EQ(SpriteList(dlg), (std::vector<std::string>{"gull", "crow"}));
    // A typed id binds after the pause, and the list names it after the entries.
    Retype(dlg, CTL_LINK_SPRITE_ID, "hawk");
    RunFor(DIALOG_PAUSE_MS / 2);
    EXPECT_STREQ(l->spriteId, "crow");
    RunFor(DIALOG_PAUSE_MS);
    EXPECT_STREQ(l->spriteId, "hawk");
    EXPECT_EQ(SpriteList(dlg), (std::vector<std::string>{"gull", "crow", "hawk"}));
    EXPECT_EQ(Text(dlg, CTL_LINK_SPRITE_ID), "hawk");
}

TEST_F(HotSpots, QuickLinkPaintsTheCurrentIdAndTheMapTravelsThroughTheClipboard) {
    int side = AddTestImage(ctx, ELEM_SIDE, 40, 30);
    ASSERT_GE(side, 0);
    UpdateMenus(ctx);
    PlatWindow *dlg = OpenHotSpots();
    Click(dlg, CTL_LINK_NEW);
    ASSERT_EQ(ctx->curLinkId, 16);
    Click(dlg, CTL_LINK_QUICKLINK);
    ASSERT_TRUE(ctx->imageEditOpen);
    PlatWindow *edit = ctx->hImageEdit;
    EXPECT_NE(std::string(plat_window_title(edit)).find("Quick-Link"), std::string::npos);
    auto mouse = [&](int down, int x, int y) {
        plat_test_mouse_move(edit, x, y);
        if (down >= 0) plat_test_mouse_button(edit, 1, down, x, y);
        Pump();
    };
    mouse(1, 5, 4);
    mouse(-1, 12, 9);
    mouse(0, 12, 9);
    const SvrImage *pic = ctx->images[side].pImage;
    ASSERT_NE(pic->pLink, nullptr);
    auto linkAt = [&](int x, int y) { return pic->pLink[(size_t)x * pic->linkRowLength + y]; };
    auto painted = [&]() {
        int n = 0;
        for (int x = 0; x < 40; x++)
            for (int y = 0; y < 30; y++) n += linkAt(x, y) == 16;
        return n;
    };
    EXPECT_EQ(linkAt(5, 4), 16);
    EXPECT_EQ(linkAt(12, 9), 16);
    EXPECT_EQ(linkAt(13, 9), 0);
    EXPECT_EQ(painted(), 8 * 6);

    Click(dlg, CTL_LINK_COPY_MAP);
    EXPECT_TRUE(plat_clipboard_has_bitmap());
    Click(dlg, CTL_LINK_ERASE_MAP);
    EXPECT_EQ(painted(), 0);
    ctx->images[side].changeFlags = 0;
    Click(dlg, CTL_LINK_PASTE_MAP);
    EXPECT_EQ(painted(), 8 * 6);
    EXPECT_EQ(linkAt(5, 4), 16);
    EXPECT_TRUE(ctx->images[side].changeFlags & CHANGE_LINK);
}

} // namespace

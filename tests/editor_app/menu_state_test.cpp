// The menu-state rule for the kinds of document that matter.
#include "editor_fixture.h"

#include "app/menu_state.h"
#include "app/resources.h"

namespace {

// The order is also the column order of Row::enabled, so a new kind needs a column in the same
// place.
enum Document { kEmpty, kSidesOnly, kPanoramaOnly, kWithSprites, kHotSpotsOpen };

// Sets every field it handles on each call, so nothing from the previous kind remains. It changes
// only the context; the menu follows at the next UpdateMenus.
void Describe(EditorContext *ctx, Document d, PlatWindow *someDialog) {
    ctx->docLoaded = d != kEmpty;
    ctx->hasSides = d == kSidesOnly || d == kWithSprites || d == kHotSpotsOpen;
    ctx->hasPanorama = d == kPanoramaOnly;
    ctx->hasSprites = d == kWithSprites;
    ctx->spritesActive = d == kWithSprites;
    ctx->hDlgHotSpots = d == kHotSpotsOpen ? someDialog : nullptr;
    // A nonzero id stands for a current link, which the Show Hot Links check below relies on.
    ctx->curLinkId = d == kHotSpotsOpen ? 3 : 0;
}

struct Row {
    int command;
    // enabled for: empty, sides only, panorama only, with sprites, hot spots open
    bool enabled[5];
};

} // namespace

TEST_F(EditorTest, MenuStateByDocument) {
    ASSERT_TRUE(Start(""));
    PlatWindow *hotSpots = StandInWindow("Hot Spots");
    // Read a row across the kinds: {1, 0, 1, 0, 0} for CMD_IMPORT_PANORAMA means enabled with no
    // document or with a panorama only, and grey as soon as there are sides.
    const Row rows[] = {
        {CMD_NEW, {1, 1, 1, 1, 1}},
        {CMD_SAVE, {0, 1, 1, 1, 1}},
        {CMD_IMPORT_SIDES, {1, 1, 0, 1, 1}},
        {CMD_LINKS_SIDES, {0, 1, 0, 1, 1}},
        {CMD_DEPTH_SIDES, {0, 1, 0, 1, 1}},
        {CMD_IMPORT_PANORAMA, {1, 0, 1, 0, 0}},
        {CMD_IMPORT_TOP, {0, 1, 1, 1, 1}},
        {CMD_LINKS_PANORAMA, {0, 1, 1, 1, 1}},
        {CMD_WIZARD, {1, 1, 1, 1, 1}},
        {CMD_CAMERA, {1, 1, 1, 1, 1}},
        {CMD_AUTOSTITCH, {0, 1, 1, 1, 1}},
        {CMD_RESOLUTION, {0, 1, 0, 1, 1}},
        {CMD_EDIT_SIDES, {0, 1, 0, 1, 1}},
        {CMD_EDIT_PANORAMA, {0, 0, 1, 0, 0}},
        {CMD_EDIT_TOP, {0, 0, 0, 0, 0}},
        {CMD_EDIT_SPRITES, {0, 0, 0, 1, 0}},
        {CMD_ACTIVATE_SPRITES, {0, 0, 0, 1, 0}},
        {CMD_SHOW_HOT_LINKS, {0, 1, 1, 1, 0}},
        {CMD_UNDO, {0, 0, 0, 0, 0}},
        {CMD_PASTE, {0, 0, 0, 0, 0}},
        {CMD_EDIT_IMAGES, {0, 1, 1, 1, 1}},
        {CMD_LEFT_45, {0, 1, 1, 1, 1}},
        {CMD_HOME, {0, 1, 1, 1, 1}},
    };
    for (int d = kEmpty; d <= kHotSpotsOpen; d++) {
        Describe(ctx(), (Document)d, hotSpots);
        UpdateMenus(ctx());
        for (const Row &row : rows)
            EXPECT_EQ(Enabled(row.command), row.enabled[d]) << row.command << " in " << d;
    }
    // Checks: sprites active, and the hot-spots dialog with a link shows Show Hot Links grey
    // and checked.
    Describe(ctx(), kWithSprites, nullptr);
    UpdateMenus(ctx());
    EXPECT_TRUE(Checked(CMD_ACTIVATE_SPRITES));
    EXPECT_FALSE(Checked(CMD_SHOW_HOT_LINKS));
    Describe(ctx(), kHotSpotsOpen, hotSpots);
    UpdateMenus(ctx());
    EXPECT_TRUE(Checked(CMD_SHOW_HOT_LINKS));
    EXPECT_TRUE(Checked(CMD_HOT_SPOTS));
    Describe(ctx(), kEmpty, nullptr);
}

TEST_F(EditorTest, UndoRedoItemsFollowTheHistory) {
    ASSERT_TRUE(Start(""));
    // Only the flag is set; no images are loaded, so the recorded states are of an empty model.
    ctx()->docLoaded = 1;
    EditorPushUndo(ctx());
    UpdateMenus(ctx());
    EXPECT_FALSE(Enabled(CMD_UNDO)); // only the present state is recorded
    EditorPushUndo(ctx());
    UpdateMenus(ctx());
    EXPECT_TRUE(Enabled(CMD_UNDO));
    EXPECT_FALSE(Enabled(CMD_REDO));
    // With two states recorded, undo steps from the second to the first: nothing older is left and
    // one newer state is. UpdateMenus is not called here, so the command itself has to bring the
    // items up to date.
    EXPECT_TRUE(Choose(CMD_UNDO));
    EXPECT_FALSE(Enabled(CMD_UNDO));
    EXPECT_TRUE(Enabled(CMD_REDO));
    EXPECT_STREQ(plat_menu_text(menu(), CMD_COPY), "&Copy Panorama");
    ctx()->docLoaded = 0;
}

// The element dialogs through their own windows: typed values wait for the pause, spins apply
// at once, changes carry to neighbouring sides, values are kept within their ranges.
#include <math.h>

#include "app/startup.h"
#include "dialog_fixture.h"
#include "test_pictures.h"
#include "dialogs/element_dialogs.h"

namespace {

// Each test starts with a fresh editor from DialogTest::SetUp and fills the entry table itself, so
// the entry indexes below follow from the order in which the entries are added.
class ElementDialogs : public DialogTest {
  protected:
    // Three sides of 200 x 100 around a circle.
    void ThreeSides() {
        for (int i = 0; i < 3; i++) AddEntry(ELEM_SIDE, 200, 100, 100.0f);
    }
};

// Follows one box through two keys. Each key starts the pause again, so the value has to stay out
// of the entry until the box has been quiet for the whole pause, and then the full text arrives as
// one value.
TEST_F(ElementDialogs, TypedValueAppliesOnceAfterOneSecondOfQuiet) {
    ThreeSides();
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    ASSERT_NE(dlg, nullptr);
    ctx->propCropTopAll = 0;
    Retype(dlg, CTL_CROP_TOP, "1");
    RunFor(600);
    // Types behind the "1" without selecting it, so the box now reads 12.
    plat_test_type(dlg, CTL_CROP_TOP, "2");
    RunFor(900); // 1.5 s after the first key, 0.9 s after the last: nothing applied, not even "1"
    EXPECT_EQ(ctx->images[0].cropTop, 0);
    EXPECT_EQ(ctx->dialogs.nPending, 1); // one pair for the box, however many keys
    // Brings the quiet time to 1100 ms; together with the 900 ms above this holds the pause
    // between the two.
    RunFor(200);
    EXPECT_EQ(ctx->images[0].cropTop, 12);
    EXPECT_EQ(ctx->images[1].cropTop, 0);
    EXPECT_EQ(ctx->dialogs.nPending, 0);
}

TEST_F(ElementDialogs, SpinAppliesAtOnceAndOnlyApplyRebuilds) {
    ThreeSides();
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    ctx->needsRebuild = 0;
    Spin(dlg, CTL_CROP_LEFT, true);
    Spin(dlg, CTL_CROP_LEFT, true);
    EXPECT_EQ(ctx->images[0].cropLeft, 2);
    EXPECT_EQ(Text(dlg, CTL_CROP_LEFT), "2");
    Spin(dlg, CTL_CROP_LEFT, false);
    EXPECT_EQ(ctx->images[0].cropLeft, 1);
    EXPECT_EQ(ctx->needsRebuild, 0);
    // The bare click and not Click, whose Pump would also deliver the paint that resets
    // needsRebuild before the flag could be seen.
    plat_test_click(dlg, CTL_APPLY);
    PlatMessage msg; // the click, up to the paint that it asks for
    while (!ctx->needsRebuild && plat_message_peek(&msg, 1)) EditorHandleMessage(&msg);
    EXPECT_EQ(ctx->needsRebuild, 1);
    Pump(); // the main window's paint rebuilds
    EXPECT_EQ(ctx->needsRebuild, 0);
}

TEST_F(ElementDialogs, OpeningAndSteppingChangesNothing) {
    // With the "All" switches on (their defaults), showing a side must not copy its values.
    ThreeSides();
    // Each value differs from those of the other sides, so a copy made while stepping from side 0
    // to side 2 would show in the checks.
    ctx->images[1].clipY = 7;
    ctx->images[2].radius = 300;
    ctx->images[2].skew = 5;
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    Click(dlg, CTL_NEXT);
    Click(dlg, CTL_NEXT);
    EXPECT_EQ(ctx->curSide, 2);
    EXPECT_EQ(Number(dlg, CTL_RADIUS), 300);
    EXPECT_EQ(ctx->images[0].clipY, 0);
    EXPECT_EQ(ctx->images[1].clipY, 7);
    EXPECT_EQ(ctx->images[0].radius, 100);
    EXPECT_EQ(ctx->images[0].skew, 0);
    plat_test_click(dlg, CTL_NEXT); // wraps to the first side
    Pump();
    EXPECT_EQ(ctx->curSide, 0);
}

// Typing a width changes the side's clip at both edges, and the neighbours take up the change
// through their own clip and shift, so the three sides have to be checked together.
TEST_F(ElementDialogs, ClippedWidthCarriesToTheNeighbours) {
    ThreeSides();
    ctx->curSide = 1;
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    Click(dlg, CTL_CLIPPED_WIDTH_NEXT);
    ASSERT_EQ(ctx->propClipWidthNext, 1);
    // A width of 190 out of 200 leaves (200 - 190) / 2 = 5 pixels clipped at each edge.
    Enter(dlg, CTL_CLIPPED_WIDTH, "190");
    const ImageEntry &prev = ctx->images[0], &cur = ctx->images[1], &next = ctx->images[2];
    EXPECT_EQ(cur.clipX, 5);
    // The change of 5 splits into floor(5 / 2) + (5 mod 2) = 3 for the next side, 2 for the
    // previous one.
    EXPECT_EQ(next.clipX, 0); // 0 - 3, held at 0
    // The shift takes the whole share of 3 although the clip could not go below 0.
    EXPECT_EQ(next.hShift, -3);
    EXPECT_EQ(prev.clipX, 0); // 0 - 2, held at 0
    EXPECT_EQ(prev.hShift, 2);
    // The angle follows the new width: half of 190 is 95, which at radius 100 gives about 87.06
    // degrees.
    EXPECT_NEAR(cur.angle, 2 * atan2(95.0, 100.0) * 57.29578, 0.01);
    EXPECT_EQ(Text(dlg, CTL_CLIPPED_WIDTH), "190");
}

TEST_F(ElementDialogs, ClippedWidthOfTheFirstSideTakesFromTheLast) {
    ThreeSides();
    // A clip of 10 leaves room to give, so unlike in the test above no share is cut off at 0.
    for (int i = 0; i < 3; i++) ctx->images[i].clipX = 10;
    ctx->propClipWidthNext = 1;
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Enter(ctx->hDlgSides, CTL_CLIPPED_WIDTH, "172"); // clip x 10 -> 14: next 2, previous 2
    EXPECT_EQ(ctx->images[0].clipX, 14);
    EXPECT_EQ(ctx->images[1].clipX, 8);
    EXPECT_EQ(ctx->images[1].hShift, -2);
    EXPECT_EQ(ctx->images[2].clipX, 8);
    EXPECT_EQ(ctx->images[2].hShift, 2);
    // The neighbour's angle is worked out again as well: clip 8 leaves 184 of 200 pixels, half of
    // which is 92.
    EXPECT_NEAR(ctx->images[2].angle, 2 * atan2(92.0, 100.0) * 57.29578, 0.01);
}

TEST_F(ElementDialogs, HorizontalShiftCarriesToTheNeighbours) {
    // D = old - new shift; the next side takes floor(D / 2) + (new mod 2), the previous the rest.
    const struct {
        const char *typed;
        // With n for the next side's share and p for the previous side's, the next side ends at
        // shift -n and clip 10 - n, the previous one at shift -p and clip 10 + p. For "5", n = -2
        // and p = -3 give 2, 12, 3 and 7.
        int nextShift, nextClip, prevShift, prevClip;
    } cases[] = {
        {"-6", -3, 7, -3, 13}, // D 6: 3 and 3
        {"5", 2, 12, 3, 7},    // D -5: n = -3 + 1 = -2, p = -3
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EditorClearImages(ctx);
        ThreeSides();
        for (int i = 0; i < 3; i++) ctx->images[i].clipX = 10;
        ctx->curSide = 1;
        ctx->propHShiftNext = 1;
        PlatWindow *dlg = Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
        Enter(dlg, CTL_HSHIFT, c.typed);
        EXPECT_EQ(ctx->images[1].hShift, atoi(c.typed));
        EXPECT_EQ(ctx->images[1].clipX, 10);
        EXPECT_EQ(ctx->images[2].hShift, c.nextShift);
        EXPECT_EQ(ctx->images[2].clipX, c.nextClip);
        EXPECT_EQ(ctx->images[0].hShift, c.prevShift);
        EXPECT_EQ(ctx->images[0].clipX, c.prevClip);
        // Choosing the item of an open dialog closes it. Left open, the next round's Open would
        // close it instead of opening it.
        Choose(CMD_EDIT_SIDES);
    }
}

// The top and the sprite are there to show that All on a radius reaches entries of other kinds,
// not just the sides.
TEST_F(ElementDialogs, RadiusWithAllChangesEveryEntry) {
    ThreeSides();
    AddEntry(ELEM_TOP, 100, 100);
    AddEntry(ELEM_SPRITE, 20, 20);
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    ASSERT_EQ(ctx->propRadiusAll, 1);
    Enter(ctx->hDlgSides, CTL_RADIUS, "250");
    for (int i = 0; i < ctx->nImages; i++) EXPECT_EQ(ctx->images[i].radius, 250) << i;
    // Turns the switch off, after which the second value has to stay with side 0.
    Click(ctx->hDlgSides, CTL_RADIUS_ALL);
    Enter(ctx->hDlgSides, CTL_RADIUS, "300");
    EXPECT_EQ(ctx->images[0].radius, 300);
    EXPECT_EQ(ctx->images[1].radius, 250);
}

// Runs each row in a document of its own that holds one side and then the row's entry, both 200 x
// 100 with radius 100. The box is read back once the pause has passed.
TEST_F(ElementDialogs, ValuesOutsideTheirRangesBecomeTheLimit) {
    // Some limits come from the entry: 192 is eight less than the width, 92 eight less than the
    // height, and the panorama shift of 10 equals the clip x set in the loop. Rotation and azimuth
    // wrap instead of stopping: 200 - 360 = -160 and 370 - 360 = 10. Behaviours come in the groups
    // 1 to 3, 101 to 103 and 201 to 203; a number between two groups falls to the end of the lower
    // one, so 50 gives 3. Text that is no number counts as 0.
    const struct {
        int type;
        int box;
        const char *typed;
        double shown; // what the box shows afterwards
    } cases[] = {
        {ELEM_SIDE, CTL_ELEVATION, "75", 60},
        {ELEM_SIDE, CTL_ELEVATION, "-80", -60},
        {ELEM_SIDE, CTL_SKEW, "150", 100},
        {ELEM_SIDE, CTL_RADIUS, "2000", 1000},
        {ELEM_SIDE, CTL_RADIUS, "0", 1},
        {ELEM_SIDE, CTL_CROP_LEFT, "500", 192},
        {ELEM_SIDE, CTL_CROP_TOP, "-3", 0},
        {ELEM_SIDE, CTL_CLIPPED_HEIGHT, "0", 2},
        {ELEM_SIDE, CTL_CLIPPED_WIDTH, "300", 200},
        {ELEM_SIDE, CTL_SKEW, "x", 0},
        {ELEM_TOP, CTL_CROP_TOP, "150", 100},
        {ELEM_TOP, CTL_TILT_ANGLE, "70", 60},
        {ELEM_TOP, CTL_ROTATION, "200", -160},
        {ELEM_TOP, CTL_ROTATION, "-190", 170},
        {ELEM_PANORAMA, CTL_HSHIFT, "50", 10},
        {ELEM_PANORAMA, CTL_CROP_BOTTOM, "99", 92},
        {ELEM_SPRITE, CTL_SPRITE_BEHAVIOR, "50", 3},
        {ELEM_SPRITE, CTL_SPRITE_BEHAVIOR, "150", 103},
        {ELEM_SPRITE, CTL_SPRITE_BEHAVIOR, "250", 203},
        {ELEM_SPRITE, CTL_SPRITE_BEHAVIOR, "0", 1},
        {ELEM_SPRITE, CTL_SPRITE_BEHAVIOR, "102", 102},
        {ELEM_SPRITE, CTL_SPRITE_AZIMUTH, "370", 10},
        {ELEM_SPRITE, CTL_SPRITE_AZIMUTH, "-30", 330},
        {ELEM_SPRITE, CTL_SPRITE_ELEVATION, "95", 90},
        {ELEM_SPRITE, CTL_SPRITE_SCALE, "0", 1},
        {ELEM_SPRITE, CTL_SPRITE_RATE, "500", 100},
        {ELEM_SPRITE, CTL_SPRITE_X_STEPS, "0", 1},
    };
    const struct {
        int type;
        int command;
        PlatWindow *EditorContext::*handle;
    } dialogs[] = {
        {ELEM_SIDE, CMD_EDIT_SIDES, &EditorContext::hDlgSides},
        {ELEM_TOP, CMD_EDIT_TOP, &EditorContext::hDlgTop},
        {ELEM_PANORAMA, CMD_EDIT_PANORAMA, &EditorContext::hDlgPanorama},
        {ELEM_SPRITE, CMD_EDIT_SPRITES, &EditorContext::hDlgSprite},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("box ") + std::to_string(c.box) + " typed " + c.typed);
        EditorClearImages(ctx);
        // AddEntry ors its kind into these flags, so they have to start each round at 0.
        ctx->hasSides = ctx->hasTop = ctx->hasPanorama = ctx->hasSprites = 0;
        AddEntry(ELEM_SIDE, 200, 100, 100.0f);
        int index = AddEntry(c.type, 200, 100, 100.0f);
        ctx->images[index].clipX = 10;
        for (const auto &d : dialogs) {
            if (d.type != c.type) continue;
            PlatWindow *dlg = Open(d.command, d.handle);
            ASSERT_NE(dlg, nullptr);
            Enter(dlg, c.box, c.typed);
            EXPECT_NEAR(Number(dlg, c.box), c.shown, 0.005);
            Choose(d.command); // closed again
        }
    }
}

TEST_F(ElementDialogs, SideElevationStoresTheOffsetOfTheAngle) {
    ThreeSides();
    ctx->propElevationAll = 0;
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Enter(ctx->hDlgSides, CTL_ELEVATION, "75");
    EXPECT_EQ(ctx->images[0].elevationOffset, 173); // tan 60 degrees x 100, rounded
    EXPECT_EQ(ctx->images[1].elevationOffset, 0);
    // The spin moves the offset itself by one pixel, within half the clipped height.
    Spin(ctx->hDlgSides, CTL_ELEVATION, false);
    // One pixel down from 173 is 172, still above half of the height 100, so the spin's own limit
    // brings it to 50 in one step.
    EXPECT_EQ(ctx->images[0].elevationOffset, 50);
}

// Goes from the boxes to the entry and on to the kernel's record of the same sprite, which can be
// looked up once Apply has rebuilt the panorama.
TEST_F(ElementDialogs, SpriteFrameCountFollowsTheStepsAndReachesTheKernel) {
    ASSERT_GE(AddTestImage(ctx, ELEM_PANORAMA, 400, 100), 0);
    AddTestImage(ctx, ELEM_SPRITE, 20, 20);
    int index = AddTestImage(ctx, ELEM_SPRITE, 40, 20);
    ASSERT_GE(index, 0);
    ctx->hasPanorama = ctx->hasSprites = 1;
    ctx->images[index].xSteps = ctx->images[index].frameCount = 1;
    ctx->images[index].behavior = 2;
    ctx->images[index].size = ctx->images[index].rate = 1.0f;
    ctx->curSprite = index;
    UpdateMenus(ctx);
    PlatWindow *dlg = Open(CMD_EDIT_SPRITES, &EditorContext::hDlgSprite);
    Click(dlg, CTL_APPLY);       // the rebuild makes a kernel record for each sprite entry
    SvrSprite *sprite = nullptr; // the second sprite entry's
    // Records are numbered by sprite alone: the panorama and the first sprite come before this
    // entry in the table, yet its record is 1.
    ASSERT_EQ(SvrSpritePointer(ctx->hPanorama, 1, &sprite), 0);
    ASSERT_NE(sprite, nullptr);
    Enter(dlg, CTL_SPRITE_ELEVATION, "12");
    plat_window_invalidate(dlg, nullptr);
    Pump();
    EXPECT_EQ(sprite->negElev, -12); // the fill wrote the record
    // The frame count is the product of the steps, where 0 counts as one: 4 x 3 = 12, then x 2 =
    // 24. Setting Y to 0 takes T to 0 with it and leaves 4.
    Enter(dlg, CTL_SPRITE_X_STEPS, "4");
    Enter(dlg, CTL_SPRITE_Y_STEPS, "3");
    EXPECT_EQ(ctx->images[index].frameCount, 12);
    Enter(dlg, CTL_SPRITE_T_STEPS, "2");
    EXPECT_EQ(ctx->images[index].frameCount, 24);
    Enter(dlg, CTL_SPRITE_Y_STEPS, "0");
    EXPECT_EQ(ctx->images[index].tSteps, 0);
    EXPECT_EQ(ctx->images[index].frameCount, 4);
    Enter(dlg, CTL_SPRITE_T_STEPS, "5"); // held at 0 while there are no Y steps
    EXPECT_EQ(Text(dlg, CTL_SPRITE_T_STEPS), "0");
    // A spin writes the record at once; the behaviour steps through its nine values.
    Spin(dlg, CTL_SPRITE_BEHAVIOR, true);
    EXPECT_EQ(ctx->images[index].behavior, 3);
    Spin(dlg, CTL_SPRITE_BEHAVIOR, true);
    // After 3 comes 101, the start of the next group.
    EXPECT_EQ(ctx->images[index].behavior, 101);
    EXPECT_EQ(sprite->behavior, 101);
    EXPECT_EQ(sprite->nFrames, 4);
    Spin(dlg, CTL_SPRITE_SCALE, true);
    EXPECT_FLOAT_EQ(ctx->images[index].size, 1.1f);
    EXPECT_FLOAT_EQ(sprite->size, 1.1f);
}

TEST_F(ElementDialogs, NameBoxesReplaceOnlyWhatDiffers) {
    int index = AddEntry(ELEM_SIDE, 200, 100, 100);
    ctx->images[index].fileNameColor = strdup("/photos/side1.tif");
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    EXPECT_EQ(Text(dlg, CTL_DEPTH_SOURCE), "none");
    // side1 matches the stored path without its folder and extension, and so must leave the path
    // as it is instead of replacing it with the bare name.
    Enter(dlg, CTL_COLOR_SOURCE, "side1");
    EXPECT_STREQ(ctx->images[index].fileNameColor, "/photos/side1.tif");
    // "none" is how the box shows a missing name, and typing it must not store the word as a file
    // name.
    Enter(dlg, CTL_DEPTH_SOURCE, "none");
    EXPECT_EQ(ctx->images[index].fileNameDepth, nullptr);
    Enter(dlg, CTL_DEPTH_SOURCE, "depth1.tif");
    EXPECT_STREQ(ctx->images[index].fileNameDepth, "depth1.tif");
}

// Follows the table as it shrinks: side, top, sprite, sprite at 0 to 3 becomes side, sprite,
// sprite, then side and one sprite, then the side alone. The current indexes have to move with it.
TEST_F(ElementDialogs, DeletingEntriesClosesTheirDialogs) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    int top = AddEntry(ELEM_TOP, 100, 100);
    AddEntry(ELEM_SPRITE, 20, 20);
    AddEntry(ELEM_SPRITE, 30, 20);
    ctx->curImage = 3;
    Open(CMD_EDIT_TOP, &EditorContext::hDlgTop);
    Open(CMD_EDIT_SPRITES, &EditorContext::hDlgSprite);
    // Picks the first sprite, which sits behind the top and so moves from 2 to 1 when the top
    // goes.
    ctx->curSprite = 2;
    Click(ctx->hDlgTop, CTL_DELETE);
    EXPECT_EQ(ctx->hDlgTop, nullptr);
    EXPECT_EQ(ctx->hasTop, 0);
    EXPECT_EQ(ctx->nImages, 3);
    EXPECT_EQ(ctx->images[top].type, ELEM_SPRITE);
    EXPECT_EQ(ctx->curSprite, 1); // moved down with its entry
    Click(ctx->hDlgSprite, CTL_DELETE);
    EXPECT_NE(ctx->hDlgSprite, nullptr); // another sprite is left: it is shown
    // The second sprite has moved into the deleted one's slot, so the index stays 1 but names
    // another entry.
    EXPECT_EQ(ctx->curSprite, 1);
    EXPECT_EQ(Number(ctx->hDlgSprite, CTL_SPRITE_X_STEPS), 1);
    ctx->hasSprites = ctx->spritesActive = 1;
    Click(ctx->hDlgSprite, CTL_DELETE);
    EXPECT_EQ(ctx->hDlgSprite, nullptr);
    EXPECT_EQ(ctx->hasSprites, 0);
    EXPECT_EQ(ctx->spritesActive, 0);
    EXPECT_EQ(ctx->nImages, 1);
    // It was 3 at the start, a slot that no longer holds an entry.
    EXPECT_EQ(ctx->curImage, 0);
    EXPECT_EQ(ctx->images[1].pImage, nullptr);
    // The panorama, like a cap: its dialog would otherwise go on showing the deleted entry.
    AddEntry(ELEM_PANORAMA, 400, 100, 100);
    Click(Open(CMD_EDIT_PANORAMA, &EditorContext::hDlgPanorama), CTL_DELETE);
    EXPECT_EQ(ctx->hDlgPanorama, nullptr);
    EXPECT_EQ(ctx->hasPanorama, 0);
    EXPECT_EQ(ctx->nImages, 1);
    EXPECT_FALSE(Checked(CMD_EDIT_PANORAMA));
    EXPECT_FALSE(Enabled(CMD_EDIT_PANORAMA));
}

TEST_F(ElementDialogs, ADialogWhoseEntryIsUndoneClosesAndDropsWhatWasTyped) {
    // The undo takes back the only entry of the dialog's kind; the redo brings it back into the
    // same slot, where a value still waiting from the closed dialog must not land.
    const struct {
        int type, command;
        PlatWindow *EditorContext::*handle;
        int box;
        int32_t ImageEntry::*field;
    } cases[] = {
        {ELEM_SIDE, CMD_EDIT_SIDES, &EditorContext::hDlgSides, CTL_SKEW, &ImageEntry::skew},
        {ELEM_TOP, CMD_EDIT_TOP, &EditorContext::hDlgTop, CTL_CROP_TOP, &ImageEntry::cropTop},
        {ELEM_BOTTOM, CMD_EDIT_BOTTOM, &EditorContext::hDlgBottom, CTL_CROP_TOP,
         &ImageEntry::cropTop},
        {ELEM_SPRITE, CMD_EDIT_SPRITES, &EditorContext::hDlgSprite, CTL_SPRITE_X_STEPS,
         &ImageEntry::xSteps},
        {ELEM_PANORAMA, CMD_EDIT_PANORAMA, &EditorContext::hDlgPanorama, CTL_SKEW,
         &ImageEntry::skew},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EditorClearImages(ctx);
        ctx->hasSides = ctx->hasTop = ctx->hasBottom = ctx->hasPanorama = ctx->hasSprites = 0;
        // An entry of another kind stays behind, so the undo empties the dialog's kind but not the
        // document.
        AddEntry(c.type == ELEM_SIDE ? ELEM_TOP : ELEM_SIDE, 200, 100, 100);
        DlgRebuild(ctx); // every rebuild records the state it builds
        Pump();
        int index = AddEntry(c.type, 200, 100, 100);
        DlgRebuild(ctx);
        Pump();
        const int32_t before = ctx->images[index].*c.field;
        PlatWindow *dlg = Open(c.command, c.handle);
        // Retype and not Enter, so the value is still waiting when the undo comes.
        Retype(dlg, c.box, "5");
        ASSERT_TRUE(Choose(CMD_UNDO));
        EXPECT_EQ(ctx->nImages, 1);
        EXPECT_EQ(ctx->*c.handle, nullptr);
        EXPECT_FALSE(Checked(c.command));
        EXPECT_EQ(ctx->dialogs.nPending, 0);
        ASSERT_TRUE(Choose(CMD_REDO));
        // Longer than the pause: a typed 5 left in the queue would have been applied by now.
        RunFor(DIALOG_PAUSE_MS + 100);
        EXPECT_EQ(ctx->nImages, 2);
        EXPECT_EQ(ctx->images[index].*c.field, before);
    }
}

TEST_F(ElementDialogs, DeletingTheLastSideStartsANewDocument) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    PlatWindow *dlg = Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Click(dlg, CTL_DELETE);
    EXPECT_EQ(ctx->hDlgSides, nullptr);
    EXPECT_EQ(ctx->nImages, 0);
    // SetUp puts docLoaded at 1, so the 0 comes from the deletion.
    EXPECT_EQ(ctx->docLoaded, 0);
    EXPECT_FALSE(Enabled(CMD_EDIT_SIDES));
}

TEST_F(ElementDialogs, CapRadiusShowsTheCapDiameter) {
    // Edit Top and Edit Bottom share their code: each must change its own cap only.
    AddEntry(ELEM_SIDE, 200, 100, 100); // half-height angle atan(50 / 100)
    const int top = AddEntry(ELEM_TOP, 300, 300, 100);
    const int bottom = AddEntry(ELEM_BOTTOM, 300, 300, 100);
    // With All on, the radius would also reach the other cap and the side.
    ctx->propRadiusAll = 0;
    const struct {
        int command;
        PlatWindow *EditorContext::*handle;
        int cap, other;
    } cases[] = {
        {CMD_EDIT_TOP, &EditorContext::hDlgTop, top, bottom},
        {CMD_EDIT_BOTTOM, &EditorContext::hDlgBottom, bottom, top},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // The round before leaves its cap at radius 60 and clip 30, so both caps are put back.
        for (int i : {top, bottom}) {
            ctx->images[i].radius = 100;
            ctx->images[i].clipY = 0;
        }
        PlatWindow *dlg = Open(c.command, c.handle);
        Enter(dlg, CTL_RADIUS, "60");
        EXPECT_FLOAT_EQ(ctx->images[c.cap].radius, 60);
        EXPECT_FLOAT_EQ(ctx->images[c.other].radius, 100);
        EXPECT_FLOAT_EQ(ctx->images[0].radius, 100);
        // 2 x 60 x tan(90 - atan(1 / 2)) = 240: the cap keeps 30 pixels of each edge.
        EXPECT_EQ(Text(dlg, CTL_CLIPPED_HEIGHT), "240");
        EXPECT_EQ(ctx->images[c.cap].clipY, 30);
        EXPECT_EQ(ctx->images[c.other].clipY, 0);
        Choose(c.command); // closed again
    }
}

TEST_F(ElementDialogs, SynchronizeFollowsTheShownSideInTheImageEditWindow) {
    ThreeSides();
    ctx->curImage = 0;
    PlatWindow *dlg = Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Click(dlg, CTL_NEXT);
    EXPECT_EQ(ctx->curSide, 1);
    Click(dlg, CTL_SKEW_ALL); // an apply without Synchronize: the image stays
    EXPECT_EQ(ctx->curImage, 0);
    // Turning the switch on moves the image to the shown side at once, without waiting for the
    // next step.
    Click(dlg, CTL_SYNCHRONIZE);
    EXPECT_EQ(ctx->dialogs.synchronize, 1);
    EXPECT_EQ(ctx->curImage, 1);
    Click(dlg, CTL_NEXT);
    EXPECT_EQ(ctx->curImage, 2);
}

TEST_F(ElementDialogs, UndoRestoresWhatTheDialogShows) {
    ThreeSides();
    PlatWindow *dlg = Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Click(dlg, CTL_APPLY); // every rebuild records the state it builds
    Enter(dlg, CTL_SKEW, "7");
    // Records a second state with skew 7; the undo goes back to the one from the first Apply.
    Click(dlg, CTL_APPLY);
    ASSERT_EQ(ctx->images[2].skew, 7);
    ASSERT_TRUE(Choose(CMD_UNDO));
    EXPECT_EQ(ctx->images[0].skew, 0);
    // The dialog stays open across the undo and has to be filled again from the restored entry.
    EXPECT_EQ(Text(dlg, CTL_SKEW), "0");
    ASSERT_TRUE(Choose(CMD_REDO));
    EXPECT_EQ(ctx->images[0].skew, 7);
    EXPECT_EQ(Text(dlg, CTL_SKEW), "7");
}

TEST_F(ElementDialogs, ADialogReopensWhereItWasClosed) {
    ThreeSides();
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatRect r = plat_window_rect(ctx->hDlgSides);
    // The move takes a width and a height as well, so the current size is passed on and just the
    // position changes.
    plat_window_move(ctx->hDlgSides, 300, 200, r.right - r.left, r.bottom - r.top);
    Click(ctx->hDlgSides, CTL_CLOSE);
    EXPECT_EQ(ctx->hDlgSides, nullptr);
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    // hDlgSides is read again, since closing set it to null and the reopened dialog may be another
    // window.
    r = plat_window_rect(ctx->hDlgSides);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
}

} // namespace

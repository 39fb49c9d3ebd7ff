// The document model: defaults, clearing, undo and redo depth rules, derived quantities.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "app/document.h"

namespace {

// Lets the smart pointer release a context through the editor's own function, also when a failed
// ASSERT leaves a test early.
struct ContextDeleter {
    void operator()(EditorContext *ctx) const { EditorDestroyContext(ctx); }
};
using ContextPtr = std::unique_ptr<EditorContext, ContextDeleter>;

ContextPtr NewContext() {
    return ContextPtr(EditorCreateContext());
}

// One side per change: the side's clip x counts the changes, so a restore shows which.
void Change(EditorContext *ctx, int value) {
    ctx->images[0].clipX = value;
    // The push comes after the change, so the newest entry on the stack is the present state and
    // undo has to go back to the one below it.
    EditorPushUndo(ctx);
}

ContextPtr ContextWithSide() {
    ContextPtr ctx = NewContext();
    EXPECT_EQ(EditorInitEntry(&ctx->images[0]), 0);
    // The name must be a heap block, because it is later released with free().
    ctx->images[0].fileNameColor = strdup("side.tif");
    ctx->nImages = 1;
    return ctx;
}

} // namespace

TEST(Document, DefaultsOfANewContext) {
    ContextPtr ctx = NewContext();
    EXPECT_FLOAT_EQ(ctx->stepAngle, 1.0f);
    EXPECT_FLOAT_EQ(ctx->stepScale, 1.0f);
    EXPECT_FLOAT_EQ(ctx->zoomStep, 0.05f);
    EXPECT_EQ(ctx->needsRebuild, 1);
    EXPECT_EQ(ctx->pickX, 16);
    EXPECT_EQ(ctx->pickY, 16);
    // Clipped height, radius, elevation and skew apply to all sides; the rest do not.
    EXPECT_EQ(
        ctx->propClipHeightAll + ctx->propRadiusAll + ctx->propElevationAll + ctx->propSkewAll, 4);
    EXPECT_EQ(ctx->propClipWidthNext + ctx->propHShiftNext + ctx->propVShiftAll +
                  ctx->propCropLeftAll + ctx->propCropRightAll + ctx->propCropTopAll +
                  ctx->propCropBottomAll,
              0);
    EXPECT_EQ(ctx->camera.body, 1);
    EXPECT_FLOAT_EQ(ctx->camera.filmWidth, 36.0f);
    EXPECT_FLOAT_EQ(ctx->camera.focalLength, 45.0f);
    // Follows from the film and lens above: 2 * atan(18 / 45) is 43.6028 degrees, with 18 as half
    // the film width.
    EXPECT_NEAR(ctx->camera.fov, 43.6028f, 1e-4);
}

TEST(Document, UndoNeedsTwoRecordedStates) {
    ContextPtr ctx = ContextWithSide();
    Change(ctx.get(), 1);
    EXPECT_FALSE(EditorCanUndo(ctx.get())); // only the present state is held
    Change(ctx.get(), 2);
    ASSERT_TRUE(EditorCanUndo(ctx.get()));
    EXPECT_EQ(EditorUndo(ctx.get()), 0);
    EXPECT_EQ(ctx->images[0].clipX, 1);
    EXPECT_FALSE(EditorCanUndo(ctx.get()));
    ASSERT_TRUE(EditorCanRedo(ctx.get()));
    EXPECT_EQ(EditorRedo(ctx.get()), 0);
    EXPECT_EQ(ctx->images[0].clipX, 2);
    EXPECT_FALSE(EditorCanRedo(ctx.get()));
    // With nothing left to redo the call reports 1 and not 0.
    EXPECT_EQ(EditorRedo(ctx.get()), 1);
}

TEST(Document, TheTwentyFifthChangeDropsTheOldest) {
    ContextPtr ctx = ContextWithSide();
    // Enough changes to overflow the stack, so the first ones fall off its bottom.
    for (int i = 1; i <= 26; i++) Change(ctx.get(), i);
    EXPECT_EQ(ctx->undoStack.depth, EDITOR_UNDO_MAX);
    int undone = 0;
    while (EditorUndo(ctx.get()) == 0) undone++;
    // The oldest entry kept can be returned to but not undone, so there is one step fewer than
    // there are entries. The side then shows the value of that oldest entry.
    EXPECT_EQ(undone, EDITOR_UNDO_MAX - 1);
    EXPECT_EQ(ctx->images[0].clipX, 26 - (EDITOR_UNDO_MAX - 1));
}

TEST(Document, UndoKeepsNamesAndPictures) {
    ContextPtr ctx = ContextWithSide();
    SvrImage *picture = ctx->images[0].pImage;
    Change(ctx.get(), 1);
    Change(ctx.get(), 2);
    // The rename happens after both states were recorded. Undo must bring back the numbers only,
    // and must not put the old, already freed name into the entry.
    free(ctx->images[0].fileNameColor);
    ctx->images[0].fileNameColor = strdup("renamed.tif");
    ASSERT_EQ(EditorUndo(ctx.get()), 0);
    EXPECT_STREQ(ctx->images[0].fileNameColor, "renamed.tif");
    EXPECT_EQ(ctx->images[0].pImage, picture);
    EXPECT_EQ(ctx->needsRebuild, 1);
    // The saved copies own nothing.
    EXPECT_EQ(ctx->undoStack.images[0][0].fileNameColor, nullptr);
    EXPECT_EQ(ctx->redoStack.images[0][0].pImage, nullptr);
}

TEST(Document, SuppressedPushRecordsNothing) {
    ContextPtr ctx = ContextWithSide();
    Change(ctx.get(), 1);
    // Returns the previous setting, which EditorRestoreUndo takes back. The change in between
    // still alters the side, but the depth stays at 1.
    int32_t saved = EditorSuppressUndo(ctx.get());
    Change(ctx.get(), 2);
    EditorRestoreUndo(ctx.get(), saved);
    EXPECT_EQ(ctx->undoStack.depth, 1);
}

TEST(Document, ClearingReleasesEverything) {
    ContextPtr ctx = ContextWithSide();
    // Fills links 0, 51, 102 and so on, spread over the table, so that clearing only the first
    // links would be noticed.
    for (int id = 0; id < EDITOR_MAX_LINKS; id += 51) {
        ctx->links[id].valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
        ctx->links[id].command = strdup("notepad");
        ctx->links[id].hasCommand = 1;
    }
    // A nonzero current link, so that its reset to 0 can be seen.
    ctx->curLinkId = 51;
    EditorClearLinks(ctx.get());
    EXPECT_EQ(ctx->curLinkId, 0);
    for (const LinkRecord &link : ctx->links) {
        EXPECT_EQ(link.valueText, nullptr);
        EXPECT_EQ(link.hasCommand, 0);
    }
    // An entry hidden past nImages by an undo still owns its pictures and is released too.
    ASSERT_EQ(EditorInitEntry(&ctx->images[5]), 0);
    EditorClearImages(ctx.get());
    EXPECT_EQ(ctx->nImages, 0);
    EXPECT_EQ(ctx->images[0].pImage, nullptr);
    EXPECT_EQ(ctx->images[5].pImage, nullptr); // leak checking under the sanitizers
}

TEST(Document, DerivedQuantities) {
    // The radius is half the width over the tangent of half the angle: 500 / tan(45) = 500. The
    // next line goes back from that radius to 90 degrees.
    EXPECT_NEAR(SideRadius(1000, 90.0f), 500.0f, 1e-3);
    EXPECT_NEAR(ClippedFieldOfView(1000, 500.0f), 90.0f, 1e-4);
    // Clipping to 800 keeps the radius of the full 1000 pixels, so half the angle has the tangent
    // 400 / 500 = 0.8 and the field narrows to about 77.3 degrees.
    EXPECT_NEAR(ClippedFieldOfView(800, SideRadius(1000, 90.0f)), 2 * atan(0.8) * 57.2957795, 1e-3);
    EXPECT_NEAR(ElevationDegrees(500, 500.0f), 45.0f, 1e-4);

    CameraProperties camera;
    EditorDefaultCamera(&camera);
    // Landscape pictures take the film width, portrait ones the film height.
    EXPECT_NEAR(ImportFieldOfView(&camera, 600, 400), 2 * atan(18.0 / 45.0) * 57.2957795, 1e-4);
    // Half the film height is 12, which gives about 29.9 degrees for the same lens.
    EXPECT_NEAR(ImportFieldOfView(&camera, 400, 600), 2 * atan(12.0 / 45.0) * 57.2957795, 1e-4);

    // The focal length is solved back from the angle: 90 degrees in landscape gives 18 / tan(45) =
    // 18, and a portrait side uses 12 in place of 18.
    struct Case {
        float fov;
        int width, height;
        int portrait;
        float focal;
    } cases[] = {
        {(float)(2 * atan(18.0 / 45.0) * 57.29577951308232), 600, 400, 0, 45.0f},
        {(float)(2 * atan(12.0 / 28.0) * 57.29577951308232), 400, 600, 1, 28.0f},
        {90.0f, 600, 400, 0, 18.0f},
        {60.0f, 600, 400, 0, (float)(18.0 / tan(30.0 * 0.017453292519943295))}, // 31.18: kept
    };
    for (const Case &c : cases) {
        EditorDefaultCamera(&camera);
        // A nonzero barrel value beforehand shows that CameraFromSide clears it.
        camera.barrel = 3.0f;
        CameraFromSide(&camera, c.fov, c.width, c.height);
        EXPECT_EQ(camera.orientation, c.portrait) << c.fov;
        EXPECT_FLOAT_EQ(camera.focalLength, c.focal) << c.fov;
        EXPECT_FLOAT_EQ(camera.barrel, 0.0f);
    }
}

// Alignment against photographs of one scene whose true shifts are known.
#include <gtest/gtest.h>

#include "compose/autostitch.h"
#include "compose/rebuild.h"
#include "scene_fixture.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

void Prepare(EditorContext *ctx) {
    InitStitchTable(ctx);
    ASSERT_EQ(RebuildPanorama(ctx), 0);
}

int Search(EditorContext *ctx, int index, int range = 11) {
    const StitchPattern p = StitchPatternOf(ctx, index);
    return MatchSide(ctx, index, range, range, p.width, p.height);
}

} // namespace

TEST(MatchSide, RecoversTheShiftOfASide) {
    struct Case {
        const char *name;
        SideTruth truth;
    };
    const Case cases[] = {
        {"right and up", {3, -2, 0, 1}}, {"left and down", {-4, 4, 0, 1}},
        {"in place", {0, 0, 0, 1}},      {"with a skew", {2, 3, 6, 1}},
        {"brighter", {-1, 2, 0, 1.25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContextPtr ctx = SceneDocument({{}, c.truth, {}, {}});
        ImageEntry *side = &ctx->images[1];
        side->exposure = (float)c.truth.brightness;
        Prepare(ctx.get());
        const int border = Search(ctx.get(), 1);
        EXPECT_EQ(side->hShift, c.truth.hShift);
        EXPECT_EQ(side->vShift, c.truth.vShift);
        EXPECT_EQ(border, 0); // found strictly inside the window
        EXPECT_GE(ctx->stitch.table[1].difference, 0);
        EXPECT_LT(ctx->stitch.table[1].difference, 10);
    }
}

TEST(MatchSide, ReportsTheBorderAndAlignContinuesPastIt) {
    ContextPtr ctx = SceneDocument({{}, {9, -7, 0, 1}, {}, {}});
    Prepare(ctx.get());
    EXPECT_EQ(Search(ctx.get(), 1), 1 | 8); // lowest vertical, highest horizontal
    EXPECT_EQ(ctx->images[1].hShift, 5);
    EXPECT_EQ(ctx->images[1].vShift, -5);
    ctx->stitch.current = 1;
    ctx->stitch.maxCycles = 5;
    AlignImage(ctx.get());
    EXPECT_EQ(ctx->images[1].hShift, 9);
    EXPECT_EQ(ctx->images[1].vShift, -7);
}

TEST(MatchSide, NothingToDoWithoutAPredecessorOrWithBadRanges) {
    ContextPtr one = SceneDocument({{}});
    Prepare(one.get());
    EXPECT_EQ(Search(one.get(), 0), 0);
    ContextPtr two = SceneDocument({{}, {8, 0, 0, 1}, {}});
    Prepare(two.get());
    EXPECT_EQ(MatchSide(two.get(), 1, 0, 11, 10, 10), 0);
    EXPECT_EQ(MatchSide(two.get(), 1, 11, 11, 0, 10), 0);
    EXPECT_EQ(MatchSide(two.get(), 7, 11, 11, 10, 10), 0);
    EXPECT_EQ(two->images[1].hShift, 0);
}

TEST(MatchSide, FirstSideMatchesTheLastOne) {
    ContextPtr ctx = SceneDocument({{2, 1, 0, 1}, {2, 1, 0, 1}, {2, 1, 0, 1}, {}});
    for (int i = 0; i < 3; ++i) ctx->images[i].hShift = 2, ctx->images[i].vShift = 1;
    Prepare(ctx.get());
    // The first side is shifted against the last (which is in place).
    ctx->images[0].hShift = ctx->images[0].vShift = 0;
    Search(ctx.get(), 0);
    EXPECT_EQ(ctx->images[0].hShift, 2);
    EXPECT_EQ(ctx->images[0].vShift, 1);
}

TEST(AlignAll, ConvergesOnEverySideAndIsOneUndoStep) {
    const std::vector<SideTruth> truths = {{}, {3, -2, 0, 1}, {5, 1, 0, 1}, {1, 4, 0, 1}};
    ContextPtr ctx = SceneDocument(truths);
    Prepare(ctx.get());
    const int depth = ctx->undoStack.depth;
    ctx->stitch.maxCycles = 10;
    AlignAll(ctx.get());
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each side is placed against its predecessor: the truths relative to side 0.
        EXPECT_EQ(ctx->images[i].hShift, truths[(size_t)i].hShift);
        EXPECT_EQ(ctx->images[i].vShift, truths[(size_t)i].vShift);
    }
    EXPECT_EQ(ctx->undoStack.depth, depth + 1);
    ASSERT_EQ(EditorUndo(ctx.get()), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->images[i].hShift, 0);
}

TEST(AlignEnds, SpreadsAHorizontalMisfitOverTheCircle) {
    // Every side is in place but the circle is 4 pixels too long: the first side, matched
    // against the last, wants a shift of 4.
    const int misfit = 4;
    ContextPtr ctx = SceneDocument({{misfit, 0, 0, 1}, {}, {}, {}});
    Prepare(ctx.get());
    int clipBefore = 0;
    for (int i = 0; i < 4; ++i) clipBefore += ctx->images[i].clipX;
    ctx->stitch.current = 0;
    AlignEnds(ctx.get());
    int clipAfter = 0;
    double angles = 0;
    for (int i = 0; i < 4; ++i) {
        clipAfter += ctx->images[i].clipX;
        angles += ctx->images[i].angle;
    }
    // The whole misfit went into the clips, the first side's shift was put back, and the
    // radii were scaled so that the sides still close the circle.
    EXPECT_EQ(clipAfter - clipBefore, misfit);
    EXPECT_EQ(ctx->images[0].hShift, 0);
    EXPECT_NEAR(angles, 360, 2.0);
}

TEST(AlignEnds, AMisfitOfOnePixelChangesNothing) {
    ContextPtr ctx = SceneDocument({{1, 1, 0, 1}, {}, {}, {}});
    Prepare(ctx.get());
    const float radius = ctx->images[2].radius;
    ctx->stitch.current = 0;
    AlignEnds(ctx.get());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ctx->images[i].hShift, 0);
        EXPECT_EQ(ctx->images[i].vShift, 0);
        EXPECT_EQ(ctx->images[i].clipX, 30);
        EXPECT_EQ(ctx->images[i].skew, 0);
    }
    EXPECT_EQ(ctx->images[2].radius, radius);
}

TEST(AlignEnds, SpreadsAVerticalMisfitAsASkewOverTheCircle) {
    // The first side sits 4 rows low against the last: the sides are sheared so that their
    // skews add up to the misfit (widened by one row, doubled), a ramp across the circle.
    ContextPtr ctx = SceneDocument({{0, 4, 0, 1}, {}, {}, {}});
    Prepare(ctx.get());
    ctx->stitch.current = 0;
    AlignEnds(ctx.get());
    int skews = 0;
    for (int i = 0; i < 4; ++i) {
        skews += ctx->images[i].skew;
        EXPECT_LE(ctx->images[i].skew, 0) << i;
    }
    EXPECT_NEAR(skews, -2 * (4 + 1), 1);
    EXPECT_EQ(ctx->images[0].vShift, 0); // the matched side's own shift was put back
    EXPECT_EQ(ctx->images[0].hShift, 0);
}

TEST(MatchSide, ASinglePositionShowsTheComparedPixelsInvertedAndKeepsThePictures) {
    ContextPtr ctx = SceneDocument({{}, {}, {}, {}});
    Prepare(ctx.get());
    auto bytes = [](const SvrImage *img) {
        return std::vector<uint8_t>(img->pColor, img->pColor + img->colorSize);
    };
    const std::vector<uint8_t> side = bytes(ctx->images[1].pImage);
    const std::vector<uint8_t> before = bytes(ctx->images[0].pImage);
    EXPECT_EQ(MatchSide(ctx.get(), 1, 1, 1, 20, 40), 0);
    EXPECT_EQ(ctx->images[1].hShift, 0);
    EXPECT_EQ(bytes(ctx->images[1].pImage), side);
    EXPECT_EQ(bytes(ctx->images[0].pImage), before);

    // What the main view shows against the panorama the pictures compose to.
    const SvrImage *pan = ctx->hPanorama->pPanImage;
    const std::vector<uint8_t> shown = bytes(pan);
    ctx->needsRebuild = 1;
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const std::vector<uint8_t> clean = bytes(ctx->hPanorama->pPanImage);
    ASSERT_EQ(shown.size(), clean.size());
    int differ = 0, inverted = 0;
    for (size_t p = 0; p + 4 <= clean.size(); p += 4) {
        if (memcmp(&shown[p], &clean[p], 3) == 0) continue;
        ++differ;
        bool complement = true;
        for (int ch = 0; ch < 3; ++ch) complement &= abs(shown[p + ch] + clean[p + ch] - 255) <= 2;
        inverted += complement;
    }
    // The pattern straddles the seam: the halves of both compared areas that lie inside the
    // clipped widths show (10 of 20 columns, 40 rows each), and nothing else.
    EXPECT_GT(inverted, 2 * 10 * 40 * 7 / 10);
    EXPECT_LT(differ, 2 * 10 * 40 * 13 / 10);
    EXPECT_GT(inverted, differ * 9 / 10);
}

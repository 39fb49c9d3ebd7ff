// The cap search: a top photographed from the sides' own panorama with a known shift and
// rotation.
#include <gtest/gtest.h>

#include "compose/autostitch.h"
#include "compose/rebuild.h"
#include "scene_fixture.h"

#include <math.h>

namespace {

constexpr int kCapSize = 360, kPatternHeight = 120;

// A top whose ring of side pixels lies inside its picture, photographed with `truth`.
ImageEntry *PhotographedTop(EditorContext *ctx, const CapTruth &truth) {
    ImageEntry *top = AddEntry(ctx, ELEM_TOP, MakePicture(kCapSize, kCapSize, [](int, int) {
                                   return std::array<uint8_t, 4>{128, 128, 128, 0};
                               }));
    top->clipY = 60;
    EXPECT_EQ(RebuildPanorama(ctx), 0);
    PhotographTop(ctx, top, truth);
    return top;
}

} // namespace

TEST(MatchCap, RecoversTheShiftAndRotationOfATop) {
    ContextPtr ctx = SceneDocument({{}, {}, {}, {}});
    const CapTruth truth = {3, -2, 2};
    ImageEntry *top = PhotographedTop(ctx.get(), truth);
    const int Wp = ctx->hPanorama->pPanImage->nRows;
    const float sideAngle = ctx->hPanorama->sideAngle;
    const int m = (int)lround((top->tilt + sideAngle / 2.0) * Wp / 360.0);
    EXPECT_EQ(MatchCap(ctx.get(), top, 11, 11, kPatternHeight, 11), 0);
    EXPECT_EQ(top->hShift, truth.hShift);
    EXPECT_EQ(top->vShift, truth.vShift);
    EXPECT_NEAR(top->tilt, (m + truth.columns) * 360.0 / Wp - sideAngle / 2.0, 1e-3);
    // A window that cannot reach the truth ends on its border and asks for another step.
    top->hShift = top->vShift = 0;
    top->tilt = 0;
    EXPECT_EQ(MatchCap(ctx.get(), top, 3, 3, kPatternHeight, 3), 1234);
}

TEST(MatchCap, ComparesOnlyThePatternRowsAcrossTheMiddle) {
    ContextPtr ctx = SceneDocument({{}, {}, {}, {}});
    const CapTruth truth = {2, 3, -1};
    ImageEntry *top = PhotographedTop(ctx.get(), truth);
    // The first step composes the panorama with the cap where it found it; from then on a
    // step from the same start scores the same.
    for (int step = 0; step < 2; ++step) {
        top->hShift = top->vShift = 0;
        top->tilt = 0;
        EXPECT_EQ(MatchCap(ctx.get(), top, 11, 11, kPatternHeight, 5), 0);
    }
    const float difference = ctx->stitch.table[4].difference;
    const float tilt = top->tilt;
    // Rows outside the band turn to noise: the result and its score stay as they were.
    const int first = (kCapSize - kPatternHeight) / 2, end = first + kPatternHeight;
    SvrImage *img = top->pImage;
    uint32_t state = 1;
    for (int c = 0; c < kCapSize; ++c)
        for (int r = 0; r < kCapSize; ++r) {
            if (r >= first && r < end) continue;
            uint8_t *p = img->pColor + (size_t)c * img->stride + (size_t)r * 4;
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = (uint8_t)((state = state * 214013 + 2531011) >> 16);
        }
    top->hShift = top->vShift = 0;
    top->tilt = 0;
    EXPECT_EQ(MatchCap(ctx.get(), top, 11, 11, kPatternHeight, 5), 0);
    EXPECT_EQ(top->hShift, truth.hShift);
    EXPECT_EQ(top->vShift, truth.vShift);
    EXPECT_FLOAT_EQ(top->tilt, tilt);
    EXPECT_FLOAT_EQ(ctx->stitch.table[4].difference, difference);
    EXPECT_EQ(MatchCap(ctx.get(), top, 11, 11, 0, 5), 0); // no pattern, nothing to do
}

TEST(MatchCap, NeedsACapWithAPicture) {
    ContextPtr ctx = SceneDocument({{}, {}});
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EXPECT_EQ(MatchCap(ctx.get(), &ctx->images[0], 11, 11, 11, 11), 0); // a side
    EXPECT_EQ(MatchCap(ctx.get(), nullptr, 11, 11, 11, 11), 0);
}

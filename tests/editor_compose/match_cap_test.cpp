// The cap search: a top photographed from the sides' own panorama with a known shift and
// rotation.
#include <gtest/gtest.h>

#include "compose/autostitch.h"
#include "compose/rebuild.h"
#include "scene_fixture.h"

#include <math.h>

TEST(MatchCap, RecoversTheShiftAndRotationOfATop) {
    ContextPtr ctx = SceneDocument({{}, {}, {}, {}});
    ImageEntry *top = AddEntry(ctx.get(), ELEM_TOP, MakePicture(360, 360, [](int, int) {
                                   return std::array<uint8_t, 4>{128, 128, 128, 0};
                               }));
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const CapTruth truth = {3, -2, 2};
    PhotographTop(ctx.get(), top, truth);
    const int Wp = ctx->hPanorama->pPanImage->nRows;
    const float sideAngle = ctx->hPanorama->sideAngle;
    const int m = (int)lround((top->tilt + sideAngle / 2.0) * Wp / 360.0);
    EXPECT_EQ(MatchCap(ctx.get(), top, 11, 11, 11, 11), 0);
    EXPECT_EQ(top->hShift, truth.hShift);
    EXPECT_EQ(top->vShift, truth.vShift);
    EXPECT_NEAR(top->tilt, (m + truth.columns) * 360.0 / Wp - sideAngle / 2.0, 1e-3);
    // A window that cannot reach the truth ends on its border and asks for another step.
    top->hShift = top->vShift = 0;
    top->tilt = 0;
    EXPECT_EQ(MatchCap(ctx.get(), top, 3, 3, 11, 3), 1234);
}

TEST(MatchCap, NeedsACapWithAPicture) {
    ContextPtr ctx = SceneDocument({{}, {}});
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EXPECT_EQ(MatchCap(ctx.get(), &ctx->images[0], 11, 11, 11, 11), 0); // a side
    EXPECT_EQ(MatchCap(ctx.get(), nullptr, 11, 11, 11, 11), 0);
}

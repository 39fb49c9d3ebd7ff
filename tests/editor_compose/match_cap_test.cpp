// The cap search: a top photographed from the sides' own panorama with a known shift and
// rotation.
#include <gtest/gtest.h>

#include "compose/autostitch.h"
#include "compose/rebuild.h"
#include "scene_fixture.h"

#include <math.h>

namespace {

struct CapTruth {
    int hShift, vShift, columns; // rotation in panorama columns
};

// Fills the top's picture with what a camera looking up sees of the panorama's upper quarter:
// the inverse of the polar mapping a cap is laid over the cylinder with.
void PhotographTop(EditorContext *ctx, ImageEntry *top, const CapTruth &t) {
    const SvrPanorama *pano = ctx->hPanorama;
    const SvrImage *pan = pano->pPanImage;
    const int Hp = pan->rowLength, Wp = pan->nRows;
    const double colsPerRad = Wp / (2 * M_PI);
    const double r = (EntryHeight(top) - 2.0 * top->clipY) / 2.0;
    const int m = (int)lround((top->tilt + pano->sideAngle / 2.0) * Wp / 360.0) + t.columns;
    SvrImage *img = top->pImage;
    const int W = img->nRows, H = img->rowLength;
    for (int c = 0; c < W; ++c)
        for (int row = 0; row < H; ++row) {
            uint8_t *p = img->pColor + (size_t)c * img->stride + (size_t)row * 4;
            const double dx = c + 0.5 - (W / 2.0 + t.hShift), dy = row + 0.5 - (H / 2.0 + t.vShift);
            const double rho = hypot(dx, dy);
            const double j = Hp * (1 - r / rho) / 2;
            p[0] = p[1] = p[2] = 128;
            p[3] = 0;
            if (rho < r || 4 * lround(j) >= Hp) continue;
            // The cylinder's column x and row j are the directions x / colsPerRad and j
            // themselves: the nearest ones are taken.
            const double x = atan2(dx, dy) * colsPerRad + m;
            const int col = (((int)lround(x) % Wp) + Wp) % Wp;
            memcpy(p, pan->pColor + (size_t)col * pan->stride + (size_t)lround(j) * 4, 3);
        }
}

} // namespace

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

// The blend: a mix that keeps a uniform scene uniform, feathers a seam across the sides'
// overlap, honours exposure, and runs from the paint once the blend option is on.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/main_window.h"
#include "compose/rebuild.h"
#include "compose_fixture.h"

namespace {

constexpr int kWidth = 200, kHeight = 150, kClip = 20;

SvrImage *Flat(uint8_t blue, uint8_t green, uint8_t red) {
    return MakePicture(kWidth, kHeight, [=](int, int) {
        return std::array<uint8_t, 4>{blue, green, red, 0};
    });
}

// Four sides of alternating brightness whose clips hide 20 columns on each edge, so that the
// unclipped pictures overlap their neighbours by 40 columns.
ContextPtr AlternatingSides() {
    ContextPtr ctx = DocumentWithPanorama();
    for (int k = 0; k < 4; ++k) {
        const uint8_t v = k % 2 ? 200 : 40;
        ImageEntry *e = AddEntry(ctx.get(), ELEM_SIDE, Flat(v, v, v), 90);
        e->clipX = kClip;
        e->radius = SideRadius(kWidth - 2 * kClip, 90);
    }
    return ctx;
}

int MiddleRowValue(const EditorContext *ctx, int col) {
    const SvrImage *pan = ctx->hPanorama->pPanImage;
    return PixelAt(pan, pan->rowLength / 2, col)[0];
}

} // namespace

TEST(Blend, AUniformSceneStaysUniform) {
    ContextPtr ctx = DocumentWithPanorama();
    for (int k = 0; k < 4; ++k) AddEntry(ctx.get(), ELEM_SIDE, Flat(70, 80, 90), 90);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    ASSERT_EQ(BlendPanorama(ctx.get()), 0);
    const SvrImage *pan = ctx->hPanorama->pPanImage;
    for (int col = 0; col < pan->nRows; ++col) {
        const std::array<uint8_t, 4> p = PixelAt(pan, pan->rowLength / 2, col);
        ASSERT_NEAR(p[0], 70, 1) << col;
        ASSERT_NEAR(p[1], 80, 1) << col;
        ASSERT_NEAR(p[2], 90, 1) << col;
    }
}

TEST(Blend, ASeamFadesAcrossTheOverlap) {
    ContextPtr ctx = AlternatingSides();
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const int Wp = ctx->hPanorama->pPanImage->nRows, seam = Wp / 4;
    // The warp cuts hard at the seam.
    EXPECT_EQ(MiddleRowValue(ctx.get(), seam - 2), 40);
    EXPECT_EQ(MiddleRowValue(ctx.get(), seam + 2), 200);
    ASSERT_EQ(BlendPanorama(ctx.get()), 0);
    // The blend keeps the sides' centres and climbs steadily through the overlap.
    EXPECT_NEAR(MiddleRowValue(ctx.get(), Wp / 8), 40, 1);
    EXPECT_NEAR(MiddleRowValue(ctx.get(), 3 * Wp / 8), 200, 1);
    int previous = 0;
    for (int col = seam - 15; col <= seam + 15; ++col) {
        const int v = MiddleRowValue(ctx.get(), col);
        EXPECT_GE(v, previous) << col;
        previous = v;
    }
    EXPECT_GT(MiddleRowValue(ctx.get(), seam), 60);
    EXPECT_LT(MiddleRowValue(ctx.get(), seam), 180);
}

TEST(Blend, ExposureScalesASidesContribution) {
    ContextPtr ctx = AlternatingSides();
    ctx->images[1].exposure = 2;
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    ASSERT_EQ(BlendPanorama(ctx.get()), 0);
    const int Wp = ctx->hPanorama->pPanImage->nRows;
    EXPECT_NEAR(MiddleRowValue(ctx.get(), 3 * Wp / 8), 100, 1);
    EXPECT_NEAR(MiddleRowValue(ctx.get(), 5 * Wp / 8), 40, 1);
}

TEST(Blend, ThePaintBlendsOnlyWhileTheOptionIsOn) {
    ContextPtr ctx = AlternatingSides();
    ctx->needsRebuild = 1;
    ToggleBlend(ctx.get());
    RefreshPanorama(ctx.get());
    EXPECT_EQ(ctx->needsRebuild, 0);
    const int seam = ctx->hPanorama->pPanImage->nRows / 4;
    const int blended = MiddleRowValue(ctx.get(), seam);
    EXPECT_GT(blended, 60);
    EXPECT_LT(blended, 180);
    ToggleBlend(ctx.get());
    EXPECT_EQ(ctx->needsRebuild, 1);
    RefreshPanorama(ctx.get());
    const int cut = MiddleRowValue(ctx.get(), seam);
    EXPECT_TRUE(cut == 40 || cut == 200) << cut;
}

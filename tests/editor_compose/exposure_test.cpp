// Exposure balance against photographs of one scene taken with known exposure differences.
#include <gtest/gtest.h>

#include "compose/exposure.h"
#include "compose/rebuild.h"
#include "scene_fixture.h"

namespace {

// Composes the panorama before balancing, since the comparison needs a composed one, then resets
// the exposures so that BalanceAll starts from a known state. The check is EXPECT because gtest's
// ASSERT macros only work in functions returning void; a failed rebuild is reported and the
// document still comes back.
ContextPtr Balanced(const std::vector<SideTruth> &truths, const SceneOptions &options = {}) {
    ContextPtr ctx = SceneDocument(truths, options);
    EXPECT_EQ(RebuildPanorama(ctx.get()), 0);
    ResetExposures(ctx.get());
    BalanceAll(ctx.get());
    return ctx;
}

// The same colour in every direction, so overlapping sides differ in nothing and their ratio is
// exactly 1.
std::array<uint8_t, 3> Flat(double, double) {
    return {90, 120, 150};
}

} // namespace

TEST(BalanceAll, RecoversTheExposureOfABrighterSide) {
    ContextPtr ctx = Balanced({{}, {0, 0, 0, 1.15}, {}, {}});
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 1); // the first side is the reference
    // An exposure is a divisor: a side taken 1.15 times as bright gets 1.15. The tolerance is one
    // percent of that.
    EXPECT_NEAR(ctx->images[1].exposure, 1.15, 0.0115);
    EXPECT_NEAR(ctx->images[2].exposure, 1.0, 0.01);
    EXPECT_NEAR(ctx->images[3].exposure, 1.0, 0.01);
}

TEST(BalanceAll, IdenticalPhotographsStayAtOne) {
    SceneOptions flat;
    flat.colour = Flat;
    ContextPtr ctx = Balanced({{}, {}, {}}, flat);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ctx->images[i].exposure, 1) << i;
}

// A saturated red object in the second side's overlap with the first, which the first does
// not show: it counts exactly as little as black pixels, which take no part.
float ExposureWithObject(uint8_t red) {
    ContextPtr ctx = SceneDocument({{}, {0, 0, 0, 0.9}, {}});
    SvrImage *img = ctx->images[1].pImage;
    // Pixels are stored column by column, so the column picks the stride and the row the four-byte
    // step. The object must be painted before the rebuild, which copies the source pictures into
    // the panorama.
    for (int c = 0; c < 60; ++c)
        for (int r = 20; r < 130; ++r) {
            uint8_t *p = img->pColor + (size_t)c * img->stride + (size_t)r * 4;
            // With blue and green at 0, a red of 0 makes the whole patch black, which gives the
            // baseline case.
            p[0] = p[1] = 0;
            p[2] = red;
        }
    EXPECT_EQ(RebuildPanorama(ctx.get()), 0);
    BalanceAll(ctx.get());
    return ctx->images[1].exposure;
}

TEST(BalanceAll, PixelsOfAnotherHueNeverCount) {
    const float red = ExposureWithObject(250);
    EXPECT_FLOAT_EQ(red, ExposureWithObject(0));
    EXPECT_NEAR(red, 0.9, 0.009);
}

TEST(Balance, ChangesOnlyTheChosenSide) {
    ContextPtr ctx = SceneDocument({{}, {0, 0, 0, 1.1}, {0, 0, 0, 1.2}, {}});
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    // Side 1 keeps exposure 1 although it was taken at 1.1, so side 2 is measured against its
    // uncorrected pixels: 1.2 / 1.1 = 1.09, not 1.2.
    BalanceImage(ctx.get(), 2);
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 1);
    EXPECT_FLOAT_EQ(ctx->images[1].exposure, 1);
    EXPECT_FLOAT_EQ(ctx->images[3].exposure, 1);
    // Its own ratio to the side before it, with that side as it stands.
    EXPECT_NEAR(ctx->images[2].exposure, 1.2 / 1.1, 0.011);
}

TEST(ExposureChange, TypedChangesAreClampedIntoTheirRange) {
    struct Case {
        double typed, kept;
        float exposure;
    };
    // The exposure is 100 / (100 + change) after clamping: -99 becomes -95 and gives 100 / 5 = 20,
    // while 2000 becomes 1000 and gives 100 / 1100.
    const Case cases[] = {
        {-99, -95, 20.0f}, {2000, 1000, 1.0f / 11}, {-95, -95, 20.0f},
        {0, 0, 1.0f},      {100, 100, 0.5f},        {-50, -50, 2.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_DOUBLE_EQ(ClampExposureChange(c.typed), c.kept);
        EXPECT_FLOAT_EQ(ExposureForChange(c.typed), c.exposure);
    }
    // The inverse: 100 / 0.5 - 100 = 100.
    EXPECT_NEAR(ExposureChange(0.5f), 100, 1e-9);
}

TEST(CompareExposures, NothingChangesWithoutAComposedPanorama) {
    ContextPtr ctx = SceneDocument({{}, {0, 0, 0, 1.2}});
    // The second side is brighter, so a comparison that ran would move its exposure away from 1.
    EXPECT_EQ(CompareExposures(ctx.get()), 0);
    EXPECT_FLOAT_EQ(ctx->images[1].exposure, 1);
}

TEST(BalanceAll, ATopGetsTheExposureOfTheSidesItOverlaps) {
    ContextPtr ctx = SceneDocument({{}, {}, {}, {}});
    // The grey is a placeholder; PhotographTop repaints it from the panorama composed by the first
    // rebuild, and the second rebuild brings the new pixels in.
    ImageEntry *top = AddEntry(ctx.get(), ELEM_TOP, MakePicture(360, 360, [](int, int) {
                                   return std::array<uint8_t, 4>{128, 128, 128, 0};
                               }));
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    CapTruth brighter;
    brighter.brightness = 1.1; // no pixel saturates
    PhotographTop(ctx.get(), top, brighter);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    BalanceAll(ctx.get());
    EXPECT_NEAR(top->exposure, 1.1, 0.011);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ctx->images[i].exposure, 1, 0.01) << i;
}

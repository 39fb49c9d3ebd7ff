// The angles pass of the rebuild: the sides' fields of view against the panorama's angle.
#include <gtest/gtest.h>

#include "compose/rebuild.h"
#include "compose_fixture.h"

#include <math.h>

namespace {

SvrImage *Grey(int width, int height) {
    return MakePicture(width, height, [](int, int) {
        return std::array<uint8_t, 4>{90, 90, 90, 0};
    });
}

struct AnglesCase {
    const char *name;
    int sides;
    float fov;       // of every side
    float presetMax; // the record's maximum angle before the rebuild
    float wantMax;   // afterwards
    float wantSum;   // of the sides' angles afterwards
    bool clipsWidened;
};

} // namespace

TEST(RebuildAngles, SidesAreFittedToThePanoramaAngle) {
    const AnglesCase cases[] = {
        // 390 degrees of photographs are narrowed to the full circle, stated as 0 as the
        // kernel states it (at 360 the kernel would hold the view off the seam).
        {"three sides of 130", 3, 130, 0, 0, 360, true},
        // Two sides cannot close a circle: 120 degrees each, but the pictures only reach 60.
        {"two sides unset", 2, 60, 0, 240, 120, false},
        // A preset angle beyond 150 per side is cut to 300.
        {"two wide sides preset 720", 2, 179.6f, 720, 300, 300, true},
        // A partial panorama keeps the sum of its sides.
        {"partial with preset", 2, 100, 250, 200, 200, false},
    };
    for (const AnglesCase &c : cases) {
        SCOPED_TRACE(c.name);
        ContextPtr ctx = DocumentWithPanorama();
        for (int i = 0; i < c.sides; ++i) AddEntry(ctx.get(), ELEM_SIDE, Grey(400, 120), c.fov);
        ctx->hPanorama->maxAngle = c.presetMax;
        ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
        EXPECT_FLOAT_EQ(ctx->hPanorama->maxAngle, c.wantMax);
        double sum = 0;
        for (int i = 0; i < c.sides; ++i) {
            const ImageEntry &e = ctx->images[i];
            sum += e.angle;
            EXPECT_EQ(e.clipX > 0, c.clipsWidened);
            // The extract is the clipped picture the angle now describes, to the column.
            const int width = 400 - 2 * e.clipX;
            EXPECT_EQ(e.pWorkImage->nRows, width);
            EXPECT_LE(ClippedFieldOfView(width - 2, e.radius), e.angle + 1e-3);
            EXPECT_GE(ClippedFieldOfView(width + 2, e.radius), e.angle - 1e-3);
        }
        EXPECT_NEAR(sum, c.wantSum, 0.01);
        EXPECT_FLOAT_EQ(ctx->hPanorama->sideAngle, ctx->images[0].angle);
    }
}

TEST(RebuildAngles, APanoramaEntryGivesItsRadiusToEntriesWithout) {
    ContextPtr ctx = DocumentWithPanorama();
    AddEntry(ctx.get(), ELEM_PANORAMA, Grey(1000, 200));
    AddEntry(ctx.get(), ELEM_TOP, Grey(300, 300));
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const float radius = (float)(1000 * 57.29577951308232 / 360);
    EXPECT_FLOAT_EQ(ctx->images[0].radius, radius);
    EXPECT_FLOAT_EQ(ctx->images[1].radius, radius);
    EXPECT_FLOAT_EQ(ctx->hPanorama->maxAngle, 0); // a full circle
    EXPECT_EQ(ctx->hPanorama->pPanImage->nRows, 1000);
}

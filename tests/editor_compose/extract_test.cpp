// Extracts, barrel correction and levelled pictures, checked against the picture geometry:
// the source pictures encode their own row and column in the pixel.
#include <gtest/gtest.h>

#include "compose/rebuild.h"
#include "compose_fixture.h"

#include <math.h>

namespace {

// Blue: column, green: row, red: 1 (never black).
SvrImage *Coordinates(int width, int height) {
    return MakePicture(width, height, [](int r, int c) {
        return std::array<uint8_t, 4>{(uint8_t)c, (uint8_t)r, 1, 0};
    });
}

bool Black(const std::array<uint8_t, 4> &p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

ImageEntry *Side(EditorContext *ctx, int width, int height, float fov = 60) {
    return AddEntry(ctx, ELEM_SIDE, Coordinates(width, height), fov);
}

} // namespace

TEST(Extract, ExposureOneHalfDoublesEveryChannelWithSaturation) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = AddEntry(
        ctx.get(), ELEM_SIDE,
        MakePicture(16, 16,
                    [](int r, int c) {
                        const uint8_t v = (uint8_t)(r * 16 + c);
                        return std::array<uint8_t, 4>{v, (uint8_t)(255 - v), (uint8_t)(v / 2), v};
                    }),
        40);
    e->exposure = 0.5f;
    ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_COLOR);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            const std::array<uint8_t, 4> in = PixelAt(e->pImage, r, c),
                                         out = PixelAt(e->pWorkImage, r, c);
            for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(out[ch], std::min(255, 2 * in[ch]));
        }
}

TEST(Extract, ClipShiftAndCropSelectTheSourcePixels) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = Side(ctx.get(), 100, 80);
    e->clipX = 10;
    e->clipY = 5;
    e->hShift = -3;
    e->vShift = 4;
    e->cropLeft = 12;
    e->cropBottom = 8;
    ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_COLOR);
    const SvrImage *out = e->pWorkImage;
    ASSERT_EQ(out->nRows, 80);
    ASSERT_EQ(out->rowLength, 70);
    for (int k = 0; k < 80; ++k)
        for (int i = 0; i < 70; ++i) {
            const int col = k + 10 - 3, row = i + 5 + 4;
            const std::array<uint8_t, 4> p = PixelAt(out, i, k);
            if (col < 12 || row > 80 - 8 - 1) {
                ASSERT_TRUE(Black(p)) << i << "," << k;
            } else {
                ASSERT_EQ(p[0], col);
                ASSERT_EQ(p[1], row);
            }
        }
}

TEST(Extract, SkewShearsTheColumnsBySkewRowsAcrossTheWidth) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = Side(ctx.get(), 101, 120);
    e->skew = 10;
    ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_COLOR);
    const int first = PixelAt(e->pWorkImage, 60, 0)[1], middle = PixelAt(e->pWorkImage, 60, 50)[1];
    const int last = PixelAt(e->pWorkImage, 60, 100)[1];
    EXPECT_EQ(middle, 60);
    EXPECT_EQ(first, 55);
    EXPECT_EQ(last, 65);
    // The rows sheared in from beyond the picture are black.
    EXPECT_TRUE(Black(PixelAt(e->pWorkImage, 119, 100)));
    EXPECT_FALSE(Black(PixelAt(e->pWorkImage, 119, 0)));
}

TEST(Extract, ElevationOffsetMakesATallerExtractWithBlackRowsOutsideTheCrop) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = Side(ctx.get(), 200, 100);
    e->elevationOffset = 30;
    e->cropTop = 6;
    ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_COLOR);
    const SvrImage *out = e->pWorkImage;
    const double R = e->radius;
    const double m = atan2(50.0, R) + atan2(30.0, R);
    ASSERT_EQ(out->rowLength, (int)(2 * R * tan(m) + 0.5));
    ASSERT_GT(out->rowLength, 100);
    const int Hc = out->rowLength, centre = Hc / 2;
    // Looking up by the camera's tilt: the horizon row of the extract shows the source row
    // that lies `offset` rows below the picture's centre.
    EXPECT_EQ(PixelAt(out, centre, 100)[1], 50 + 30);
    // Above the photograph's reach and inside the cropped top rows: black rows.
    int blackTop = 0;
    while (blackTop < Hc && Black(PixelAt(out, blackTop, 100))) ++blackTop;
    EXPECT_GT(blackTop, 0);
    EXPECT_EQ(PixelAt(out, blackTop, 100)[1], 6); // the first row inside the crop
    EXPECT_TRUE(Black(PixelAt(out, Hc - 1, 100)));
    // Rows off the horizon are magnified about the centre column, which stays put.
    EXPECT_EQ(PixelAt(out, blackTop, 100)[0], 100);
}

TEST(Extract, SkewWithElevationRepeatsTheBorderColumnWithoutItLeavesBlack) {
    struct Case {
        int offset, skew;
        bool repeated;
    };
    const Case cases[] = {{20, 4, true}, {20, 0, false}, {0, 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " skew " << c.skew);
        ContextPtr ctx = DocumentWithPanorama();
        ImageEntry *e = Side(ctx.get(), 120, 90);
        e->elevationOffset = c.offset;
        e->skew = c.skew;
        e->hShift = -30;
        e->cropLeft = 10;
        ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_COLOR);
        const std::array<uint8_t, 4> p = PixelAt(e->pWorkImage, e->pWorkImage->rowLength / 2, 0);
        if (c.repeated)
            EXPECT_EQ(p[0], 10);
        else
            EXPECT_TRUE(Black(p));
    }
}

TEST(Extract, LinkPlaneParametersAreScaledToTheLinkMap) {
    // A link map of half the picture's width and its full height: horizontal parameters are
    // halved (half up; signed ones half away from zero), vertical ones kept.
    struct Case {
        int clipX, hShift, clipY, vShift;
        int width, firstColumn, height, firstRow;
    };
    const Case cases[] = {
        {5, -5, 0, 0, 100 - 2 * 3, 3 - 3, 150, 0},
        {4, 4, 0, 0, 100 - 2 * 2, 2 + 2, 150, 0},
        {0, 3, 7, -2, 100, 2, 150 - 14, 7 - 2},
        {1, -1, 0, 3, 100 - 2, 1 - 1, 150, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "clip x " << c.clipX << " shift " << c.hShift);
        ContextPtr ctx = DocumentWithPanorama();
        ImageEntry *e = Side(ctx.get(), 200, 150);
        AddLinkPlane(e->pImage, 100, 150,
                     [](int r, int col) { return (uint8_t)(col + r % 2 * 100); });
        e->clipX = c.clipX;
        e->hShift = c.hShift;
        e->clipY = c.clipY;
        e->vShift = c.vShift;
        ExtractElement(ctx.get(), e, e->pWorkImage, PLANE_LINK);
        const SvrImage *out = e->pWorkImage;
        ASSERT_EQ(out->linkRows, c.width);
        ASSERT_EQ(out->linkRowLength, c.height);
        EXPECT_EQ(out->pLink[0], c.firstColumn + c.firstRow % 2 * 100);
    }
}

TEST(Extract, BarrelCorrectionKeepsTheCentreLinesAndPullsTheCornersIn) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = Side(ctx.get(), 101, 81);
    SvrImage *target = Coordinates(101, 81);
    EXPECT_EQ(CorrectBarrel(ctx.get(), e, target, PLANE_COLOR), SVR_ERR_MISSING); // no coefficient
    e->barrel = 0.2f;
    EXPECT_EQ(CorrectBarrel(ctx.get(), e, nullptr, PLANE_COLOR), SVR_ERR_MISSING);
    EXPECT_EQ(CorrectBarrel(ctx.get(), e, target, PLANE_LINK), SVR_ERR_MISSING);
    ASSERT_EQ(CorrectBarrel(ctx.get(), e, target, PLANE_COLOR), SVR_OK);
    for (int r = 0; r < 81; ++r) EXPECT_EQ(PixelAt(target, r, 50)[1], r);  // X = 0
    for (int c = 0; c < 101; ++c) EXPECT_EQ(PixelAt(target, 40, c)[0], c); // Y = 0
    const std::array<uint8_t, 4> corner = PixelAt(target, 0, 0);
    EXPECT_GT(corner[0], 0);
    EXPECT_GT(corner[1], 0);
    SvrImageFree(target);
    free(target);
}

TEST(Extract, LevelledPictureCentresTheHorizon) {
    ContextPtr ctx = DocumentWithPanorama();
    ImageEntry *e = Side(ctx.get(), 160, 120);
    EXPECT_EQ(LevelElement(ctx.get(), nullptr), SVR_ERR_MISSING);
    e->elevationOffset = -25;
    ASSERT_EQ(LevelElement(ctx.get(), e), SVR_OK);
    const SvrImage *lev = e->pWorkImage;
    EXPECT_EQ(lev->nRows, 160);
    EXPECT_GT(lev->rowLength, 120);
    const int N = lev->rowLength;
    // The centre of the levelled picture (y = 0 lies between rows for even N) is the source
    // row `offset` rows from the picture's centre.
    const int centre = (N - 1) / 2;
    const double y = (2.0 * centre - N + 1) / 2.0;
    const int want = (int)(60 + e->radius * tan(atan2(-25.0, e->radius) + atan2(y, e->radius)));
    EXPECT_EQ(PixelAt(lev, centre, 80)[1], want);
    EXPECT_NEAR(want, 60 - 25, 1);
    EXPECT_TRUE(Black(PixelAt(lev, 0, 80)));
    EXPECT_EQ(lev->pLink, nullptr);
}

// The side warp checked against the geometry of the cylinder: where a photograph's
// pixels land, how sides meet, what fills above and below them.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "images.h"
#include "panorama/assembly.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

SvrPanorama *empty_panorama() {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    pano->pPanImage = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    pano->validHeight = 30000;
    return pano;
}

// A 100 x 60 photograph whose pixels carry their own column (red), row (green) and a
// marker (blue 200).
SvrImage *coordinate_photo() {
    return rgb_image(100, 60, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 200}; });
}

SvrImage *uniform_link(int width, int height, uint8_t id) {
    return byte_plane_image(SVR_PLANE_LINK, width, height, [id](int, int) { return id; });
}

// Distance between a and b on a circle of `period`.
double circular_distance(double a, double b, int period) {
    const double d = std::fmod(std::fabs(a - b), period);
    return std::min(d, period - d);
}

SvrStatus warp(SvrImage *side, SvrPanorama *pano, float start, float l, float r, int kind) {
    SvrStatus st = svr_side_warp(side, pano, start, l, r, kind);
    svr_image_destroy(side);
    return st;
}

} // namespace

// Every panoramic pixel shows the photograph's pixel that lies in the same direction:
// a point of the cylinder (radius R = nRows / 2 pi, isotropic) at azimuth a from the
// photograph's centre and height v above the horizon projects onto the photograph's
// plane at f tan a from its centre and f v / (R cos a) above it.
TEST(SideWarp, PixelsLandWhereTheGeometryPutsThem) {
    SvrPanorama *pano = empty_panorama();
    ASSERT_EQ(warp(coordinate_photo(), pano, 0, 45, 45, SVR_PLANE_COLOR), 0);
    const SvrImage *pan = pano->pPanImage;
    ASSERT_EQ(pan->nRows, 444);    // round(2 pi f / cos 45), f = 50
    ASSERT_EQ(pan->rowLength, 85); // round(60 / cos 45)
    EXPECT_EQ(pan->bytesPerPixel, 4);
    EXPECT_EQ(pano->bytesPerPixel, 4);
    EXPECT_EQ(pan->stride, 85 * 4);
    EXPECT_FLOAT_EQ(pano->sideAngle, 90);
    EXPECT_EQ(pano->validHeight, 60);

    // Photograph pixel (x, y) covers [x, x + 1) x [y, y + 1).
    const double f = 50, R = pan->nRows / (2 * kPi);
    int inside = 0, outside = 0;
    for (int k = 0; k < pan->nRows; ++k) {
        const double a = -kPi / 4 + k * 2 * kPi / pan->nRows;
        for (int j = 0; j < pan->rowLength; ++j) {
            Rgb got = pixel(pan, k, j);
            if (k >= pan->nRows / 4) { // beyond the photograph's right edge: untouched
                ASSERT_EQ(got, (Rgb{0, 0, 0})) << k << "," << j;
                continue;
            }
            const double v = pan->rowLength / 2.0 - j;
            const double x = 50 + f * std::tan(a), y = 30 - f * v / (R * std::cos(a));
            if (y > 1 && y < 59 && x > 1 && x < 99) {
                ++inside;
                ASSERT_EQ(got.b, 200) << k << "," << j;
                ASSERT_NEAR(got.r + 0.5, x, 1.0) << k << "," << j;
                ASSERT_NEAR(got.g + 0.5, y, 1.0) << k << "," << j;
            } else if (y < -1.5 || y > 61.5) {
                ++outside; // above or below the photograph, no caps: black
                ASSERT_EQ(got, (Rgb{0, 0, 0})) << k << "," << j;
            }
        }
    }
    EXPECT_GT(inside, 5000);
    EXPECT_GT(outside, 500);
    SvrDestroyPanorama(pano);
}

TEST(SideWarp, FourQuarterSidesCloseTheCircleWithFillIdsAboveAndBelow) {
    SvrPanorama *pano = empty_panorama();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(warp(uniform_link(80, 40, uint8_t(i + 1)), pano, 90.0f * i, 45, 45, 2), 0);
    const SvrImage *pan = pano->pPanImage;
    const int m = pan->linkRows, L = pan->linkRowLength;
    EXPECT_EQ(m, (int)std::floor(2 * kPi * 40 / std::cos(kPi / 4) + 0.5));
    EXPECT_EQ(L, 57);
    EXPECT_EQ(pan->pColor, nullptr);
    EXPECT_EQ(pano->validHeight, 30000); // set by colour sides only
    // Side i covers the rows from trunc(m i / 4): every row belongs to exactly one side.
    for (int k = 0, side = 0; k < m; ++k) {
        while (side < 3 && k >= m * (side + 1) / 4) ++side;
        ASSERT_EQ(link_at(pan, k, L / 2), side + 1) << "row " << k;
    }
    // At the seams (45 degrees off a side's centre) the photographs stop short of the
    // cylinder's top and bottom; at a side's centre they reach both.
    struct Case {
        int row, pos;
        uint8_t want;
    } cases[] = {
        {0, 0, 123},       {0, L - 1, 132},       {m / 4, 0, 123},       {m / 4 - 1, L - 1, 132},
        {m / 8, 0, 1},     {m / 8, L - 1, 1},     {3 * m / 8, 0, 2},     {m - 1, 0, 123},
        {m / 8, L / 2, 1}, {5 * m / 8, L / 2, 3}, {7 * m / 8, L - 1, 4}, {m / 2, 2, 123},
    };
    for (const Case &c : cases)
        EXPECT_EQ(link_at(pan, c.row, c.pos), c.want) << "row " << c.row << " pos " << c.pos;
    SvrDestroyPanorama(pano);
}

TEST(SideWarp, SidesAreCutAtTheEndAndNeverWrap) {
    struct Case {
        const char *what;
        float maxAngle;
        float start, angle;
        bool reached, toEnd;
    } cases[] = {
        {"350 + 30 is cut at the last row", 0, 350, 30, true, true},
        {"a start of 360 is ignored", 0, 360, 30, false, false},
        {"within a 180-degree extent", 180, 100, 30, true, false},
        {"at the end of the extent", 180, 180, 30, false, false},
        {"beyond the extent", 180, 170, 30, true, true},
    };
    for (const Case &c : cases) {
        SvrPanorama *pano = empty_panorama();
        pano->maxAngle = c.maxAngle;
        ASSERT_EQ(warp(uniform_link(80, 40, 1), pano, 0, 45, 45, 2), 0) << c.what;
        const SvrImage *pan = pano->pPanImage;
        const int m = pan->linkRows;
        const double extent = c.maxAngle > 0 ? c.maxAngle : 360;
        const double fullCircle = 2 * kPi * 40 / std::cos(kPi / 4);
        EXPECT_EQ(m, (int)std::floor(fullCircle * extent / 360 + 0.5)) << c.what;
        EXPECT_EQ(warp(uniform_link(80, 40, 2), pano, c.start, c.angle / 2, c.angle / 2, 2), 0)
            << c.what;
        const int L = pan->linkRowLength;
        EXPECT_EQ(link_at(pan, 0, L / 2), 1) << c.what; // never wrapped onto row 0
        const int first = (int)(m * c.start / extent);
        if (c.reached) {
            EXPECT_EQ(link_at(pan, first, L / 2), 2) << c.what;
        }
        EXPECT_EQ(link_at(pan, m - 1, L / 2), c.toEnd ? 2 : 0) << c.what;
        SvrDestroyPanorama(pano);
    }
}

namespace {

// A cap picture whose pixels carry their quadrant (red: 1 top left, 2 top right,
// 3 bottom left, 4 bottom right, in picture coordinates) and their distance from the
// centre (green).
SvrImage *quadrant_cap(int size) {
    const double c = (size - 1) / 2.0;
    return rgb_image(size, size, [c](int x, int y) {
        uint8_t quadrant = uint8_t(1 + (x > c) + 2 * (y > c));
        return Rgb{quadrant, uint8_t(std::lround(std::hypot(x - c, y - c))), 99};
    });
}

} // namespace

// Above and below the photographs the cylinder samples the caps through their polar
// mapping: the cylinder's top and bottom rims lie on the circle inscribed in the cap,
// nearer the horizon the sample moves outwards, and the cap turns with the azimuth
// (the first side's centre looks at the lower edge of the top picture and the upper
// edge of the bottom picture) and with its own angle.
TEST(SideWarp, CapsFillAboveAndBelowThroughThePolarMapping) {
    struct Case {
        float capAngle;
        int quadrants[4];       // top cap at the seams 45, 135, 225, 315 degrees off the first
        int bottomQuadrants[4]; // side's centre; then the bottom cap
    } cases[] = {
        {0, {4, 2, 1, 3}, {2, 4, 3, 1}},
        {90, {3, 4, 2, 1}, {1, 2, 4, 3}},
    };
    for (const Case &c : cases) {
        SvrPanorama *pano = empty_panorama();
        pano->pTopImage = quadrant_cap(41);
        pano->pBottomImage = quadrant_cap(41);
        pano->topAngle = pano->bottomAngle = c.capAngle;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(warp(rgb_image(80, 40,
                                     [](int, int) {
                                         return Rgb{200, 200, 200};
                                     }),
                           pano, 90.0f * i, 45, 45, SVR_PLANE_COLOR),
                      0);
        const SvrImage *pan = pano->pPanImage;
        const int m = pan->nRows, L = pan->rowLength;
        for (int seam = 0; seam < 4; ++seam) {
            const int row = m * (seam + 1) / 4 - 1;
            const Rgb rim = pixel(pan, row, 0), lowRim = pixel(pan, row, L - 1);
            EXPECT_EQ(rim.b, 99);
            EXPECT_EQ(rim.r, c.quadrants[seam]) << "angle " << c.capAngle << " seam " << seam;
            EXPECT_EQ(lowRim.r, c.bottomQuadrants[seam]) << "angle " << c.capAngle;
            EXPECT_NEAR(rim.g, 20, 1.5);                    // the inscribed circle
            EXPECT_NEAR(lowRim.g, 20.0 * L / (L - 2), 1.5); // q at the last position
            const int j = L / 10; // q = L / (L - 2j): the sample lies q times further out
            const double q = (double)L / (L - 2 * j);
            EXPECT_NEAR(pixel(pan, row, j).g, 20 * q, 2.0);
            EXPECT_EQ(pixel(pan, row, L / 2), (Rgb{200, 200, 200}));
        }
        SvrDestroyPanorama(pano);
    }
}

TEST(SideWarp, EightBitSidesShareTheMergedMapAndCapsTakeTheNearestEntry) {
    SvrPanorama *pano = empty_panorama();
    pano->pTopImage = indexed_image(9, 9, [](int, int) { return uint8_t(0); }, {{250, 5, 0}});
    SvrImage *red = indexed_image(40, 30, [](int x, int) { return uint8_t(x < 20 ? 2 : 1); },
                                  {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}});
    ASSERT_EQ(warp(red, pano, 0, 45, 45, SVR_PLANE_COLOR), 0);
    SvrImage *green = indexed_image(40, 30, [](int, int) { return uint8_t(0); }, {{0, 255, 0}});
    ASSERT_EQ(warp(green, pano, 90, 45, 45, SVR_PLANE_COLOR), 0);

    const SvrImage *pan = pano->pPanImage;
    EXPECT_EQ(pano->bytesPerPixel, 1);
    EXPECT_EQ(pan->pColorMap, pano->pColorMap);
    ASSERT_EQ(pano->nColors, 4); // the starting black, red, blue, green
    EXPECT_EQ(map_entry(pano->pColorMap, 0), (Rgb{0, 0, 0}));
    const int m = pan->nRows, L = pan->rowLength;
    EXPECT_EQ(pixel(pan, m / 16, L / 2, pano->pColorMap), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(pan, 3 * m / 16, L / 2, pano->pColorMap), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(pan, 3 * m / 8, L / 2, pano->pColorMap), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(pan, m / 4 - 1, 0, pano->pColorMap), (Rgb{255, 0, 0})); // the cap
    EXPECT_EQ(pixel(pan, m - 1, L / 2, pano->pColorMap), (Rgb{0, 0, 0}));   // no side
    SvrDestroyPanorama(pano);
}

TEST(SideWarp, Statuses) {
    auto photo = [] { return rgb_image(20, 10, [](int, int) { return Rgb{1, 1, 1}; }); };
    auto indexed = [] {
        return indexed_image(20, 10, [](int, int) { return uint8_t(0); }, {{5, 5, 5}});
    };
    struct Case {
        const char *what;
        std::function<SvrStatus(SvrPanorama *)> run;
        SvrStatus want;
    } cases[] = {
        {"no image", [](SvrPanorama *p) { return svr_side_warp(nullptr, p, 0, 45, 45, 0); },
         2406 * 256 + 17},
        {"no panorama", [&](SvrPanorama *) { return warp(photo(), nullptr, 0, 45, 45, 0); },
         2407 * 256 + 17},
        {"no panoramic image",
         [&](SvrPanorama *p) {
             svr_image_destroy(p->pPanImage);
             p->pPanImage = nullptr;
             return warp(photo(), p, 0, 45, 45, 0);
         },
         2407 * 256 + 17},
        {"negative half-angle", [&](SvrPanorama *p) { return warp(photo(), p, 0, -1, 45, 0); },
         2408 * 256 + 16},
        {"zero angle", [&](SvrPanorama *p) { return warp(photo(), p, 0, 0, 0, 0); },
         2408 * 256 + 16},
        {"half-angle of 90", [&](SvrPanorama *p) { return warp(photo(), p, 0, 10, 90, 0); },
         2408 * 256 + 16},
        {"NaN half-angle", [&](SvrPanorama *p) { return warp(photo(), p, 0, NAN, 10, 0); },
         2408 * 256 + 16},
        {"NaN start", [&](SvrPanorama *p) { return warp(photo(), p, NAN, 10, 10, 0); },
         2408 * 256 + 16},
        {"no link plane", [&](SvrPanorama *p) { return warp(photo(), p, 0, 45, 45, 2); },
         2407 * 256 + 17},
        {"a hair-thin side", [&](SvrPanorama *p) { return warp(photo(), p, 0, 1e-7f, 0, 0); },
         2409 * 256 + 16},
        {"4-byte side into an 8-bit panorama",
         [&](SvrPanorama *p) {
             warp(indexed(), p, 0, 45, 45, 0);
             return warp(photo(), p, 90, 45, 45, 0);
         },
         2402 * 256 + 10},
        {"8-bit side without map",
         [&](SvrPanorama *p) {
             SvrImage *side = indexed();
             svr_free(side->pColorMap);
             side->pColorMap = nullptr;
             return warp(side, p, 0, 45, 45, 0);
         },
         2402 * 256 + 10},
        {"8-bit top image",
         [&](SvrPanorama *p) {
             p->pTopImage = indexed();
             return warp(photo(), p, 0, 45, 45, 0);
         },
         2404 * 256 + 10},
        {"4-byte bottom image",
         [&](SvrPanorama *p) {
             p->pBottomImage = photo();
             return warp(indexed(), p, 0, 45, 45, 0);
         },
         2405 * 256 + 10},
    };
    for (const Case &c : cases) {
        SvrPanorama *pano = empty_panorama();
        EXPECT_EQ(c.run(pano), c.want) << c.what;
        SvrDestroyPanorama(pano);
    }
}

TEST(SideWarp, AllocationFailuresLeaveAReleasablePanorama) {
    const SvrStatus want[] = {2400 * 256 + 1, 2401 * 256 + 1, 2403 * 256 + 100, 0};
    for (long n = 1; n <= 4; ++n) {
        SvrPanorama *pano = empty_panorama();
        SvrImage *side = indexed_image(20, 10, [](int x, int) { return uint8_t(x % 2); },
                                       {{5, 5, 5}, {9, 90, 9}});
        svr_test_fail_alloc(n);
        SvrStatus st = svr_side_warp(side, pano, 0, 45, 45, SVR_PLANE_COLOR);
        svr_test_fail_alloc(0);
        EXPECT_EQ(st, want[n - 1]) << "allocation " << n;
        svr_image_destroy(side);
        SvrDestroyPanorama(pano);
    }
}

// A narrow side of a long focal length makes a cylinder of 72000 stored rows: planes up to
// what the records' 32-bit sizes describe are made (untouched pages cost nothing), larger
// ones are refused before anything is allocated, with the size and the limit.
TEST(SideWarp, PlanesUpToTheRecordsLimit) {
    struct Case {
        int height;
        SvrStatus want;
        const char *message;
    } cases[] = {
        {1200, 0, nullptr},
        {7456, 0, nullptr},     // 2 147 328 000 bytes
        {7457, 2409 * 256 + 16, // one stored-row length more
         "Panoramic plane of 72000 x 7457 pixels is too large: 2147616000 bytes, the limit is "
         "2147483647 bytes.\n"},
        {7500, 2409 * 256 + 16,
         "Panoramic plane of 72000 x 7500 pixels is too large: 2160000000 bytes, the limit is "
         "2147483647 bytes.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        plat_test_clear_messages();
        SvrPanorama *pano = empty_panorama();
        SvrImage *side = rgb_image(20, c.height, [](int, int) { return Rgb{9, 8, 7}; });
        EXPECT_EQ(warp(side, pano, 0, 0.05f, 0.05f, SVR_PLANE_COLOR), c.want);
        const SvrImage *pan = pano->pPanImage;
        if (c.want == 0) {
            ASSERT_EQ(pan->nRows, 72000);
            EXPECT_EQ((int64_t)pan->colorSize, (int64_t)pan->stride * pan->nRows);
            EXPECT_EQ(pixel(pan, 10, c.height / 2), (Rgb{9, 8, 7}));
            EXPECT_EQ(plat_test_message_count(), 0);
        } else {
            EXPECT_EQ(pan->pColor, nullptr);
            ASSERT_EQ(plat_test_message_count(), 1);
            EXPECT_STREQ(plat_test_message_text(0), c.message);
        }
        SvrDestroyPanorama(pano);
    }
}

// Narrow, tall sides (64 columns over half a degree or a degree) make planes of close to
// 2^31 bytes; a second side far along the circle merges into the plane the first one
// made. Every pixel of both sides' rows shows the photograph's pixel in its direction,
// as in PixelsLandWhereTheGeometryPutsThem. The plane is zero pages but for those rows.
TEST(SideWarp, SidesMergeIntoAPlaneNearTheLimit) {
    const int W = 64;
    // What a panoramic sample shows: the photograph's column or -1, and its row modulo
    // `period` (0: exact) or -1.
    struct Seen {
        int x, y, period;
    };
    struct Case {
        const char *what;
        int kind, bpp, rows; // rows: the cylinder's circumference and height, about
        std::function<SvrImage *(int height)> side;
        std::function<Seen(const SvrImage *pan, const SvrPanorama *pano, int k, int j)> read;
    } cases[] = {
        {"4-byte colour", SVR_PLANE_COLOR, 4, 23000,
         [](int h) {
             return rgb_image(W, h, [](int x, int y) {
                 return Rgb{uint8_t(x), uint8_t(y), uint8_t(y >> 8)};
             });
         },
         [](const SvrImage *pan, const SvrPanorama *, int k, int j) {
             const Rgb c = pixel(pan, k, j);
             return Seen{c.r, c.g | c.b << 8, 0};
         }},
        {"8-bit colour, columns", SVR_PLANE_COLOR, 1, 46000,
         [](int h) {
             std::vector<Rgb> colors;
             for (int x = 0; x < W; ++x) colors.push_back(Rgb{uint8_t(10 + 3 * x), 50, 60});
             return indexed_image(
                 W, h, [](int x, int) { return uint8_t(x); }, colors);
         },
         [](const SvrImage *pan, const SvrPanorama *pano, int k, int j) {
             return Seen{(pixel(pan, k, j, pano->pColorMap).r - 10) / 3, -1, 0};
         }},
        {"8-bit colour, rows", SVR_PLANE_COLOR, 1, 46000,
         [](int h) {
             std::vector<Rgb> colors;
             for (int y = 0; y < 100; ++y) colors.push_back(Rgb{uint8_t(20 + 2 * y), 70, 80});
             return indexed_image(
                 W, h, [](int, int y) { return uint8_t(y % 100); }, colors);
         },
         [](const SvrImage *pan, const SvrPanorama *pano, int k, int j) {
             return Seen{-1, (pixel(pan, k, j, pano->pColorMap).r - 20) / 2, 100};
         }},
        {"links", SVR_PLANE_LINK, 1, 46000,
         [](int h) {
             return byte_plane_image(SVR_PLANE_LINK, W, h,
                                     [](int, int y) { return uint8_t(1 + y % 200); });
         },
         [](const SvrImage *pan, const SvrPanorama *, int k, int j) {
             return Seen{-1, link_at(pan, k, j) - 1, 200};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // m = 2 pi f / cos l = pi W / sin l rows, each round(H / cos l) long.
        const float l = (float)(std::asin(kPi * W / c.rows) * 180 / kPi);
        SvrPanorama *pano = empty_panorama();
        const float starts[] = {0, 360 - 3 * l};
        for (float start : starts) ASSERT_EQ(warp(c.side(c.rows), pano, start, l, l, c.kind), 0);
        const SvrImage *pan = pano->pPanImage;
        const int m = c.kind == SVR_PLANE_LINK ? pan->linkRows : pan->nRows;
        const int L = c.kind == SVR_PLANE_LINK ? pan->linkRowLength : pan->rowLength;
        ASSERT_GT((int64_t)m * L * c.bpp, 2000000000);
        ASSERT_LE((int64_t)m * L * c.bpp, INT32_MAX);

        const double lr = l * kPi / 180, f = W / 2.0 / std::tan(lr), R = m / (2 * kPi);
        const int H = c.rows;
        int inside = 0, bad = 0;
        for (float start : starts) {
            const int first = (int)(m * (double)start / 360);
            for (int k = first; k < first + W; ++k) {
                const double a = -lr + (k - first) * 2 * kPi / m;
                const double x = W / 2.0 + f * std::tan(a);
                if (x < 1 || x > W - 1) continue;
                for (int j = 0; j < L; ++j) {
                    const double y = H / 2.0 - f * (L / 2.0 - j) / (R * std::cos(a));
                    if (y < 1 || y > H - 1) continue;
                    ++inside;
                    const Seen got = c.read(pan, pano, k, j);
                    const bool ok =
                        (got.x < 0 || std::fabs(got.x + 0.5 - x) <= 1) &&
                        (got.y < 0 || (got.period ? circular_distance(got.y + 0.5, y, got.period)
                                                  : std::fabs(got.y + 0.5 - y)) <= 1);
                    if (!ok && ++bad <= 3)
                        ADD_FAILURE() << "row " << k << " position " << j << " shows " << got.x
                                      << "," << got.y << ", expected " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(inside, 50 * L);
        SvrDestroyPanorama(pano);
    }
}

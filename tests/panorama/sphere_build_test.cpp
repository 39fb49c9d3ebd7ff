// Sphere-map assembly: face sizes, where the cells sample the cylinder, its caps and
// cube faces, colour-map merging and the statuses.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "core/panorama.h"
#include "panorama/sphere_build.h"
#include "tsv32.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A picture record stored the kernel's way (a stored row is a picture column).
SvrImage *picture(int rowLength, int nRows, int bpp,
                  const std::function<uint32_t(int row, int pos)> &color) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = rowLength;
    img->nRows = nRows;
    img->bytesPerPixel = bpp;
    img->stride = rowLength * bpp;
    img->rowLength4 = rowLength;
    img->colorSize = img->stride * nRows;
    img->pColor = (uint8_t *)svr_malloc((size_t)img->colorSize);
    for (int r = 0; r < nRows; ++r)
        for (int p = 0; p < rowLength; ++p) {
            const uint32_t v = color(r, p);
            memcpy(img->pColor + (size_t)r * img->stride + (size_t)p * bpp, &v, bpp);
        }
    return img;
}

// Colour-map entries for 8-bit pictures: entry e is grey level `base + e`.
void give_map(SvrImage *img, int count, int base) {
    img->nColors = count;
    img->pColorMap = (uint8_t *)svr_calloc((size_t)count, 6);
    for (int e = 0; e < count; ++e)
        for (int c = 0; c < 3; ++c) img->pColorMap[e * 6 + 2 * c] = (uint8_t)(base + e);
}

struct Pano {
    SvrPanorama *p = nullptr;
    explicit Pano(int mode = 1) { SvrCreatePanorama(&p, mode); }
    ~Pano() { SvrDestroyPanorama(p); }
};

uint32_t cell4(const SvrPanorama *pano, int octant, int i, int j) {
    uint32_t v;
    memcpy(&v, pano->pSphere->pFaceColor[octant] + (size_t)(i * (i + 1) / 2 + j) * 4, 4);
    return v;
}

// Pixel code of the position-and-row pictures below.
uint32_t code(int row, int pos) {
    return (uint32_t)row << 12 | (uint32_t)pos;
}

// A triangle wave of period 512 (0 up to 255 and back): it has no jumps, so the smooth
// resampling of 4-byte pictures blends it into the value of the point sampled.
int triangle(double v) {
    const int k = ((int)std::floor(v) % 512 + 512) % 512;
    return k < 256 ? k : 511 - k;
}
// Blue and green: the stored row and the position through the triangle wave.
uint32_t smooth_code(int row, int pos) {
    return (uint32_t)triangle(row) | (uint32_t)triangle(pos) << 8;
}
bool near_code(uint32_t cell, double row, double pos, double tolerance) {
    return std::fabs((double)(cell & 255) - triangle(row)) <= tolerance &&
           std::fabs((double)(cell >> 8 & 255) - triangle(pos)) <= tolerance;
}

} // namespace

TEST(SphereBuild, FaceSizes) {
    struct Case {
        int W, H, bpp, want;
    } cylinder[] = {
        {2048, 512, 1, 926}, // trunc(sqrt(2048 (512 + 325.95) 0.5))
        {2048, 512, 4, 724}, // lowered to sqrt(2097152 / 4)
        {400, 100, 4, 256},  // the minimum
        {8192, 4096, 1, 1448},
    };
    for (const Case &c : cylinder)
        EXPECT_EQ(svr_sphere_face_size_cylinder(c.W, c.H, c.bpp), c.want) << c.W << "x" << c.H;

    SvrImage *side = picture(400, 300, 1, [](int, int) { return 0u; });
    SvrImage *small = picture(100, 100, 1, [](int, int) { return 0u; });
    SvrImage *faces[6] = {small, side, nullptr, small, side, side};
    // trunc(sqrt(400 (300 + 200) 2)) = 632; the caps do not count.
    EXPECT_EQ(svr_sphere_face_size_faces(faces, 1), 632);
    EXPECT_EQ(svr_sphere_face_size_faces(faces, 4), 632);
    SvrImage *smallOnly[6] = {small, small, small, small, side, side};
    EXPECT_EQ(svr_sphere_face_size_faces(smallOnly, 4), 256);
    svr_image_destroy(side);
    svr_image_destroy(small);
}

// A cylinder whose pixels name their own stored row and position.
TEST(SphereBuild, CylinderCellsSampleTheNamedPlaces) {
    Pano pano;
    const int W = 2048, H = 512;
    pano.p->pPanImage = picture(H, W, 4, smooth_code);
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    const SvrSphereMap *s = pano.p->pSphere;
    const int n = s->faceSize;
    ASSERT_EQ(n, 724);
    EXPECT_EQ(s->faceCells, n * (n + 1) / 2);
    EXPECT_EQ(pano.p->bytesPerPixel, 4);
    EXPECT_EQ(s->hasDepth, 0);
    // The horizon cell along +x reads stored row 0 at the middle of the picture, in the
    // downward octant and in the mirrored upward one. Points are in pixel-centre units:
    // the cell blends the pixels around them.
    EXPECT_TRUE(near_code(cell4(pano.p, 0, n - 1, 0), 0, H / 2.0 - 0.5, 1.0));
    EXPECT_TRUE(near_code(cell4(pano.p, 4, n - 1, 0), 0, H / 2.0 - 0.5, 1.0));
    // Around the horizon every octant reads the stored row of its azimuth.
    const double r = W / (2 * kPi);
    for (int octant = 0; octant < 4; ++octant) {
        for (int j = 0; j < n; j += 37) {
            const double x = (double)(n - 1 - j) / (n - 1), y = (double)j / (n - 1);
            const double sx = octant == 0 || octant == 3 ? x : -x, sy = octant < 2 ? y : -y;
            double azimuth = atan2(sy, sx);
            if (azimuth < 0) azimuth += 2 * kPi;
            EXPECT_LE(std::fabs((double)(cell4(pano.p, octant, n - 1, j) & 255) -
                                triangle(azimuth * r - 0.5)),
                      1.5)
                << "octant " << octant << " j " << j;
        }
    }
    // Without caps the poles and everything over the picture are black.
    EXPECT_EQ(cell4(pano.p, 0, 0, 0), 0u);
    EXPECT_EQ(cell4(pano.p, 6, 0, 0), 0u);
    // A direction that meets the wall inside the picture: 30 degrees below the horizon
    // at azimuth 0 lies r tan 30 below the middle.
    const int i = (int)lround((n - 1) * (1 - tan(kPi / 6) / (1 + tan(kPi / 6))));
    const double z = (double)(n - 1 - i) / (n - 1), xr = (double)i / (n - 1);
    EXPECT_TRUE(near_code(cell4(pano.p, 0, i, 0), 0, H / 2.0 + r * z / xr - 0.5, 1.0));
}

TEST(SphereBuild, CapsFillThePolesWithTheirRotation) {
    Pano pano;
    pano.p->pPanImage = picture(64, 512, 4, [](int, int) { return 0x111111u; });
    // Caps whose pixels name their place, tagged by cap.
    pano.p->pBottomImage =
        picture(101, 101, 4, [](int r, int p) { return 0xb00000u | code(r, p); });
    pano.p->pTopImage = picture(101, 101, 4, [](int r, int p) { return 0x700000u | code(r, p); });
    pano.p->sideAngle = 90; // moves only the cylinder's azimuth 0, not the caps
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    const int n = pano.p->pSphere->faceSize;
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(cell4(pano.p, q, 0, 0), 0xb00000u | code(50, 50)) << q; // bottom centre
        EXPECT_EQ(cell4(pano.p, q + 4, 0, 0), 0x700000u | code(50, 50)) << q;
    }
    // Just over the rim along +x: the bottom picture's top edge (position 0), the top
    // picture's bottom edge; along +y both at the right-hand stored rows.
    const double q = 32 / (256 / kPi); // the rim: z / (x + y) = h / r
    const int rim = (int)((n - 1) * (1 - q / (1 + q))) - 2;
    auto nearRim = [&](int octant, int j) { return cell4(pano.p, octant, rim, j); };
    EXPECT_LE(nearRim(0, 0) & 0xfff, 6u);
    EXPECT_EQ((nearRim(0, 0) >> 12) & 0xff, 50u);
    EXPECT_GE(nearRim(4, 0) & 0xfff, 94u);
    EXPECT_GE((nearRim(0, rim) >> 12) & 0xff, 94u);
    EXPECT_GE((nearRim(4, rim) >> 12) & 0xff, 94u);

    // A bottom angle of 90 degrees turns the bottom picture by a quarter: +x now reads
    // the stored row side of the picture that +y read before.
    pano.p->bottomAngle = 90;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    EXPECT_EQ(pano.p->pSphere->faceSize, n); // the tables are reused
    EXPECT_LE((nearRim(0, 0) >> 12) & 0xff, 6u);
    EXPECT_EQ(nearRim(0, 0) & 0xfff, 50u);
}

TEST(SphereBuild, PartialCylinderLeavesTheUncoveredAnglesBlack) {
    Pano pano;
    pano.p->pPanImage = picture(256, 1024, 4, [](int r, int p) { return 0x800000u | code(r, p); });
    pano.p->maxAngle = 180;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    const int n = pano.p->pSphere->faceSize;
    // Azimuths 0 to 180 (octants 0 and 1) are covered, 180 to 360 (2 and 3) are not.
    for (int j = 1; j < n - 1; j += 50) {
        EXPECT_NE(cell4(pano.p, 0, n - 1, j), 0u);
        EXPECT_NE(cell4(pano.p, 1, n - 1, j), 0u);
        EXPECT_EQ(cell4(pano.p, 2, n - 1, j), 0u);
        EXPECT_EQ(cell4(pano.p, 3, n - 1, j), 0u);
    }
}

// The same scene as a cylinder and as four cube faces with caps: the two sphere maps
// agree around the horizon.
TEST(SphereBuild, CubeFacesAndCylinderAgreeOnTheHorizon) {
    auto scene = [](double azimuth, double elevation) {
        const int red = (int)lround(128 + 100 * cos(azimuth));
        const int green = (int)lround(128 + 100 * sin(azimuth));
        const int blue = (int)lround(128 + 100 * sin(elevation));
        return (uint32_t)blue | (uint32_t)green << 8 | (uint32_t)red << 16;
    };
    const int W = 2048, H = 600;
    const double r = W / (2 * kPi);
    Pano cylinder;
    cylinder.p->pPanImage = picture(H, W, 4, [&](int row, int pos) {
        return scene((row + 0.5) / r, atan((pos + 0.5 - H / 2.0) / r));
    });
    ASSERT_EQ(svr_sphere_from_cylinder(cylinder.p), 0);

    const int F = 512;
    SvrImage *faces[6];
    for (int k = 0; k < 4; ++k) {
        faces[k] = picture(F, F, 4, [&](int row, int pos) {
            const double t = (row + 0.5) / (F / 2.0) - 1, s = (pos + 0.5) / (F / 2.0) - 1;
            return scene(k * kPi / 2 + atan(t), atan(s / sqrt(1 + t * t)));
        });
    }
    faces[4] = picture(F, F, 4, [](int, int) { return 0u; });
    faces[5] = picture(F, F, 4, [](int, int) { return 0u; });
    Pano cube;
    ASSERT_EQ(svr_sphere_from_faces(faces, cube.p), 0);
    ASSERT_EQ(cube.p->pSphere->faceSize, cylinder.p->pSphere->faceSize);
    const int n = cube.p->pSphere->faceSize;
    for (int octant = 0; octant < 8; ++octant) {
        for (int i = n - 1; i > n - 60; i -= 7) {
            for (int j = 0; j <= i; j += 13) {
                const uint32_t a = cell4(cylinder.p, octant, i, j), b = cell4(cube.p, octant, i, j);
                for (int c = 0; c < 3; ++c) {
                    const int da = (int)((a >> (8 * c)) & 255) - (int)((b >> (8 * c)) & 255);
                    ASSERT_LE(abs(da), 3) << "octant " << octant << " cell " << i << "," << j;
                }
            }
        }
    }
    for (SvrImage *f : faces) svr_image_destroy(f);
}

TEST(SphereBuild, EightBitPicturesShareOneMergedMap) {
    Pano pano;
    SvrImage *pan = picture(64, 512, 1, [](int r, int) { return (uint32_t)(r / 128); });
    give_map(pan, 4, 10); // greys 10..13
    SvrImage *bottom = picture(33, 33, 1, [](int, int) { return 1u; });
    give_map(bottom, 2, 200); // grey 201 at the bottom pole
    pano.p->pPanImage = pan;
    pano.p->pBottomImage = bottom;
    SvrSprite *sprite = (SvrSprite *)svr_calloc(1, sizeof(SvrSprite));
    sprite->pFrames = picture(4, 4, 1, [](int, int p) { return (uint32_t)p & 1; });
    give_map(sprite->pFrames, 2, 12); // greys 12 (shared with the panorama) and 13
    pano.p->pSprites[0] = sprite;
    pano.p->nSprites = 1;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);

    ASSERT_NE(pano.p->pColorMap, nullptr);
    EXPECT_EQ(pano.p->bytesPerPixel, 1);
    const uint8_t *map = pano.p->pColorMap;
    EXPECT_EQ(map[0] | map[2] | map[4], 0); // the black entry comes first
    auto grey = [&](uint8_t index) { return (int)pano.p->pColorMap[index * 6]; };
    const SvrSphereMap *s = pano.p->pSphere;
    const int n = s->faceSize;
    EXPECT_EQ(grey(s->pFaceColor[0][0]), 201);                      // bottom pole
    EXPECT_EQ(grey(s->pFaceColor[0][(n - 1) * n / 2]), 10);         // +x: stored row 0
    EXPECT_EQ(grey(s->pFaceColor[7][(n - 1) * n / 2 + n / 2]), 13); // azimuth 315
    // The sprite frame now uses the merged map, with its pixels translated.
    EXPECT_EQ(sprite->pFrames->pColorMap, pano.p->pColorMap);
    EXPECT_EQ(sprite->pFrames->nColors, pano.p->nColors);
    EXPECT_EQ(grey(sprite->pFrames->pColor[0]), 12);
    EXPECT_EQ(grey(sprite->pFrames->pColor[1]), 13);
    // The panoramic and bottom images keep their own maps (released with them).
    EXPECT_NE(pan->pColorMap, pano.p->pColorMap);

    // A second build merges afresh and releases the map of the first.
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    EXPECT_EQ(sprite->pFrames->pColorMap, pano.p->pColorMap);
    EXPECT_EQ(grey(sprite->pFrames->pColor[1]), 13);
}

TEST(SphereBuild, DepthTablesFollowThePicture) {
    Pano pano;
    SvrImage *pan = picture(64, 512, 4, [](int, int) { return 0x10u; });
    pan->pDepth = (uint8_t *)svr_malloc(64 * 512);
    for (int k = 0; k < 64 * 512; ++k) pan->pDepth[k] = (uint8_t)(k % 64 + 1);
    pan->depthBase = 3;
    pan->depthScale = 2.5f;
    pano.p->pPanImage = pan;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    const SvrSphereMap *s = pano.p->pSphere;
    ASSERT_EQ(s->hasDepth, 1);
    EXPECT_EQ(s->depthBase, 3);
    EXPECT_EQ(s->depthScale, 2.5f);
    const int n = s->faceSize;
    EXPECT_EQ(s->pFaceDepth[0][0], 255);                  // over the picture
    EXPECT_EQ(s->pFaceDepth[0][(n - 1) * n / 2], 32 + 1); // horizon: the middle position
    // Rebuilt from a picture without depth, the depth tables go.
    svr_free(pan->pDepth);
    pan->pDepth = nullptr;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    EXPECT_EQ(s->hasDepth, 0);
    for (uint8_t *t : s->pFaceDepth) EXPECT_EQ(t, nullptr);
}

TEST(SphereBuild, BadInputGivesTheCompositeStatus) {
    auto fail = [](int location, int status) { return location * 256 + status; };
    {
        Pano cylinderMode(0);
        EXPECT_EQ(svr_sphere_from_cylinder(nullptr), fail(3306, 7));
        EXPECT_EQ(svr_sphere_from_cylinder(cylinderMode.p), fail(3306, 17));
        SvrImage *faces[6] = {};
        EXPECT_EQ(svr_sphere_from_faces(faces, cylinderMode.p), fail(3206, 17));
    }
    struct Case {
        const char *what;
        std::function<void(SvrPanorama *)> setup;
        int want;
    } cases[] = {
        {"no panoramic image", [](SvrPanorama *) {}, fail(3308, 100)},
        {"zero stored rows",
         [](SvrPanorama *p) { p->pPanImage = (SvrImage *)svr_calloc(1, sizeof(SvrImage)); },
         fail(3308, 100)},
        {"zero row length",
         [](SvrPanorama *p) {
             p->pPanImage = picture(4, 16, 4, [](int, int) { return 0u; });
             p->pPanImage->rowLength = 0;
         },
         fail(3306, 17)},
        {"stride past the plane",
         [](SvrPanorama *p) {
             p->pPanImage = picture(4, 16, 4, [](int, int) { return 0u; });
             p->pPanImage->stride = 64;
         },
         fail(3306, 17)},
        {"3 bytes per pixel",
         [](SvrPanorama *p) {
             p->pPanImage = picture(4, 16, 4, [](int, int) { return 0u; });
             p->pPanImage->bytesPerPixel = 3;
         },
         fail(3307, 10)},
        {"8-bit picture without colour map",
         [](SvrPanorama *p) { p->pPanImage = picture(4, 16, 1, [](int, int) { return 0u; }); },
         fail(3303, 10)},
        {"8-bit cap with a 24-bit panorama",
         [](SvrPanorama *p) {
             p->pPanImage = picture(4, 16, 4, [](int, int) { return 0u; });
             p->pTopImage = picture(4, 4, 1, [](int, int) { return 0u; });
             give_map(p->pTopImage, 1, 0);
         },
         fail(3303, 10)},
        {"24-bit sprite with an 8-bit panorama",
         [](SvrPanorama *p) {
             p->pPanImage = picture(4, 16, 1, [](int, int) { return 0u; });
             give_map(p->pPanImage, 1, 0);
             p->pSprites[0] = (SvrSprite *)svr_calloc(1, sizeof(SvrSprite));
             p->pSprites[0]->pFrames = picture(2, 2, 4, [](int, int) { return 0u; });
             p->nSprites = 1;
         },
         fail(3304, 10)},
    };
    for (const Case &c : cases) {
        Pano pano;
        c.setup(pano.p);
        EXPECT_EQ(svr_sphere_from_cylinder(pano.p), c.want) << c.what;
    }

    // Cube faces: none with a colour plane, and faces of different pixel sizes.
    Pano pano;
    SvrImage empty{};
    SvrImage *none[6] = {&empty, nullptr, &empty, nullptr, nullptr, nullptr};
    EXPECT_EQ(svr_sphere_from_faces(none, pano.p), fail(3206, 17));
    EXPECT_EQ(svr_sphere_from_faces(nullptr, pano.p), fail(3206, 17));
    SvrImage *a = picture(8, 8, 4, [](int, int) { return 0u; });
    SvrImage *b = picture(8, 8, 1, [](int, int) { return 0u; });
    give_map(b, 1, 0);
    SvrImage *mixed[6] = {a, b, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(svr_sphere_from_faces(mixed, pano.p), fail(3203, 10));
    // Missing faces are black; present ones are sampled.
    SvrImage *one[6] = {a, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(svr_sphere_from_faces(one, pano.p), 0);
    svr_image_destroy(a);
    svr_image_destroy(b);
}

TEST(SphereBuild, AllocationFailuresReportTheirSite) {
    auto fail = [](int location, int status) { return location * 256 + status; };
    Pano pano;
    pano.p->pPanImage = picture(8, 64, 1, [](int, int) { return 0u; });
    give_map(pano.p->pPanImage, 2, 0);
    pano.p->pPanImage->pDepth = (uint8_t *)svr_calloc(8 * 64, 1);
    struct Case {
        long failAt;
        int want;
    } cases[] = {
        {1, fail(3301, 1)},    // the first colour table
        {8, fail(3301, 1)},    // the last colour table
        {9, fail(3302, 1)},    // the first depth table
        {17, fail(3300, 1)},   // the merged map's first entry
        {18, fail(3305, 100)}, // the merge itself
    };
    for (const Case &c : cases) {
        svr_sphere_free_tables(pano.p->pSphere);
        svr_test_fail_alloc(c.failAt);
        EXPECT_EQ(svr_sphere_from_cylinder(pano.p), c.want) << "allocation " << c.failAt;
        svr_test_fail_alloc(0);
    }
    svr_sphere_free_tables(pano.p->pSphere);
    EXPECT_EQ(svr_sphere_from_cylinder(pano.p), 0);
}

// Rebuilding keeps the recorded face size; tables made for 1-byte cells are replaced
// when the pictures now have 4 bytes per pixel, so nothing is written past them.
TEST(SphereBuild, RebuildKeepsTheFaceSizeAndFitsTheNewPixelSize) {
    Pano pano;
    SvrImage *eight = picture(600, 1200, 1, [](int, int) { return 1u; });
    give_map(eight, 2, 100);
    pano.p->pPanImage = eight;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    const int n = pano.p->pSphere->faceSize;
    ASSERT_EQ(n, 688); // trunc(sqrt(1200 (600 + 190.99) 0.5))
    EXPECT_EQ(pano.p->bytesPerPixel, 1);

    svr_image_destroy(eight);
    pano.p->pPanImage = picture(60, 300, 4, [](int, int) { return 0x00abcdefu; });
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    EXPECT_EQ(pano.p->pSphere->faceSize, n); // a fresh build would choose 256
    EXPECT_EQ(pano.p->bytesPerPixel, 4);
    EXPECT_EQ(pano.p->pColorMap, nullptr);
    EXPECT_EQ(pano.p->nColors, 0);
    EXPECT_EQ(cell4(pano.p, 3, n - 1, n - 1), 0x00abcdefu); // the last cell of a table

    // A recorded size beyond the 4-byte cap (only 8-bit tables reach it) is not kept.
    pano.p->pSphere->faceSize = 1000;
    pano.p->pSphere->faceCells = 1000 * 1001 / 2;
    ASSERT_EQ(svr_sphere_from_cylinder(pano.p), 0);
    EXPECT_EQ(pano.p->pSphere->faceSize, 256);
}

// The same pictures at 8 bits (with their maps) and promoted to 24 bits give sphere
// maps of the same colours.
// 8-bit cells take the nearest pixel, 4-byte ones blend the pixels around their point:
// a 4-byte cell is the 8-bit cell's grey or a blend within the grey levels of the same
// picture (each picture's map is a run of levels from `base`).
bool same_picture(const uint8_t *full, const uint8_t *eightEntry, const std::vector<int> &bases,
                  int levels) {
    if (full[0] != full[1] || full[1] != full[2]) return false;
    if (full[0] == eightEntry[0]) return true;
    for (int base : bases)
        if (eightEntry[0] >= base && eightEntry[0] < base + levels)
            return full[0] >= base && full[0] < base + levels;
    return false;
}

TEST(SphereBuild, EightBitAndTwentyFourBitPicturesGiveTheSameColours) {
    auto make = [](bool promote) {
        SvrPanorama *p = nullptr;
        SvrCreatePanorama(&p, 1);
        p->pPanImage = picture(64, 512, 1, [](int r, int) { return (uint32_t)((r / 50) % 7); });
        give_map(p->pPanImage, 7, 30);
        p->pTopImage = picture(40, 40, 1, [](int r, int q) { return (uint32_t)((r + q) % 3); });
        give_map(p->pTopImage, 3, 90);
        p->pBottomImage = picture(40, 40, 1, [](int r, int) { return (uint32_t)(r % 5); });
        give_map(p->pBottomImage, 5, 150);
        p->topAngle = 30;
        if (promote) {
            for (SvrImage *img : {p->pPanImage, p->pTopImage, p->pBottomImage})
                EXPECT_EQ(svr_image_promote(img), 0);
        }
        EXPECT_EQ(svr_sphere_from_cylinder(p), 0);
        return p;
    };
    SvrPanorama *eight = make(false), *full = make(true);
    ASSERT_EQ(eight->bytesPerPixel, 1);
    ASSERT_EQ(full->bytesPerPixel, 4);
    ASSERT_EQ(eight->pSphere->faceSize, full->pSphere->faceSize);
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < eight->pSphere->faceCells; ++c) {
            const uint8_t *e = eight->pColorMap + eight->pSphere->pFaceColor[k][c] * 6;
            const uint8_t *f = full->pSphere->pFaceColor[k] + (size_t)c * 4;
            ASSERT_TRUE(same_picture(f, e, {30, 90, 150}, 7)) << k << " " << c;
        }
    SvrDestroyPanorama(eight);
    SvrDestroyPanorama(full);

    // Cube faces: every face's map joins the merged one.
    auto faces = [](bool promote, SvrImage *out[6]) {
        for (int k = 0; k < 6; ++k) {
            out[k] = picture(48, 48, 1, [k](int r, int q) { return (uint32_t)((r + q * k) % 4); });
            give_map(out[k], 4, 40 + 32 * k); // far from black and from each other
            if (promote) {
                EXPECT_EQ(svr_image_promote(out[k]), 0);
            }
        }
    };
    SvrImage *f8[6], *f24[6];
    faces(false, f8);
    faces(true, f24);
    Pano a, b;
    ASSERT_EQ(svr_sphere_from_faces(f8, a.p), 0);
    ASSERT_EQ(svr_sphere_from_faces(f24, b.p), 0);
    ASSERT_EQ(a.p->bytesPerPixel, 1);
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < a.p->pSphere->faceCells; c += 3) {
            const uint8_t *e = a.p->pColorMap + a.p->pSphere->pFaceColor[k][c] * 6;
            const uint8_t *f = b.p->pSphere->pFaceColor[k] + (size_t)c * 4;
            ASSERT_TRUE(same_picture(f, e, {40, 72, 104, 136, 168, 200}, 4)) << k << " " << c;
        }
    for (int k = 0; k < 6; ++k) {
        svr_image_destroy(f8[k]);
        svr_image_destroy(f24[k]);
    }
}

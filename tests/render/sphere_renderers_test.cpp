// The spherical renderers against each other and against bad input: the 8-bit renderer
// reads exactly the standard renderer's cells, 8-bit and 24-bit sphere maps show the
// same colours, motion blur, antialiasing, depth, and the statuses.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "render/sphere_project.h"
#include "render/sphere_ray.h"
#include "test_support.h"
#include "tsv32.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// A sphere whose cells take fill(octant, index) (a byte per cell for bpp 1).
SvrPanorama *sphere(int n, int bpp, const std::function<uint32_t(int, int)> &fill) {
    SvrPanorama *pano = nullptr;
    EXPECT_EQ(SvrCreatePanorama(&pano, 1), 0);
    SvrSphereMap *s = pano->pSphere;
    s->faceSize = n;
    s->faceCells = n * (n + 1) / 2;
    for (int k = 0; k < 8; ++k) {
        s->pFaceColor[k] = (uint8_t *)svr_malloc((size_t)s->faceCells * bpp);
        for (int c = 0; c < s->faceCells; ++c) {
            const uint32_t v = fill(k, c);
            memcpy(s->pFaceColor[k] + (size_t)c * bpp, &v, bpp);
        }
    }
    pano->bytesPerPixel = bpp;
    return pano;
}

uint32_t hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    return v ^ (v >> 16);
}

// 128 colour-map entries (v * 257, little-endian) from a hash.
void give_color_map(SvrPanorama *pano) {
    pano->nColors = 128;
    pano->pColorMap = (uint8_t *)svr_calloc(128, 6);
    for (int e = 0; e < 128; ++e)
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = (uint8_t)hash(e * 3 + c);
            pano->pColorMap[e * 6 + 2 * c] = v;
            pano->pColorMap[e * 6 + 2 * c + 1] = v;
        }
}

SvrView random_view(std::mt19937 &rng) {
    std::uniform_real_distribution<double> az(0, 360), el(-90, 90), fov(5, 170), tw(-180, 180);
    SvrView v{};
    SvrViewHome(&v);
    v.sphereMode = 1;
    SvrViewRightLeft(&v, (float)az(rng));
    SvrViewUpDown(&v, (float)el(rng));
    SvrViewTwist(&v, (float)tw(rng));
    v.fov = (float)fov(rng);
    return v;
}

struct Pano {
    SvrPanorama *p;
    ~Pano() { SvrDestroyPanorama(p); }
};
struct Out {
    SvrImage img;
    ~Out() { SvrImageFree(&img); }
};

} // namespace

// Three 8-bit renders, each of one byte of the cell id, rebuild the id that the
// standard renderer reads directly.
TEST(SphereRenderers, EightBitReadsTheStandardRenderersCells) {
    const int n = 1448, W = 640, H = 9; // the largest 8-bit face: the finest cells
    Pano ids{sphere(n, 4, [](int k, int c) { return (uint32_t)k << 24 | (uint32_t)c; })};
    Pano bytes[3] = {{sphere(n, 1, [](int, int c) { return (uint32_t)c & 255; })},
                     {sphere(n, 1, [](int, int c) { return (uint32_t)(c >> 8) & 255; })},
                     {sphere(n, 1, [](int k, int c) { return (uint32_t)(c >> 16) | k << 5; })}};
    std::mt19937 rng(11);
    long rays = 0, mismatches = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SvrView v = random_view(rng);
        if (trial < 6) { // axis-aligned views, where rays change octant on every side
            SvrViewHome(&v);
            v.sphereMode = 1;
            SvrViewUpDown(&v, trial < 3 ? 90.0f : -90.0f);
            SvrViewTwist(&v, 45.0f * trial);
        }
        Out standard{output_image(W, H, 4)};
        ASSERT_EQ(svr_project_sphere(ids.p, &v, &standard.img, 0), 0);
        Out eight[3] = {{output_image(W, H, 1)}, {output_image(W, H, 1)}, {output_image(W, H, 1)}};
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ(svr_project_sphere(bytes[b].p, &v, &eight[b].img, 0), 0);
        for (int r = 0; r < H; ++r) {
            for (int c = 0; c < W; ++c) {
                uint32_t want;
                memcpy(&want, standard.img.pColor + (size_t)r * standard.img.stride + 4 * c, 4);
                const size_t at = (size_t)r * eight[0].img.stride + c;
                const uint32_t high = eight[2].img.pColor[at];
                const uint32_t got = (high >> 5) << 24 | (high & 31) << 16 |
                                     (uint32_t)eight[1].img.pColor[at] << 8 |
                                     eight[0].img.pColor[at];
                mismatches += got != want;
                ++rays;
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << rays << " rays";
}

TEST(SphereRenderers, EightBitAndTwentyFourBitShowTheSameColours) {
    const int n = 300;
    auto index = [](int k, int c) { return hash(k * 100003 + c) & 127; };
    Pano eight{sphere(n, 1, index)};
    give_color_map(eight.p);
    const uint8_t *map = eight.p->pColorMap;
    Pano full{sphere(n, 4, [&](int k, int c) {
        const uint8_t *e = map + index(k, c) * 6;
        return (uint32_t)e[4] | (uint32_t)e[2] << 8 | (uint32_t)e[0] << 16;
    })};
    std::mt19937 rng(3);
    for (int trial = 0; trial < 10; ++trial) {
        SvrView v = random_view(rng);
        for (int flags : {0, (int)SVR_PROJECT_ANTIALIAS}) {
            Out a{output_image(50, 40, 4)}, b{output_image(50, 40, 4)};
            ASSERT_EQ(svr_project_sphere(eight.p, &v, &a.img, flags), 0);
            ASSERT_EQ(svr_project_sphere(full.p, &v, &b.img, flags), 0);
            ASSERT_EQ(memcmp(a.img.pColor, b.img.pColor, a.img.colorSize), 0) << flags;
        }
        // The 8-bit output keeps the indices: through the map they are the same colours.
        Out idx{output_image(50, 40, 1)}, b{output_image(50, 40, 4)};
        ASSERT_EQ(svr_project_sphere(eight.p, &v, &idx.img, 0), 0);
        ASSERT_EQ(svr_project_sphere(full.p, &v, &b.img, 0), 0);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 50; ++c) {
                const uint8_t *e = map + idx.img.pColor[r * idx.img.stride + c] * 6;
                const uint8_t *p = b.img.pColor + r * b.img.stride + 4 * c;
                ASSERT_EQ(p[0], e[4]);
                ASSERT_EQ(p[1], e[2]);
                ASSERT_EQ(p[2], e[0]);
            }
    }
}

TEST(SphereRenderers, MotionBlurAveragesWithThePreviousFrameOnly) {
    uint32_t colour = 0x00402010;
    Pano a{sphere(256, 4, [](int, int) { return 0x00402010u; })};
    Pano b{sphere(256, 4, [](int, int) { return 0x00c0a0f0u; })};
    SvrView v{};
    SvrViewHome(&v);
    v.sphereMode = 1;
    Out out{output_image(8, 6, 4)};
    auto first = [&]() {
        uint32_t p;
        memcpy(&p, out.img.pColor, 4);
        return p;
    };
    // The first blurred frame into a fresh buffer is not blended, and gets its own
    // buffer for the window copy.
    ASSERT_EQ(svr_project_sphere(a.p, &v, &out.img, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(first(), colour);
    EXPECT_NE(out.img.pColor2, nullptr);
    EXPECT_NE(out.img.pColor2, out.img.pColor);
    ASSERT_EQ(svr_project_sphere(b.p, &v, &out.img, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(first(), 0x00806080u); // per byte (old + new) >> 1
    // The flag follows the previous call: the frame after the last blurred one still
    // blends, the next does not.
    ASSERT_EQ(svr_project_sphere(a.p, &v, &out.img, 0), 0);
    EXPECT_EQ(first(), 0x00604048u);
    ASSERT_EQ(svr_project_sphere(b.p, &v, &out.img, 0), 0);
    EXPECT_EQ(first(), 0x00c0a0f0u);
}

// Cells that hold a linear function of their lattice point (blue i, green j, scaled to
// 0..255 over the face) are blended back into that function at each ray's own point:
// the antialiased view shows the continuous (s k, |y| k) of every ray, not the cell.
TEST(SphereRenderers, AntialiasingBlendsTheCellsAroundEachRay) {
    const int n = 256;
    std::vector<int> rowOf, entryOf;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) rowOf.push_back(i), entryOf.push_back(j);
    const double scale = 255.0 / (n - 1);
    Pano p{sphere(n, 4, [&](int, int c) {
        return (uint32_t)lround(rowOf[c] * scale) | (uint32_t)lround(entryOf[c] * scale) << 8;
    })};
    std::mt19937 rng(5);
    const int W = 48, H = 36;
    int bad = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SvrView v = random_view(rng);
        v.fov = std::min(v.fov, 60.0f);
        Out out{output_image(W, H, 4)};
        ASSERT_EQ(svr_project_sphere(p.p, &v, &out.img, SVR_PROJECT_ANTIALIAS), 0);
        EXPECT_EQ(out.img.frameDrawn, 1);
        const double step = 2 * tan(v.fov * M_PI / 360) / (W - 1);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                double ray[3];
                for (int a = 0; a < 3; ++a)
                    ray[a] = v.dir[a] + (c - (W - 1) / 2.0) * step * v.right[a] +
                             (r - (H - 1) / 2.0) * step * v.down[a];
                const double ay = fabs(ray[1]), sum = fabs(ray[0]) + ay, L = sum + fabs(ray[2]);
                const double fi = sum / L * (n - 1), fj = ay / L * (n - 1);
                const uint8_t *px = out.img.pColor + (size_t)(H - 1 - r) * out.img.stride + 4 * c;
                if ((fabs(px[0] - fi * scale) > 1.5 || fabs(px[1] - fj * scale) > 1.5) &&
                    ++bad <= 3)
                    ADD_FAILURE() << "trial " << trial << " pixel " << c << "," << r << ": "
                                  << (int)px[0] << "," << (int)px[1] << " for " << fi * scale << ","
                                  << fj * scale;
            }
    }
    EXPECT_EQ(bad, 0);
}

// Every code path of every spherical renderer draws the scalar reference's pixels, on
// views of every kind and widths that leave remainders after the vector lanes.
// Level views first: their middle row lies on the horizon, the last row of the tables,
// and their middle column on an octant's edge, where the vector paths clamp the cell pairs
// they load; the faces of 2 cells have almost nothing but such edges.
TEST(SphereRenderers, EveryPathDrawsTheScalarPixels) {
    Pano full{sphere(300, 4, [](int k, int c) { return hash(k * 7919 + c); })};
    Pano eight{sphere(300, 1, [](int k, int c) { return hash(k * 104729 + c) & 127; })};
    Pano tiny{sphere(2, 4, [](int k, int c) { return hash(k * 31 + c); })};
    Pano tinyEight{sphere(2, 1, [](int k, int c) { return (uint32_t)(k * 3 + c) & 127; })};
    give_color_map(eight.p);
    give_color_map(tinyEight.p);
    std::mt19937 rng(3);
    struct Render {
        Pano *pano;
        int bytes, flags;
    } renders[] = {{&full, 4, 0},
                   {&full, 4, SVR_PROJECT_ANTIALIAS},
                   {&eight, 4, 0},
                   {&eight, 4, SVR_PROJECT_ANTIALIAS},
                   {&eight, 1, 0},
                   {&tiny, 4, SVR_PROJECT_ANTIALIAS},
                   {&tinyEight, 4, SVR_PROJECT_ANTIALIAS}};
    for (int trial = 0; trial < 16; ++trial) {
        SvrView v = random_view(rng);
        if (trial < 4) {
            SvrViewHome(&v);
            v.sphereMode = 1;
            SvrViewRightLeft(&v, 90.0f * trial);
        }
        const int W = 37 + trial * 26, H = 11;
        for (const Render &rd : renders) {
            std::vector<uint8_t> want;
            for (int path : {kPathScalar, kPathSse2, kPathAvx2}) {
                if (path == kPathAvx2 && !__builtin_cpu_supports("avx2")) continue;
                svr_test_set_sphere_path(path);
                SvrView view = v;
                Out out{output_image(W, H, rd.bytes)};
                ASSERT_EQ(svr_project_sphere(rd.pano->p, &view, &out.img, rd.flags), 0);
                // The pixels of each row: an 8-bit row's padding up to its stride is not drawn.
                std::vector<uint8_t> got;
                for (int r = 0; r < H; ++r) {
                    const uint8_t *row = out.img.pColor + (size_t)r * out.img.stride;
                    got.insert(got.end(), row, row + (size_t)W * rd.bytes);
                }
                if (path == kPathScalar)
                    want = got;
                else
                    EXPECT_EQ(got, want) << "path " << path << " flags " << rd.flags << " bytes "
                                         << rd.bytes << " trial " << trial;
            }
        }
    }
    svr_test_set_sphere_path(-1);
}

TEST(SphereRenderers, DepthFollowsTheColourRays) {
    Pano p{sphere(256, 4, [](int k, int c) { return (uint32_t)k << 24 | (uint32_t)c; })};
    SvrSphereMap *s = p.p->pSphere;
    for (int k = 0; k < 8; ++k) {
        s->pFaceDepth[k] = (uint8_t *)svr_malloc((size_t)s->faceCells);
        for (int c = 0; c < s->faceCells; ++c) s->pFaceDepth[k][c] = (uint8_t)(k * 31 + c);
    }
    s->hasDepth = 1;
    std::mt19937 rng(8);
    SvrView v = random_view(rng);
    Out out{output_image(37, 23, 4)};
    ASSERT_EQ(svr_project_sphere(p.p, &v, &out.img, 0), 0);
    ASSERT_NE(out.img.pDepth, nullptr);
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 37; ++c) {
            uint32_t id;
            memcpy(&id, out.img.pColor + (size_t)r * out.img.stride + 4 * c, 4);
            ASSERT_EQ(out.img.pDepth[r * 37 + c], (uint8_t)((id >> 24) * 31 + (id & 0xffffff)));
        }
}

TEST(SphereRenderers, BadInputGivesTheStatusAndTouchesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Pano full{sphere(256, 4, [](int, int) { return 1u; })};
    Pano eight{sphere(256, 1, [](int, int) { return 1u; })};
    Pano unbuilt{nullptr};
    SvrCreatePanorama(&unbuilt.p, 1);
    SvrView good{};
    SvrViewHome(&good);
    good.sphereMode = 1;
    struct Case {
        const char *what;
        SvrPanorama *pano;
        std::function<void(SvrView &)> view;
        int bpp, flags, want;
    } cases[] = {
        {"fov 0", full.p, [](SvrView &v) { v.fov = 0; }, 4, 0, 17},
        {"fov 180", full.p, [](SvrView &v) { v.fov = 180; }, 4, 0, 17},
        {"fov NaN", full.p, [&](SvrView &v) { v.fov = nan; }, 4, 0, 17},
        {"NaN dir", full.p, [&](SvrView &v) { v.dir[1] = nan; }, 4, 0, 17},
        {"infinite right", full.p,
         [](SvrView &v) { v.right[0] = std::numeric_limits<float>::infinity(); }, 1, 0, 17},
        {"rays overflowing", full.p,
         [](SvrView &v) {
             v.down[2] = 3e38f;
             v.fov = 179.9f;
         },
         4, 0, 17},
        {"no sphere tables", unbuilt.p, [](SvrView &) {}, 4, 0, 17},
        {"8-bit output, 4-byte tables", full.p, [](SvrView &) {}, 1, 0, 10},
        {"8-bit tables without colour map", eight.p, [](SvrView &) {}, 4, 0, 10},
        {"8-bit tables without colour map, antialiased", eight.p, [](SvrView &) {}, 4, 1, 10},
    };
    for (const Case &c : cases) {
        SvrView v = good;
        c.view(v);
        Out out{output_image(16, 12, c.bpp)};
        EXPECT_EQ(svr_project_sphere(c.pano, &v, &out.img, c.flags), c.want) << c.what;
        EXPECT_EQ(out.img.pColor, nullptr) << c.what;
    }
    Out out{output_image(16, 12, 4)};
    EXPECT_EQ(svr_project_sphere(nullptr, &good, &out.img, 0), 17);
    EXPECT_EQ(svr_project_sphere(full.p, nullptr, &out.img, 0), 17);
    EXPECT_EQ(svr_project_sphere(full.p, &good, nullptr, 0), 17);
    out.img.rowLength = 0;
    EXPECT_EQ(svr_project_sphere(full.p, &good, &out.img, 0), 17);
    out.img = output_image(16, 12, 4);
    full.p->pSphere->faceCells += 1; // a face size that does not match the tables
    EXPECT_EQ(svr_project_sphere(full.p, &good, &out.img, 0), 17);
    full.p->pSphere->faceCells -= 1;

    // Allocation failures: the colour plane, the window-copy buffer, the depth plane.
    svr_test_fail_alloc(1);
    EXPECT_EQ(svr_project_sphere(full.p, &good, &out.img, 0), 1);
    svr_test_fail_alloc(2);
    EXPECT_EQ(svr_project_sphere(full.p, &good, &out.img, SVR_PROJECT_MOTION_BLUR), 1);
    svr_test_fail_alloc(0);
    SvrImageFree(&out.img);

    // Degenerate rays (a zero frame) read a pole instead of anything out of the tables.
    SvrView zero = good;
    memset(zero.dir, 0, sizeof zero.dir);
    memset(zero.down, 0, sizeof zero.down);
    memset(zero.right, 0, sizeof zero.right);
    out.img = output_image(16, 12, 1);
    EXPECT_EQ(svr_project_sphere(eight.p, &zero, &out.img, 0), 0);
    SvrImageFree(&out.img);
    out.img = output_image(16, 12, 4);
    EXPECT_EQ(svr_project_sphere(full.p, &zero, &out.img, SVR_PROJECT_ANTIALIAS), 0);
}

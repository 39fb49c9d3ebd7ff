// Panoramas of close to 2^31 bytes, the largest the records describe, through every
// cylinder renderer and the depth projection: far down the stored rows byte offsets come
// close to 2^31, and far along them (rows longer than 32768 pixels) the 16.16 positions
// pass it. The planes are zero pages; only the part a view looks at is painted.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"
#include "render/cylinder.h"

namespace {

// What a plane holds where the view looks: each sample's stored row and position,
// counted from the corner of the box the view sees (both spans below 256, so that an
// average of neighbouring samples stays near the point they surround).
struct Painted {
    Box box;
    bool rows; // 1-byte planes carry one of the two: the stored row, else the position
};

// A 4-byte pixel: blue the stored row, green the position, red a marker.
constexpr uint32_t kMarker = 200;

void paint(uint8_t *plane, int64_t stride, int bpp, const Painted &p) {
    const Box &b = p.box;
    ASSERT_LT(b.row1 - b.row0, 256);
    ASSERT_LT(b.pos1 - b.pos0, 256);
    for (int64_t i = b.row0; i <= b.row1; ++i)
        for (int64_t m = b.pos0; m <= b.pos1; ++m) {
            const uint32_t row = (uint32_t)(i - b.row0), pos = (uint32_t)(m - b.pos0);
            const uint32_t v = bpp == 4 ? row | pos << 8 | kMarker << 16 : p.rows ? row : pos;
            memcpy(plane + i * stride + m * bpp, &v, (size_t)bpp);
        }
}

// Every output pixel (P bytes each, `stride` bytes a row, bottom-up) against the point
// the geometry predicts; rows carry 1 + slack pixels, positions 1.5 + slack. 8-bit
// sources show in 4-byte output as grey.
void expect_view(const uint8_t *plane, int64_t stride, int P, int srcBpp, int W, int H,
                 const SvrView &v, int M, int N, const Painted &p) {
    const double slack = footprint(v, W, N);
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Seen s = seen_at(v, W, H, M, N, 0, x, y);
            uint32_t px = 0;
            memcpy(&px, plane + (int64_t)(H - 1 - y) * stride + (int64_t)x * P, (size_t)P);
            const double row = s.row - p.box.row0, pos = s.pos - p.box.pos0;
            const uint32_t b0 = px & 0xFF, b1 = px >> 8 & 0xFF, b2 = px >> 16 & 0xFF;
            bool ok;
            if (srcBpp == 4)
                ok = b2 == kMarker && std::fabs(b0 - row) <= 1 + slack &&
                     std::fabs(b1 - pos) <= 1.5 + slack;
            else
                ok = (P == 1 || (b0 == b1 && b1 == b2)) &&
                     std::fabs(b0 - (p.rows ? row : pos)) <= (p.rows ? 1 : 1.5) + slack;
            if (!ok && ++bad <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << px << ", expected row "
                              << row << " pos " << pos << " of the box";
        }
    EXPECT_EQ(bad, 0);
}

struct Plane {
    const char *what;
    int M, N, bpp;
    float azimuth, elevation, fov; // a view that sees fewer than 256 rows and positions
};
// Square planes far down and far along their stored rows; a tall 4-byte one whose
// positions pass 2^31 in 16.16 even at the horizon.
const Plane kPlanes[] = {
    {"4-byte, 23000 x 23000", 23000, 23000, 4, 355, 60, 3},  // 2 116 000 000 bytes
    {"4-byte, 100000 x 5000", 100000, 5000, 4, 355, 60, 3},  // 2 000 000 000 bytes
    {"8-bit, 46000 x 46000", 46000, 46000, 1, 355, 60, 1.5}, // 2 116 000 000 bytes
    {"8-bit, 46000 x 46000, above", 46000, 46000, 1, 200, -60, 1.5},
};

SvrPanorama *large_pano(const Plane &pl) {
    SvrImage *pan = zero_plane(pl.M, pl.N, pl.bpp);
    if (!pan->pColor) return nullptr;
    SvrPanorama *pano = make_pano(pan);
    pano->validHeight = pl.M;
    return pano;
}

constexpr int kW = 64, kH = 48;

} // namespace

// The fast path, the general renderer (8-bit sources expanded through their map), the
// antialiased one on every path and the 8-bit renderer.
TEST(CylinderLarge, ColourRenderersNearTheLimit) {
    const bool avx2 = svr_best_render_path() == kPathAvx2;
    struct Render {
        const char *what;
        int outBpp, flags;
        int path; // antialiased on this path, or -1: through SvrProjectImage
    } renders[] = {
        {"fast path (general for 8-bit sources)", 4, 0, -1},
        {"general", 4, SVR_PROJECT_STEREO, -1},
        {"antialiased, scalar", 4, SVR_PROJECT_ANTIALIAS, kPathScalar},
        {"antialiased, SSE2", 4, SVR_PROJECT_ANTIALIAS, kPathSse2},
        {"antialiased, AVX2", 4, SVR_PROJECT_ANTIALIAS, kPathAvx2},
        {"8-bit output", 1, 0, -1},
    };
    for (const Plane &pl : kPlanes) {
        SCOPED_TRACE(pl.what);
        SvrPanorama *pano = large_pano(pl);
        ASSERT_NE(pano, nullptr);
        const SvrImage *pan = pano->pPanImage;
        SvrView v = make_view(pl.azimuth, pl.elevation, pl.fov);
        for (bool rows : {true, false}) {
            if (pl.bpp == 4 && !rows) continue; // 4-byte pixels carry both
            const Painted p{seen_box(v, kW, kH, pl.M, pl.N), rows};
            paint(pan->pColor, pan->stride, pl.bpp, p);
            for (const Render &r : renders) {
                SCOPED_TRACE(r.what);
                if ((r.outBpp == 1 && pl.bpp != 1) || (r.path == kPathAvx2 && !avx2)) continue;
                SvrImage *out = make_output(kW, kH, r.outBpp);
                SvrView view = v;
                if (r.path < 0) {
                    ASSERT_EQ(SvrProjectImage(pano, &view, out, r.flags), 0);
                } else {
                    CylView g;
                    ASSERT_EQ(cyl_setup(pano, &view, out, &g), 0);
                    ASSERT_EQ(cyl_render_antialias_path(g, &view, r.flags, (RenderPath)r.path), 0);
                }
                ASSERT_FLOAT_EQ(view.elevation, v.elevation); // the view was not clamped
                expect_view(out->pColor, out->stride, r.outBpp, pl.bpp, kW, kH, view, pl.M, pl.N,
                            p);
                free_output(out);
            }
        }
        SvrDestroyPanorama(pano);
    }
}

// The depth plane (one byte per pixel, as large as an 8-bit colour plane) through the
// same walk into the output's depth plane.
TEST(CylinderLarge, DepthProjectionNearTheLimit) {
    for (const Plane &pl : kPlanes) {
        SCOPED_TRACE(pl.what);
        SvrPanorama *pano = large_pano(pl);
        ASSERT_NE(pano, nullptr);
        SvrImage *pan = pano->pPanImage;
        pan->pDepth = (uint8_t *)svr_calloc((size_t)pl.M * pl.N, 1);
        ASSERT_NE(pan->pDepth, nullptr);
        SvrView v = make_view(pl.azimuth, pl.elevation, pl.fov);
        for (bool rows : {true, false}) {
            const Painted p{seen_box(v, kW, kH, pl.M, pl.N), rows};
            paint(pan->pDepth, pl.M, 1, p);
            SvrImage *out = make_output(kW, kH, pl.bpp);
            SvrView view = v;
            ASSERT_EQ(SvrProjectImage(pano, &view, out, 0), 0);
            ASSERT_NE(out->pDepth, nullptr);
            expect_view(out->pDepth, kW, 1, 1, kW, kH, view, pl.M, pl.N, p);
            free_output(out);
        }
        SvrDestroyPanorama(pano);
    }
}

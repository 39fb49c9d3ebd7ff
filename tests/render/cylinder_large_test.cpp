// Panoramas of close to 2^31 bytes, the largest the records describe: far down the stored
// rows and far along them, positions in 16.16 and byte offsets pass 2^31. The planes are
// zero pages from calloc; only the part a view looks at is painted, so they cost little.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"

#include <algorithm>

namespace {

struct Box {
    int row0, row1, pos0, pos1;
};

// How far a sample may lie from the predicted point: an output pixel's footprint.
double footprint(const SvrView &v, int W, int N) {
    return N / (2 * kTestPi) * 2 * tan(v.fov * kTestPi / 360) / W;
}

// The stored rows and positions a view can sample, with a margin.
Box seen_box(const SvrView &v, int W, int H, int M, int N) {
    const int margin = 3 + (int)footprint(v, W, N);
    Box b{N, 0, M, 0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Seen s = seen_at(v, W, H, M, N, 0, x, y);
            b.row0 = std::min(b.row0, (int)s.row - margin);
            b.row1 = std::max(b.row1, (int)s.row + margin);
            b.pos0 = std::min(b.pos0, (int)s.pos - margin);
            b.pos1 = std::max(b.pos1, (int)s.pos + margin);
        }
    b.row0 = std::max(b.row0, 0), b.pos0 = std::max(b.pos0, 0);
    b.row1 = std::min(b.row1, N - 1), b.pos1 = std::min(b.pos1, M - 1);
    return b;
}

SvrImage *zero_plane(int M, int N, int bpp) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = M;
    img->nRows = N;
    img->bytesPerPixel = bpp;
    img->stride = M * bpp;
    img->rowLength4 = (M + 3) & ~3;
    img->colorSize = img->stride * N;
    img->pColor = (uint8_t *)svr_calloc((size_t)img->colorSize, 1);
    if (bpp == 1) add_color_map(img, 256, [](int e) { return (uint32_t)e * 0x010101u; });
    return img;
}

// Every output pixel against the source pixel the geometry predicts.
void expect_view(const SvrImage *out, const SvrView &v, int M, int N,
                 const std::function<bool(uint32_t, const Seen &)> &matches) {
    int bad = 0;
    for (int y = 0; y < out->nRows; ++y)
        for (int x = 0; x < out->rowLength; ++x) {
            const Seen s = seen_at(v, out->rowLength, out->nRows, M, N, 0, x, y);
            const uint32_t p = out_pixel(out, x, y) & (out->bytesPerPixel == 1 ? 0xFF : ~0u);
            if (!matches(p, s) && ++bad <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << p << ", expected row "
                              << s.row << " pos " << s.pos;
        }
    EXPECT_EQ(bad, 0);
}

double circular_mod(double a, double b, double n) {
    double d = std::fmod(std::fabs(a - b), n);
    return std::min(d, n - d);
}

} // namespace

TEST(CylinderLarge, FourBytePlaneNearTheLimit) {
    const int M = 23000, N = 23000; // 2 116 000 000 bytes
    SvrImage *pan = zero_plane(M, N, 4);
    ASSERT_NE(pan->pColor, nullptr);
    SvrPanorama *pano = make_pano(pan);
    pano->validHeight = M;
    SvrView v = make_view(355, 60, 3);
    const int W = 64, H = 48;
    const Box b = seen_box(v, W, H, M, N);
    for (int i = b.row0; i <= b.row1; ++i)
        for (int m = b.pos0; m <= b.pos1; ++m) {
            const uint32_t code = encode(i, m); // both modulo 4096
            memcpy(pan->pColor + (size_t)i * pan->stride + (size_t)m * 4, &code, 4);
        }
    for (int flags : {0, (int)SVR_PROJECT_STEREO}) {
        SCOPED_TRACE(flags);
        SvrImage *out = make_output(W, H, 4);
        SvrView view = v;
        ASSERT_EQ(SvrProjectImage(pano, &view, out, flags), 0);
        expect_view(out, view, M, N, [&](uint32_t p, const Seen &s) {
            const double slack = footprint(view, W, N);
            return circular_mod(decode_row(p), s.row, 4096) <= 1 + slack &&
                   circular_mod(decode_pos(p), s.pos, 4096) <= 1.5 + slack;
        });
        free_output(out);
    }
    SvrDestroyPanorama(pano);
}

TEST(CylinderLarge, EightBitPlaneNearTheLimit) {
    const int M = 46000, N = 46000; // 2 116 000 000 bytes
    SvrImage *pan = zero_plane(M, N, 1);
    ASSERT_NE(pan->pColor, nullptr);
    SvrPanorama *pano = make_pano(pan);
    pano->validHeight = M;
    pano->nColors = 256;
    pano->pColorMap = pan->pColorMap;
    pano->bytesPerPixel = 1;
    SvrView v = make_view(355, 60, 3);
    const int W = 64, H = 48;
    const Box b = seen_box(v, W, H, M, N);
    // One byte per pixel: the stored row in one pass, the position in the next.
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "stored rows" : "positions");
        for (int i = b.row0; i <= b.row1; ++i)
            for (int m = b.pos0; m <= b.pos1; ++m)
                pan->pColor[(size_t)i * pan->stride + m] = (uint8_t)(rows ? i : m);
        SvrImage *out = make_output(W, H, 1);
        SvrView view = v;
        ASSERT_EQ(SvrProjectImage(pano, &view, out, 0), 0);
        expect_view(out, view, M, N, [&](uint32_t p, const Seen &s) {
            const double slack = footprint(view, W, N);
            return circular_mod(p, rows ? s.row : s.pos, 256) <= (rows ? 1 : 1.5) + slack;
        });
        free_output(out);
    }
    pano->pColorMap = nullptr; // the image's own
    SvrDestroyPanorama(pano);
}

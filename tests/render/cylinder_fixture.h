// Panoramas built in memory for the cylinder renderer tests, and the geometry the
// rendered view must show.
#ifndef TESTS_CYLINDER_FIXTURE_H
#define TESTS_CYLINDER_FIXTURE_H

#include "core/alloc.h"
#include "tsv32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

constexpr double kTestPi = 3.141592653589793;

// The record of an image stored transposed, nRows stored rows of rowLength pixels, with
// a colour plane from `allocate` (colorSize bytes).
inline SvrImage *plane_record(int rowLength, int nRows, int bpp,
                              const std::function<void *(size_t)> &allocate) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = rowLength;
    img->nRows = nRows;
    img->bytesPerPixel = bpp;
    img->stride = rowLength * bpp;
    img->rowLength4 = (rowLength + 3) & ~3;
    img->colorSize = img->stride * nRows;
    img->pColor = (uint8_t *)allocate((size_t)img->colorSize);
    return img;
}

// An image stored transposed: nRows stored rows of rowLength pixels, pixel(i, m).
inline SvrImage *make_plane(int rowLength, int nRows, int bpp,
                            const std::function<uint32_t(int, int)> &pixel) {
    SvrImage *img = plane_record(rowLength, nRows, bpp, svr_malloc);
    for (int i = 0; i < nRows; ++i)
        for (int m = 0; m < rowLength; ++m) {
            uint32_t v = pixel(i, m);
            memcpy(img->pColor + (size_t)i * img->stride + (size_t)m * bpp, &v, bpp);
        }
    return img;
}

// A depth plane (rowLength x nRows bytes) for an image.
inline void add_depth(SvrImage *img, const std::function<uint8_t(int, int)> &depth) {
    img->pDepth = (uint8_t *)svr_malloc((size_t)img->rowLength * img->nRows);
    for (int i = 0; i < img->nRows; ++i)
        for (int m = 0; m < img->rowLength; ++m)
            img->pDepth[(size_t)i * img->rowLength + m] = depth(i, m);
}

// A colour map of n entries: entry e is (red, green, blue) = colour(e).
inline void add_color_map(SvrImage *img, int n, const std::function<uint32_t(int)> &rgb) {
    img->nColors = n;
    img->pColorMap = (uint8_t *)svr_calloc((size_t)n, 6);
    for (int e = 0; e < n; ++e) {
        uint32_t c = rgb(e);
        uint8_t v[3] = {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
        for (int k = 0; k < 3; ++k) {
            img->pColorMap[e * 6 + 2 * k] = v[k];
            img->pColorMap[e * 6 + 2 * k + 1] = v[k];
        }
    }
}

// Encodes the sampled source pixel in its colour: stored row i (12 bits) and position
// m (12 bits).
inline uint32_t encode(int i, int m) {
    return (uint32_t)(i & 0xFFF) | (uint32_t)(m & 0xFFF) << 12;
}
inline int decode_row(uint32_t v) {
    return v & 0xFFF;
}
inline int decode_pos(uint32_t v) {
    return (v >> 12) & 0xFFF;
}

inline SvrPanorama *make_pano(SvrImage *pan) {
    SvrPanorama *p = nullptr;
    SvrCreatePanorama(&p, 0);
    p->pPanImage = pan;
    p->validHeight = 30000;
    p->bytesPerPixel = pan->bytesPerPixel;
    return p;
}

inline SvrImage *make_output(int w, int h, int bpp) {
    SvrWindow win{};
    win.width = w;
    win.height = h;
    win.numColors = bpp == 1 ? 256 : 0;
    SvrImage *img = nullptr;
    SvrCreateImage(&win, &img);
    return img;
}

inline void free_output(SvrImage *img) {
    SvrImageFree(img);
    svr_free(img);
}

inline SvrView make_view(float azimuth, float elevation, float fov) {
    SvrView v{};
    SvrViewHome(&v);
    v.azimuth = azimuth;
    v.elevation = elevation;
    v.fov = fov;
    return v;
}

// The pixel at picture column x, row y (0 = top) of an output image.
inline uint32_t out_pixel(const SvrImage *img, int x, int y) {
    uint32_t v = 0;
    memcpy(&v,
           img->pColor + (size_t)(img->nRows - 1 - y) * img->stride +
               (size_t)x * img->bytesPerPixel,
           img->bytesPerPixel);
    return v;
}

// What the view must show at the centre of pixel (x, y): the panorama's cylinder
// has radius r = N / (2 pi) (scaled by 360 / maxAngle), the view's picture plane is
// shifted by tan(elevation) so vertical lines stay vertical. Returns the real
// stored row (azimuth) and position (height) seen.
struct Seen {
    double row, pos;
};
inline Seen seen_at(const SvrView &v, int W, int H, int M, int N, double maxAngle, double x,
                    double y) {
    double r = N / (2 * kTestPi) * (maxAngle > 0 ? 360 / maxAngle : 1);
    double T = tan(v.fov * kTestPi / 360), d = 2 * T / W;
    double tx = -T + (x + 0.5) * d;
    double ty = tan(v.elevation * kTestPi / 180) + (y + 0.5 - H / 2.0) * d;
    double c = 1 / sqrt(1 + tx * tx);
    double az = v.azimuth * kTestPi / 180 + atan(tx);
    return {az * r, M / 2.0 + r * c * ty};
}

// Distance between stored rows on a circle of n rows.
inline double circular(double a, double b, int n) {
    double d = fmod(fabs(a - b), n);
    return d > n / 2.0 ? n - d : d;
}

// ---- Planes of close to 2^31 bytes, the largest the records describe ----
// Zero pages from calloc: only what a test paints costs memory. 8-bit planes get a grey
// colour map, entry e being (e, e, e).
inline SvrImage *zero_plane(int M, int N, int bpp) {
    SvrImage *img = plane_record(M, N, bpp, [](size_t n) { return svr_calloc(n, 1); });
    if (bpp == 1) add_color_map(img, 256, [](int e) { return (uint32_t)e * 0x010101u; });
    return img;
}

// How far a sample may lie from the predicted point: an output pixel's footprint.
inline double footprint(const SvrView &v, int W, int N) {
    return N / (2 * kTestPi) * 2 * tan(v.fov * kTestPi / 360) / W;
}

// The stored rows and positions a W x H view can sample, with a margin.
struct Box {
    int row0, row1, pos0, pos1;
};
inline Box seen_box(const SvrView &v, int W, int H, int M, int N) {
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

#endif

// Pixel conversions of the window copy: 5-5-5 with error carry for 16-bit displays,
// packing for 24-bit displays, ordered dither into the colour cube for 8-bit ones.
// The dither tables are built once per process.
#include "window_convert.h"

#include <cstring>

namespace {

constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

struct DitherTables {
    uint8_t level[256];        // v - v/4: 0..192
    uint8_t redGreen[64][256]; // (level + 63 - d) >> 6, as the cube's red or green step
    uint8_t blue[64][256];     // (level + d) >> 6
};

const DitherTables &dither_tables() {
    static DitherTables t;
    static bool built;
    if (!built) {
        for (int v = 0; v < 256; ++v) t.level[v] = (uint8_t)(v - (v >> 2));
        for (int d = 0; d < 64; ++d)
            for (int v = 0; v < 256; ++v) {
                t.redGreen[d][v] = (uint8_t)((t.level[v] + 63 - d) >> 6);
                t.blue[d][v] = (uint8_t)((t.level[v] + d) >> 6);
            }
        built = true;
    }
    return t;
}

} // namespace

void svr_convert_rgb555(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                        uint8_t *dst) {
    const size_t rowBytes = svr_rgb555_row(width);
    int carry[3] = {0, 0, 0}; // blue, green, red remainders, eighths of a step
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *in = src + y * stride;
        uint8_t *out = dst + y * rowBytes;
        for (int32_t x = 0; x < width; ++x, in += 4) {
            int field[3];
            for (int c = 0; c < 3; ++c) {
                int s = in[c] - (in[c] >> 5);
                field[c] = s >> 3;
                carry[c] += s & 7;
                if (carry[c] >= 8) carry[c] -= 8, ++field[c];
            }
            uint16_t pixel = (uint16_t)(field[2] << 10 | field[1] << 5 | field[0]);
            out[2 * x] = (uint8_t)pixel;
            out[2 * x + 1] = (uint8_t)(pixel >> 8);
        }
        memset(out + 2 * (size_t)width, 0, rowBytes - 2 * (size_t)width);
    }
}

void svr_convert_packed24(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                          uint8_t *dst) {
    const size_t rowBytes = svr_packed24_row(width);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *in = src + y * stride;
        uint8_t *out = dst + y * rowBytes;
        // The output never overtakes the input, so this also works in place.
        for (int32_t x = 0; x < width; ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
        for (size_t p = 3 * (size_t)width; p < rowBytes; ++p) out[p] = 0;
    }
}

void svr_dither_cube(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                     const int32_t *cube, uint8_t *dst, size_t dstStride) {
    const DitherTables &t = dither_tables();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *in = src + y * stride;
        uint8_t *out = dst + y * dstStride;
        const uint8_t *bayer = kBayer[y & 7];
        for (int32_t x = 0; x < width; ++x, in += 4) {
            int d = bayer[x & 7];
            int r = t.redGreen[d][in[2]], g = t.redGreen[d][in[1]], b = t.blue[d][in[0]];
            out[x] = (uint8_t)cube[16 * r + 4 * g + b];
        }
    }
}

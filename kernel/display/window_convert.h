// Pixel conversions of the window copy. Sources are 4-byte pixels (blue, green, red,
// unused), `stride` bytes per row; every output row is padded to 4 bytes.
#ifndef KERNEL_DISPLAY_WINDOW_CONVERT_H
#define KERNEL_DISPLAY_WINDOW_CONVERT_H

#include <cstddef>
#include <cstdint>

// Bytes per output row of each conversion.
constexpr size_t svr_rgb555_row(int32_t width) {
    return ((size_t)width * 2 + 3) & ~(size_t)3;
}
constexpr size_t svr_packed24_row(int32_t width) {
    return ((size_t)width * 3 + 3) & ~(size_t)3;
}

// 5-5-5 (red in bits 10-14) with the truncated low bits of each channel carried on
// from pixel to pixel and row to row.
void svr_convert_rgb555(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                        uint8_t *dst);

// Blue, green, red packed; may convert in place (dst == src).
void svr_convert_packed24(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                          uint8_t *dst);

// Ordered dither into the 4 x 4 x 4 colour cube: the output byte is
// cube[16 R + 4 G + B]; output rows are `dstStride` bytes apart.
void svr_dither_cube(const uint8_t *src, size_t stride, int32_t width, int32_t height,
                     const int32_t *cube, uint8_t *dst, size_t dstStride);

#endif

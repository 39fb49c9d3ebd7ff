// The bitmap information block of a window record: a 40-byte little-endian header
// (size, width, height, planes, bit count, compression, ...) and 256 four-byte colour
// entries (blue, green, red, 0), or 16-bit palette indices, or three bit-field masks.
#ifndef KERNEL_DISPLAY_BMI_H
#define KERNEL_DISPLAY_BMI_H

#include "tsv32.h"

#include <cstring>

inline void svr_bmi_put32(uint8_t *bmi, int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bmi[offset + i] = (uint8_t)(value >> (8 * i));
}

// Header size 40, one plane, the bit count and compression; resolutions and colour
// counts 0.
inline void svr_bmi_set_format(uint8_t *bmi, int bitCount, uint32_t compression) {
    svr_bmi_put32(bmi, 0, SVR_BMI_HEADER_SIZE);
    bmi[12] = 1, bmi[13] = 0;
    bmi[14] = (uint8_t)bitCount, bmi[15] = 0;
    svr_bmi_put32(bmi, 16, compression);
}

// Width and height; a positive height means bottom-up rows.
inline void svr_bmi_set_size(uint8_t *bmi, int32_t width, int32_t height) {
    svr_bmi_put32(bmi, 4, (uint32_t)width);
    svr_bmi_put32(bmi, 8, (uint32_t)height);
}

#endif

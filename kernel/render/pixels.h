// Pixel helpers of the renderers: unaligned 4-byte access, blending, palette
// expansion.
#ifndef KERNEL_RENDER_PIXELS_H
#define KERNEL_RENDER_PIXELS_H

#include "tsv32.h"

#include <cstdint>
#include <cstring>

inline uint32_t px_load(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
inline void px_store(uint8_t *p, uint32_t v) {
    memcpy(p, &v, 4);
}

// (old + new) >> 1 in each byte.
inline uint32_t px_blend(uint32_t a, uint32_t b) {
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + (a & b & 0x01010101u);
}

// The sum of four pixels shifted right by 2 in each byte.
inline uint32_t px_mean4(uint32_t p, uint32_t q, uint32_t r, uint32_t s) {
    uint32_t lo = (p & 0x00FF00FFu) + (q & 0x00FF00FFu) + (r & 0x00FF00FFu) + (s & 0x00FF00FFu);
    uint32_t hi = ((p >> 8) & 0x00FF00FFu) + ((q >> 8) & 0x00FF00FFu) + ((r >> 8) & 0x00FF00FFu) +
                  ((s >> 8) & 0x00FF00FFu);
    return ((lo >> 2) & 0x00FF00FFu) | (((hi >> 2) & 0x00FF00FFu) << 8);
}

// The 4-byte pixels (blue, green, red, 0) of the 256 indices of an image's colour
// map; indices beyond the map are black.
struct PxPalette {
    uint32_t entry[256];
};
inline void px_palette(const SvrImage *img, PxPalette *pal) {
    memset(pal, 0, sizeof *pal);
    if (!img || !img->pColorMap) return;
    int n = img->nColors < 256 ? img->nColors : 256;
    for (int i = 0; i < n; ++i) {
        const uint8_t *e = img->pColorMap + 6 * i;
        pal->entry[i] = (uint32_t)e[4] | (uint32_t)e[2] << 8 | (uint32_t)e[0] << 16;
    }
}

#endif

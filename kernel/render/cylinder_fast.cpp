// The fast path: a 4-byte panorama without caps into a 4-byte output, no blur, no
// stereo shift. Mirrored column pairs share one vertical walk; the inner copy is
// unrolled by four.
#include "cylinder.h"
#include "pixels.h"

#include <cmath>

namespace {

inline uint32_t load32(const uint8_t *p) {
    return px_load(p);
}
inline void store32(uint8_t *p, uint32_t v) {
    px_store(p, v);
}

// Writes n rows of two columns with black, down the picture.
void fill_rows(uint8_t *l, uint8_t *r, int64_t stride, int n) {
    for (int j = 0; j < n; ++j, l -= stride, r -= stride) {
        store32(l, 0);
        store32(r, 0);
    }
}

} // namespace

SvrStatus cyl_render_fast(const CylView &g, int32_t flags) {
    if (g.top || g.bottom || (flags & (SVR_PROJECT_MOTION_BLUR | SVR_PROJECT_STEREO)) ||
        g.src->bytesPerPixel != 4 || g.out->bytesPerPixel != 4)
        return SVR_ERR_FORMAT;
    const int64_t ostride = g.out->stride, sstride = g.src->stride;
    const int pairs = ((g.W - 1) >> 1) + 1;
    for (int k = 0; k < pairs; ++k) {
        double theta = atan(cyl_column_tangent(g, k)), c = cos(theta);
        int kl = k, kr = g.W - 1 - k;
        const uint8_t *sl = g.src->pColor + cyl_stored_row(g, g.azimuth + theta) * sstride;
        const uint8_t *sr = g.src->pColor + cyl_stored_row(g, g.azimuth - theta) * sstride;
        if (kr == kl) sr = sl; // the middle column of an odd width is drawn once
        CylColumn col = cyl_column(g, c);
        uint8_t *dl = cyl_out_pixel(g, g.out->pColor, ostride, 0, kl, 4);
        uint8_t *dr = cyl_out_pixel(g, g.out->pColor, ostride, 0, kr, 4);

        fill_rows(dl, dr, ostride, col.above);
        dl -= col.above * ostride;
        dr -= col.above * ostride;
        int64_t v = col.v, dv = col.dv;
        int n = col.count;
        for (; n >= 4; n -= 4) {
            int64_t m0 = (v >> 16) * 4, m1 = ((v + dv) >> 16) * 4;
            int64_t m2 = ((v + 2 * dv) >> 16) * 4, m3 = ((v + 3 * dv) >> 16) * 4;
            store32(dl, load32(sl + m0));
            store32(dr, load32(sr + m0));
            store32(dl - ostride, load32(sl + m1));
            store32(dr - ostride, load32(sr + m1));
            store32(dl - 2 * ostride, load32(sl + m2));
            store32(dr - 2 * ostride, load32(sr + m2));
            store32(dl - 3 * ostride, load32(sl + m3));
            store32(dr - 3 * ostride, load32(sr + m3));
            dl -= 4 * ostride;
            dr -= 4 * ostride;
            v += 4 * dv;
        }
        for (; n > 0; --n, v += dv, dl -= ostride, dr -= ostride) {
            int64_t m = (v >> 16) * 4;
            store32(dl, load32(sl + m));
            store32(dr, load32(sr + m));
        }
        fill_rows(dl, dr, ostride, g.H - col.above - col.count);
    }
    g.out->frameDrawn = 1;
    return SVR_OK;
}

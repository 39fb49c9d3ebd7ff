// The fast path: a 4-byte panorama without caps into a 4-byte output, no blur, no
// stereo shift; whole pixels copied, black outside the panorama, the copy unrolled
// by four.
#include "cylinder.h"
#include "cylinder_walk.h"
#include "pixels.h"

namespace {

// Callbacks for cyl_walk, each writing a left and a right column, ts bytes from one row to the
// next.
struct FastOps {
    const CylView &g;

    // Without caps the pair, the row and the side make no difference: the run is simply zeroed.
    void outside(const CylPair &, uint8_t *l, uint8_t *r, int64_t ts, int, int n, bool) {
        for (; n > 0; --n, l += ts, r += ts) {
            px_store(l, 0);
            px_store(r, 0);
        }
    }
    // Relies on all n positions lying in the panorama, since no sample is checked.
    void inside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int64_t v, int n) {
        const uint8_t *sl = g.src->pColor + p.iL * g.src->stride;
        const uint8_t *sr = g.src->pColor + p.iR * g.src->stride;
        const int64_t dv = p.col.dv;
        // The shift comes before the scaling to bytes, so the fraction is dropped and offsets stay
        // on pixel boundaries: v = 1.5 gives pixel 1, byte 4, where scaling first would give byte
        // 6, inside a pixel.
        for (; n >= 4; n -= 4, l += 4 * ts, r += 4 * ts, v += 4 * dv) {
            int64_t m0 = (v >> kFixedShift) * 4, m1 = ((v + dv) >> kFixedShift) * 4;
            int64_t m2 = ((v + 2 * dv) >> kFixedShift) * 4, m3 = ((v + 3 * dv) >> kFixedShift) * 4;
            px_store(l, px_load(sl + m0));
            px_store(r, px_load(sr + m0));
            px_store(l + ts, px_load(sl + m1));
            px_store(r + ts, px_load(sr + m1));
            px_store(l + 2 * ts, px_load(sl + m2));
            px_store(r + 2 * ts, px_load(sr + m2));
            px_store(l + 3 * ts, px_load(sl + m3));
            px_store(r + 3 * ts, px_load(sr + m3));
        }
        // The up to three rows left over; v has already moved past the unrolled ones.
        for (; n > 0; --n, l += ts, r += ts, v += dv) {
            int64_t m = (v >> kFixedShift) * 4;
            px_store(l, px_load(sl + m));
            px_store(r, px_load(sr + m));
        }
    }
};

} // namespace

SvrStatus cyl_render_fast(const CylView &g, int32_t flags, bool *declined) {
    *declined = g.top || g.bottom || (flags & (SVR_PROJECT_MOTION_BLUR | SVR_PROJECT_STEREO)) ||
                g.src->bytesPerPixel != 4 || g.out->bytesPerPixel != 4;
    // Declining also returns SVR_OK with nothing drawn, so a caller must look at *declined before
    // taking the status as a finished frame.
    if (*declined) return SVR_OK;
    FastOps ops{g};
    SvrStatus st = cyl_walk<4, false>(g, g.out->pColor, g.out->stride, ops);
    if (st) return st;
    g.out->frameDrawn = 1;
    return SVR_OK;
}

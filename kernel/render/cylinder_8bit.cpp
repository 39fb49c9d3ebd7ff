// The 8-bit cylinder renderer: palette indices copied from an 8-bit panorama (and
// 8-bit caps) into an 8-bit output, index 0 outside the panorama without a cap. The
// output keeps the source's index values.
#include "cylinder.h"
#include "cylinder_walk.h"

#include <cstring>

namespace {

// Callbacks for cyl_walk: outside fills runs of rows above or below the panorama, inside copies
// runs within it, both for a left and a right column at once.
struct IndexOps {
    const CylView &g;

    void outside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int j, int n, bool below) {
        const SvrImage *cap = below ? g.bottom : g.top;
        cyl_pair_cap_bytes(g, p, cap, cap ? cap->pColor : nullptr, cap ? cap->stride : 0, below, l,
                           r, ts, j, n);
    }

    // Both columns share the 16.16 position v and differ only in stored row (iL, iR). Nothing is
    // bounds-checked here, so all n positions must lie within 0 .. M-1, as the rows counted by
    // cyl_column do.
    void inside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int64_t v, int n) {
        const uint8_t *sl = g.src->pColor + p.iL * g.src->stride;
        const uint8_t *sr = g.src->pColor + p.iR * g.src->stride;
        const int64_t dv = p.col.dv;
        // With v at 1.5 and dv 0.5, the four rows read pixels 1, 2, 2 and 3.
        for (; n >= 4; n -= 4, l += 4 * ts, r += 4 * ts, v += 4 * dv) {
            int64_t m0 = v >> kFixedShift, m1 = (v + dv) >> kFixedShift,
                    m2 = (v + 2 * dv) >> kFixedShift, m3 = (v + 3 * dv) >> kFixedShift;
            l[0] = sl[m0];
            r[0] = sr[m0];
            l[ts] = sl[m1];
            r[ts] = sr[m1];
            l[2 * ts] = sl[m2];
            r[2 * ts] = sr[m2];
            l[3 * ts] = sl[m3];
            r[3 * ts] = sr[m3];
        }
        for (; n > 0; --n, l += ts, r += ts, v += dv) {
            *l = sl[v >> kFixedShift];
            *r = sr[v >> kFixedShift];
        }
    }
};

} // namespace

SvrStatus cyl_render_8bit(const CylView &g) {
    SvrImage *out = g.out;
    // A source of another depth turns the whole output plane to 0x80; frameDrawn stays as it was.
    if (g.src->bytesPerPixel != 1) {
        memset(out->pColor, 0x80, (size_t)out->colorSize);
        return SVR_ERR_FORMAT;
    }
    // Cap bytes are copied as indices too, so a 4-byte cap cannot be used. The output plane is
    // left untouched here.
    if ((g.top && g.top->bytesPerPixel != 1) || (g.bottom && g.bottom->bytesPerPixel != 1))
        return SVR_ERR_FORMAT;
    IndexOps ops{g};
    SvrStatus st = cyl_walk<1, false>(g, out->pColor, out->stride, ops);
    if (st) return st;
    out->frameDrawn = 1;
    return SVR_OK;
}

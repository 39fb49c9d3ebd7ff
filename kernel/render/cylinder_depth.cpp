// Depth-plane projection of a cylinder view: the panorama's depth plane (and the
// caps') through the same column pairs and walks as the colour, into the output's
// depth plane (W x H bytes, bottom-up), for the depth test of sprites drawn later.
#include "cylinder.h"
#include "cylinder_walk.h"

#include "core/alloc.h"

namespace {

struct DepthOps {
    const CylView &g;
    const uint8_t *shift;
    const SvrImage *top, *bottom; // caps with a depth plane, else null

    void outside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int j, int n, bool below) {
        const SvrImage *cap = below ? bottom : top;
        cyl_pair_cap_bytes(g, p, cap, cap ? cap->pDepth : nullptr, cap ? cap->rowLength : 0, below,
                           l, r, ts, j, n);
    }

    uint8_t at(int64_t i, int64_t m) const {
        if (shift) {
            i += shift[i * g.M + m];
            if (i >= g.N) i %= g.N;
        }
        return g.src->pDepth[i * g.M + m];
    }

    void inside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int64_t v, int n) {
        for (; n > 0; --n, v += p.col.dv, l += ts, r += ts) {
            *l = at(p.iL, v >> kFixedShift);
            *r = at(p.iR, v >> kFixedShift);
        }
    }
};

} // namespace

SvrStatus cyl_project_depth(const CylView &g, SvrView *view, int32_t flags) {
    SvrImage *out = g.out;
    if (!g.src->pDepth) return SVR_ERR_MISSING;
    if (!out->pDepth) {
        out->pDepth = (uint8_t *)svr_calloc((size_t)g.W, (size_t)g.H);
        if (!out->pDepth) return SVR_ERR_MEMORY;
    }
    const uint8_t *shift = nullptr;
    if (flags & SVR_PROJECT_STEREO) {
        SvrStatus st = cyl_shift_table(g, view, &shift);
        if (st) return st;
    }
    // Caps take part in the geometry by their colour planes, in the depth by theirs.
    DepthOps ops{g, shift, g.top && g.top->pDepth ? g.top : nullptr,
                 g.bottom && g.bottom->pDepth ? g.bottom : nullptr};
    return cyl_walk<1, false>(g, out->pDepth, g.W, ops);
}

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

    void cap_rows(const SvrImage *cap, bool below, const CylPair &p, int from, int to, uint8_t *l,
                  uint8_t *r, int64_t ts) {
        if (!cap) {
            for (int j = from; j < to; ++j, l += ts, r += ts) *l = *r = 0;
            return;
        }
        CylCap cl = cyl_cap(g, cap, p.phiL, below), cr = cyl_cap(g, cap, p.phiR, below);
        for (int j = from; j < to; ++j, l += ts, r += ts) {
            double y = -g.a + j * g.dr;
            *l = cap->pDepth[cyl_cap_offset(g, cl, p.c, y, 1, cap->rowLength)];
            *r = cap->pDepth[cyl_cap_offset(g, cr, p.c, y, 1, cap->rowLength)];
        }
    }

    uint8_t at(int64_t i, int64_t m) const {
        if (shift) {
            i += shift[i * g.M + m];
            if (i >= g.N) i %= g.N;
        }
        return g.src->pDepth[i * g.M + m];
    }

    void pair(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts) {
        cap_rows(top, false, p, 0, p.col.above, l, r, ts);
        l += p.col.above * ts;
        r += p.col.above * ts;
        int64_t v = p.col.v;
        for (int n = 0; n < p.col.count; ++n, v += p.col.dv, l += ts, r += ts) {
            *l = at(p.iL, v >> 16);
            *r = at(p.iR, v >> 16);
        }
        cap_rows(bottom, true, p, p.col.above + p.col.count, g.H, l, r, ts);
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

// Depth-plane projection of a cylinder view: the panorama's depth plane (and the
// caps') through the same column pairs and walks as the colour, into the output's
// depth plane (W x H bytes, bottom-up), for the depth test of sprites drawn later.
#include "cylinder.h"

#include "core/alloc.h"

#include <cmath>

namespace {

struct DepthCap {
    const SvrImage *img; // with a depth plane, else null
    bool bottom;
};

uint8_t cap_depth(const CylView &g, const DepthCap &cap, double phi, double c, double y) {
    if (!cap.img) return 0;
    CylCap geo = cyl_cap(g, cap.img, phi, cap.bottom);
    return cap.img->pDepth[cyl_cap_offset(g, geo, c, y, 1, cap.img->rowLength)];
}

} // namespace

SvrStatus cyl_project_depth(const CylView &g, SvrView *view, int32_t flags) {
    SvrImage *out = g.out;
    const uint8_t *depth = g.src->pDepth;
    if (!depth) return SVR_ERR_MISSING;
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
    DepthCap top{g.top && g.top->pDepth ? g.top : nullptr, false};
    DepthCap bottom{g.bottom && g.bottom->pDepth ? g.bottom : nullptr, true};
    const int64_t ostride = g.W, M = g.M;
    const int pairs = ((g.W - 1) >> 1) + 1;
    for (int k = 0; k < pairs; ++k) {
        double theta = atan(cyl_column_tangent(g, k)), c = cos(theta);
        int cols[2] = {k, g.W - 1 - k};
        double phis[2] = {g.azimuth + theta, g.azimuth - theta};
        int sides = cols[1] == cols[0] ? 1 : 2;
        CylColumn col = cyl_column(g, c);
        for (int e = 0; e < sides; ++e) {
            int64_t i = cyl_stored_row(g, phis[e]);
            uint8_t *d = cyl_out_pixel(g, out->pDepth, ostride, 0, cols[e], 1);
            for (int j = 0; j < col.above; ++j, d -= ostride)
                *d = cap_depth(g, top, phis[e], c, -g.a + j * g.dr);
            int64_t v = col.v;
            for (int n = 0; n < col.count; ++n, v += col.dv, d -= ostride) {
                int64_t m = v >> 16, row = i;
                if (shift) {
                    row += shift[i * M + m];
                    if (row >= g.N) row %= g.N;
                }
                *d = depth[row * M + m];
            }
            for (int j = col.above + col.count; j < g.H; ++j, d -= ostride)
                *d = cap_depth(g, bottom, phis[e], c, -g.a + j * g.dr);
        }
    }
    return SVR_OK;
}

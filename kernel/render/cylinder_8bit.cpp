// The 8-bit cylinder renderer: palette indices copied from an 8-bit panorama (and
// 8-bit caps) into an 8-bit output. The output keeps the source's index values.
#include "cylinder.h"

#include <cmath>
#include <cstring>

SvrStatus cyl_render_8bit(const CylView &g) {
    SvrImage *out = g.out;
    if (g.src->bytesPerPixel != 1) {
        memset(out->pColor, 0x80, (size_t)out->colorSize);
        return SVR_ERR_FORMAT;
    }
    if ((g.top && g.top->bytesPerPixel != 1) || (g.bottom && g.bottom->bytesPerPixel != 1))
        return SVR_ERR_FORMAT;
    const int64_t ostride = out->stride, sstride = g.src->stride;
    const int pairs = ((g.W - 1) >> 1) + 1;
    for (int k = 0; k < pairs; ++k) {
        double theta = atan(cyl_column_tangent(g, k)), c = cos(theta);
        int kl = k, kr = g.W - 1 - k;
        double phil = g.azimuth + theta, phir = g.azimuth - theta;
        const uint8_t *sl = g.src->pColor + cyl_stored_row(g, phil) * sstride;
        const uint8_t *sr = g.src->pColor + cyl_stored_row(g, phir) * sstride;
        if (kr == kl) sr = sl, phir = phil; // the middle column of an odd width once
        CylColumn col = cyl_column(g, c);
        uint8_t *dl = cyl_out_pixel(g, out->pColor, ostride, 0, kl, 1);
        uint8_t *dr = cyl_out_pixel(g, out->pColor, ostride, 0, kr, 1);

        if (g.top) {
            CylCap capl = cyl_cap(g, g.top, phil, false), capr = cyl_cap(g, g.top, phir, false);
            for (int j = 0; j < col.above; ++j, dl -= ostride, dr -= ostride) {
                double y = -g.a + j * g.dr;
                *dl = g.top->pColor[cyl_cap_offset(g, capl, c, y, 1, g.top->stride)];
                *dr = g.top->pColor[cyl_cap_offset(g, capr, c, y, 1, g.top->stride)];
            }
        } else {
            for (int j = 0; j < col.above; ++j, dl -= ostride, dr -= ostride) *dl = *dr = 0;
        }

        int64_t v = col.v, dv = col.dv;
        int n = col.count;
        for (; n >= 4; n -= 4) {
            int64_t m0 = v >> 16, m1 = (v + dv) >> 16, m2 = (v + 2 * dv) >> 16,
                    m3 = (v + 3 * dv) >> 16;
            dl[0] = sl[m0];
            dr[0] = sr[m0];
            dl[-ostride] = sl[m1];
            dr[-ostride] = sr[m1];
            dl[-2 * ostride] = sl[m2];
            dr[-2 * ostride] = sr[m2];
            dl[-3 * ostride] = sl[m3];
            dr[-3 * ostride] = sr[m3];
            dl -= 4 * ostride;
            dr -= 4 * ostride;
            v += 4 * dv;
        }
        for (; n > 0; --n, v += dv, dl -= ostride, dr -= ostride) {
            *dl = sl[v >> 16];
            *dr = sr[v >> 16];
        }

        int from = col.above + col.count;
        if (g.bottom) {
            CylCap capl = cyl_cap(g, g.bottom, phil, true), capr = cyl_cap(g, g.bottom, phir, true);
            for (int j = from; j < g.H; ++j, dl -= ostride, dr -= ostride) {
                double y = -g.a + j * g.dr;
                *dl = g.bottom->pColor[cyl_cap_offset(g, capl, c, y, 1, g.bottom->stride)];
                *dr = g.bottom->pColor[cyl_cap_offset(g, capr, c, y, 1, g.bottom->stride)];
            }
        } else {
            for (int j = from; j < g.H; ++j, dl -= ostride, dr -= ostride) *dl = *dr = 0;
        }
    }
    out->frameDrawn = 1;
    return SVR_OK;
}

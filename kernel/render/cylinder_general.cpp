// The general cylinder renderer: 4-byte output from a 4-byte or 8-bit panorama,
// with top and bottom caps, motion blur and the stereo shift.
//
// Motion blur averages every written byte with the previous frame. Whether a
// previous frame exists is one process-wide flag, not kept per output image: it is
// set after every call that asked for blur and cleared when the output plane is new.
#include "cylinder.h"
#include "pixels.h"

#include "core/alloc.h"

#include <cmath>

namespace {

bool g_previousFrameValid = false;

struct Source {
    const uint8_t *base;
    int64_t stride;
    int M, N, bpp;
    const PxPalette *pal;
    const uint8_t *shift; // M x N rows to move each sample by, or null
};

struct Cap {
    CylCap geo;
    PxPalette pal;
};

template <bool kSrc8, bool kShift>
inline uint32_t pano_sample(const Source &s, int64_t i, int64_t m) {
    if (kShift) {
        i += s.shift[i * s.M + m];
        if (i >= s.N) i %= s.N;
    }
    const uint8_t *p = s.base + i * s.stride + m * s.bpp;
    return kSrc8 ? s.pal->entry[*p] : px_load(p);
}

inline uint32_t cap_sample(const CylView &g, const Cap &cap, double c, double y) {
    const SvrImage *img = cap.geo.img;
    const uint8_t *p =
        img->pColor + cyl_cap_offset(g, cap.geo, c, y, img->bytesPerPixel, img->stride);
    return img->bytesPerPixel == 1 ? cap.pal.entry[*p] : px_load(p);
}

template <bool kBlur> inline void put(uint8_t *d, uint32_t v) {
    px_store(d, kBlur ? px_blend(px_load(d), v) : v);
}

template <bool kBlur> inline void put_fill(uint8_t *d) {
    px_store(d, kBlur ? (px_load(d) >> 1) & 0x7F7F7F7Fu : 0);
}

template <bool kSrc8, bool kBlur, bool kShift>
void render(const CylView &g, const Source &s, Cap *top, Cap *bottom) {
    const int64_t ostride = g.out->stride;
    const int pairs = ((g.W - 1) >> 1) + 1;
    for (int k = 0; k < pairs; ++k) {
        double theta = atan(cyl_column_tangent(g, k)), c = cos(theta);
        int cols[2] = {k, g.W - 1 - k};
        double phis[2] = {g.azimuth + theta, g.azimuth - theta};
        int sides = cols[1] == cols[0] ? 1 : 2; // the middle column of an odd width once
        CylColumn col = cyl_column(g, c);
        for (int e = 0; e < sides; ++e) {
            int64_t i = cyl_stored_row(g, phis[e]);
            uint8_t *d = cyl_out_pixel(g, g.out->pColor, ostride, 0, cols[e], 4);
            if (top) top->geo = cyl_cap(g, top->geo.img, phis[e], false);
            if (bottom) bottom->geo = cyl_cap(g, bottom->geo.img, phis[e], true);
            for (int j = 0; j < col.above; ++j, d -= ostride) {
                if (top)
                    put<kBlur>(d, cap_sample(g, *top, c, -g.a + j * g.dr));
                else
                    put_fill<kBlur>(d);
            }
            int64_t v = col.v;
            for (int n = 0; n < col.count; ++n, v += col.dv, d -= ostride)
                put<kBlur>(d, pano_sample<kSrc8, kShift>(s, i, v >> 16));
            for (int j = col.above + col.count; j < g.H; ++j, d -= ostride) {
                if (bottom)
                    put<kBlur>(d, cap_sample(g, *bottom, c, -g.a + j * g.dr));
                else
                    put_fill<kBlur>(d);
            }
        }
    }
}

template <bool kSrc8>
void dispatch(const CylView &g, const Source &s, Cap *top, Cap *bottom, bool blur) {
    if (blur) {
        if (s.shift)
            render<kSrc8, true, true>(g, s, top, bottom);
        else
            render<kSrc8, true, false>(g, s, top, bottom);
    } else {
        if (s.shift)
            render<kSrc8, false, true>(g, s, top, bottom);
        else
            render<kSrc8, false, false>(g, s, top, bottom);
    }
}

} // namespace

SvrStatus cyl_render_general(const CylView &g, SvrView *view, int32_t flags) {
    SvrImage *out = g.out;
    if (out->bytesPerPixel != 4) return SVR_ERR_FORMAT;
    if (!out->pColor2 || out->pColor2 == out->pColor) {
        if (flags & SVR_PROJECT_MOTION_BLUR) {
            // A separate buffer for the window copy, so the previous frame survives.
            out->pColor2 = (uint8_t *)svr_calloc(1, (size_t)out->colorSize);
            if (!out->pColor2) {
                out->pColor2 = out->pColor;
                return SVR_ERR_MEMORY;
            }
        } else {
            out->pColor2 = out->pColor;
        }
    }
    if (g.allocatedColor) g_previousFrameValid = false;
    Source s{g.src->pColor, g.src->stride, g.M, g.N, g.src->bytesPerPixel, nullptr, nullptr};
    if (flags & SVR_PROJECT_STEREO) {
        SvrStatus st = cyl_shift_table(g, view, &s.shift);
        if (st) return st;
    }
    PxPalette pal;
    if (s.bpp == 1) {
        px_palette(g.src, &pal);
        s.pal = &pal;
    }
    Cap top, bottom;
    if (g.top) {
        top.geo.img = g.top;
        px_palette(g.top, &top.pal);
    }
    if (g.bottom) {
        bottom.geo.img = g.bottom;
        px_palette(g.bottom, &bottom.pal);
    }
    Cap *pt = g.top ? &top : nullptr, *pb = g.bottom ? &bottom : nullptr;
    if (s.bpp == 1)
        dispatch<true>(g, s, pt, pb, g_previousFrameValid);
    else
        dispatch<false>(g, s, pt, pb, g_previousFrameValid);
    g_previousFrameValid = (flags & SVR_PROJECT_MOTION_BLUR) != 0;
    out->frameDrawn = 1;
    return SVR_OK;
}

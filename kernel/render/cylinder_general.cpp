// The general cylinder renderer: 4-byte output from a 4-byte or 8-bit panorama,
// with top and bottom caps, motion blur and the stereo shift.
//
// Motion blur averages every written byte with the previous frame. Whether a
// previous frame exists is one process-wide flag, not kept per output image: it is
// set after every call that asked for blur and cleared when the output plane is new.
#include "cylinder.h"
#include "cylinder_walk.h"
#include "pixels.h"

#include "core/alloc.h"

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
    const SvrImage *img;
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

template <bool kBlur> inline void put(uint8_t *d, uint32_t v) {
    px_store(d, kBlur ? px_blend(px_load(d), v) : v);
}

template <bool kBlur> inline void put_fill(uint8_t *d) {
    px_store(d, kBlur ? (px_load(d) >> 1) & 0x7F7F7F7Fu : 0);
}

template <bool kSrc8, bool kBlur, bool kShift> struct GeneralOps {
    const CylView &g;
    const Source &s;
    const Cap *top, *bottom;

    void cap_rows(const Cap *cap, bool below, double phi, double c, int j, int n, uint8_t *d,
                  int64_t ts) {
        if (!cap) {
            for (; n > 0; --n, d += ts) put_fill<kBlur>(d);
            return;
        }
        const SvrImage *img = cap->img;
        CylCap geo = cyl_cap(g, img, phi, below);
        for (; n > 0; --n, ++j, d += ts) {
            const uint8_t *p = img->pColor + cyl_cap_offset(g, geo, c, -g.a + j * g.dr,
                                                            img->bytesPerPixel, img->stride);
            put<kBlur>(d, img->bytesPerPixel == 1 ? cap->pal.entry[*p] : px_load(p));
        }
    }

    void outside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int j, int n, bool below) {
        const Cap *cap = below ? bottom : top;
        cap_rows(cap, below, p.phiL, p.c, j, n, l, ts);
        cap_rows(cap, below, p.phiR, p.c, j, n, r, ts);
    }

    void inside(const CylPair &p, uint8_t *l, uint8_t *r, int64_t ts, int64_t v, int n) {
        for (; n > 0; --n, v += p.col.dv, l += ts, r += ts) {
            put<kBlur>(l, pano_sample<kSrc8, kShift>(s, p.iL, v >> kFixedShift));
            put<kBlur>(r, pano_sample<kSrc8, kShift>(s, p.iR, v >> kFixedShift));
        }
    }
};

template <bool kSrc8, bool kBlur, bool kShift>
SvrStatus render(const CylView &g, const Source &s, const Cap *top, const Cap *bottom) {
    GeneralOps<kSrc8, kBlur, kShift> ops{g, s, top, bottom};
    return cyl_walk<4, kBlur>(g, g.out->pColor, g.out->stride, ops);
}

template <bool kSrc8>
SvrStatus dispatch(const CylView &g, const Source &s, const Cap *top, const Cap *bottom,
                   bool blur) {
    if (blur)
        return s.shift ? render<kSrc8, true, true>(g, s, top, bottom)
                       : render<kSrc8, true, false>(g, s, top, bottom);
    return s.shift ? render<kSrc8, false, true>(g, s, top, bottom)
                   : render<kSrc8, false, false>(g, s, top, bottom);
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
    Cap top{g.top, {}}, bottom{g.bottom, {}};
    px_palette(g.top, &top.pal);
    px_palette(g.bottom, &bottom.pal);
    const Cap *pt = g.top ? &top : nullptr, *pb = g.bottom ? &bottom : nullptr;
    SvrStatus st = s.bpp == 1 ? dispatch<true>(g, s, pt, pb, g_previousFrameValid)
                              : dispatch<false>(g, s, pt, pb, g_previousFrameValid);
    if (st) return st;
    g_previousFrameValid = (flags & SVR_PROJECT_MOTION_BLUR) != 0;
    out->frameDrawn = 1;
    return SVR_OK;
}

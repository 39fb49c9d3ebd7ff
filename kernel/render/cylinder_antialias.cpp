// The antialiased cylinder renderer: four samples per output pixel (4-byte output).
//
// Columns run left to right, each from two sub-columns half a column apart. Per
// output row the first sub-column is sampled at the row and half a row further
// down, the second half a row and a whole row further down; the output bytes are
// the sums of the four samples' bytes shifted right by 2. Samples outside the
// panorama come from the caps when present, else are black. No motion blur.
#include "cylinder.h"
#include "cylinder_walk.h"
#include "pixels.h"

#include <algorithm>
#include <cmath>

namespace {

struct SubColumn {
    const uint8_t *row; // stored row in the panoramic image
    int64_t i;
    double c;
    int64_t v, step, half; // 16.16 position at picture row 0, per row, half a row
    CylCap top, bottom;
};

struct Source {
    const CylView *g;
    const uint8_t *base;
    int64_t stride;
    int M, N, bpp;
    const uint8_t *shift;
    PxPalette pal, topPal, bottomPal;
};

template <bool kSrc8, bool kShift>
inline uint32_t sample_in(const Source &s, const SubColumn &sc, int64_t m) {
    const uint8_t *row = sc.row;
    if (kShift) {
        int64_t i = sc.i + s.shift[sc.i * s.M + m];
        if (i >= s.N) i %= s.N;
        row = s.base + i * s.stride;
    }
    const uint8_t *p = row + m * (kSrc8 ? 1 : 4);
    return kSrc8 ? s.pal.entry[*p] : px_load(p);
}

template <bool kSrc8, bool kShift>
uint32_t sample_any(const Source &s, const SubColumn &sc, int64_t v) {
    int64_t m = v >> 16;
    if (m >= 0 && m < s.M) return sample_in<kSrc8, kShift>(s, sc, m);
    const CylCap &cap = m < 0 ? sc.top : sc.bottom;
    if (!cap.img) return 0;
    double y = (v / 65536.0 - s.M / 2.0) / sc.c;
    const uint8_t *p = cap.img->pColor +
                       cyl_cap_offset(*s.g, cap, sc.c, y, cap.img->bytesPerPixel, cap.img->stride);
    if (cap.img->bytesPerPixel == 4) return px_load(p);
    return (m < 0 ? s.topPal : s.bottomPal).entry[*p];
}

// Picture rows [lo, hi) in which both samples of the sub-column lie in the panorama.
void rows_inside(const SubColumn &sc, int M, int H, int *lo, int *hi) {
    int64_t limit = ((int64_t)M << 16) - 1 - sc.half; // last allowed first-sample v
    if (sc.step <= 0) {
        bool in = sc.v >= 0 && sc.v <= limit;
        *lo = in ? 0 : H;
        *hi = in ? H : 0;
        return;
    }
    int64_t first = sc.v >= 0 ? 0 : (-sc.v + sc.step - 1) / sc.step;
    int64_t last = sc.v > limit ? -1 : (limit - sc.v) / sc.step;
    *lo = (int)std::clamp<int64_t>(first, 0, H);
    *hi = (int)std::clamp<int64_t>(last + 1, 0, H);
}

SubColumn sub_column(const CylView &g, double x, double start) {
    SubColumn sc{};
    double theta = atan(x), phi = g.azimuth + theta;
    sc.c = cos(theta);
    sc.i = cyl_stored_row(g, phi);
    sc.row = g.src->pColor + sc.i * g.src->stride;
    constexpr int64_t kBig = (int64_t)1 << 60;
    sc.v = cyl_clamp_int((g.M / 2.0 + sc.c * start) * 65536, -kBig, kBig);
    sc.step = cyl_clamp_int(sc.c * g.dr * 65536, 0, (int64_t)1 << 40);
    sc.half = cyl_clamp_int(sc.c * g.dr * 32768, 0, (int64_t)1 << 40);
    sc.top = cyl_cap(g, g.top, phi, false);
    sc.bottom = cyl_cap(g, g.bottom, phi, true);
    return sc;
}

template <bool kSrc8, bool kShift> struct AntialiasOps {
    const CylView &g;
    const Source &s;

    // Rows [from, to), each sample checked against the panorama's ends.
    void rows_any(const SubColumn &a, const SubColumn &b, int from, int to, uint8_t *d,
                  int64_t ts) {
        for (int j = from; j < to; ++j, d += ts) {
            int64_t va = a.v + j * a.step, vb = b.v + j * b.step;
            px_store(d, px_mean4(sample_any<kSrc8, kShift>(s, a, va),
                                 sample_any<kSrc8, kShift>(s, a, va + a.half),
                                 sample_any<kSrc8, kShift>(s, b, vb),
                                 sample_any<kSrc8, kShift>(s, b, vb + b.half)));
        }
    }

    void column(int k, uint8_t *d, int64_t ts) {
        double x = cyl_column_tangent(g, k);
        SubColumn a = sub_column(g, x, -g.a);
        SubColumn b = sub_column(g, x + g.d / 2, g.dr / 2 - g.a);
        int alo, ahi, blo, bhi;
        rows_inside(a, g.M, g.H, &alo, &ahi);
        rows_inside(b, g.M, g.H, &blo, &bhi);
        const int lo = std::max(alo, blo), hi = std::max(lo, std::min(ahi, bhi));
        rows_any(a, b, 0, lo, d, ts);
        uint8_t *p = d + lo * ts;
        int64_t va = a.v + lo * a.step, vb = b.v + lo * b.step;
        const int64_t sa = a.step, sb = b.step, ha = a.half, hb = b.half;
        for (int n = hi - lo; n > 0; --n, p += ts, va += sa, vb += sb)
            px_store(p, px_mean4(sample_in<kSrc8, kShift>(s, a, va >> 16),
                                 sample_in<kSrc8, kShift>(s, a, (va + ha) >> 16),
                                 sample_in<kSrc8, kShift>(s, b, vb >> 16),
                                 sample_in<kSrc8, kShift>(s, b, (vb + hb) >> 16)));
        rows_any(a, b, hi, g.H, d + hi * ts, ts);
    }
};

template <bool kSrc8, bool kShift> SvrStatus render(const CylView &g, const Source &s) {
    AntialiasOps<kSrc8, kShift> ops{g, s};
    return cyl_walk_columns<4>(g, g.out->pColor, g.out->stride, ops);
}

} // namespace

SvrStatus cyl_render_antialias(const CylView &g, SvrView *view, int32_t flags) {
    if (g.out->bytesPerPixel != 4) return SVR_ERR_FORMAT;
    Source s{};
    s.g = &g;
    s.base = g.src->pColor;
    s.stride = g.src->stride;
    s.M = g.M;
    s.N = g.N;
    s.bpp = g.src->bytesPerPixel;
    if (flags & SVR_PROJECT_STEREO) {
        SvrStatus st = cyl_shift_table(g, view, &s.shift);
        if (st) return st;
    }
    px_palette(g.src, &s.pal);
    px_palette(g.top, &s.topPal);
    px_palette(g.bottom, &s.bottomPal);
    SvrStatus st;
    if (s.bpp == 1)
        st = s.shift ? render<true, true>(g, s) : render<true, false>(g, s);
    else
        st = s.shift ? render<false, true>(g, s) : render<false, false>(g, s);
    if (st) return st;
    g.out->frameDrawn = 1;
    return SVR_OK;
}

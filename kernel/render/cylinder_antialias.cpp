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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // One walk in half rows: a row's two samples and the next row's follow on.
    sc.half = cyl_clamp_int(sc.c * g.dr * 32768, 0, (int64_t)1 << 40);
    sc.step = 2 * sc.half;
    sc.top = cyl_cap(g, g.top, phi, false);
    sc.bottom = cyl_cap(g, g.bottom, phi, true);
    return sc;
}

#if defined(__SSE2__)
// Two output rows of a column: each sub-column's walk gives four samples, two per row.
inline uint64_t two_rows(const uint8_t *ra, int64_t va, int64_t ha, const uint8_t *rb, int64_t vb,
                         int64_t hb) {
    const __m128i z = _mm_setzero_si128();
    auto pair = [](const uint8_t *row, int64_t v0, int64_t v1) {
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)px_load(row + (v0 >> 16) * 4)),
                                  _mm_cvtsi32_si128((int)px_load(row + (v1 >> 16) * 4)));
    };
    // Rows r and r + 1: a at v, v + h (row r) and v + 2h, v + 3h (row r + 1); b likewise.
    __m128i a0 = pair(ra, va, va + 2 * ha), a1 = pair(ra, va + ha, va + 3 * ha);
    __m128i b0 = pair(rb, vb, vb + 2 * hb), b1 = pair(rb, vb + hb, vb + 3 * hb);
    __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a0, z), _mm_unpacklo_epi8(a1, z)),
                                _mm_add_epi16(_mm_unpacklo_epi8(b0, z), _mm_unpacklo_epi8(b1, z)));
    __m128i packed = _mm_packus_epi16(_mm_srli_epi16(sum, 2), z);
    return (uint64_t)_mm_cvtsi128_si64(packed);
}
#endif

struct AntialiasColumn {
    SubColumn a, b;
    int lo, hi; // rows in which all four samples lie in the panorama
};

template <bool kSrc8, bool kShift> struct AntialiasOps {
    const CylView &g;
    const Source &s;

    void prepare(int k, AntialiasColumn &col) {
        double x = cyl_column_tangent(g, k);
        col.a = sub_column(g, x, -g.a);
        col.b = sub_column(g, x + g.d / 2, g.dr / 2 - g.a);
        int alo, ahi, blo, bhi;
        rows_inside(col.a, g.M, g.H, &alo, &ahi);
        rows_inside(col.b, g.M, g.H, &blo, &bhi);
        col.lo = std::max(alo, blo);
        col.hi = std::max(col.lo, std::min(ahi, bhi));
    }

    // Rows [from, to), each sample checked against the panorama's ends.
    void rows_any(const AntialiasColumn &col, int from, int to, uint8_t *d, int64_t ts) {
        const SubColumn &a = col.a, &b = col.b;
        for (int j = from; j < to; ++j, d += ts) {
            int64_t va = a.v + j * a.step, vb = b.v + j * b.step;
            px_store(d, px_mean4(sample_any<kSrc8, kShift>(s, a, va),
                                 sample_any<kSrc8, kShift>(s, a, va + a.half),
                                 sample_any<kSrc8, kShift>(s, b, vb),
                                 sample_any<kSrc8, kShift>(s, b, vb + b.half)));
        }
    }

    void rows_inside_panorama(const AntialiasColumn &col, int from, int to, uint8_t *d,
                              int64_t ts) {
        const SubColumn &a = col.a, &b = col.b;
        const int64_t sa = a.step, sb = b.step, ha = a.half, hb = b.half;
        int64_t va = a.v + from * sa, vb = b.v + from * sb;
        int n = to - from;
#if defined(__SSE2__)
        if (!kSrc8 && !kShift) {
            for (; n >= 2; n -= 2, d += 2 * ts, va += 2 * sa, vb += 2 * sb) {
                uint64_t two = two_rows(a.row, va, ha, b.row, vb, hb);
                px_store(d, (uint32_t)two);
                px_store(d + ts, (uint32_t)(two >> 32));
            }
        }
#endif
        for (; n > 0; --n, d += ts, va += sa, vb += sb)
            px_store(d, px_mean4(sample_in<kSrc8, kShift>(s, a, va >> 16),
                                 sample_in<kSrc8, kShift>(s, a, (va + ha) >> 16),
                                 sample_in<kSrc8, kShift>(s, b, vb >> 16),
                                 sample_in<kSrc8, kShift>(s, b, (vb + hb) >> 16)));
    }

    void rows(const AntialiasColumn &col, uint8_t *d, int64_t ts, int j0, int j1) {
        int lo = std::clamp(col.lo, j0, j1), hi = std::clamp(col.hi, lo, j1);
        rows_any(col, j0, lo, d, ts);
        rows_inside_panorama(col, lo, hi, d + (lo - j0) * ts, ts);
        rows_any(col, hi, j1, d + (hi - j0) * ts, ts);
    }
};

template <bool kSrc8, bool kShift> SvrStatus render(const CylView &g, const Source &s) {
    AntialiasOps<kSrc8, kShift> ops{g, s};
    return cyl_walk_columns<4, AntialiasColumn>(g, g.out->pColor, g.out->stride, ops);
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

// The antialiased cylinder renderer: four samples per output pixel (4-byte output).
//
// Columns run left to right, each from two sub-columns half a column apart. Per
// output row the first sub-column is sampled at the row and half a row further
// down, the second half a row and a whole row further down; the output bytes are
// the sums of the four samples' bytes shifted right by 2. Samples outside the
// panorama come from the caps when present, else are black. No motion blur.
//
// Where the processor has AVX2, a 4-byte source is fetched four output rows at a
// time per sub-column (one or two loads and permutations); the other rows, and other
// sources, go sample by sample.
#include "cylinder.h"
#include "cylinder_walk.h"
#include "pixels.h"

#include "core/constants.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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
    RenderPath path;
    bool wide; // the AVX2 path: 4-byte source, no shift, positions fitting 32 bits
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
    int64_t m = v >> kFixedShift;
    if (m >= 0 && m < s.M) return sample_in<kSrc8, kShift>(s, sc, m);
    const CylCap &cap = m < 0 ? sc.top : sc.bottom;
    if (!cap.img) return 0;
    double y = ((double)v / kFixedOne - s.M / 2.0) / sc.c;
    const uint8_t *p = cap.img->pColor +
                       cyl_cap_offset(*s.g, cap, sc.c, y, cap.img->bytesPerPixel, cap.img->stride);
    if (cap.img->bytesPerPixel == 4) return px_load(p);
    return (m < 0 ? s.topPal : s.bottomPal).entry[*p];
}

// Picture rows [lo, hi) whose first sample in the sub-column lies within 0 .. limit
// (16.16).
void rows_within(const SubColumn &sc, int64_t limit, int H, int *lo, int *hi) {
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
    sc.v = cyl_clamp_int((g.M / 2.0 + sc.c * start) * kFixedOne, -kFixedClamp, kFixedClamp);
    // One walk in half rows: a row's two samples and the next row's follow on.
    sc.half = cyl_clamp_int(sc.c * g.dr * kFixedHalf, 0, kStepClamp);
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
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)px_load(row + (v0 >> kFixedShift) * 4)),
                                  _mm_cvtsi32_si128((int)px_load(row + (v1 >> kFixedShift) * 4)));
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
    int lo, hi;         // rows in which all four samples lie in the panorama
    int wideLo, wideHi; // rows that may start four rows of the AVX2 path (none: loads 0)
    int loads;          // that its samples need there: 1, 2, or 0 (too far apart)
};

#if defined(__x86_64__)
// Four rows of a sub-column are eight half-row samples, and with less than a source
// pixel per half row they lie within eight neighbouring pixels from the first: one
// load and one permutation fetch them all. A view that shrinks the picture up to about
// twice spreads them over sixteen pixels: two loads, two permutations and a blend.
constexpr int kWideSpan = 8;
constexpr int64_t kTwoLoadHalf = (2 * kWideSpan - 1) * kFixedOne / (kWideSpan - 1);

template <int kLoads>
__attribute__((target("avx2"))) inline __m256i wide_samples(const uint8_t *row, __m256i v) {
    __m256i m = _mm256_srli_epi32(v, kFixedShift);
    __m128i first = _mm256_castsi256_si128(m);
    const uint8_t *at = row + (size_t)(uint32_t)_mm_cvtsi128_si32(first) * 4;
    __m256i index = _mm256_sub_epi32(m, _mm256_broadcastd_epi32(first));
    __m256i near = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)at), index);
    if constexpr (kLoads == 1) return near;
    // The permutation reads the low three bits of an index: 8 .. 15 pick from the second load.
    __m256i far =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(at + 32)), index);
    return _mm256_blendv_epi8(near, far,
                              _mm256_cmpgt_epi32(index, _mm256_set1_epi32(kWideSpan - 1)));
}

// `groups` times four rows of C neighbouring columns from picture row j on; the
// positions fit 32-bit lanes (M < kFixedLanePixels).
template <int C, int kLoads>
__attribute__((target("avx2"))) void wide_rows(const AntialiasColumn *cols, int j, int groups,
                                               uint8_t *d, int64_t ts) {
    const __m256i n = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const uint8_t *rowA[C], *rowB[C];
    __m256i va[C], vb[C], stepA[C], stepB[C];
    for (int c = 0; c < C; ++c) {
        const SubColumn &a = cols[c].a, &b = cols[c].b;
        rowA[c] = a.row;
        rowB[c] = b.row;
        va[c] = _mm256_add_epi32(_mm256_set1_epi32((int32_t)(a.v + j * a.step)),
                                 _mm256_mullo_epi32(_mm256_set1_epi32((int32_t)a.half), n));
        vb[c] = _mm256_add_epi32(_mm256_set1_epi32((int32_t)(b.v + j * b.step)),
                                 _mm256_mullo_epi32(_mm256_set1_epi32((int32_t)b.half), n));
        stepA[c] = _mm256_set1_epi32((int32_t)(kWideSpan * a.half));
        stepB[c] = _mm256_set1_epi32((int32_t)(kWideSpan * b.half));
    }
    // A row's two samples of a sub-column are neighbouring pixels of a lane: interleave
    // their bytes, then add byte pairs into 16-bit lanes.
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0,
                                           4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i ones = _mm256_set1_epi8(1);
    for (; groups > 0; --groups, d += 4 * ts) {
        __m256i sum[C];
        for (int c = 0; c < C; ++c) {
            __m256i p = _mm256_shuffle_epi8(wide_samples<kLoads>(rowA[c], va[c]), pairs);
            __m256i q = _mm256_shuffle_epi8(wide_samples<kLoads>(rowB[c], vb[c]), pairs);
            // Rows 0 and 1 in the low lane, 2 and 3 in the high one.
            sum[c] = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_maddubs_epi16(p, ones), _mm256_maddubs_epi16(q, ones)), 2);
            va[c] = _mm256_add_epi32(va[c], stepA[c]);
            vb[c] = _mm256_add_epi32(vb[c], stepB[c]);
        }
        if constexpr (C == 1) {
            __m256i packed = _mm256_packus_epi16(sum[0], _mm256_setzero_si256());
            __m128i rows01 = _mm256_castsi256_si128(packed),
                    rows23 = _mm256_extracti128_si256(packed, 1);
            px_store(d, (uint32_t)_mm_cvtsi128_si32(rows01));
            px_store(d + ts, (uint32_t)_mm_extract_epi32(rows01, 1));
            px_store(d + 2 * ts, (uint32_t)_mm_cvtsi128_si32(rows23));
            px_store(d + 3 * ts, (uint32_t)_mm_extract_epi32(rows23, 1));
        } else {
            // Both columns of a row side by side.
            __m256i packed =
                _mm256_shuffle_epi32(_mm256_packus_epi16(sum[0], sum[1]), _MM_SHUFFLE(3, 1, 2, 0));
            __m128i rows01 = _mm256_castsi256_si128(packed),
                    rows23 = _mm256_extracti128_si256(packed, 1);
            _mm_storel_epi64((__m128i *)d, rows01);
            _mm_storeh_pd((double *)(d + ts), _mm_castsi128_pd(rows01));
            _mm_storel_epi64((__m128i *)(d + 2 * ts), rows23);
            _mm_storeh_pd((double *)(d + 3 * ts), _mm_castsi128_pd(rows23));
        }
    }
}
#endif

template <bool kSrc8, bool kShift> struct AntialiasOps {
    const CylView &g;
    const Source &s;

    void prepare(int k, AntialiasColumn &col) {
        double x = cyl_column_tangent(g, k);
        col.a = sub_column(g, x, -g.a);
        col.b = sub_column(g, x + g.d / 2, g.dr / 2 - g.a);
        auto both = [&](int64_t limitA, int64_t limitB, int *lo, int *hi) {
            int alo, ahi, blo, bhi;
            rows_within(col.a, limitA, g.H, &alo, &ahi);
            rows_within(col.b, limitB, g.H, &blo, &bhi);
            *lo = std::max(alo, blo);
            *hi = std::max(*lo, std::min(ahi, bhi));
        };
        const int64_t end = (int64_t)g.M << kFixedShift;
        both(end - 1 - col.a.half, end - 1 - col.b.half, &col.lo, &col.hi);
        col.wideLo = col.wideHi = col.loads = 0;
        const int64_t half = std::max(col.a.half, col.b.half);
        if (s.wide && half < kTwoLoadHalf) {
            col.loads = half < kFixedOne ? 1 : 2;
            // Rows whose eight samples lie within two loads, so that neighbouring columns of
            // either kind pair up. Empty when M < 2 * kWideSpan.
            const int64_t limit = (int64_t)(g.M - 2 * kWideSpan + 1) * kFixedOne - 1;
            both(limit, limit, &col.wideLo, &col.wideHi);
        }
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
        if (!kSrc8 && !kShift && s.path != kPathScalar) {
            for (; n >= 2; n -= 2, d += 2 * ts, va += 2 * sa, vb += 2 * sb) {
                uint64_t two = two_rows(a.row, va, ha, b.row, vb, hb);
                px_store(d, (uint32_t)two);
                px_store(d + ts, (uint32_t)(two >> 32));
            }
        }
#endif
        for (; n > 0; --n, d += ts, va += sa, vb += sb)
            px_store(d, px_mean4(sample_in<kSrc8, kShift>(s, a, va >> kFixedShift),
                                 sample_in<kSrc8, kShift>(s, a, (va + ha) >> kFixedShift),
                                 sample_in<kSrc8, kShift>(s, b, vb >> kFixedShift),
                                 sample_in<kSrc8, kShift>(s, b, (vb + hb) >> kFixedShift)));
    }

    // Rows j0 .. j1-1 of `count` neighbouring columns (1 or 2).
    void rows(const AntialiasColumn *cols, int count, uint8_t *d, int64_t ts, int j0, int j1) {
#if defined(__x86_64__)
        if (!kSrc8 && !kShift) {
            int from = j0, hi = j1; // rows that may start four rows of all the columns
            int loads = 1;          // the most that one of them needs
            for (int c = 0; c < count; ++c) {
                from = std::max(from, cols[c].wideLo);
                hi = std::min(hi, cols[c].wideHi);
                loads = std::max(loads, cols[c].loads);
            }
            int groups = from < hi ? std::min((hi - from + 3) / 4, (j1 - from) / 4) : 0;
            if (groups > 0) {
                int to = from + 4 * groups;
                for (int c = 0; c < count; ++c)
                    if (j0 < from) rows_scalar(cols[c], d + 4 * c, ts, j0, from);
                auto wide = loads == 2 ? (count == 2 ? wide_rows<2, 2> : wide_rows<1, 2>)
                                       : (count == 2 ? wide_rows<2, 1> : wide_rows<1, 1>);
                wide(cols, from, groups, d + (from - j0) * ts, ts);
                for (int c = 0; c < count; ++c)
                    if (to < j1) rows_scalar(cols[c], d + 4 * c + (to - j0) * ts, ts, to, j1);
                return;
            }
        }
#endif
        for (int c = 0; c < count; ++c) rows_scalar(cols[c], d + 4 * c, ts, j0, j1);
    }

    void rows_scalar(const AntialiasColumn &col, uint8_t *d, int64_t ts, int j0, int j1) {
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

SvrStatus cyl_render_antialias_path(const CylView &g, SvrView *view, int32_t flags,
                                    RenderPath path) {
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
    s.path = path;
    s.wide = path == kPathAvx2 && s.bpp == 4 && !s.shift && g.M < kFixedLanePixels;
    SvrStatus st;
    if (s.bpp == 1)
        st = s.shift ? render<true, true>(g, s) : render<true, false>(g, s);
    else
        st = s.shift ? render<false, true>(g, s) : render<false, false>(g, s);
    if (st) return st;
    g.out->frameDrawn = 1;
    return SVR_OK;
}

SvrStatus cyl_render_antialias(const CylView &g, SvrView *view, int32_t flags) {
    return cyl_render_antialias_path(g, view, flags, svr_best_render_path());
}

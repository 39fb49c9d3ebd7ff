/* Score loops of AutoStitch. The fast loop finds the run of pattern rows that land inside
 * the predecessor's usable rows once, then compares without a per-pixel range test; with
 * unit exposures it sums byte differences four pixels at a time. */
#include "compose/match_score.h"

#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A zero exposure counts as 1, so it leaves colours unscaled and never divides by zero.
double Gain(float exposure) {
    return exposure != 0 ? 1.0 / exposure : 1.0;
}

int32_t RowOf(int64_t pos) {
    return (int32_t)(pos >> 16); // arithmetic: floor of the 16.16 position
}

} // namespace

// Rows rise with i because step is positive, so those inside top .. bottom form one run, whose
// ends come from two ceiling divisions. With start 0.5, step 1.5, top 2 and bottom 4 the rows are
// 0, 2, 3, 5 and the run is [1, 3).
void ComparedRun(const ScoreColumn &c, int32_t *first, int32_t *end) {
    *first = 0;
    *end = 0;
    if (c.count < 1 || c.top > c.bottom || c.step <= 0) return;
    const int64_t lo = ((int64_t)c.top << 16) - c.start;
    const int64_t hi = (((int64_t)c.bottom + 1) << 16) - c.start; // first position past it
    // Adding step - 1 rounds up only for a positive numerator; at or below zero, pattern row 0 has
    // already reached the bound.
    int64_t a = lo <= 0 ? 0 : (lo + c.step - 1) / c.step;
    int64_t b = hi <= 0 ? 0 : (hi + c.step - 1) / c.step;
    if (a > c.count) a = c.count;
    if (b > c.count) b = c.count;
    *first = (int32_t)a;
    *end = (int32_t)(b > a ? b : a);
}

int32_t OtherRow(const ScoreColumn &c, int32_t i) {
    return RowOf(c.start + i * c.step);
}

ScoreGains MakeScoreGains(float patternExposure, float otherExposure) {
    ScoreGains g;
    const double gp = Gain(patternExposure), go = Gain(otherExposure);
    for (int v = 0; v < 256; ++v) {
        // These are the products the reference loop forms, so both paths truncate the same
        // differences.
        g.pattern[v] = v * gp;
        g.other[v] = v * go;
    }
    g.unit = gp == 1.0 && go == 1.0;
    return g;
}

void AddColumnScore(const ScoreColumn &c, const ScoreGains &gains, ScoreSum *acc) {
    int32_t first, end;
    ComparedRun(c, &first, &end);
    if (end <= first) return;
    const uint8_t *n = c.pattern + (size_t)first * 4;
    int64_t pos = c.start + first * c.step;
    int32_t i = first;
    int64_t sum = 0;
    if (gains.unit) {
#if defined(__SSE2__)
        // Clears the fourth byte of both pixels, which the sum of absolute differences would
        // otherwise count.
        const __m128i mask = _mm_set1_epi32(0x00ffffff);
        __m128i total = _mm_setzero_si128();
        for (; i + 4 <= end; i += 4, n += 16) {
            uint32_t q[4];
            // Gathered one by one because the rows need not be adjacent; pos advances here so that
            // the tail loop resumes at row i.
            for (int l = 0; l < 4; ++l, pos += c.step)
                memcpy(&q[l], c.other + (size_t)RowOf(pos) * 4, 4);
            const __m128i a = _mm_and_si128(_mm_loadu_si128((const __m128i *)n), mask);
            const __m128i b = _mm_and_si128(_mm_loadu_si128((const __m128i *)q), mask);
            // Each 64-bit half gains at most 6 * 255 = 1530 per step, so the total cannot wrap.
            total = _mm_add_epi64(total, _mm_sad_epu8(a, b));
        }
        sum += _mm_cvtsi128_si64(total) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total));
#endif
        for (; i < end; ++i, n += 4, pos += c.step) {
            const uint8_t *p = c.other + (size_t)RowOf(pos) * 4;
            sum += abs(n[0] - p[0]) + abs(n[1] - p[1]) + abs(n[2] - p[2]);
        }
    } else {
        for (; i < end; ++i, n += 4, pos += c.step) {
            const uint8_t *p = c.other + (size_t)RowOf(pos) * 4;
            for (int ch = 0; ch < 3; ++ch) {
                // The difference is truncated, not its operands: with exposures 2 and 1, bytes 101
                // and 50 give 50.5 - 50 = 0.5, which adds 0.
                const int64_t d = (int64_t)(gains.pattern[n[ch]] - gains.other[p[ch]]);
                sum += d < 0 ? -d : d;
            }
        }
    }
    acc->sum += sum;
    acc->count += end - first;
}

// Tests every pattern row by itself instead of calling ComparedRun, so a wrong run bound shows up
// as a different count or sum.
void AddColumnScoreReference(const ScoreColumn &c, float patternExposure, float otherExposure,
                             ScoreSum *acc) {
    const double gp = Gain(patternExposure), go = Gain(otherExposure);
    int64_t pos = c.start;
    for (int32_t i = 0; i < c.count; ++i, pos += c.step) {
        const int32_t row = RowOf(pos);
        if (row < c.top || row > c.bottom) continue;
        const uint8_t *n = c.pattern + (size_t)i * 4, *p = c.other + (size_t)row * 4;
        for (int ch = 0; ch < 3; ++ch) {
            const int64_t d = (int64_t)(n[ch] * gp - p[ch] * go);
            acc->sum += d < 0 ? -d : d;
        }
        acc->count += 1;
    }
}

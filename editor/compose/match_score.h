#ifndef TSVEDIT_COMPOSE_MATCH_SCORE_H
#define TSVEDIT_COMPOSE_MATCH_SCORE_H
/* The score loops of AutoStitch: the colour difference between a column of the pattern in
 * one side and the rows of its predecessor that the pattern maps to.
 *
 * The pattern's pixels are contiguous (a run down one picture column); the predecessor's
 * rows follow a 16.16 fixed-point position, so its pixels are gathered. Only the three
 * colour bytes (blue, green, red) are compared; the fourth byte is unused. */

#include <stdint.h>

struct ScoreColumn {
    const uint8_t *pattern; /* count pixels of 4 bytes */
    int32_t count;
    const uint8_t *other; /* the predecessor's column, 4-byte pixels */
    int64_t start, step;  /* 16.16 row in `other` of pattern[0], and per pattern row (> 0) */
    int32_t top, bottom;  /* rows of `other` that may be compared, inside it, inclusive */
};

/* The per-value colour of both pictures divided by their exposure factors. */
struct ScoreGains {
    double pattern[256], other[256];
    bool unit; /* both factors are 1: the difference is the plain byte difference */
};
ScoreGains MakeScoreGains(float patternExposure, float otherExposure);

struct ScoreSum {
    int64_t sum = 0;   /* sum over compared pixels of |b - b'| + |g - g'| + |r - r'| */
    int64_t count = 0; /* compared pixels */
};

/* The pattern rows [*first, *end) whose row of `other` lies in top .. bottom: the rows the
 * score compares. */
void ComparedRun(const ScoreColumn &col, int32_t *first, int32_t *end);
/* The row of `other` that pattern row i is compared with. */
int32_t OtherRow(const ScoreColumn &col, int32_t i);

/* Adds the column's differences to *acc. */
void AddColumnScore(const ScoreColumn &col, const ScoreGains &gains, ScoreSum *acc);
/* The same, one pixel at a time and straight from the exposure factors: the reference the
 * fast loop is tested against. */
void AddColumnScoreReference(const ScoreColumn &col, float patternExposure, float otherExposure,
                             ScoreSum *acc);

#endif

// The fast score loop against its one-pixel-at-a-time reference.
#include <gtest/gtest.h>

#include "compose/match_score.h"

#include <random>
#include <vector>

TEST(MatchScore, FastLoopAgreesWithTheReference) {
    std::mt19937 random(7);
    std::vector<uint8_t> pattern(4 * 300), other(4 * 500);
    for (auto &b : pattern) b = (uint8_t)random();
    for (auto &b : other) b = (uint8_t)random();
    struct Case {
        float ePattern, eOther;
        double start, step;
        int count, top, bottom;
    };
    const Case cases[] = {
        {1, 1, 10.3, 1.0, 300, 0, 499},        // unit exposures, rows side by side
        {1, 1, 3.7, 1.137, 300, 20, 400},      // a stretch, cut at both ends
        {1, 1, -50.2, 0.93, 300, 0, 499},      // starts above the picture
        {1, 1, 450.0, 0.5, 300, 0, 499},       // runs off the bottom
        {1.3f, 0.8f, 12.5, 1.02, 299, 0, 480}, // exposures on both sides
        {0, 2, 0, 1.4, 7, 0, 499},             // a factor of 0 counts as 1
        {1, 1, 600, 1.0, 300, 0, 499},         // entirely below: nothing compared
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.step);
        ScoreColumn col;
        col.pattern = pattern.data();
        col.count = c.count;
        col.other = other.data();
        col.start = (int64_t)(c.start * 65536);
        col.step = (int64_t)(c.step * 65536);
        col.top = c.top;
        col.bottom = c.bottom;
        ScoreSum fast, reference;
        AddColumnScore(col, MakeScoreGains(c.ePattern, c.eOther), &fast);
        AddColumnScoreReference(col, c.ePattern, c.eOther, &reference);
        EXPECT_EQ(fast.count, reference.count);
        EXPECT_EQ(fast.sum, reference.sum);
    }
}

// View interpolation: azimuth the short way round, exact ends, orthonormal frames.
#include <gtest/gtest.h>

#include "tsv32.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The order matters: SvrViewHome resets the angles but keeps sphereMode, and the frame vectors
// follow a turn only when sphereMode is already set. The elevation is negated because a positive
// SvrViewUpDown looks up, which lowers it.
SvrView make_view(float azimuth, float elevation, float fov, int sphere) {
    SvrView v{};
    SvrViewHome(&v);
    v.sphereMode = sphere;
    SvrViewSetFOV(&v, fov);
    SvrViewRightLeft(&v, azimuth);
    SvrViewUpDown(&v, -elevation);
    return v;
}

double dot3(const float *a, const float *b) {
    return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2];
}

} // namespace

// From 350 to 10 the short way is +20, so halfway lies at the 0/360 seam. From 300 to 20 it is
// +80, and a quarter of that gives 320.
TEST(ViewInterp, AnglesTable) {
    struct Case {
        float az0, az1, t, azimuth;
    } cases[] = {
        {350, 10, 0.5f, 0},    {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45},
        {300, 20, 0.25f, 320}, {180, 0, 0.5f, 90}, {0, 180, 0.5f, 90},
    };
    for (const Case &c : cases) {
        SvrView a = make_view(c.az0, 10, 40, 0), b = make_view(c.az1, 30, 80, 0), r{};
        EXPECT_EQ(SvrViewInterp(&a, &b, &r, c.t), 0);
        // fmod lets a result of 360 count as 0.
        EXPECT_NEAR(fmod(r.azimuth, 360), c.azimuth, 1e-3) << c.az0 << " " << c.az1;
        EXPECT_NEAR(r.elevation, 10 + 20 * c.t, 1e-4);
        EXPECT_NEAR(r.fov, 40 + 40 * c.t, 1e-4);
    }
}

TEST(ViewInterp, EndsAreExactCopies) {
    SvrView a = make_view(10, 5, 40, 1), b = make_view(200, -30, 70, 1), r{};
    // A field other than the angles differs too, so the comparisons below cover the whole record.
    b.offset[0] = 3;
    for (float t : {1.0f, 1.5f, std::numeric_limits<float>::infinity()}) {
        ASSERT_EQ(SvrViewInterp(&a, &b, &r, t), 0);
        // At or beyond an end the record must be copied bit for bit; a computed blend could differ
        // by rounding.
        EXPECT_EQ(memcmp(&r, &b, sizeof r), 0) << t;
    }
    for (float t : {0.0f, -1.0f}) {
        ASSERT_EQ(SvrViewInterp(&a, &b, &r, t), 0);
        EXPECT_EQ(memcmp(&r, &a, sizeof r), 0) << t;
    }
    // A bad t gives 17, a null record 7.
    EXPECT_EQ(SvrViewInterp(&a, &b, &r, std::numeric_limits<float>::quiet_NaN()), 17);
    EXPECT_EQ(SvrViewInterp(nullptr, &b, &r, 0.5f), 7);
    EXPECT_EQ(SvrViewInterp(&a, &b, nullptr, 0.5f), 7);
    // The result may be one of the inputs.
    SvrViewInterp(&a, &b, &a, 0.5f);
    // Halfway between fov 40 and 70, although the output overwrites the first input.
    EXPECT_NEAR(a.fov, 55, 1e-4);
}

TEST(ViewInterp, SphereFramesStayOrthonormal) {
    // 90 degrees apart blends by slerp, 10 degrees apart linearly; a rolled view too.
    struct Case {
        float az1, el1, twist1;
    } cases[] = {{90, 0, 0}, {10, 0, 0}, {170, 40, 30}, {45, -80, -60}};
    for (const Case &c : cases) {
        SvrView a = make_view(0, 0, 60, 1), b = make_view(c.az1, c.el1, 60, 1), r{};
        SvrViewTwist(&b, c.twist1);
        for (float t : {0.1f, 0.5f, 0.9f}) {
            ASSERT_EQ(SvrViewInterp(&a, &b, &r, t), 0);
            // Three unit lengths and three zero dot products together prove the frame orthonormal.
            EXPECT_NEAR(dot3(r.dir, r.dir), 1, 1e-5);
            EXPECT_NEAR(dot3(r.right, r.right), 1, 1e-5);
            EXPECT_NEAR(dot3(r.down, r.down), 1, 1e-5);
            EXPECT_NEAR(dot3(r.dir, r.right), 0, 1e-5);
            EXPECT_NEAR(dot3(r.dir, r.down), 0, 1e-5);
            EXPECT_NEAR(dot3(r.right, r.down), 0, 1e-5);
        }
        // Halfway between azimuths 0 and 90 on the horizon the direction is 45.
        if (c.az1 == 90) {
            SvrViewInterp(&a, &b, &r, 0.5f);
            EXPECT_NEAR(atan2(r.dir[1], r.dir[0]) * 57.29577951308232, 45, 1e-3);
        }
    }
}

// View record: navigation, zoom, frame rotations in sphere mode, angles read back,
// and bad input (null records, NaN and infinite amounts).
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "tsv32.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives each test its own record in the home position and checks on the way out that it can be
// destroyed.
struct ViewFixture : ::testing::Test {
    SvrView *view = nullptr;
    void SetUp() override {
        ASSERT_EQ(SvrCreateView(&view), 0);
        SvrViewHome(view);
    }
    void TearDown() override { EXPECT_EQ(SvrDestroyView(view), 0); }
};

double dot3(const float *a, const float *b) {
    return (double)a[0] * b[0] + (double)a[1] * b[1] + (double)a[2] * b[2];
}

void expect_orthonormal(const SvrView &v) {
    EXPECT_NEAR(dot3(v.dir, v.dir), 1, 1e-5);
    EXPECT_NEAR(dot3(v.down, v.down), 1, 1e-5);
    EXPECT_NEAR(dot3(v.right, v.right), 1, 1e-5);
    EXPECT_NEAR(dot3(v.dir, v.down), 0, 1e-5);
    EXPECT_NEAR(dot3(v.dir, v.right), 0, 1e-5);
    EXPECT_NEAR(dot3(v.down, v.right), 0, 1e-5);
}

} // namespace

TEST(ViewRecord, CreateZeroedAndAllocationFailure) {
    SvrView *v = nullptr;
    ASSERT_EQ(SvrCreateView(&v), 0);
    EXPECT_EQ(v->fov, 0);
    EXPECT_EQ(v->sphereMode, 0);
    EXPECT_EQ(SvrDestroyView(v), 0);
    EXPECT_EQ(SvrDestroyView(nullptr), 7);

    svr_test_fail_alloc(1);
    // A non-null value is planted first, so the null check below proves that a failed
    // SvrCreateView clears the pointer.
    v = (SvrView *)&v;
    EXPECT_EQ(SvrCreateView(&v), 1);
    // Turned off before the checks go on, so that later allocations succeed again.
    svr_test_fail_alloc(0);
    EXPECT_EQ(v, nullptr);
}

// SvrViewHome resets the field of view, the angles and the frame, but leaves sphereMode and the
// offset alone. Unlike the other view calls tested here, it returns 0 for a null record.
TEST_F(ViewFixture, HomeFrameAndUntouchedFields) {
    view->sphereMode = 1;
    view->offset[0] = 2.5f;
    view->azimuth = 100;
    SvrViewHome(view);
    EXPECT_EQ(view->fov, 60);
    EXPECT_EQ(view->azimuth, 0);
    EXPECT_EQ(view->dir[0], 1);
    EXPECT_EQ(view->down[2], 1);
    EXPECT_EQ(view->right[1], 1);
    EXPECT_EQ(view->sphereMode, 1);
    EXPECT_EQ(view->offset[0], 2.5f);
    EXPECT_EQ(SvrViewHome(nullptr), 0);
}

TEST_F(ViewFixture, TurnTiltZoomTable) {
    // Each step starts from the home view (fov 60, azimuth 0, elevation 0).
    struct Case {
        const char *what;
        SvrStatus (*op)(SvrView *, float);
        float amount;
        float azimuth, elevation, fov;
    } cases[] = {
        {"turn right 30", SvrViewRightLeft, 30, 30, 0, 60},
        {"turn left 30", SvrViewRightLeft, -30, 330, 0, 60},
        {"turn 360", SvrViewRightLeft, 360, 0, 0, 60},
        {"turn 370", SvrViewRightLeft, 370, 10, 0, 60},
        {"turn -370 stays in range", SvrViewRightLeft, -370, 350, 0, 60},
        {"turn 1e9 stays in range", SvrViewRightLeft, 1e9f, 280, 0, 60},
        {"turn NaN ignored", SvrViewRightLeft, kNaN, 0, 0, 60},
        {"turn inf ignored", SvrViewRightLeft, kInf, 0, 0, 60},
        {"look up 20", SvrViewUpDown, 20, 0, -20, 60},
        {"look up 100 clamps", SvrViewUpDown, 100, 0, -89, 60},
        {"look down 1e30 clamps", SvrViewUpDown, -1e30f, 0, 89, 60},
        {"look NaN ignored", SvrViewUpDown, kNaN, 0, 0, 60},
        {"zoom 1 doubles, clamped", SvrViewInOut, 1, 0, 0, 100},
        {"zoom 0.5", SvrViewInOut, 0.5f, 0, 0, 90},
        {"zoom -1 halves", SvrViewInOut, -1, 0, 0, 30},
        {"zoom -10 clamps", SvrViewInOut, -10, 0, 0, 15},
        {"zoom NaN ignored", SvrViewInOut, kNaN, 0, 0, 60},
        {"zoom inf clamps", SvrViewInOut, kInf, 0, 0, 100},
        {"set fov 45", SvrViewSetFOV, 45, 0, 0, 45},
        {"set fov 0 clamps", SvrViewSetFOV, 0, 0, 0, 15},
        {"set fov 180 clamps", SvrViewSetFOV, 180, 0, 0, 100},
        {"set fov NaN ignored", SvrViewSetFOV, kNaN, 0, 0, 60},
        {"twist on a cylinder view", SvrViewTwist, 30, 0, 0, 60},
    };
    for (const Case &c : cases) {
        // Going home before each row keeps the rows independent of their order.
        SvrViewHome(view);
        EXPECT_EQ(c.op(view, c.amount), 0) << c.what;
        EXPECT_NEAR(view->azimuth, c.azimuth, 1e-3) << c.what;
        EXPECT_NEAR(view->elevation, c.elevation, 1e-3) << c.what;
        EXPECT_NEAR(view->fov, c.fov, 1e-3) << c.what;
        EXPECT_EQ(view->right[1], 1) << c.what; // the frame moves only in sphere mode
        // A null record is refused with 7 whatever the amount, including NaN.
        EXPECT_EQ(c.op(nullptr, c.amount), 7) << c.what;
    }
    SvrView fresh{};
    SvrViewInOut(&fresh, 1); // fov 0 of a fresh view
    // Doubling 0 is still 0, so the lower limit supplies the result.
    EXPECT_EQ(fresh.fov, 15);
}

// The steps build on each other: turn, look up, twist, level. Reordering them changes the expected
// numbers.
TEST_F(ViewFixture, SphereModeRotatesTheFrame) {
    view->sphereMode = 1;
    float angles[4];
    SvrViewRightLeft(view, 90);
    EXPECT_NEAR(view->dir[1], 1, 1e-6); // looking towards azimuth 90
    // The home right vector (0, 1, 0) turned by 90 degrees becomes (-1, 0, 0).
    EXPECT_NEAR(view->right[0], -1, 1e-6);
    SvrViewUpDown(view, 30); // up: dir.z negative
    // The sine of 30 degrees, negated because z points down.
    EXPECT_NEAR(view->dir[2], -0.5, 1e-6);
    SvrGetViewAngles(view, angles);
    EXPECT_NEAR(angles[0], 90, 1e-4);
    EXPECT_NEAR(angles[1], -30, 1e-4);
    EXPECT_NEAR(angles[2], 0, 1e-4);
    SvrViewTwist(view, 20);
    expect_orthonormal(*view);
    SvrGetViewAngles(view, angles);
    // Only the size of the roll is checked, not its sign.
    EXPECT_NEAR(std::fabs(angles[2]), 20, 1e-3); // also while looking up
    EXPECT_NEAR(angles[1], -30, 1e-3);
    SvrViewLevel(view); // removes the roll, keeps the direction
    expect_orthonormal(*view);
    // With no roll the right vector lies in the horizontal plane, so its z is 0.
    EXPECT_NEAR(view->right[2], 0, 1e-5);
    EXPECT_NEAR(view->dir[2], -0.5, 1e-6);
    // The elevation field reads 0 although the frame looks 30 degrees up: in sphere mode the
    // direction lives in the frame, and SvrGetViewAngles is the way to read it.
    EXPECT_EQ(view->elevation, 0);
    SvrGetViewAngles(view, angles);
    EXPECT_NEAR(angles[2], 0, 1e-3);

    // Straight down: the azimuth is reported as 0.
    SvrViewHome(view);
    SvrViewUpDown(view, -90);
    // Set exactly, because rounding in the turn could leave a tiny x or y, from which an arbitrary
    // azimuth would follow.
    view->dir[0] = view->dir[1] = 0;
    view->dir[2] = 1;
    SvrGetViewAngles(view, angles);
    EXPECT_EQ(angles[0], 0);
    EXPECT_NEAR(angles[1], 90, 1e-4);
    EXPECT_EQ(angles[3], 60);
}

TEST_F(ViewFixture, OffsetsAndAngleQueries) {
    const float offset[3] = {1.5f, -2, 3};
    EXPECT_EQ(SvrViewOffset(view, offset), 0);
    EXPECT_EQ(view->offset[0], 1.5f);
    const int32_t position[3] = {4, 5, -6};
    // Writes the same offset field as SvrViewOffset, from integers, replacing the values set
    // above.
    EXPECT_EQ(SvrViewPosition(view, position), 0);
    EXPECT_EQ(view->offset[2], -6);
    // A missing vector gives 17, a missing record 7; the angle query below makes the same
    // distinction.
    EXPECT_EQ(SvrViewOffset(view, nullptr), 17);
    EXPECT_EQ(SvrViewPosition(nullptr, position), 7);

    // Outside sphere mode the angles are read from these fields, not from the frame, which still
    // points home. The roll is then 0.
    view->azimuth = 12;
    view->elevation = -3;
    float angles[4];
    EXPECT_EQ(SvrGetViewAngles(view, angles), 0);
    EXPECT_EQ(angles[0], 12);
    EXPECT_EQ(angles[1], -3);
    EXPECT_EQ(angles[2], 0);
    EXPECT_EQ(angles[3], 60);
    EXPECT_EQ(SvrGetViewAngles(view, nullptr), 17);
    EXPECT_EQ(SvrGetViewAngles(nullptr, angles), 7);
}

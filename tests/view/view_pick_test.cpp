// Aiming a view through a window point.
#include <gtest/gtest.h>

#include "tsv32.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kDeg = 57.29577951308232;
}

TEST(ViewFromXY, WindowPointsTable) {
    SvrWindow win{};
    win.width = 400;
    win.height = 300;
    const double half = atan(tan(30 / kDeg) * 150 / 200) * kDeg; // half the vertical fov
    struct Case {
        int x, y;
        float az0, el0;
        double azimuth, elevation;
    } cases[] = {
        {200, 150, 0, 0, 0, 0},         // centre: unchanged
        {200, 150, 123, -89, 123, -89}, // also at the elevation limit
        {400, 150, 0, 0, 30, 0},        // right edge: half the field of view
        {0, 150, 10, 0, 340, 0},        // left edge wraps below 0
        {200, 300, 0, 0, 0, half},      // bottom edge looks down
        {200, 0, 0, 0, 0, -half},       {200, 150, 0, 89.5f, 0, 89}, // clamped
    };
    for (const Case &c : cases) {
        SvrView src{}, dst{};
        SvrViewHome(&src);
        src.azimuth = c.az0;
        src.elevation = c.el0;
        src.offset[0] = 7;
        ASSERT_EQ(SvrViewFromXY(&src, &win, c.x, c.y, &dst), 0);
        EXPECT_NEAR(dst.azimuth, c.azimuth, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(dst.elevation, c.elevation, 1e-3) << c.x << "," << c.y;
        EXPECT_EQ(dst.fov, 60);
        EXPECT_EQ(dst.offset[0], 7);
        EXPECT_EQ(dst.sphereMode, 0);
    }
}

TEST(ViewFromXY, SphereModeKeepsTheRoll) {
    SvrWindow win{};
    win.width = 200;
    win.height = 200;
    SvrView src{}, dst{};
    SvrViewHome(&src);
    src.sphereMode = 1;
    SvrViewRightLeft(&src, 40);
    SvrViewTwist(&src, 90);
    // Rolled by 90 degrees, the window's right edge lies towards the picture's top or
    // bottom: the azimuth stays, the elevation moves by half the field of view.
    ASSERT_EQ(SvrViewFromXY(&src, &win, 200, 100, &dst), 0);
    EXPECT_NEAR(dst.azimuth, 40, 1e-3);
    EXPECT_NEAR(std::fabs(dst.elevation), 30, 1e-3);
    EXPECT_EQ(dst.sphereMode, 1);
    float angles[4];
    SvrGetViewAngles(&dst, angles);
    EXPECT_NEAR(std::fabs(angles[2]), 90, 1e-2);
}

TEST(ViewFromXY, BadInput) {
    SvrWindow win{};
    win.width = 100;
    win.height = 100;
    SvrView src{}, dst{};
    SvrViewHome(&src);
    EXPECT_EQ(SvrViewFromXY(nullptr, &win, 0, 0, &dst), 7);
    EXPECT_EQ(SvrViewFromXY(&src, &win, 0, 0, nullptr), 7);
    EXPECT_EQ(SvrViewFromXY(&src, nullptr, 0, 0, &dst), 17);
    for (float fov : {0.0f, 180.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        src.fov = fov;
        EXPECT_EQ(SvrViewFromXY(&src, &win, 0, 0, &dst), 17) << fov;
    }
    src.fov = 60;
    src.elevation = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(SvrViewFromXY(&src, &win, 0, 0, &dst), 17);
    src.elevation = 0;
    win.width = 0;
    EXPECT_EQ(SvrViewFromXY(&src, &win, 0, 0, &dst), 17);
    win.width = 100;
    // Far outside the window is still a direction.
    ASSERT_EQ(SvrViewFromXY(&src, &win, 2000000000, -2000000000, &dst), 0);
    EXPECT_NEAR(dst.azimuth, 90, 1e-3);
    EXPECT_NEAR(dst.elevation, -45, 1e-3);
}

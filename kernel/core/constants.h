// Constants shared across the kernel and tsvrender: angles, the 16.16 fixed point of the
// walks and its clamps, the elevation limit. Header-only, so that the tool, which links
// only the kernel's exports, computes with the same values. (The largest output side is
// SVR_MAX_IMAGE_SIDE of the public header.)
#ifndef KERNEL_CONSTANTS_H
#define KERNEL_CONSTANTS_H

#include <cstdint>

// Angles. The factors are the correctly rounded doubles of their expressions.
constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;     // pi / 180
constexpr double kHalfDegToRad = 0.008726646259971648; // pi / 360: half an angle, in radians
constexpr double kRadToDeg = 57.29577951308232;        // 180 / pi
constexpr double kRadToTwiceDeg = 114.59155902616465;  // 360 / pi: twice an angle, in degrees
constexpr double kInvPi = 0.3183098861837907;          // 1 / pi
constexpr double kInv2Pi = 0.15915494309189535;        // 1 / (2 pi): radius of a unit turn

// Views stop short of the poles, where azimuth and twist lose their meaning.
constexpr double kMaxElevation = 89;

// 16.16 fixed point of the renderers' walks.
constexpr int kFixedShift = 16;
constexpr int64_t kFixedOne = int64_t(1) << kFixedShift; // 1.0
constexpr int64_t kFixedHalf = kFixedOne / 2;            // 0.5
// Positions that fit 32-bit lanes lie below this many pixels.
constexpr int64_t kFixedLanePixels = (int64_t(1) << 31) / kFixedOne;
// Starting positions of a walk are clamped to this, far beyond any plane, so that a
// degenerate view cannot overflow their 64 bits.
constexpr int64_t kFixedClamp = int64_t(1) << 60;
// Steps, and indices computed from reals, are clamped to this: far beyond any plane, and
// a whole output side of such steps added to a clamped start still fits 64 bits.
constexpr int64_t kStepClamp = int64_t(1) << 40;

#endif

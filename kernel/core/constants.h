// Constants shared across the kernel: angles, the 16.16 fixed point of the walks and its
// clamp.
#ifndef KERNEL_CONSTANTS_H
#define KERNEL_CONSTANTS_H

#include <cstdint>

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295; // pi / 180

constexpr int64_t kFixedOne = 65536; // 1.0 in 16.16
// Starting positions of a walk are clamped to this, far beyond any plane, so that a
// degenerate view cannot overflow their 64 bits.
constexpr int64_t kFixedClamp = int64_t(1) << 60;

#endif

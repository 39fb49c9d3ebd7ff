// Window coordinates from real numbers, where sprites are placed: header-only, so that
// the kernel, tsvrender and the editor, which reach different parts of the kernel,
// convert alike.
#ifndef KERNEL_WINDOW_COORDINATE_H
#define KERNEL_WINDOW_COORDINATE_H

#include <cmath>
#include <cstdint>

// Far outside any window stays far outside, without overflowing the integer (a plain
// conversion of a value beyond its range is undefined); NaN lies far to the left or top.
inline int32_t svr_window_coordinate(double v) {
    if (std::isnan(v)) return -1000000000;
    return (int32_t)std::fmax(-1e9, std::fmin(1e9, v));
}

#endif

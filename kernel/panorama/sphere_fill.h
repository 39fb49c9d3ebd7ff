// The cell loops of the sphere-map assembly.
//
// A face of n rows holds cell (i, j), 0 <= j <= i < n, at index i(i+1)/2 + j. The cell
// stands for the direction x' = (i-j)/(n-1), y' = j/(n-1), z' = (n-1-i)/(n-1) along the
// axes of its octant, so row 0 is the octant's pole and row n-1 its stretch of the
// horizon. Octants 0-3 look down, 4-7 up; within each group the quadrants are
// (+x,+y), (-x,+y), (-x,-y), (+x,-y). Every cell position is visited once and written
// into all eight tables, so the square root, arc tangent and cap rotation are shared.
//
// The callers have checked every picture: sizes, strides and pixel size agree with the
// target, so the loops only clamp indices.
#ifndef KERNEL_SPHERE_FILL_H
#define KERNEL_SPHERE_FILL_H

#include <cstdint>

// A source picture prepared for sampling. Absent planes are null.
struct SpherePicture {
    const uint8_t *color;
    const uint8_t *depth; // rowLength bytes per stored row
    int32_t rowLength;
    int32_t nRows;
    int32_t stride;
    const uint8_t *table; // 8-bit pictures: index translation into the merged map
};

struct SphereTarget {
    uint8_t *color[8];
    uint8_t *depth[8]; // all null when the map has no depth
    int32_t n;         // face size, at least 2
    int32_t bpp;       // 1 or 4
};

// The cylinder and how it wraps around the sphere.
struct SphereCylinder {
    float halfRows;    // M: half the circumference of the full cylinder, in stored rows
    float radius;      // M / pi
    float halfHeight;  // H / 2
    int32_t offset;    // X: stored rows from the first side's left edge to azimuth 0
    float topAngle;    // degrees
    float bottomAngle; // degrees
};

void svr_sphere_fill_cylinder(const SphereTarget &target, const SpherePicture &pan,
                              const SpherePicture &top, const SpherePicture &bottom,
                              const SphereCylinder &geometry);

// faces: side 0 (centred on azimuth 0), side 1 (90), side 2 (180), side 3 (270), top,
// bottom. aspect: half height over half width of the side faces, in pixels.
void svr_sphere_fill_faces(const SphereTarget &target, const SpherePicture faces[6], float aspect,
                           float topAngle, float bottomAngle);

#endif

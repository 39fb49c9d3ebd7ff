// The cameras of the demo pictures. Each maps a point of its picture (continuous
// coordinates: x to the right, y downwards, pixel (i, j) covering [i, i+1) x [j, j+1)) to the
// direction it shows. They are the inverses of the kernel's mappings from a panorama
// direction to a picture pixel (side warp, cap sampling, cube faces, panoramic images), so
// that the assembled panorama continues seamlessly from one picture into the next.
#ifndef TSVDEMO_PROJECTIONS_H
#define TSVDEMO_PROJECTIONS_H

#include "scene.h"

// The cylinder that the kernel builds from the first side of a control file.
struct Cylinder {
    int rows;         // stored rows around the covered extent
    int rowLength;    // stored-row length (height of the cylinder)
    double span;      // degrees covered by the rows (360, or the maximum angle)
    double radius;    // pixels per radian around the axis
    double sideAngle; // twice the first side's left half-angle, degrees
};

// A flat side photograph: its place on the cylinder and its camera.
struct SideShot {
    double start, left, right; // degrees
    int width, height;
    double focalX, focalY; // pixels; focalY keeps the cylinder's vertical scale
    double centreX;        // optical centre from the left edge, pixels
    double axisAzimuth;    // degrees
};

// Picture width of a side of half-angles left and right at focal length focal.
int side_width(double left, double right, double focal);

// Cylinder of a first side (maxAngle 0 for a full circle).
Cylinder cylinder_of_first_side(double left, double right, int width, int height, double maxAngle);

SideShot side_shot(const Cylinder &cyl, double start, double left, double right, int width,
                   int height);
Vec3 side_ray(const SideShot &shot, double x, double y);

// Top or bottom cap of a cylinder, a square picture of size pixels, rotated by angle degrees.
Vec3 cap_ray(const Cylinder &cyl, int size, bool top, double angle, double x, double y);

// Side face k (0..3, centred on azimuth 90 k) and top or bottom face of a sphere's cube; the
// faces are square, so that the kernel's face aspect is 1.
Vec3 cube_face_ray(int face, int width, int height, double x, double y);
Vec3 cube_cap_ray(bool top, double angle, int size, double x, double y);

// A cylindrical panoramic image: column x at azimuth x * degreesPerColumn, row y at
// elevation atan((y - horizon) / radius).
Vec3 panorama_ray(double degreesPerColumn, double radius, double horizon, double x, double y);

#endif

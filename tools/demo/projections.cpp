#include "projections.h"

#include <cmath>

int side_width(double left, double right, double focal) {
    return (int)(focal * (std::tan(left * kDegree) + std::tan(right * kDegree)) + 0.5);
}

Cylinder cylinder_of_first_side(double left, double right, int width, int height, double maxAngle) {
    double l = left * kDegree, r = right * kDegree;
    double focal = width / (std::tan(l) + std::tan(r));
    double centre = focal * std::tan(l);
    // The kernel's cylinder passes through the wider edge of the first photograph.
    double around =
        l >= r ? 2 * kPi * centre / std::sin(l) : 2 * kPi * (width - centre) / std::sin(r);
    Cylinder c;
    c.span = maxAngle > 0 ? maxAngle : 360.0;
    c.rows = (int)(around * c.span / 360.0 + 0.5);
    c.rowLength = (int)(height / std::cos(std::max(l, r)) + 0.5);
    c.radius = c.rows / (c.span * kDegree);
    c.sideAngle = 2 * left;
    return c;
}

SideShot side_shot(const Cylinder &cyl, double start, double left, double right, int width,
                   int height) {
    SideShot s;
    s.start = start;
    s.left = left;
    s.right = right;
    s.width = width;
    s.height = height;
    s.focalX = width / (std::tan(left * kDegree) + std::tan(right * kDegree));
    s.centreX = s.focalX * std::tan(left * kDegree);
    // The warp scales picture rows by height / rowLength against the cylinder's radius.
    s.focalY = height * cyl.radius / cyl.rowLength;
    // The warp starts a side on the stored row below its start azimuth; aiming the camera at
    // that row's centre keeps neighbouring sides on one grid.
    double perRow = cyl.span / cyl.rows;
    int firstRow = (int)(cyl.rows * start / cyl.span);
    s.axisAzimuth = firstRow * perRow + left + 0.5 * perRow;
    return s;
}

Vec3 side_ray(const SideShot &shot, double x, double y) {
    double a = shot.axisAzimuth * kDegree;
    double across = (x - shot.centreX) / shot.focalX;
    double down = (y - shot.height / 2.0) / shot.focalY;
    return {std::cos(a) - across * std::sin(a), std::sin(a) + across * std::cos(a), down};
}

Vec3 cap_ray(const Cylinder &cyl, int size, bool top, double angle, double x, double y) {
    // The kernel samples a cap at stored row hx - rho h cos p and position h +- rho h sin p,
    // rho = 1 on the rim of the cylinder, p the azimuth turned by the cap's rotation.
    double h = (size - 1) / 2.0;
    double c = (h - x) / h;
    double s = top ? (y - h) / h : (h - y) / h;
    double rho = std::sqrt(c * c + s * s);
    double p = std::atan2(s, c);
    double azimuth = p + (cyl.sideAngle / 2 - 90 + angle) * kDegree;
    double spread = rho * cyl.radius / (cyl.rowLength / 2.0); // tangent of the polar angle
    return {spread * std::cos(azimuth), spread * std::sin(azimuth), top ? -1.0 : 1.0};
}

Vec3 cube_face_ray(int face, int width, int height, double x, double y) {
    double hn = (width - 1) / 2.0, hw = (height - 1) / 2.0;
    double a = face * 90.0 * kDegree;
    double across = x / hn - 1;
    double down = (y - hw) / hn;
    return {std::cos(a) - across * std::sin(a), std::sin(a) + across * std::cos(a), down};
}

Vec3 cube_cap_ray(bool top, double angle, int size, double x, double y) {
    double h = (size - 1) / 2.0;
    double u = top ? y / h - 1 : 1 - y / h;
    double v = (x - h) / h;
    double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
    return {c * u - s * v, s * u + c * v, top ? -1.0 : 1.0};
}

Vec3 panorama_ray(double degreesPerColumn, double radius, double horizon, double x, double y) {
    double a = x * degreesPerColumn * kDegree;
    return {std::cos(a), std::sin(a), (y - horizon) / radius};
}

// Aiming a view through a window point of another view: the inverse of the
// cylinder projection's mapping, so a picked point keeps its panorama row.
#include "view_frame.h"

#include <algorithm>
#include <cmath>

SvrStatus SvrViewFromXY(SvrView *src, SvrWindow *win, int32_t x, int32_t y, SvrView *dst) {
    if (!src || !dst) return SVR_ERR_NULL_RECORD;
    if (!win) return SVR_ERR_MISSING;
    // Without a usable field of view or window the focal length is 0 or infinite.
    if (!(src->fov > 0 && src->fov < 180) || win->width < 1 || win->height < 1 ||
        !std::isfinite(src->azimuth) || !std::isfinite(src->elevation))
        return SVR_ERR_MISSING;

    double dx = (2.0 * x - win->width) / 2, dy = (2.0 * y - win->height) / 2;
    double s = 0, c = 1;
    if (src->sphereMode) {
        double az, el;
        svr_view_frame_angles(src, &az, &el);
        src->azimuth = (float)az;
        src->elevation = (float)el;
        svr_view_roll(src, &s, &c);
        double rx = c * dx - s * dy, ry = c * dy + s * dx;
        dx = rx;
        dy = ry;
    }
    float fov = src->fov;
    double fpx = (win->width / 2.0) / tan(fov * kDegToRad / 2);
    double theta = atan2(dx, fpx);
    double azimuth = svr_wrap_azimuth(src->azimuth + theta * kRadToDeg);
    double elevation =
        atan2(cos(theta) * (fpx * tan(src->elevation * kDegToRad) + dy), fpx) * kRadToDeg;
    elevation = std::clamp(elevation, -kMaxElevation, kMaxElevation);

    int32_t sphereMode = src->sphereMode;
    float offset[3] = {src->offset[0], src->offset[1], src->offset[2]};
    dst->fov = fov;
    dst->azimuth = (float)azimuth;
    dst->elevation = (float)elevation;
    if (sphereMode) {
        svr_view_set_frame(dst, azimuth, elevation);
        for (int k = 0; k < 3; ++k) {
            double r = dst->right[k], d = dst->down[k];
            dst->right[k] = (float)(c * r + s * d);
            dst->down[k] = (float)(c * d - s * r);
        }
    }
    dst->sphereMode = sphereMode;
    for (int k = 0; k < 3; ++k) dst->offset[k] = offset[k];
    return SVR_OK;
}

// The view record: creation, navigation (turn, tilt, roll, zoom), offsets and the
// angles reported to callers.
//
// A view holds the direction twice: as angles, which the cylinder renderer reads,
// and as a frame, which the sphere renderer reads and which can roll. Every
// navigation step keeps the angles current; the frame is rotated only while the
// view was last rendered in sphere mode. Amounts that are not finite are ignored,
// so a NaN from a caller never reaches the record.
#include "view_frame.h"

#include "core/alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kMinFov = 15, kMaxFov = 100;

// (u, w) <- (c u + s w, c w - s u), old values on the right.
void rotate_pair(float *u, float *w, double degrees) {
    double t = degrees * kDegToRad, c = cos(t), s = sin(t);
    for (int k = 0; k < 3; ++k) {
        double uk = u[k], wk = w[k];
        u[k] = (float)(c * uk + s * wk);
        w[k] = (float)(c * wk - s * uk);
    }
}

float clamp_fov(double fov) {
    return (float)std::clamp(fov, (double)kMinFov, (double)kMaxFov);
}

} // namespace

SvrStatus SvrCreateView(SvrView **out) {
    if (!out) return SVR_ERR_MISSING;
    *out = (SvrView *)svr_calloc(1, sizeof(SvrView));
    return *out ? SVR_OK : SVR_ERR_MEMORY;
}

SvrStatus SvrDestroyView(SvrView *view) {
    if (!view) return SVR_ERR_NULL_RECORD;
    memset(view, 0, sizeof *view);
    svr_free(view);
    return SVR_OK;
}

SvrStatus SvrViewHome(SvrView *view) {
    if (!view) return SVR_OK;
    view->fov = 60;
    view->azimuth = 0;
    view->elevation = 0;
    svr_view_set_frame(view, 0, 0);
    return SVR_OK;
}

SvrStatus SvrViewLevel(SvrView *view) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (view->sphereMode) {
        double s, c;
        svr_view_roll(view, &s, &c);
        for (int k = 0; k < 3; ++k) {
            double r = view->right[k], d = view->down[k];
            view->right[k] = (float)(c * r - s * d);
            view->down[k] = (float)(c * d + s * r);
        }
    }
    view->elevation = 0;
    return SVR_OK;
}

SvrStatus SvrViewRightLeft(SvrView *view, float degrees) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!std::isfinite(degrees)) return SVR_OK;
    // A full reduction, not a single wrap: the azimuth stays in [0, 360) whatever
    // the amount, and the renderers index stored rows by it.
    view->azimuth = (float)svr_wrap_azimuth((double)view->azimuth + degrees);
    if (view->sphereMode) rotate_pair(view->dir, view->right, degrees);
    return SVR_OK;
}

SvrStatus SvrViewUpDown(SvrView *view, float degrees) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!std::isfinite(degrees)) return SVR_OK;
    view->elevation =
        (float)std::clamp((double)view->elevation - degrees, -kMaxElevation, kMaxElevation);
    if (view->sphereMode) rotate_pair(view->dir, view->down, -degrees);
    return SVR_OK;
}

SvrStatus SvrViewTwist(SvrView *view, float degrees) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!std::isfinite(degrees)) return SVR_OK;
    if (view->sphereMode) rotate_pair(view->down, view->right, degrees);
    return SVR_OK;
}

SvrStatus SvrViewInOut(SvrView *view, float factor) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (std::isnan(factor)) return SVR_OK;
    double fov = factor >= 0 ? view->fov * (1.0 + factor) : view->fov / (1.0 - factor);
    if (std::isnan(fov)) fov = kMaxFov; // a NaN or infinite fov in the record
    view->fov = clamp_fov(fov);
    return SVR_OK;
}

SvrStatus SvrViewSetFOV(SvrView *view, float degrees) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (std::isnan(degrees)) return SVR_OK;
    view->fov = clamp_fov(degrees);
    return SVR_OK;
}

SvrStatus SvrViewOffset(SvrView *view, const float *offset) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!offset) return SVR_ERR_MISSING;
    memcpy(view->offset, offset, sizeof view->offset);
    return SVR_OK;
}

SvrStatus SvrViewPosition(SvrView *view, const int32_t *position) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!position) return SVR_ERR_MISSING;
    for (int k = 0; k < 3; ++k) view->offset[k] = (float)position[k];
    return SVR_OK;
}

SvrStatus SvrGetViewAngles(SvrView *view, float *angles) {
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!angles) return SVR_ERR_MISSING;
    angles[3] = view->fov;
    if (!view->sphereMode) {
        angles[0] = view->azimuth;
        angles[1] = view->elevation;
        angles[2] = 0;
        return SVR_OK;
    }
    double az, el, s, c;
    svr_view_frame_angles(view, &az, &el);
    svr_view_roll(view, &s, &c);
    angles[0] = (float)az;
    angles[1] = (float)el;
    angles[2] = (float)(atan2(s, c) * kRadToDeg);
    return SVR_OK;
}

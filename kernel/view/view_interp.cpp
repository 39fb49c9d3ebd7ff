// Blending two views: angles linearly (azimuth the shorter way round), the frame by
// spherical interpolation of its best-aligned vector, then re-orthogonalised.
#include "view_frame.h"

#include <cmath>
#include <cstring>

namespace {

struct Vec {
    double x, y, z;
};

Vec load(const float *v) {
    return {v[0], v[1], v[2]};
}
void store(float *out, Vec v) {
    out[0] = (float)v.x;
    out[1] = (float)v.y;
    out[2] = (float)v.z;
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec add(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec scale(Vec a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero or NaN length fails the test, so such a vector comes back unchanged and is never divided
// by zero.
Vec normalise(Vec a) {
    double n = sqrt(dot(a, a));
    return n > 0 ? scale(a, 1 / n) : a;
}

// Slerp for vectors far apart, the normalised linear blend for close ones.
Vec blend_unit(Vec u0, Vec u1, double c, double t) {
    // c is the dot product of the two unit vectors. Above 0.8 they are less than about 37 degrees
    // apart, where the straight blend stays close to the arc and the perpendicular part used below
    // would be small and inexact.
    if (c > 0.8) return normalise(add(scale(u0, 1 - t), scale(u1, t)));
    // p is the unit vector at right angles to u0 in the plane of both, so turning from u0 towards
    // p by theta arrives at u1.
    Vec p = normalise(add(u1, scale(u0, -c)));
    // Rounding can push c just under -1, where acos gives NaN; the upper side needs no clamp, as c
    // is at most 0.8 here.
    double theta = acos(c < -1 ? -1 : c);
    return add(scale(u0, cos(t * theta)), scale(p, sin(t * theta)));
}

// These index v0, v1 and cs, whose initialisers must keep the order dir, right, down.
enum Which { kDir, kRight, kDown };

} // namespace

SvrStatus SvrViewInterp(SvrView *a, SvrView *b, SvrView *result, float t) {
    if (!a || !b || !result) return SVR_ERR_NULL_RECORD;
    if (std::isnan(t)) return SVR_ERR_MISSING;
    // The ends copy a whole view, so t never extrapolates. Copying is skipped when the result
    // already is that view.
    if (t <= 0 || t >= 1) {
        if (result != (t <= 0 ? a : b)) memcpy(result, t <= 0 ? a : b, sizeof *result);
        return SVR_OK;
    }
    const SvrView A = *a, B = *b; // the result may be one of them
    double s = 1.0 - t;
    result->fov = (float)(t * B.fov + s * A.fov);
    result->elevation = (float)(t * B.elevation + s * A.elevation);
    for (int k = 0; k < 3; ++k) result->offset[k] = (float)(t * B.offset[k] + s * A.offset[k]);
    double az0 = A.azimuth, az1 = B.azimuth;
    // From 350 to 10 the second test makes az0 -10; t = 0.25 then gives -5, which is stored as
    // 355.
    if (az1 - az0 > 180) az1 -= 360;
    if (az0 - az1 > 180) az0 -= 360;
    double az = s * az0 + t * az1;
    result->azimuth = (float)(az < 0 ? az + 360 : az);
    result->sphereMode = A.sphereMode;
    // In cylinder mode the result's dir, right and down are left as they were.
    if (!A.sphereMode) return SVR_OK;

    Vec v0[3] = {load(A.dir), load(A.right), load(A.down)};
    Vec v1[3] = {load(B.dir), load(B.right), load(B.down)};
    double cs[3] = {dot(v0[0], v1[0]), dot(v0[1], v1[1]), dot(v0[2], v1[2])};
    int first;
    // The largest dot product marks the vector that turns least. One NaN among the three fails
    // every branch.
    if (cs[kDir] >= cs[kRight] && cs[kDir] >= cs[kDown])
        first = kDir;
    else if (cs[kRight] >= cs[kDir] && cs[kRight] >= cs[kDown])
        first = kRight;
    else if (cs[kDown] >= cs[kDir] && cs[kDown] >= cs[kRight])
        first = kDown;
    else { // NaN in a frame: nothing to compare
        memcpy(result->dir, B.dir, sizeof B.dir);
        memcpy(result->down, B.down, sizeof B.down);
        memcpy(result->right, B.right, sizeof B.right);
        return SVR_OK;
    }
    int second = first == kDir ? kRight : kDir;
    Vec v = blend_unit(v0[first], v1[first], cs[first], t);
    // This may be left unnormalised, because the next step normalises it.
    Vec w = cs[second] <= 0.8 ? blend_unit(v0[second], v1[second], cs[second], t)
                              : add(scale(v0[second], s), scale(v1[second], t));
    // Removing the part along v makes w perpendicular to it; v is kept and w takes all the
    // correction.
    w = normalise(add(w, scale(v, -dot(v, w))));
    Vec dir, right, down;
    if (first == kDir) {
        dir = v;
        right = w;
        // The order of the factors keeps the handedness of svr_view_set_frame: dir (1,0,0) and
        // right (0,1,0) give down (0,0,1).
        down = cross(dir, right);
    } else if (first == kRight) {
        right = v;
        dir = w;
        down = cross(dir, right);
    } else {
        down = v;
        dir = w;
        right = cross(down, dir);
    }
    store(result->dir, dir);
    store(result->right, right);
    store(result->down, down);
    return SVR_OK;
}

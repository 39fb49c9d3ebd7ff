// Frame construction and the angles read back from it.
#include "view_frame.h"

#include <algorithm>
#include <cmath>

void svr_view_set_frame(SvrView *view, double azimuthDeg, double elevationDeg) {
    double a = azimuthDeg * kDegToRad, e = elevationDeg * kDegToRad;
    double ca = cos(a), sa = sin(a), ce = cos(e), se = sin(e);
    view->dir[0] = (float)(ce * ca);
    view->dir[1] = (float)(ce * sa);
    view->dir[2] = (float)se;
    view->down[0] = (float)(-se * ca);
    view->down[1] = (float)(-se * sa);
    view->down[2] = (float)ce;
    view->right[0] = (float)-sa;
    view->right[1] = (float)ca;
    view->right[2] = 0.0f;
}

void svr_view_roll(const SvrView *view, double *s, double *c) {
    // The roll about dir that brings right into the horizontal plane. Normalising by
    // the length of (right.z, down.z) keeps it exact when the view looks up or down;
    // for a level dir that length is 1. Looking straight up or down there is no roll.
    double rz = view->right[2], dz = view->down[2];
    double h = sqrt(rz * rz + dz * dz);
    if (!(h > 0)) {
        *s = 0;
        *c = 1;
        return;
    }
    *s = rz / h;
    *c = std::fabs(dz) / h;
    if (dz < 0) *c = -*c;
}

void svr_view_frame_angles(const SvrView *view, double *azimuthDeg, double *elevationDeg) {
    *elevationDeg = asin(std::clamp((double)view->dir[2], -1.0, 1.0)) * kRadToDeg;
    if (view->dir[0] == 0 && view->dir[1] == 0) {
        *azimuthDeg = 0;
    } else {
        double a = atan2(view->dir[1], view->dir[0]) * kRadToDeg;
        *azimuthDeg = a < 0 ? a + 360 : a;
    }
}

double svr_wrap_azimuth(double degrees) {
    double a = fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a; // -tiny + 360 rounds to 360
}

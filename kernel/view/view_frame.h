// The view's orthonormal frame (x towards azimuth 0, y towards azimuth 90, z down)
// and the angles derived from it, shared by navigation, picking and interpolation.
#ifndef KERNEL_VIEW_FRAME_H
#define KERNEL_VIEW_FRAME_H

#include "core/constants.h"
#include "tsv32.h"

// dir, down and right of an untwisted view at azimuth and elevation (degrees).
void svr_view_set_frame(SvrView *view, double azimuthDeg, double elevationDeg);

// The roll of the frame as sine s and cosine c: rotating right by it, right = c right
// - s down, makes right horizontal. The cosine is negative when the picture's down
// points upwards.
void svr_view_roll(const SvrView *view, double *s, double *c);

// Azimuth in [0, 360) and elevation of the frame's dir, in degrees.
void svr_view_frame_angles(const SvrView *view, double *azimuthDeg, double *elevationDeg);

// Reduces an azimuth to [0, 360).
double svr_wrap_azimuth(double degrees);

#endif

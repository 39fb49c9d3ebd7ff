// Resampling of a spherical panorama into its octahedral sphere map.
//
// Both builds choose the face size (or keep the recorded one when the tables exist),
// allocate the eight colour tables and, when a source has a depth plane, the eight depth
// tables; for 8-bit pictures they merge every colour map (sources, then sprite frames,
// whose pixels are translated in place) into one map that the panorama then owns. The
// panorama's bytesPerPixel always describes the tables. On a failure the tables already
// filled stay as they are.
//
// Composite statuses (base 3300 from the cylinder, 3200 from faces):
//   +0/1 initial colour map, +1/1 colour table, +2/1 depth table,
//   +3/10 a source with a colour plane but no colour map or of another pixel size,
//   +4/10 a sprite frame without colour map or not 8-bit, +5/100 a colour-map merge,
//   +6/7 no panorama, +6/17 no sphere record or no usable picture,
//   +7/10 a pixel size other than 1 or 4, 3308/100 no usable cylinder circumference.
#ifndef KERNEL_SPHERE_BUILD_H
#define KERNEL_SPHERE_BUILD_H

#include "tsv32.h"

// From the assembled panoramic image with its top and bottom images. Base 3300.
SvrStatus svr_sphere_from_cylinder(SvrPanorama *pano);

// From six faces: side 0, side 1, side 2, side 3, top, bottom. Base 3200. Side k is
// centred on azimuth 90 k. Null entries count as absent faces.
SvrStatus svr_sphere_from_faces(SvrImage *const faces[6], SvrPanorama *pano);

// Face size for a new sphere map: from a cylinder W stored rows around and H high, or
// from the four side faces (null entries or faces without colour plane are skipped).
int32_t svr_sphere_face_size_cylinder(int32_t W, int32_t H, int32_t bytesPerPixel);
int32_t svr_sphere_face_size_faces(SvrImage *const faces[6], int32_t bytesPerPixel);

#endif

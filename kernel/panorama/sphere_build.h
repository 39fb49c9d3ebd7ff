// Resampling of a spherical panorama into its octahedral sphere map.
#ifndef KERNEL_SPHERE_BUILD_H
#define KERNEL_SPHERE_BUILD_H

#include "tsv32.h"

// From the assembled panoramic image with its top and bottom images. Base 3300.
SvrStatus svr_sphere_from_cylinder(SvrPanorama *pano);

// From six faces: side 0, side 1, side 2, side 3, top, bottom. Base 3200.
SvrStatus svr_sphere_from_faces(SvrImage *const faces[6], SvrPanorama *pano);

#endif

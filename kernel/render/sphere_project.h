// The spherical renderers, reached from SvrProjectImage for panoramas with a sphere
// record: colour (standard, antialiased or 8-bit by output and flags), then depth.
#ifndef KERNEL_SPHERE_PROJECT_H
#define KERNEL_SPHERE_PROJECT_H

#include "tsv32.h"

SvrStatus svr_project_sphere(SvrPanorama *pano, SvrView *view, SvrImage *out, int32_t flags);

#endif

// Spherical rendering (not yet available).
#include "sphere_project.h"

SvrStatus svr_project_sphere(SvrPanorama *, SvrView *, SvrImage *, int32_t) {
    return SVR_ERR_MISSING;
}

// Sphere-map assembly (not yet available).
#include "sphere_build.h"

SvrStatus svr_sphere_from_cylinder(SvrPanorama *) {
    return SVR_ERR_MISSING;
}
SvrStatus svr_sphere_from_faces(SvrImage *const[6], SvrPanorama *) {
    return SVR_ERR_MISSING;
}

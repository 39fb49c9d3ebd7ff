// SvrProjectImage: the one rendering entry point. Picks the spherical or the
// cylinder family by the panorama, the cylinder renderer by output depth and flags
// (the fast path first when nothing asks for more), then projects the depth plane.
#include "cylinder.h"
#include "sphere_project.h"

#include "core/status.h"

SvrStatus SvrProjectImage(SvrPanorama *panorama, SvrView *viewHandle, SvrImage *out,
                          int32_t flags) {
    SvrPanorama *pano = nullptr;
    SvrStatus st = _SvrHandleToPanorama(panorama, &pano);
    if (st) return svr_low(st);
    void *handle = nullptr;
    st = _SvrHandleToObject(viewHandle, &handle);
    if (st) return svr_low(st);
    SvrView *view = (SvrView *)handle;
    if (!pano) return SVR_ERR_NULL_RECORD;

    if (pano->pSphere) {
        if (view) view->sphereMode = 1;
        return svr_low(svr_project_sphere(pano, view, out, flags));
    }
    if (view) view->sphereMode = 0;
    CylView g;
    st = cyl_setup(pano, view, out, &g);
    if (st) return svr_low(st);
    if (out->bytesPerPixel == 1)
        st = cyl_render_8bit(g);
    else if (flags & SVR_PROJECT_ANTIALIAS)
        st = cyl_render_antialias(g, view, flags);
    else {
        bool declined = false;
        st = cyl_render_fast(g, flags, &declined);
        if (declined) st = cyl_render_general(g, view, flags);
    }
    if (st) return svr_low(st);
    if (g.src->pDepth) st = cyl_project_depth(g, view, flags);
    return svr_low(st);
}

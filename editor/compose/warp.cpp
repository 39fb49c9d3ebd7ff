/* The editor's side warp is the kernel's, with the editor's two departures switched on: the
 * first and last panoramic columns of a side are rounded, so that sides whose angles were
 * rescaled meet without a column of gap, and 8-bit pixels keep their indices. */
#include "compose/rebuild.h"

#include "panorama/assembly.h"

SvrStatus WarpSideToCylinder(EditorContext *ctx, SvrImage *side, SvrPanorama *pano, float start,
                             float angle, int plane) {
    (void)ctx;
    SvrWarpOptions options;
    options.roundEnds = true;
    options.rawIndices = true;
    return svr_side_warp(side, pano, start, angle / 2, angle / 2, plane, options);
}

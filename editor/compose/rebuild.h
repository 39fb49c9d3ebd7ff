#ifndef TSVEDIT_COMPOSE_REBUILD_H
#define TSVEDIT_COMPOSE_REBUILD_H
/* Composition: the document's element table made into the kernel panorama that displays it.
 *
 * RebuildPanorama runs whenever the model changed (the paint that finds `needsRebuild`, the
 * save commands); the caller clears `needsRebuild`. It derives the sides' fields of view
 * and the panorama's horizontal angle (rescaling the sides to fill the angle), records the
 * model so derived as an undo step unless it is the last step already, extracts every element
 * through its clip, shift, skew, elevation offset and crop, warps the sides onto the cylinder,
 * places caps, sprites and a ready-made panoramic image into the kernel record, and composes the
 * link values back into it. With the blend option on, BlendPanorama then recomputes the panoramic
 * colour plane as a feathered, exposure corrected mix of every source that covers a column.
 *
 * Every record and plane written here comes from calloc and is released with free, so the
 * kernel and the editor release each other's blocks. Pictures are stored column by column
 * (`rowLength` is the height, `nRows` the width, `stride` the step between columns). */

#include "app/document.h"

/* Rebuilds ctx->hPanorama from ctx->images[0 .. nImages-1] and ctx->links. Returns the low
 * byte of a failing _SvrHandleToPanorama, else 0 (also when there is no record or no entry,
 * in which case only the undo step is recorded). */
SvrStatus RebuildPanorama(EditorContext *ctx);

/* The kernel sprite record takes a sprite entry's frames layout, behaviour and placement. */
void CopySpriteSettings(SvrSprite *sprite, const ImageEntry *entry);

/* Recomputes the panoramic colour plane of ctx->hPanorama as the weighted mix of the sides,
 * caps and panorama entry that cover each column. A 4-byte colour plane is required (0 and
 * nothing changes without one); status as RebuildPanorama. */
SvrStatus BlendPanorama(EditorContext *ctx);

/* Fills the plane `plane` (ImagePlane) of `target` with the entry's extract: its picture cut
 * by clip, shift, skew, elevation offset and crop, colour divided by the exposure. Planes are
 * (re)allocated to the extract's size; the depth plane is only filled when the target already
 * has one of the colour plane's size. A missing source plane leaves the target without it. */
void ExtractElement(EditorContext *ctx, ImageEntry *entry, SvrImage *target, int plane);

/* Resamples the plane `plane` of the entry's picture through its barrel coefficient into the
 * same plane of `target`, which must have the picture's geometry. 17 when the entry, its
 * picture, the target, the plane of either or a nonzero coefficient is missing; 0 when done. */
SvrStatus CorrectBarrel(EditorContext *ctx, ImageEntry *entry, SvrImage *target, int plane);

/* Builds in entry->pWorkImage the levelled picture of a side or cap photographed with an
 * elevation offset (the whole colour plane, rows re-projected to the horizon). 17 when the
 * entry or its colour plane is missing; 0 when done. */
SvrStatus LevelElement(EditorContext *ctx, ImageEntry *entry);

/* Warps the plane (0 colour, 2 link) of an extracted side onto the panorama's cylinder from
 * azimuth `start` over `angle` degrees, centred. Kernel warp statuses (base 2400). */
SvrStatus WarpSideToCylinder(EditorContext *ctx, SvrImage *side, SvrPanorama *pano, float start,
                             float angle, int plane);

#endif

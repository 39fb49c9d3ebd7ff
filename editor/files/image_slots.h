// The editor's image table as the readers fill it: the slot store that puts a picture's
// planes into an entry, and the import of one picture with its replacement rules.
#ifndef FILES_IMAGE_SLOTS_H
#define FILES_IMAGE_SLOTS_H

#include "app/document.h"

// Stores the planes of `src` into images[*index] as an element of `type`: a new entry
// takes a copy of every plane; an existing one takes the planes it lacks (with `name` as
// their file name) and keeps the others. The entry's alignment is reset; `angle` is a
// side's field of view or a cap's tilt. *index grows by one. Nothing happens at index 32
// or more. Returns 0, or 1 when a plane does not fit the entry's picture (a depth plane of
// another size than the colour plane): nothing is stored then.
int StoreImageSlot(EditorContext *ctx, const SvrImage *src, const char *name, int type, float angle,
                   ImageEntry *images, int32_t *index);

// Imports one picture file as `plane` of an element of `type`, choosing the entry by the
// import rules (completing an entry that lacks the plane, displacing a panorama's or the
// sides' plane, inserting a new entry). Warnings name what went wrong ("I cannot read that
// image!", "Cannot load new image: no room", "Memory allocation failure") and what an
// import displaces ("Replacing %s"). Returns 0 when imported, 1 when nothing changed.
int ImportImage(EditorContext *ctx, const char *fileName, int type, int plane, ImageEntry *images,
                int32_t *count, const CameraProperties *camera);

#endif

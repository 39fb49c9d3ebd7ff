// The slot store and single-picture import. An entry's planes are always its own copies,
// so that the kernel panorama, the scratch records of a read and the table never share a
// buffer.
#include "files/image_slots.h"

#include "app/message_box.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// At least one byte is requested, because malloc(0) may return null and null here has to mean a
// failed allocation.
uint8_t *copy_block(const uint8_t *src, size_t bytes) {
    uint8_t *b = (uint8_t *)malloc(bytes ? bytes : 1);
    if (b && bytes) memcpy(b, src, bytes);
    return b;
}

char **name_slot(ImageEntry *e, int plane) {
    return plane == PLANE_COLOR   ? &e->fileNameColor
           : plane == PLANE_DEPTH ? &e->fileNameDepth
                                  : &e->fileNameLink;
}

// A null name is stored as an empty string, so the slot still counts as taken where ImportImage
// looks for a missing plane.
void set_name(ImageEntry *e, int plane, const char *name) {
    char **slot = name_slot(e, plane);
    free(*slot);
    *slot = strdup(name ? name : "");
}

size_t color_bytes(const SvrImage *s) {
    return (size_t)s->stride * (size_t)s->nRows;
}

void copy_color(SvrImage *d, const SvrImage *s) {
    d->rowLength = s->rowLength;
    d->nRows = s->nRows;
    d->bytesPerPixel = s->bytesPerPixel;
    d->stride = s->stride;
    d->colorSize = s->colorSize;
    d->rowLength4 = s->rowLength4;
    d->pColor = copy_block(s->pColor, color_bytes(s));
    // The second colour pointer survives only as an alias of the first, redirected to the new
    // copy; a separate second buffer is not copied.
    d->pColor2 = s->pColor2 == s->pColor ? d->pColor : nullptr;
    d->nColors = s->pColorMap ? s->nColors : 0;
    // The colour map takes six bytes per colour, so 256 colours need 1536 bytes.
    d->pColorMap = s->pColorMap ? copy_block(s->pColorMap, (size_t)s->nColors * 6) : nullptr;
    d->frameDrawn = s->frameDrawn;
    d->paintLevel = s->paintLevel;
    d->chromaKey = s->chromaKey;
    d->redLow = s->redLow, d->redHigh = s->redHigh;
    d->greenLow = s->greenLow, d->greenHigh = s->greenHigh;
    d->blueLow = s->blueLow, d->blueHigh = s->blueHigh;
}

void copy_depth(SvrImage *d, const SvrImage *s) {
    // The colour plane decides the geometry when there is one; a depth plane sets it only when it
    // comes alone. Depth takes one byte per pixel.
    if (!d->pColor) d->rowLength = s->rowLength, d->nRows = s->nRows;
    d->pDepth = copy_block(s->pDepth, (size_t)s->rowLength * (size_t)s->nRows);
    d->depthBase = s->depthBase;
    d->depthScale = s->depthScale;
}

// The link plane has its own dimensions, so it may differ in size from colour and depth.
void copy_link(SvrImage *d, const SvrImage *s) {
    d->linkRowLength = s->linkRowLength;
    d->linkRows = s->linkRows;
    d->pLink = copy_block(s->pLink, (size_t)s->linkRowLength * (size_t)s->linkRows);
}

// Colour and depth share one geometry: a plane of another size would be read past its end.
bool fits(const SvrImage *e, const SvrImage *s) {
    // Sizes matter only when a plane is about to be added beside the other one. A plane the entry
    // already has is not copied, so its size is not compared.
    const bool colourMeetsDepth =
        (s->pColor && !e->pColor && e->pDepth) || (s->pDepth && !e->pDepth && e->pColor);
    return !colourMeetsDepth || (s->rowLength == e->rowLength && s->nRows == e->nRows);
}

void release_plane(SvrImage *img, int plane) {
    if (plane == PLANE_COLOR) {
        // An alias must not be freed twice, so the second pointer is freed only when it differs
        // from the first.
        if (img->pColor2 != img->pColor) free(img->pColor2);
        free(img->pColor);
        free(img->pColorMap);
        img->pColor = img->pColor2 = img->pColorMap = nullptr;
        img->nColors = 0;
    } else if (plane == PLANE_DEPTH) {
        free(img->pDepth);
        img->pDepth = nullptr;
    } else {
        free(img->pLink);
        img->pLink = nullptr;
        // The link dimensions go with their plane; the shared colour and depth geometry is left
        // alone because the other plane may still use it.
        img->linkRows = img->linkRowLength = 0;
    }
}

// The entry gives up a plane that an import replaces; the name is reported.
bool give_up_plane(ImageEntry *e, int plane) {
    // The warning comes before the free because it prints the name. False tells the caller that
    // there was nothing to displace.
    char **name = name_slot(e, plane);
    if (!*name) return false;
    EditorWarningBox("Replacing %s", *name);
    free(*name);
    *name = nullptr;
    if (e->pImage) release_plane(e->pImage, plane);
    return true;
}

bool names_nothing(const ImageEntry *e) {
    return !e->fileNameColor && !e->fileNameDepth && !e->fileNameLink;
}

// Opens a hole at index `at` of a table of `count` entries (count below the maximum).
void insert_slot(ImageEntry *images, int32_t count, int32_t at) {
    // The move copies pointers without duplicating their buffers, so the hole is zeroed to leave
    // each buffer with one owner. With count 5 and index 2, three entries shift up.
    memmove(&images[at + 1], &images[at], sizeof(ImageEntry) * (size_t)(count - at));
    memset(&images[at], 0, sizeof(ImageEntry));
}

// A picture of another size than the plane beside it in the entry.
bool conflicts(const ImageEntry *e, const SvrImage *src, int plane) {
    const SvrImage *img = e->pImage;
    if (!img || plane == PLANE_LINK) return false;
    // Only the plane that stays matters, since the plane of the same kind is about to be replaced.
    const bool other = plane == PLANE_COLOR ? img->pDepth != nullptr : img->pColor != nullptr;
    return other && (img->rowLength != src->rowLength || img->nRows != src->nRows);
}

void size_mismatch(const char *fileName) {
    EditorWarningBox("[%s] does not match the size of the element's other picture", fileName);
}

int find_type(const ImageEntry *images, int32_t count, int type) {
    for (int i = 0; i < count; ++i)
        if (images[i].type == type) return i;
    return -1;
}

} // namespace

// Fills only the planes the entry lacks, so a caller that wants a replacement must release the old
// plane first, as give_up_plane does. The size check precedes all copying, which keeps a rejected
// picture from being stored in part.
int StoreImageSlot(EditorContext *, const SvrImage *src, const char *name, int type, float angle,
                   ImageEntry *images, int32_t *index) {
    if (*index < 0 || *index >= EDITOR_MAX_IMAGES) return 0;
    ImageEntry *e = &images[*index];
    if (!e->pImage) e->pImage = (SvrImage *)calloc(1, sizeof(SvrImage));
    if (!e->pWorkImage) e->pWorkImage = (SvrImage *)calloc(1, sizeof(SvrImage));
    if (!e->pImage || !e->pWorkImage) return 1;
    SvrImage *img = e->pImage;
    if (!fits(img, src)) return 1;
    if (src->pColor && !img->pColor) {
        copy_color(img, src);
        set_name(e, PLANE_COLOR, name);
    }
    if (src->pDepth && !img->pDepth) {
        copy_depth(img, src);
        set_name(e, PLANE_DEPTH, name);
    }
    if (src->pLink && !img->pLink) {
        copy_link(img, src);
        set_name(e, PLANE_LINK, name);
    }

    e->type = type;
    e->radius = type == ELEM_SIDE ? SideRadius(EntryWidth(e), angle) : 0.0f;
    const bool cap = type == ELEM_TOP || type == ELEM_BOTTOM;
    // The one angle parameter lands in different fields: 45 for a side gives angle 45 and tilt 0,
    // for a top or bottom tilt 45 and angle 0.
    e->angle = cap ? 0.0f : angle;
    e->tilt = cap ? angle : 0.0f;
    e->exposure = 1.0f;
    e->clipX = e->clipY = e->skew = e->hShift = e->vShift = e->elevationOffset = 0;
    e->cropLeft = e->cropRight = e->cropTop = e->cropBottom = 0;
    // A sprite keeps these three because ImportImage sets them before the store.
    if (type != ELEM_SPRITE) e->rate = e->size = e->distance = 0.0f;
    ++*index;
    return 0;
}

// Reads the file into a scratch image, picks or opens an entry, then has StoreImageSlot copy the
// planes into it. Whether the entry is fresh decides the sprite defaults, the undo after a failed
// store and the growth of the count.
int ImportImage(EditorContext *ctx, const char *fileName, int type, int plane, ImageEntry *images,
                int32_t *count, const CameraProperties *camera) {
    SvrImage *scratch = (SvrImage *)calloc(1, sizeof(SvrImage));
    if (!scratch) {
        EditorWarningBox("Memory allocation failure");
        return 1;
    }
    int32_t frames = 1;
    float rate = 1.0f;
    SvrStatus st = type == ELEM_SPRITE
                       ? _SvrSpriteRead(fileName, 0, scratch, plane, 24, 80, &frames, &rate)
                       : _SvrImageRead(fileName, 0, scratch, plane, 24, 80);
    // The entry holds its own copies, so the scratch image is freed on success as well as on
    // failure.
    auto done = [&](int result) {
        SvrImageFree(scratch);
        free(scratch);
        return result;
    };
    if (st) {
        EditorWarningBox("I cannot read that image!");
        return done(1);
    }
    // The picture's width is the number of stored rows and its height the row length: 1024 rows of
    // 512 give a picture 1024 wide and 512 high.
    const int width = plane == PLANE_LINK ? scratch->linkRows : scratch->nRows;
    const int height = plane == PLANE_LINK ? scratch->linkRowLength : scratch->rowLength;
    const float angle = type == ELEM_SIDE ? ImportFieldOfView(camera, width, height) : 0.0f;

    int32_t n = *count;
    int target = -1;
    bool fresh = n == 0;
    if (n > 0 && (type == ELEM_SIDE || type == ELEM_SPRITE)) {
        // The first entry of the type without this plane is completed. After three sides with
        // colour only, a depth import goes to the first side, while a fourth colour finds no gap
        // and needs a new entry.
        for (int i = 0; i < n && target < 0; ++i)
            if (images[i].type == type && !*name_slot(&images[i], plane)) target = i;
        int pano = type == ELEM_SIDE ? find_type(images, n, ELEM_PANORAMA) : -1;
        if (target < 0 && pano >= 0) {
            // A side displaces the same plane of the panorama, but takes over its entry only when
            // no file name is left there; otherwise the panorama stays and the side gets an entry
            // of its own.
            give_up_plane(&images[pano], plane);
            if (names_nothing(&images[pano])) target = pano;
        }
    } else if (n > 0) {
        target = find_type(images, n, type);
        // Tested before anything is given up, so a picture of the wrong size does not cost the
        // entry its old plane.
        if (target >= 0 && conflicts(&images[target], scratch, plane)) {
            size_mismatch(fileName);
            return done(1);
        }
        if (target >= 0) {
            give_up_plane(&images[target], plane);
        } else if (type == ELEM_PANORAMA) {
            // The sides give up the plane; sides left without any file leave the table.
            bool replaced = false;
            // The call stands left of the || so that it runs for every side; the other way round,
            // the first replacement would stop the rest from giving up their planes.
            for (int i = 0; i < n; ++i)
                if (images[i].type == ELEM_SIDE)
                    replaced = give_up_plane(&images[i], plane) || replaced;
            if (replaced) {
                int kept = 0;
                for (int i = 0; i < n; ++i) {
                    if (images[i].type == ELEM_SIDE && names_nothing(&images[i]))
                        EditorFreeEntry(&images[i]);
                    else
                        images[kept++] = images[i];
                }
                // Compacting copies entries with their pointers, so the leftover tail is zeroed to
                // keep one owner per buffer. If three emptied sides precede a top, the top moves
                // to 0 and entries 1 to 3 are cleared.
                for (int i = kept; i < n; ++i) memset(&images[i], 0, sizeof(ImageEntry));
                n = *count = kept;
            }
        }
    }
    if (target < 0) {
        // Checked before inserting, because insert_slot writes one entry past the current count.
        if (n >= EDITOR_MAX_IMAGES) {
            EditorWarningBox("Cannot load new image: no room");
            return done(1);
        }
        fresh = true;
        target = n;
        // A new sprite goes directly behind the last sprite, or to the front when there is none.
        if (type == ELEM_SPRITE) {
            target = 0;
            for (int i = 0; i < n; ++i)
                if (images[i].type == ELEM_SPRITE) target = i + 1;
        } else if (type == ELEM_TOP || type == ELEM_BOTTOM) {
            target = 0;
            for (int i = 0; i < n; ++i)
                if (images[i].type != ELEM_SIDE && images[i].type != ELEM_PANORAMA) target = i;
        }
        if (target < n) insert_slot(images, n, target);
    }
    // Must run before the store: the colour key settings reach the entry only through the copy of
    // the scratch image's colour plane.
    if (fresh && type == ELEM_SPRITE) {
        ImageEntry *e = &images[target];
        int f = frames;
        // Without a frame count from the file, the picture is taken as a strip of square frames:
        // 960 by 96 gives 10. A picture narrower than high gives 0, raised to 1 below.
        if (f <= 1) f = height > 0 ? width / height : 1;
        e->frameCount = f < 1 ? 1 : f;
        e->xSteps = e->frameCount;
        e->tSteps = e->ySteps = 0;
        e->behavior = 2;
        e->azimuth = e->elevationAngle = 0;
        e->rate = rate;
        e->size = 1.0f;
        e->distance = 0;
        scratch->paintLevel = scratch->chromaKey = 1;
        scratch->redLow = scratch->redHigh = scratch->greenLow = 0;
        scratch->greenHigh = scratch->blueLow = scratch->blueHigh = 0;
    }
    // StoreImageSlot advances the index it is given, so it gets a copy and target stays valid for
    // the undo.
    int32_t index = target;
    if (StoreImageSlot(ctx, scratch, fileName, type, angle, images, &index)) {
        if (fresh) {
            EditorFreeEntry(&images[target]);
            // The table holds n + 1 entries at this point. With n 5 and target 2, entries 3 to 5
            // move back to 2 to 4, and entry 5 is zeroed because a later append does not clear its
            // slot.
            memmove(&images[target], &images[target + 1],
                    sizeof(ImageEntry) * (size_t)(n - target));
            memset(&images[n], 0, sizeof(ImageEntry));
        }
        size_mismatch(fileName);
        return done(1);
    }
    // The count grows only after a successful store, and not when an existing entry was completed.
    if (fresh) *count = n + 1;
    return done(0);
}

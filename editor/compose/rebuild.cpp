/* RebuildPanorama: the document composed into the kernel panorama.
 *
 * Three passes over the element table. The angles pass derives each side's field of view
 * from its clipped width and sums them; the normalisation then decides the panorama's
 * horizontal angle (a full circle from three sides on, 120 degrees per side below that, never
 * more than 150 per side) and widens or narrows every side's clip so that the sides fill it.
 * The elements pass extracts every element into its kernel slot (sides through their working
 * picture onto the cylinder, in table order, each starting where the previous one ended).
 * Finally the link values are composed from the link table. The kernel record keeps its
 * image records between rebuilds; only their planes are replaced. */
#include "compose/rebuild.h"

#include "compose/picture.h"
#include "files/link_values.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kFovPerAtan = 114.59155902616465;  // 2 * 180 / pi
constexpr double kMaxCapAngle = 1.0471975511965976; // 60 degrees
constexpr int32_t kNoHeightLimit = 30000;

struct Angles {
    double sum = 0;        // S: the sides' angles
    double radiusSum = 0;  // Q: angle x radius; for a panorama entry its radius
    double extent = 0;     // F: the panorama's angle
    double halfField = 0;  // phi: half the vertical field of the first side or panorama
    double sideRadius = 0; // Rm: the mean radius given to entries without one
    int sides = 0;
};

double SideFieldOfView(const ImageEntry *e) {
    return kFovPerAtan * atan2((double)(EntryWidth(e) - 2 * e->clipX), 2.0 * e->radius);
}

Angles MeasureAngles(EditorContext *ctx, const SvrPanorama *pano) {
    Angles a;
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        const double clippedHeight = EntryHeight(e) - 2 * e->clipY;
        if (e->type == ELEM_SIDE) {
            e->angle = (float)SideFieldOfView(e);
            a.sum += e->angle;
            a.radiusSum += e->angle * e->radius;
            if (a.sides == 0) a.halfField = atan2(clippedHeight * 0.5, e->radius);
            a.sides++;
        } else if (e->type == ELEM_PANORAMA) {
            a.extent = pano->maxAngle > 0 ? pano->maxAngle : 360.0;
            a.radiusSum = (EntryWidth(e) - 2 * e->clipX) * kDegPerRad / a.extent;
            a.halfField = atan2(clippedHeight * 0.5, a.radiusSum);
        }
    }
    return a;
}

/* Fixes the panorama's angle and fits the sides into it. */
void NormaliseAngles(EditorContext *ctx, SvrPanorama *pano, Angles *a) {
    if (a->sum == 0) {
        if (a->extent >= 359) a->extent = 0;
        pano->maxAngle = (float)a->extent;
        for (int i = 0; i < ctx->nImages; ++i)
            if (ctx->images[i].radius == 0) ctx->images[i].radius = (float)a->radiusSum;
    } else {
        a->extent = pano->maxAngle;
    }
    a->sideRadius = a->sum > 0 ? a->radiusSum / a->sum : a->radiusSum;
    if (!(a->sum > 359 || a->extent == 0)) {
        if (a->sum > 0) pano->maxAngle = (float)a->sum; // a partial panorama
        return;
    }
    if (!(a->extent > 0)) {
        a->extent = a->sides > 2 ? 360.0 : 120.0 * a->sides;
        pano->maxAngle = (float)a->extent;
    }
    if (TruncIndex(a->extent) > 150 * a->sides) {
        a->extent = 150.0 * a->sides;
        pano->maxAngle = (float)a->extent;
    }
    if (!(fabs(a->extent - a->sum) > 0.1)) return;
    const double k = a->extent / a->sum;
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        if (e->radius == 0) e->radius = (float)a->sideRadius;
        if (e->type != ELEM_SIDE) continue;
        const int32_t W = EntryWidth(e);
        const double wanted = k * e->angle;
        // An angle the flat picture cannot reach (180 degrees or more) leaves it unclipped.
        const double span = wanted < 180 ? 2.0 * e->radius * tan(wanted * kPi / 360.0) : -1;
        const int32_t clip = span >= 0 ? FloorIndex((W - TruncIndex(span)) / 2.0) : -1;
        if (clip < 0) {
            e->clipX = 0;
            e->angle = (float)(kFovPerAtan * atan2((double)W, 2.0 * e->radius));
        } else {
            e->clipX = clip;
            e->angle = (float)wanted;
        }
    }
}

void ClearImagePlanes(SvrPanorama *pano, SvrImage *img) {
    ReleaseColorPlane(img);
    ReleaseLinkPlane(img);
    ReleaseDepthPlane(img);
    ReleaseColorMap(pano, img);
}

int EnsureImage(SvrImage **slot) {
    if (!*slot) *slot = (SvrImage *)calloc(1, sizeof(SvrImage));
    return *slot ? 0 : 1;
}

/* The kernel record ready for the elements pass: image records present, the panoramic planes
 * released (the first side recreates them at its size), caps without a table entry empty. */
int PrepareSlots(EditorContext *ctx, SvrPanorama *pano) {
    if (!pano->pPanImage) pano->nSprites = 0;
    if (EnsureImage(&pano->pPanImage) || EnsureImage(&pano->pTopImage) ||
        EnsureImage(&pano->pBottomImage))
        return 1;
    int hasTop = 0, hasBottom = 0;
    for (int i = 0; i < ctx->nImages; ++i) {
        hasTop |= ctx->images[i].type == ELEM_TOP;
        hasBottom |= ctx->images[i].type == ELEM_BOTTOM;
    }
    if (!hasTop) ClearImagePlanes(pano, pano->pTopImage);
    if (!hasBottom) ClearImagePlanes(pano, pano->pBottomImage);
    SvrImage *pan = pano->pPanImage;
    uint8_t *map = pano->pColorMap;
    pano->pColorMap = nullptr;
    pano->nColors = 0;
    if (map && map != pan->pColorMap) {
        SvrImage holder = {};
        holder.pColorMap = map;
        ReleaseColorMap(pano, &holder);
    }
    ClearImagePlanes(pano, pan);
    // The height limit and the stereo shift plane describe the old panoramic planes.
    pano->validHeight = kNoHeightLimit;
    free(pano->pShiftPlane);
    pano->pShiftPlane = nullptr;
    pano->shiftAmount = 0;
    return 0;
}

/* A cap fills the disc that the sides leave open above (or below) them: its clip y keeps the
 * rows that reach the sides' half field, or, for a tilted cap, the rows of its levelled
 * picture. */
void PlaceCap(EditorContext *ctx, ImageEntry *e, const Angles &a, SvrImage *slot) {
    const double r = e->radius > 0 ? e->radius : a.sideRadius;
    const double D = 0.5 + 2 * r * tan(kPi / 2 - a.halfField);
    const int32_t disc = TruncIndex(D);
    const int32_t H = EntryHeight(e), W = EntryWidth(e);
    int32_t clip;
    if (e->elevationOffset != 0) {
        const double beta = atan2(H * 0.5, r), theta = atan2((double)e->elevationOffset, r);
        double m = beta + fabs(theta);
        if (m > kMaxCapAngle) m = kMaxCapAngle;
        clip = FloorIndex((TruncIndex(floor(2 * r * tan(m) + 0.5)) - (double)disc) / 2.0);
    } else {
        clip = FloorIndex((H - (double)disc) / 2.0);
    }
    e->clipY = clip < 0 ? 0 : clip;
    e->angle = (float)(kFovPerAtan * atan2((double)(W - 2 * e->clipX), 2.0 * e->radius));
    ExtractElement(ctx, e, slot, PLANE_COLOR);
}

int PlaceSprite(EditorContext *ctx, SvrPanorama *pano, ImageEntry *e, int index) {
    if (index >= SVR_MAX_SPRITES) return 0;
    SvrSprite *&s = pano->pSprites[index];
    if (!s) s = (SvrSprite *)calloc(1, sizeof(SvrSprite));
    if (!s || EnsureImage(&s->pFrames)) return 0;
    CopySpriteSettings(s, e);
    s->timeBase = 0;
    ExtractElement(ctx, e, s->pFrames, PLANE_COLOR);
    char *name = e->fileNameColor ? strdup(e->fileNameColor) : nullptr;
    free(s->pName);
    s->pName = name;
    return 1;
}

/* A ready-made panoramic image goes straight into the panoramic slot; an 8-bit one brings
 * its colour map to the panorama. */
void PlacePanorama(EditorContext *ctx, SvrPanorama *pano, ImageEntry *e) {
    SvrImage *pan = pano->pPanImage;
    ExtractElement(ctx, e, pan, PLANE_COLOR);
    ExtractElement(ctx, e, pan, PLANE_LINK);
    if (!pan->pColor) return;
    pano->bytesPerPixel = pan->bytesPerPixel;
    if (pan->pColorMap && !pano->pColorMap) {
        pano->pColorMap = pan->pColorMap;
        pano->nColors = pan->nColors;
    }
}

void PlaceElements(EditorContext *ctx, SvrPanorama *pano, const Angles &a) {
    double azimuth = 0;
    int sprites = 0;
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        switch (e->type) {
        case ELEM_SIDE:
            ExtractElement(ctx, e, e->pWorkImage, PLANE_COLOR);
            ExtractElement(ctx, e, e->pWorkImage, PLANE_LINK);
            if (azimuth == 0) pano->sideAngle = e->angle;
            WarpSideToCylinder(ctx, e->pWorkImage, pano, (float)azimuth, e->angle, PLANE_LINK);
            WarpSideToCylinder(ctx, e->pWorkImage, pano, (float)azimuth, e->angle, PLANE_COLOR);
            azimuth += e->angle;
            break;
        case ELEM_TOP:
            PlaceCap(ctx, e, a, pano->pTopImage);
            pano->topAngle = e->tilt;
            break;
        case ELEM_BOTTOM:
            PlaceCap(ctx, e, a, pano->pBottomImage);
            pano->bottomAngle = e->tilt;
            break;
        case ELEM_SPRITE:
            sprites += PlaceSprite(ctx, pano, e, sprites);
            break;
        case ELEM_PANORAMA:
            PlacePanorama(ctx, pano, e);
            break;
        default:
            break;
        }
    }
    pano->nSprites = sprites;
}

bool SameText(const char *a, const char *b) {
    return strcmp(a ? a : "", b ? b : "") == 0;
}

/* Whether two records describe the same action. */
bool SameLink(const LinkRecord &a, const LinkRecord &b) {
    return a.hasPanorama == b.hasPanorama && a.hasUrl == b.hasUrl && a.hasAudio == b.hasAudio &&
           a.hasMusic == b.hasMusic && a.autoLoad == b.autoLoad && a.hasSprite == b.hasSprite &&
           a.hasCommand == b.hasCommand && SameText(a.panoramaFile, b.panoramaFile) &&
           SameText(a.url, b.url) && SameText(a.audioFile, b.audioFile) &&
           SameText(a.musicFile, b.musicFile) && SameText(a.spriteId, b.spriteId) &&
           SameText(a.command, b.command) && a.spriteAzimuth == b.spriteAzimuth &&
           a.spriteElevation == b.spriteElevation && a.spriteSize == b.spriteSize &&
           a.spriteRate == b.spriteRate && a.spriteDistance == b.spriteDistance &&
           a.relAzimuth == b.relAzimuth && a.relElevation == b.relElevation &&
           a.relSize == b.relSize && a.relRate == b.relRate && a.relDistance == b.relDistance &&
           a.control == b.control;
}

/* The composed grammar has no "Time=" and writes every absolute sprite setting, so composing
 * a value the user has not changed would rewrite what the author wrote (an unwritten setting
 * would become 0). Such a value keeps its text; only changed records are composed. */
bool KeepsItsText(const LinkRecord &link, const char *text) {
    if (!text || !text[0]) return false;
    LinkRecord decoded = {};
    DecodeLinkText(&decoded, text);
    const bool same = SameLink(decoded, link);
    ResetLinkRecord(&decoded);
    return same;
}

void ComposeLinkValues(EditorContext *ctx, SvrPanorama *pano) {
    for (int id = 1; id < 256; ++id) {
        char *previous = pano->linkValues[id];
        pano->linkValues[id] = nullptr;
        LinkRecord *link = &ctx->links[id];
        if (link->valueText) { // an id without a buffer was never defined
            const char *text = nullptr;
            if (KeepsItsText(*link, previous)) {
                snprintf(link->valueText, EDITOR_LINK_TEXT, "%s", previous);
                text = link->valueText;
            } else {
                text = ComposeLinkValue(ctx, id);
            }
            if (text) {
                pano->lastLinkId = (uint8_t)id;
                if (text[0]) pano->linkValues[id] = strdup(text);
            }
        }
        free(previous);
    }
}

void Invalidate(PlatWindow *window) {
    if (window) plat_window_invalidate(window, nullptr);
}

/* Whether the entries' parameters are those of the last recorded step. */
bool SameAsLastStep(const EditorContext *ctx) {
    const UndoStack &u = ctx->undoStack;
    if (u.depth < 1 || u.states[0].nImages != ctx->nImages) return false;
    const size_t from = offsetof(ImageEntry, type);
    const size_t to = offsetof(ImageEntry, changeFlags); // a mark that undo leaves alone
    for (int i = 0; i < ctx->nImages; ++i) {
        const uint8_t *a = (const uint8_t *)&ctx->images[i], *b = (const uint8_t *)&u.images[0][i];
        if (memcmp(a + from, b + from, to - from) != 0) return false;
    }
    return true;
}

/* Records the model as the rebuild leaves it (its derived angles, clips and radii included),
 * unless that is the last step already: a repaint that changed no parameter (after painting
 * pixels, say) then adds no step that Undo would appear to do nothing with. */
void RecordStep(EditorContext *ctx) {
    if (!SameAsLastStep(ctx)) EditorPushUndo(ctx);
}

} // namespace

SvrStatus RebuildPanorama(EditorContext *ctx) {
    SvrPanorama *pano = nullptr;
    const SvrStatus st = _SvrHandleToPanorama(ctx->hPanorama, &pano);
    if (st || !pano || ctx->nImages < 1) {
        RecordStep(ctx);
        return st & 255;
    }
    if (ctx->nImages > EDITOR_MAX_IMAGES) ctx->nImages = EDITOR_MAX_IMAGES;

    Angles a = MeasureAngles(ctx, pano);
    NormaliseAngles(ctx, pano, &a);
    // The kernel knows a full circle only as 0: at 360 it would hold the view off the seam.
    if (pano->maxAngle >= 359) pano->maxAngle = 0;
    const bool prepared = PrepareSlots(ctx, pano) == 0;
    if (prepared) PlaceElements(ctx, pano, a);
    RecordStep(ctx);
    if (!prepared) return SVR_ERR_MEMORY;
    ComposeLinkValues(ctx, pano);
    Invalidate(ctx->hImageEdit);
    Invalidate(ctx->hThumbnails);
    return SVR_OK;
}

void CopySpriteSettings(SvrSprite *s, const ImageEntry *e) {
    s->nFrames = e->frameCount;
    s->tSteps = e->tSteps;
    s->xSteps = e->xSteps;
    s->ySteps = e->ySteps;
    s->behavior = e->behavior;
    s->rate = e->rate;
    s->azim = e->azimuth;
    s->negElev = -e->elevationAngle; // the kernel stores elevations positive downwards
    s->size = e->size;
    s->dist = e->distance;
}

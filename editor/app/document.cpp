/* The editor's document model: the context, the element and link tables, undo and redo,
 * and the quantities derived from an entry's parameters. */
#include "app/document.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Holds the one shared editor context and manages what it owns: image entries, link records, and
// the undo and redo stacks. Changes are recorded as snapshots of parameters, while file names and
// pictures stay with the live entries and are never copied into the history. Undo and redo move
// such snapshots between the two stacks and the live table, then ask for a rebuild. The remaining
// functions convert between image sizes, radius, angles and camera settings without touching the
// context.
EditorContext *g_context;

constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

void FreeString(char **s) {
    free(*s);
    *s = nullptr;
}

// Two steps are needed: SvrImageFree for the image's contents, then free for the structure, which
// EditorInitEntry allocated separately. The pointer is nulled so that a repeated call does
// nothing.
void FreeImage(SvrImage **img) {
    if (*img) {
        SvrImageFree(*img);
        free(*img);
        *img = nullptr;
    }
}

UndoState CaptureState(const EditorContext *ctx) {
    UndoState s = {};
    s.nImages = ctx->nImages;
    s.curImage = ctx->curImage;
    s.curTop = ctx->curTop;
    s.curBottom = ctx->curBottom;
    s.curPanorama = ctx->curPanorama;
    s.curSide = ctx->curSide;
    s.curSprite = ctx->curSprite;
    s.curLinkId = ctx->curLinkId;
    s.resolutionChange = ctx->resolutionChange;
    s.hasTop = ctx->hasTop;
    s.hasBottom = ctx->hasBottom;
    s.hasPanorama = ctx->hasPanorama;
    s.hasSides = ctx->hasSides;
    return s;
}

/* Shifts the stack one slot up and stores the present state in slot 0. */
void PushState(const EditorContext *ctx, UndoStack *stack) {
    memmove(&stack->states[1], &stack->states[0], sizeof(UndoState) * (EDITOR_UNDO_SLOTS - 1));
    memmove(&stack->images[1], &stack->images[0],
            sizeof(stack->images[0]) * (EDITOR_UNDO_SLOTS - 1));
    stack->states[0] = CaptureState(ctx);
    memset(stack->images[0], 0, sizeof(stack->images[0]));
    for (int i = 0; i < ctx->nImages; i++) {
        ImageEntry e = ctx->images[i];
        // The snapshot must not own anything. With these pointers cleared, a slot can be
        // overwritten or shifted out by memmove without leaking or freeing a live name or picture.
        e.fileNameColor = e.fileNameDepth = e.fileNameLink = nullptr;
        e.pImage = e.pWorkImage = nullptr;
        stack->images[0][i] = e;
    }
    if (stack->depth < EDITOR_UNDO_MAX) stack->depth++;
}

/* Shifts the stack one slot down: slot 0 is dropped. */
void PopState(UndoStack *stack) {
    memmove(&stack->states[0], &stack->states[1], sizeof(UndoState) * (EDITOR_UNDO_SLOTS - 1));
    memmove(&stack->images[0], &stack->images[1],
            sizeof(stack->images[0]) * (EDITOR_UNDO_SLOTS - 1));
    memset(&stack->states[EDITOR_UNDO_SLOTS - 1], 0, sizeof(UndoState));
    memset(stack->images[EDITOR_UNDO_SLOTS - 1], 0, sizeof(stack->images[0]));
    stack->depth--;
}

/* Parameters only: the live entry keeps its names and pictures. */
void RestoreState(EditorContext *ctx, const UndoState *s, const ImageEntry *saved) {
    // Bounds the loop to the image table. Entries past the restored count are left alone with
    // their names and pictures, so a later redo that raises nImages finds them again.
    int count =
        s->nImages < 0 ? 0 : (s->nImages > EDITOR_MAX_IMAGES ? EDITOR_MAX_IMAGES : s->nImages);
    for (int i = 0; i < count; i++) {
        ImageEntry *live = &ctx->images[i];
        ImageEntry e = saved[i];
        e.fileNameColor = live->fileNameColor;
        e.fileNameDepth = live->fileNameDepth;
        e.fileNameLink = live->fileNameLink;
        e.pImage = live->pImage;
        e.pWorkImage = live->pWorkImage;
        e.changeFlags |= live->changeFlags; // the planes stay as painted, so must their marks
        *live = e;
    }
    ctx->nImages = count;
    ctx->curImage = s->curImage;
    ctx->curTop = s->curTop;
    ctx->curBottom = s->curBottom;
    ctx->curPanorama = s->curPanorama;
    ctx->curSide = s->curSide;
    ctx->curSprite = s->curSprite;
    ctx->curLinkId = s->curLinkId;
    ctx->resolutionChange = s->resolutionChange;
    ctx->hasTop = s->hasTop;
    ctx->hasBottom = s->hasBottom;
    ctx->hasPanorama = s->hasPanorama;
    ctx->hasSides = s->hasSides;
    ctx->needsRebuild = 1;
}

} // namespace

/* ---- The context ----------------------------------------------------------------------- */

void EditorDefaultCamera(CameraProperties *camera) {
    camera->body = 1;
    camera->body2 = 0;
    camera->orientation = 0;
    camera->filmWidth = 36.0f;
    camera->filmHeight = 24.0f;
    camera->focalLength = 45.0f;
    // Half of the 36 mm film width over the focal length: atan(18 / 45) is 21.8 degrees, so the
    // view is about 43.6.
    camera->fov = (float)(2.0 * atan2(18.0, 45.0) * kDegPerRad);
    camera->barrel = 0.0f;
}

EditorContext *EditorCreateContext(void) {
    EditorContext *ctx = (EditorContext *)calloc(1, sizeof(EditorContext));
    if (!ctx) return nullptr;
    ctx->stepAngle = 1.0f;
    ctx->stepScale = 1.0f;
    ctx->zoomStep = 0.05f;
    ctx->needsRebuild = 1;
    ctx->pickX = 16;
    ctx->pickY = 16;
    ctx->propClipHeightAll = 1;
    ctx->propRadiusAll = 1;
    ctx->propElevationAll = 1;
    ctx->propSkewAll = 1;
    EditorDefaultCamera(&ctx->camera);
    return ctx;
}

void EditorDestroyContext(EditorContext *ctx) {
    if (!ctx) return;
    EditorClearLinks(ctx);
    EditorClearImages(ctx);
    if (ctx->pPanWin) free(ctx->pPanWin->palette);
    free(ctx->pPanWin);
    free(ctx);
}

// Creates the context on first use. After a failed allocation it returns null, and the next call
// tries again.
EditorContext *EditorGetContext(void) {
    if (!g_context) g_context = EditorCreateContext();
    return g_context;
}

void EditorResetContext(void) {
    EditorDestroyContext(g_context);
    g_context = nullptr;
}

void EditorClearLinks(EditorContext *ctx) {
    for (LinkRecord &link : ctx->links) {
        FreeString(&link.panoramaFile);
        FreeString(&link.url);
        FreeString(&link.audioFile);
        FreeString(&link.musicFile);
        FreeString(&link.spriteId);
        FreeString(&link.command);
        FreeString(&link.valueText);
        memset(&link, 0, sizeof(link));
    }
    ctx->curLinkId = 0;
}

// Returns 0 on success and 1 when memory runs out, leaving the entry zeroed. The entry is cleared
// without being freed, so one that still owns names or pictures must go through EditorFreeEntry
// first.
int EditorInitEntry(ImageEntry *entry) {
    memset(entry, 0, sizeof(*entry));
    entry->pImage = (SvrImage *)calloc(1, sizeof(SvrImage));
    entry->pWorkImage = (SvrImage *)calloc(1, sizeof(SvrImage));
    if (!entry->pImage || !entry->pWorkImage) {
        EditorFreeEntry(entry);
        return 1;
    }
    entry->exposure = 1.0f;
    return 0;
}

void EditorFreeEntry(ImageEntry *entry) {
    FreeString(&entry->fileNameColor);
    FreeString(&entry->fileNameDepth);
    FreeString(&entry->fileNameLink);
    FreeImage(&entry->pImage);
    FreeImage(&entry->pWorkImage);
    memset(entry, 0, sizeof(*entry));
}

void EditorClearImages(EditorContext *ctx) {
    /* Every slot: an undo can hide entries past nImages that still own their pictures. */
    for (ImageEntry &entry : ctx->images) EditorFreeEntry(&entry);
    ctx->nImages = 0;
    ctx->curImage = 0;
}

/* ---- Undo and redo ------------------------------------------------------------------------ */

void EditorPushUndo(EditorContext *ctx) {
    if (ctx->undoStack.depth < 0) return;
    PushState(ctx, &ctx->undoStack);
}

// EditorUndo restores slot 1, so two recorded states are needed; a single one leaves nothing to go
// back to.
int EditorCanUndo(const EditorContext *ctx) {
    return ctx->undoStack.depth >= 2;
}

int EditorCanRedo(const EditorContext *ctx) {
    return ctx->redoStack.depth >= 1;
}

int EditorUndo(EditorContext *ctx) {
    if (!EditorCanUndo(ctx)) return 1;
    // Must come before RestoreState, which overwrites the live parameters. With A and then B
    // recorded, undo saves B for redo, restores A from slot 1 and drops B, leaving A in slot 0.
    PushState(ctx, &ctx->redoStack);
    RestoreState(ctx, &ctx->undoStack.states[1], ctx->undoStack.images[1]);
    PopState(&ctx->undoStack);
    return 0;
}

int EditorRedo(EditorContext *ctx) {
    if (!EditorCanRedo(ctx)) return 1;
    PushState(ctx, &ctx->undoStack);
    RestoreState(ctx, &ctx->redoStack.states[0], ctx->redoStack.images[0]);
    PopState(&ctx->redoStack);
    return 0;
}

// A depth of -1 makes EditorPushUndo return at once and EditorCanUndo answer no. The caller must
// hand the returned value to EditorRestoreUndo. Pairs may nest: an inner call saves and restores
// -1, so recording resumes only with the outermost one.
int32_t EditorSuppressUndo(EditorContext *ctx) {
    int32_t saved = ctx->undoStack.depth;
    ctx->undoStack.depth = -1;
    return saved;
}

void EditorRestoreUndo(EditorContext *ctx, int32_t savedDepth) {
    ctx->undoStack.depth = savedDepth;
}

/* ---- Derived quantities -------------------------------------------------------------------- */

float SideRadius(int32_t imageWidth, float fovDegrees) {
    // Distance at which a flat image fills the angle; dividing by 360 halves it and converts to
    // radians together. 640 pixels at 90 degrees give 320 / tan(45°) = 320. The angle must lie
    // between 0 and 180, both excluded.
    return (float)(imageWidth * 0.5 / tan(fovDegrees * M_PI / 360.0));
}

float ClippedFieldOfView(int32_t clippedWidth, float radius) {
    // Inverse of SideRadius, the factor being twice the degrees per radian: width 640 at radius
    // 320 gives 90 degrees, and clipping to 320 gives about 53.1.
    return (float)(114.59155902616465 * atan2(clippedWidth * 0.5, radius));
}

float ElevationDegrees(int32_t elevationOffset, float radius) {
    return (float)(atan2((double)elevationOffset, radius) * kDegPerRad);
}

float ImportFieldOfView(const CameraProperties *camera, int32_t width, int32_t height) {
    // The film's long side counts for a landscape picture, the short side otherwise. With the
    // default camera that is about 43.6 degrees against 29.9.
    double film = height < width ? camera->filmWidth : camera->filmHeight;
    return (float)(2.0 * atan(film / 2.0 / camera->focalLength) * kDegPerRad);
}

void CameraFromSide(CameraProperties *camera, float fovDegrees, int32_t width, int32_t height) {
    camera->fov = fovDegrees;
    camera->orientation = height > width ? 1 : 0;
    double half = tan(fovDegrees * kRadPerDeg / 2.0);
    double focal = (camera->orientation ? 12.0 : 18.0) / half;
    double nearest = floor(focal + 0.5);
    // Removes rounding noise from a stored angle: 43.6 degrees in landscape gives about 45.003 mm,
    // which becomes 45. Lengths 0.1 or more from a whole number are kept.
    if (fabs(focal - nearest) < 0.1) focal = nearest;
    camera->focalLength = (float)focal;
    camera->barrel = 0.0f;
}

// The buffer stores the picture by columns, so the number of rows is its width and the row length
// its height. Without an image the result is 0.
int32_t EntryWidth(const ImageEntry *entry) {
    return entry->pImage ? entry->pImage->nRows : 0;
}

int32_t EntryHeight(const ImageEntry *entry) {
    return entry->pImage ? entry->pImage->rowLength : 0;
}

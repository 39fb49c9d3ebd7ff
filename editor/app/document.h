#ifndef TSVEDIT_APP_DOCUMENT_H
#define TSVEDIT_APP_DOCUMENT_H
/* The editor's document model: one EditorContext per process holds the document being
 * authored (the element table, the link table, the camera, the file paths), the undo and
 * redo histories, the kernel objects that display the document, the view options and the
 * handles of the editor's windows and dialogs.
 *
 * The document is not the kernel panorama: the kernel panorama is rebuilt from the model
 * whenever `needsRebuild` is set, and is only the display. Two pieces of document state
 * live in the kernel record all the same: the link-value strings and the maximum azimuth.
 *
 * Every editor routine takes the EditorContext first. Window and dialog procedures, which
 * the platform calls without it, reach it through EditorGetContext(). */

#include <stdint.h>

#include "tsv32.h"
#include "tsvplat.h"

#include "app/app_state.h"
#include "compose/balance_state.h"
#include "compose/stitch_state.h"
#include "dialogs/dialog_state.h"
#include "windows/depth_map_state.h"
#include "windows/image_edit_state.h"
#include "windows/thumbnails_state.h"

#define EDITOR_MAX_IMAGES   32
#define EDITOR_MAX_LINKS    256
#define EDITOR_UNDO_SLOTS   25
#define EDITOR_UNDO_MAX     24 /* the depth counter's ceiling */
#define EDITOR_PATH_SIZE    256
#define EDITOR_LINK_TEXT    256
#define EDITOR_PALETTE_SIZE 1536

enum ElementType {
    ELEM_SIDE = 0,
    ELEM_TOP = 1,
    ELEM_BOTTOM = 2,
    ELEM_SPRITE = 3,
    ELEM_PANORAMA = 4,
};

enum ImagePlane {
    PLANE_COLOR = 0,
    PLANE_DEPTH = 1,
    PLANE_LINK = 2,
};

/* changeFlags bits: the writers ask for a new file name for a changed plane. */
enum {
    CHANGE_OTHER = 1,
    CHANGE_PIXELS = 2, /* colour or depth painted */
    CHANGE_LINK = 4,   /* link map changed */
};

/* One element image. The first five fields are owned resources; everything after them is
 * a parameter, and parameters are exactly what undo and redo restore. */
struct ImageEntry {
    char *fileNameColor;
    char *fileNameDepth;
    char *fileNameLink;
    SvrImage *pImage;     /* colour, depth and link planes */
    SvrImage *pWorkImage; /* the working picture of a side: extract or levelled picture */

    int32_t type; /* ElementType */
    float radius; /* sides: half the width over tan(fov / 2); 0 for other types */
    float angle;  /* sides: horizontal field of view in degrees */
    float azimuth;
    float elevationAngle;
    float tilt; /* top and bottom */
    float exposure;
    int32_t clipX; /* from each of the left and right edges */
    int32_t clipY; /* from each of the top and bottom edges */
    int32_t skew;
    int32_t hShift;
    int32_t vShift;
    int32_t elevationOffset;
    int32_t cropLeft, cropRight, cropTop, cropBottom;
    int32_t frameCount;
    int32_t tSteps;
    int32_t xSteps;
    int32_t ySteps;
    int32_t behavior;
    float rate;
    float size;
    float distance;
    float barrel;
    int32_t changeFlags;
};

/* The decoded form of one link value. */
struct LinkRecord {
    int32_t hasPanorama;
    int32_t hasUrl;
    int32_t hasAudio;
    int32_t hasMusic;
    int32_t autoLoad;
    int32_t hasSprite;
    int32_t hasCommand;
    char *panoramaFile;
    char *url;
    char *audioFile;
    char *musicFile;
    char *spriteId;
    char *command;
    char *valueText; /* EDITOR_LINK_TEXT bytes: the composed link value */
    float spriteAzimuth, spriteElevation, spriteSize, spriteRate, spriteDistance;
    /* 1: the value is a change (the "d" form); 0: absolute */
    int32_t relAzimuth, relElevation, relSize, relRate, relDistance;
    int32_t control;
};

struct UndoState {
    int32_t nImages;
    int32_t curImage;
    int32_t curTop, curBottom, curPanorama, curSide, curSprite;
    int32_t openReset; /* reset to 0 when a control file is opened */
    int32_t curLinkId;
    int32_t resolutionChange;
    int32_t hasTop, hasBottom, hasPanorama, hasSides;
};

struct CameraProperties {
    int32_t body;
    int32_t body2;
    int32_t orientation; /* 1 portrait, 0 landscape */
    float filmWidth;     /* mm */
    float filmHeight;    /* mm */
    float focalLength;   /* mm */
    float fov;           /* degrees */
    float barrel;        /* per cent */
};

struct PanoramaWindowInfo {
    int32_t width, height; /* client area of the main view */
    int32_t colorCount;
    uint8_t *palette;  /* EDITOR_PALETTE_SIZE bytes, filled by SvrGetPalette */
    int32_t noPalette; /* suppresses the palette when the image goes to SvrWinOpen */
};

struct UndoStack {
    UndoState states[EDITOR_UNDO_SLOTS];
    ImageEntry images[EDITOR_UNDO_SLOTS][EDITOR_MAX_IMAGES];
    int32_t depth; /* 0..24; negative while a restore rebuilds */
};

/* The frame timer of the animation: when the last frame was drawn, in milliseconds. */
struct FrameTimer {
    uint32_t lastTick;
    uint32_t startTick;
};

struct MouseDrag {
    int32_t buttons; /* the buttons held since the press */
    int32_t startX, startY;
    int32_t lastX, lastY;
    int32_t moved;
};

struct EditorContext {
    /* Display and kernel objects */
    PanoramaWindowInfo *pPanWin;
    float stepAngle;
    float stepScale;
    float zoomStep;
    uint8_t *palette;
    int32_t paletteCount;
    int32_t autoLevel;
    int32_t hasSprites;
    int32_t spritesAnimating;
    int32_t spritesActive;
    int32_t spritesInactiveRender; /* set exactly while sprites are inactive */
    int32_t docLoaded;
    int32_t showHotLinks;
    int32_t panoramaMode;
    char controlPath[EDITOR_PATH_SIZE];
    int32_t ctrlDown, shiftDown;
    int32_t pickX, pickY;
    MouseDrag drag;
    SvrImage *pProjImage;
    SvrPanorama *hPanorama;
    SvrWindow *pDspyInfo;
    int32_t stereoOn;
    SvrImage *pStereoImage;
    SvrWindow *pDspyEdit;
    SvrView *hView;
    SvrObject *hObject;
    double lastFrameTime;
    double stepFrameTime;
    int32_t renderFlags;
    float stereoOffset;
    FrameTimer frameTimer;
    PlatWindow *hMainWindow;

    /* Undo and redo */
    UndoStack undoStack;
    UndoStack redoStack;

    /* The document */
    ImageEntry images[EDITOR_MAX_IMAGES];
    int32_t nImages;
    int32_t curImage;
    int32_t propClipWidthNext, propClipHeightAll, propHShiftNext, propVShiftAll;
    int32_t propCropLeftAll, propCropRightAll, propCropTopAll, propCropBottomAll;
    int32_t propRadiusAll, propElevationAll, propSkewAll;
    int32_t curTop, curBottom, curPanorama, curSide, curSprite;
    LinkRecord links[EDITOR_MAX_LINKS];
    int32_t curLinkId;
    int32_t resolutionChange; /* viewing resolution in per cent minus 100 */
    int32_t hasTop, hasBottom, hasPanorama, hasSides;
    int32_t needsRebuild;
    int32_t blend;
    int32_t imageEditOpen;
    int32_t thumbnailsOpen;
    SvrWindow *pEditWin;
    SvrImage *pEditImage;
    SvrWindow *pThumbWin;
    int32_t editWidth, editHeight;
    int32_t thumbWidth, thumbHeight;
    CameraProperties camera;

    /* Modeless dialogs, zero while closed */
    PlatWindow *hDlgSides, *hDlgSprite, *hDlgTop, *hDlgBottom, *hDlgPanorama, *hDlgCamera;
    PlatWindow *hDlgMaxAzimuth, *hDlgResolution, *hDlgHotSpots, *hDlgStitch, *hDlgBalance;
    PlatWindow *hDlgDepthMaps, *hDlgWizard;
    /* Editor windows */
    PlatWindow *hImageEdit, *hThumbnails, *hMain, *hDepthMap;

    /* Cursors */
    PlatCursor *cursorStart, *cursorWait, *cursorArrow;
    PlatCursor *cursorSizeWE, *cursorSizeNS, *cursorSizeNESW, *cursorSizeNWSE;
    PlatCursor *cursorHand, *cursorPoint; /* resources 119 and 120 */
    PlatCursor *cursorCross;

    /* State owned by the other subsystems */
    ImageEditState imageEdit;
    ThumbnailsState thumbnails;
    DialogState dialogs;
    StitchState stitch;
    BalanceState balance;
    DepthMapState depthMap;

    int32_t nLinks;
    int32_t curLinkOrdinal;
    uint8_t linkOrder[EDITOR_MAX_LINKS]; /* link ids in the order they were defined */

    /* Start-up, main window, viewer, recent files */
    AppState app;
};

/* ---- The context ----------------------------------------------------------------------- */

/* A new context, zero-filled, with the defaults applied; null when out of memory. */
EditorContext *EditorCreateContext(void);
/* Releases the document and the context's own blocks (not the kernel objects or windows). */
void EditorDestroyContext(EditorContext *ctx);
/* The process's one context, created on first use; null only when out of memory. */
EditorContext *EditorGetContext(void);
/* Releases the process's context; the next EditorGetContext makes a fresh one (tests). */
void EditorResetContext(void);

/* Releases every link's owned strings and zeroes the table; the current link id becomes 0. */
void EditorClearLinks(EditorContext *ctx);
/* Releases every used entry's names and image records; nImages and curImage become 0. */
void EditorClearImages(EditorContext *ctx);
/* A cleared entry with its two image records created (empty); 1 when out of memory. */
int EditorInitEntry(ImageEntry *entry);
/* Releases an entry's names and image records and zeroes it. */
void EditorFreeEntry(ImageEntry *entry);
/* The camera defaults: a 36 x 24 mm body with a 45 mm lens, landscape. */
void EditorDefaultCamera(CameraProperties *camera);

/* ---- Undo and redo ------------------------------------------------------------------------ */

/* Records the present state on the undo history (suppressed while the depth is negative). */
void EditorPushUndo(EditorContext *ctx);
int EditorCanUndo(const EditorContext *ctx);
int EditorCanRedo(const EditorContext *ctx);
/* Restore the model from the history and set needsRebuild; the caller redisplays and
 * rebuilds (with EditorRebuildSuppressed around the rebuild, so nothing is recorded).
 * 0 when done, 1 when there was nothing to restore. */
int EditorUndo(EditorContext *ctx);
int EditorRedo(EditorContext *ctx);
/* Suppresses the push for a rebuild that restores; returns the depth to give back. */
int32_t EditorSuppressUndo(EditorContext *ctx);
void EditorRestoreUndo(EditorContext *ctx, int32_t savedDepth);

/* ---- Derived quantities -------------------------------------------------------------------- */

/* Radius of a side: image width * 0.5 / tan(fov * pi / 360). */
float SideRadius(int32_t imageWidth, float fovDegrees);
/* Field of view of a side after clipping, in degrees. */
float ClippedFieldOfView(int32_t clippedWidth, float radius);
/* The "Elevation" shown for an elevation offset, in degrees. */
float ElevationDegrees(int32_t elevationOffset, float radius);
/* Field of view of an imported side photograph from the camera, in degrees. */
float ImportFieldOfView(const CameraProperties *camera, int32_t width, int32_t height);
/* The camera derived from a loaded side of that field of view and picture size. */
void CameraFromSide(CameraProperties *camera, float fovDegrees, int32_t width, int32_t height);

/* Width and height of an entry's picture as the user sees it (stored rows are columns). */
int32_t EntryWidth(const ImageEntry *entry);
int32_t EntryHeight(const ImageEntry *entry);

/* The limit when v is outside lo..hi, else v. */
inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

#endif

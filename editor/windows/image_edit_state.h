#ifndef TSVEDIT_WINDOWS_IMAGE_EDIT_STATE_H
#define TSVEDIT_WINDOWS_IMAGE_EDIT_STATE_H
/* State of the image edit window and quick-link painting, embedded in the EditorContext.
 *
 * The image edit window and the depth map window are two views of one edit image: each has
 * its own EditPane (output record, client size, scrolling, edge drags), while quick-link
 * painting and the paste belong to the picture and are shared. */

#include <stdint.h>

#include "tsv32.h"

/* Edge-drag flags of an EditPane. */
enum {
    EDGE_CLIP_LEFT = 1,
    EDGE_CLIP_RIGHT = 2,
    EDGE_CLIP_TOP = 4,
    EDGE_CLIP_BOTTOM = 8,
    EDGE_CROP_LEFT = 16,
    EDGE_CROP_RIGHT = 32,
    EDGE_CROP_TOP = 64,
    EDGE_CROP_BOTTOM = 128,
};

/* One window showing the edit image. */
struct EditPane {
    SvrWindow *win;        /* owned while the window is open */
    int32_t width, height; /* client size of the picture area */
    int32_t resizing;      /* a resize is in progress: its own size messages are ignored */
    int32_t hPos, vPos;    /* scroll positions, 0..maximum */
    int32_t hMax, vMax;
    int32_t hPage, vPage;
    int32_t hLine, vLine;
    int32_t buttonDown;
    int32_t downX, downY; /* where the button went down, window coordinates */
    int32_t edges;        /* EDGE_... being dragged */
    int16_t lastDx, lastDy;
    int32_t moved; /* an edge drag changed the entry since the press */
    /* the entry's values at the press */
    int32_t pressClipX, pressClipY, pressHShift, pressVShift;
    int32_t pressCropLeft, pressCropRight, pressCropTop, pressCropBottom;
};

struct ImageEditState {
    EditPane pane;
    int32_t highlightLinks; /* show the current link id's area inverted */

    /* Quick-Link: a rectangle dragged with the button down is painted with curLinkId */
    int32_t quickLinkMode;
    int32_t quickLinkPainting;
    int32_t anchorX, anchorY; /* window coordinates */
    int32_t lastX, lastY;     /* -1, -1 while no rubber band is drawn */

    /* Paste of a clipboard bitmap over the picture */
    int32_t pasteMode;
    SvrImage *pPasteImage;  /* owned: 4 bytes per pixel, bottom-up */
    int32_t pasteX, pasteY; /* picture position of the paste's upper left corner */
    int32_t pasteDragging;
    int32_t grabX, grabY;               /* press point minus paste position */
    int32_t drawnX, drawnY, drawnValid; /* where the preview was last drawn (window) */
};

#endif

#ifndef TSVEDIT_DIALOGS_DIALOG_STATE_H
#define TSVEDIT_DIALOGS_DIALOG_STATE_H
/* State of the element and settings dialogs (camera, maximum azimuth, resolution, the Synchronize
 * switch, pending changes), embedded in the EditorContext. */

#include <stdint.h>

#include "tsvplat.h"

struct CameraProperties;

#define DIALOG_PENDING_MAX 150 /* pairs; a list already holding 149 refuses the next */
#define DIALOG_PLACES      16  /* remembered positions, one per dialog resource */

/* A typed change that waits for the pause: which dialog, which box. */
struct PendingChange {
    PlatWindow *dialog;
    int32_t control;
};

/* Where a dialog was when it was closed, so that it reopens there. */
struct DialogPlace {
    int32_t dialogId; /* 0: free */
    int32_t x, y;
};

struct DialogState {
    int32_t synchronize; /* box 1143 of Edit Sides */

    /* The framework */
    int32_t programWrite;  /* set while the program writes into a box: the change applies at once */
    int32_t filling;       /* set while a fill writes: the model already holds the value */
    uint32_t pendingStart; /* ms of the latest typed change */
    int32_t nPending;
    PendingChange pending[DIALOG_PENDING_MAX];
    int32_t busyDepth;
    PlatCursor *busyPrevious;
    DialogPlace places[DIALOG_PLACES];

    /* Maximum Azimuth and Resolution */
    int32_t maxAzimuthShown;
    int32_t maxAzimuthApplied;
    int32_t resolutionShown; /* per cent, 10..200 */

    /* Camera Properties: the dialog edits a copy, which "OK" stores */
    struct CameraProperties *cameraCopy;
    int32_t focalMin, focalMax;

    /* Panorama Wizard */
    int32_t wizardStep; /* 1..4 */
    int32_t wizardPrevious, wizardComputer, wizardPanoramic;
    int32_t wizardTop, wizardBottom, wizardSprites;
};

#endif

#ifndef TSVEDIT_APP_APP_STATE_H
#define TSVEDIT_APP_APP_STATE_H
/* State of the editor's start-up, main window and viewer that the document model only names:
 * embedded in the EditorContext. */

#include <stdint.h>

#include "tsv32.h"
#include "tsvplat.h"

#define RECENT_MAX       10
#define RECENT_PATH_SIZE 255 /* a path of at most 254 characters and its NUL */

/* The recently opened control files, most recent first. */
struct RecentFiles {
    char paths[RECENT_MAX][RECENT_PATH_SIZE];
    int32_t count;
};

struct AppState {
    int32_t objectsCreated;            /* the kernel objects exist (made once) */
    int32_t windowWidth, windowHeight; /* the size the command line gave the four windows */
    PlatWindow *hStereo;               /* the "Stereoscopic View" window */
    int32_t modified;                  /* the document changed since it was opened or saved */
    int32_t contextHelp;   /* Shift+F1 was pressed: the next command opens its help topic */
    PlatWindow *keyWindow; /* the window of the last key press: F1 opens its page */
    RecentFiles recent;

    /* Viewer interaction */
    int32_t buttonDown;
    int32_t lookMode;      /* 1: vertical drags tilt; 0: they zoom (right button held) */
    SvrSprite *dragSprite; /* the control sprite being scrubbed, or null */
    uint32_t frameStart;   /* the frame stopwatch, milliseconds */
    int32_t flockStarted;  /* the flock's turn rates were halved and its clock started */
    int32_t wheelTurn;     /* wheel turn short of a whole notch (fine-grained wheels) */
};

#endif

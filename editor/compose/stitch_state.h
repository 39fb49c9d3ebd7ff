#ifndef TSVEDIT_COMPOSE_STITCH_STATE_H
#define TSVEDIT_COMPOSE_STITCH_STATE_H
/* State of AutoStitch, embedded in the EditorContext. */

#include <stdint.h>

struct PlatWindow;

/* One row of the per-image table, indexed like the element table. */
struct StitchImage {
    float difference;      /* score of the last match; negative: none yet */
    int32_t vRange;        /* vertical search range, 1..64 */
    int32_t hRange;        /* horizontal search range, 1..64 */
    int32_t patternWidth;  /* columns (rotation range of caps); below 1: the default */
    int32_t patternHeight; /* rows; below 1: the default */
};

/* A message that arrived while a search ran and waits for its end. */
struct HeldMessage {
    PlatWindow *window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

struct StitchState {
    StitchImage table[32];
    int32_t current; /* the image the dialog shows */
    float lastDifference;
    int32_t maxCycles; /* 0: 1000 */
    int32_t running;   /* a search or a command of searches is under way */
    int32_t stop;      /* Escape or Close asked a running search to end */
    int32_t closing;   /* ... and the dialog closes when it has ended */
    int64_t pumpedAt;  /* steady milliseconds when pending messages last ran; 0: never */
    int32_t pumping;   /* pending messages are running inside a search */
    int32_t nHeld;
    HeldMessage held[16];
};

#endif

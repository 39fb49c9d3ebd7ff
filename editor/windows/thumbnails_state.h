#ifndef TSVEDIT_WINDOWS_THUMBNAILS_STATE_H
#define TSVEDIT_WINDOWS_THUMBNAILS_STATE_H
/* State of the thumbnails window, embedded in the EditorContext. */

#include <stdint.h>

#define THUMB_MAX 32

/* One thumbnail of the strip. */
struct Thumbnail {
    int32_t x;       /* left edge in the strip */
    int32_t screenX; /* x minus the scroll position */
    int32_t image;   /* index into images */
    int32_t selected;
    int32_t animate; /* sprites: stepping through the frames */
    int32_t width;   /* including the 3-pixel gap */
    int32_t frame;   /* sprites: the frame shown */
};

struct ThumbnailsState {
    int32_t resizing;
    int32_t stripHeight;  /* 100 at layout time */
    int32_t visibleWidth; /* client width */
    int32_t totalWidth;
    int32_t scrollPos, scrollMax;
    int32_t pageStep, lineStep;
    int32_t selectionChanged;
    int32_t buttonDown;
    int32_t count;
    Thumbnail thumbs[THUMB_MAX];
};

#endif

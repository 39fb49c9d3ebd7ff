#ifndef TSVEDIT_WINDOWS_THUMBNAILS_STATE_H
#define TSVEDIT_WINDOWS_THUMBNAILS_STATE_H
/* State of the thumbnails window, embedded in the EditorContext. */

struct ThumbnailsState {};

#endif

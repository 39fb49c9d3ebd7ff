#ifndef TSVEDIT_WINDOWS_IMAGE_EDIT_STATE_H
#define TSVEDIT_WINDOWS_IMAGE_EDIT_STATE_H
/* State of the image edit window and quick-link painting, embedded in the EditorContext. */

struct ImageEditState {};

#endif

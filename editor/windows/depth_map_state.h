#ifndef TSVEDIT_WINDOWS_DEPTH_MAP_STATE_H
#define TSVEDIT_WINDOWS_DEPTH_MAP_STATE_H
/* State of the depth map window, embedded in the EditorContext. It draws into the image edit
 * window's edit image and shares its quick-link and paste state; the pane is its own. */

#include <stdint.h>

#include "windows/image_edit_state.h"

struct DepthMapState {
    int32_t open;
    EditPane pane;
};

#endif

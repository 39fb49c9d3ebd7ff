#ifndef TSVEDIT_WINDOWS_DEPTH_MAP_STATE_H
#define TSVEDIT_WINDOWS_DEPTH_MAP_STATE_H
/* State of the depth map window, embedded in the EditorContext. */

struct DepthMapState {};

#endif

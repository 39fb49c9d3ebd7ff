// What the main view does with the hot areas under the pointer: the double-click action of
// a link value, the pointer shape over hot areas, and the pick of a draggable ("Control=")
// sprite.
//
// Commands ("@EXTERNAL") come from control files that people download and share: each is
// shown with the exact words it will run and starts only after Yes, as an argument vector
// without a shell, in the control file's folder; one whose words do not all fit the question
// is not run.
#ifndef FILES_LINK_ACTIONS_H
#define FILES_LINK_ACTIONS_H

#include "app/document.h"

// The action of the hot area at window point (x, y): a sprite change, a sound, a command.
// Returns 1 when the caller should switch the hot-link highlight off and update the menus
// (a sprite was changed, or the value names a control file, a page or music), else 0.
int LinkDoubleClick(EditorContext *ctx, int x, int y, SvrView *view, SvrWindow *win,
                    SvrPanorama *pano);

// Sets the main window's pointer for the hot area at (x, y): 5 over a sound, 3 over a
// control file, 7 over any other action, 0 elsewhere.
void LinkPointerShape(EditorContext *ctx, int x, int y, SvrView *view, SvrWindow *win,
                      SvrPanorama *pano);

// The draggable sprite under (x, y), or null. The last link id found to name one is cached.
// Without a panorama, view or window it only forgets the cache (after a load).
SvrSprite *PickControlSprite(EditorContext *ctx, int x, int y, SvrView *view, SvrWindow *win,
                             SvrPanorama *pano);

#endif

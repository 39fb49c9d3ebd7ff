#ifndef TSVEDIT_DIALOGS_DIALOG_STATE_H
#define TSVEDIT_DIALOGS_DIALOG_STATE_H
/* State of the element and settings dialogs (camera, maximum azimuth, resolution, the Synchronize
 * switch, pending changes), embedded in the EditorContext. */

struct DialogState {};

#endif

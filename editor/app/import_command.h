#ifndef TSVEDIT_APP_IMPORT_COMMAND_H
#define TSVEDIT_APP_IMPORT_COMMAND_H
/* The Import Images, Import Links and Import Depth Maps commands: a file dialog, the import of
 * each chosen picture into the element table, and the document shown with it. */

#include "app/document.h"

/* The Import Images, Import Links and Import Depth Maps commands of every element type. */
bool IsImportCommand(int command);
/* The file dialog's title for an element type and plane ("Import Side Image(s)"). */
const char *ImportTitle(int type, int plane);
/* Asks for one picture (several for sides and sprites) and imports them in the order the
 * dialog lists them; cancelling does nothing. */
void ImportCommand(EditorContext *ctx, int type, int plane);
/* The panorama's maximum angle widened by a side of fov degrees (0 is the full circle). */
float WidenMaxAngle(float maxAngle, float fov);

#endif

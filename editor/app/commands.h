#ifndef TSVEDIT_APP_COMMANDS_H
#define TSVEDIT_APP_COMMANDS_H
/* The menu commands of the main window: one operation per command, and the table that maps
 * command numbers to them. Keys of the main view and the dialogs' "Close" buttons end in the
 * same operations. */

#include "app/document.h"

/* Runs a menu command (also the recent files 6001..6011 and the accelerators). */
void EditorCommand(EditorContext *ctx, int command);

/* Closes every window and dialog and leaves an empty cylinder panorama. */
void NewDocument(EditorContext *ctx);
/* Asks for a control file and opens it; cancelling does nothing. */
void OpenDocument(EditorContext *ctx);
/* Opens controlPath into the model and shows it. A file that cannot be read is reported and
 * another one asked for; false when the user cancelled that dialog, which leaves the empty
 * document (the caller decides whether that ends the program). */
bool LoadDocument(EditorContext *ctx, int32_t mode);
/* The second half of the load, once the model and the kernel panorama hold the file: sprite
 * and presence flags, the panorama's palette and a new projected image, the menus, the
 * rebuild, a view that is not zoomed in too far, and the first frame. */
void ShowDocument(EditorContext *ctx);
/* The sprite flags of a document with (1) or without (0) sprites. */
void SetSpriteFlags(EditorContext *ctx, int hasSprites);
/* The presence flags and current indices from the image table; the first side may set the
 * camera. */
void ScanElements(EditorContext *ctx, bool cameraFromFirstSide);
/* The main output takes the panorama's palette and a new projected image; false (reported)
 * when that failed. */
bool OpenMainOutput(EditorContext *ctx);
/* Opens recent file i. */
void OpenRecentFile(EditorContext *ctx, int index);

/* Home, then a right turn by degrees; rendered. */
void TurnTo(EditorContext *ctx, float degrees);
void ToggleAutoLevel(EditorContext *ctx);
void ToggleMotionBlur(EditorContext *ctx);
void ToggleShowHotLinks(EditorContext *ctx);
void ToggleActivateSprites(EditorContext *ctx);
void ToggleBlend(EditorContext *ctx);
void ToggleImageEdit(EditorContext *ctx);
void ToggleThumbnails(EditorContext *ctx);
/* Makes an entry the current image. */
void SetCurrentImage(EditorContext *ctx, int index);
/* Undo and redo of the model, then the redisplay and the rebuild without recording. */
void UndoCommand(EditorContext *ctx);
void RedoCommand(EditorContext *ctx);

void ShowAbout(void);
void ShowVersion(void);

#endif

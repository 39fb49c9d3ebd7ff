#ifndef TSVEDIT_APP_STARTUP_H
#define TSVEDIT_APP_STARTUP_H
/* Start-up and tear-down of the editor: the context, the window classes, the command line,
 * the main window and its three auxiliary windows, the kernel objects, the message loop.
 *
 * main() only calls EditorMain. Tests start the editor in-process with EditorStart, drive the
 * loop with EditorHandleMessage (or their own pump) and end with EditorShutdown. */

#include "app/command_line.h"
#include "app/document.h"
#include "tsvplat.h"

#define EDITOR_VERSION_MAJOR   0
#define EDITOR_VERSION_MINOR   1
#define EDITOR_VERSION_RELEASE 4
#define EDITOR_VERSION_BUILD   95

#define EDITOR_TIMER_ID 3136 /* the animation timer, every 100 ms */
#define EDITOR_MSG_OPEN 1025 /* lparam: null or a path for controlPath; then open it */
#define EDITOR_MSG_STOP 1030 /* stops the animation timer */

#define MAIN_CLASS       "TsvEditClass"
#define IMAGE_EDIT_CLASS "ImageEditClass"
#define THUMBNAIL_CLASS  "ThumbNailClass"
#define DEPTH_MAP_CLASS  "DepthMapClass"
#define STEREO_CLASS     "StereoImageClass"

/* Steps 1 to 9 of the start: 1 with the editor running (the main window shown, the file of
 * the command line opened); 0 when it cannot go on, with the exit code in *exitCode. */
int EditorStart(const char *argumentText, int *exitCode);
/* The same with the command line read already. */
int EditorStartWith(const CommandLine &line, int *exitCode);
/* One turn of the loop for a message taken from the queue: accelerators, translation,
 * dispatch. */
void EditorHandleMessage(const PlatMessage *msg);
/* Runs the loop until the quit message; returns its exit code. */
int EditorRunLoop(void);
/* The end of the run: destroys the windows, unregisters the classes, releases the context. */
void EditorShutdown(void);
/* The whole program. */
int EditorMain(int argc, const char *const *argv);

/* Destroys a window or modeless dialog that is open and clears its handle. */
void DestroyWindow(PlatWindow **window);
/* Creates the kernel objects that display the document (once); shows each failure. */
void CreateKernelObjects(EditorContext *ctx, PlatWindow *mainWindow);
/* Releases the kernel objects and closes the dialogs that the close message ends. */
void TearDownKernelObjects(EditorContext *ctx);

#endif

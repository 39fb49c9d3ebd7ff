#ifndef TSVEDIT_DIALOGS_DIALOG_FRAMEWORK_H
#define TSVEDIT_DIALOGS_DIALOG_FRAMEWORK_H
/* The framework that every modeless dialog of the editor shares.
 *
 * A value the user types into a box waits: the box's change notice puts the pair (dialog,
 * box) on the pending list and restarts a one-second pause, and only when the pause has
 * passed without further typing does the dialog's apply operation read the box. A value
 * the program writes (a spin step, a clamped value written back) applies at once, because
 * the write sets the programmatic-write flag around the box's change notice. A button of the
 * dialog (other than Close) first applies what was typed into it. Fills write
 * only boxes whose text differs from the model and apply nothing: the model already holds
 * what they show.
 *
 * Dispatch finds the dialog that owns a window among the open dialogs of the context, so a
 * change left pending by a dialog that has been closed reaches no dialog; closing a dialog
 * also drops its pending pairs, so that a later window at the same address cannot receive
 * them. */

#include "app/document.h"

#define DIALOG_PAUSE_MS 1000 /* quiet time after which typed changes apply */
#define DIALOG_TIMER_ID 3142 /* the pause timer on the dialog of the latest change */

/* ---- Writing and reading boxes --------------------------------------------------------------- */

/* Writes into a box as the program: the box's change applies at once. */
void DlgSetNumber(EditorContext *ctx, PlatWindow *dlg, int control, int value);
void DlgSetText(EditorContext *ctx, PlatWindow *dlg, int control, const char *text);
/* printf-style DlgSetText. */
void DlgSetFormat(EditorContext *ctx, PlatWindow *dlg, int control, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

/* What a fill does: writes the text only when the box shows something else and holds no
 * typed change still waiting for the pause, and applies nothing. */
void DlgShowText(EditorContext *ctx, PlatWindow *dlg, int control, const char *text);
void DlgShowNumber(EditorContext *ctx, PlatWindow *dlg, int control, int value);
void DlgShowFloat(EditorContext *ctx, PlatWindow *dlg, int control, double value); /* "%8.2f" */
/* Brackets a fill: the writes inside apply nothing. Nests. */
void DlgFillBegin(EditorContext *ctx);
void DlgFillEnd(EditorContext *ctx);

/* The box as a signed integer: 0 when it holds no number. */
int DlgReadInt(PlatWindow *dlg, int control);
/* The first 10 characters of the box as a decimal number (its numeric prefix); 0 when the box
 * is empty and *value is left alone. */
int DlgReadFloat(PlatWindow *dlg, int control, float *value);
/* The box's number kept within lo..hi: a value outside is replaced by the limit, which is
 * written back into the box (and so applies at once). */
int DlgReadIntIn(EditorContext *ctx, PlatWindow *dlg, int control, int lo, int hi);
/* The same for a decimal box, the limit written back with the format; 0 when the box is empty
 * (*value unchanged). */
int DlgReadFloatIn(EditorContext *ctx, PlatWindow *dlg, int control, float lo, float hi,
                   const char *format, float *value);
/* Up to size - 1 characters of the box. */
void DlgReadText(PlatWindow *dlg, int control, char *text, int size);

void DlgSetCheck(PlatWindow *dlg, int control, int checked);
int DlgGetCheck(PlatWindow *dlg, int control);
void DlgEnable(PlatWindow *dlg, int control, int enable);
void DlgShow(PlatWindow *dlg, int control, int show);

/* The busy cursor: on remembers the cursor it replaces; calls nest. */
void DlgBusyOn(EditorContext *ctx);
void DlgBusyOff(EditorContext *ctx);

/* ---- Typed changes --------------------------------------------------------------------------- */

/* A box of the dialog reported a change of its text. Applies at once while the program
 * writes; otherwise queues the pair and restarts the pause. Returns 1 when the list was full
 * and the change was dropped, else 0. */
int DlgChangeNotify(EditorContext *ctx, PlatWindow *dlg, int control);
/* Applies every pending change, in order, once the pause has passed; 1 when it applied. Called
 * from the main window's idle and timer processing and from the pause timer. */
int DlgIdleCheck(EditorContext *ctx);
/* 1 while a change typed into the box waits for the pause. */
int DlgIsPending(const EditorContext *ctx, const PlatWindow *dlg, int control);
/* Applies the dialog's pending changes now, in order. */
void DlgFlush(EditorContext *ctx, PlatWindow *dlg);
/* Calls the apply operation of the open dialog that owns the window; nothing for a window that
 * is no open dialog. */
void DlgDispatch(EditorContext *ctx, PlatWindow *dlg, int control);

/* ---- Opening and closing --------------------------------------------------------------------- */

/* Creates the modeless dialog from its template, owned by the main window, where it was last
 * closed; stores it in *handle. Null when it cannot be made. */
PlatWindow *DlgCreate(EditorContext *ctx, PlatWindow **handle, int templateId, PlatWindowProc proc,
                      intptr_t param);
/* Remembers where the dialog is, drops its pending changes, destroys it and clears *handle. */
void DlgDestroy(EditorContext *ctx, PlatWindow **handle);
/* For the dialog's DESTROY, however it was destroyed (also with its owner at exit): drops its
 * pending changes and clears *handle when it still names the dialog. */
void DlgDestroyed(EditorContext *ctx, PlatWindow *dlg, PlatWindow **handle);

/* The common part of every dialog procedure: returns 1 and sets *control for a command that the
 * dialog's apply should handle (a click, or a box change that is due now); handles the box
 * change notices and the pause timer itself. */
int DlgCommand(EditorContext *ctx, PlatWindow *dlg, uint32_t msg, uintptr_t wp, int *control);
/* For a spin's notice: 1 with the spin's number and the requested change (the up arrow asks
 * for -1); 0 for any other message. */
int DlgSpinNotice(uint32_t msg, intptr_t lp, int *spin, int *delta);

/* Marks the model for a rebuild and repaints the main view, which rebuilds and renders. */
void DlgRebuild(EditorContext *ctx);
/* Shows the current image again in the image edit window when it is open. */
void DlgRedisplayEditImage(EditorContext *ctx);

/* Rounds half away from zero. */
int32_t RoundAway(double v);

#endif

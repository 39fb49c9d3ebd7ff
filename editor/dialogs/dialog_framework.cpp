/* The dialog framework: box writes, the pending list of typed changes with its pause,
 * dispatch to the owning dialog, and opening and closing at the remembered place. */
#include "dialogs/dialog_framework.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "compose/autostitch_dialog.h"
#include "compose/balance_dialog.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/hot_spots.h"
#include "dialogs/small_dialogs.h"
#include "windows/image_edit.h"

namespace {

// Routes a box's change notice to the apply operation of the dialog that owns it. Notices enter
// through DlgCommand and DlgChangeNotify: during a fill they are ignored, during a program write
// they go straight to DlgDispatch, and otherwise they join the pending list, which DlgIdleCheck
// empties after the pause or DlgFlush before a button acts. The two flags, the list and the
// remembered positions live in ctx->dialogs. Ownership is decided by the handles in the context,
// so a dialog must have its handle stored there before a change can reach it. WriteBox restores
// the earlier flag because an apply may itself write boxes.
void WriteBox(EditorContext *ctx, PlatWindow *dlg, int control, const char *text) {
    DialogState &s = ctx->dialogs;
    int32_t was = s.programWrite;
    s.programWrite = 1;
    plat_dialog_set_text(dlg, control, text);
    if (PlatWindow *box = plat_dialog_item(dlg, control)) plat_window_invalidate(box, nullptr);
    s.programWrite = was;
}

/* The pause runs on the dialog of the latest change; a timer that fires early (another dialog
 * restarted the pause meanwhile) just finds the pause not yet over. */
void ArmPauseTimer(EditorContext *ctx) {
    DialogState &s = ctx->dialogs;
    // A timer set on a destroyed dialog is of no more use, so pairs left by other dialogs need one
    // on a window that is still open. The extra millisecond matters: DlgIdleCheck wants more than
    // 1000 ms to have passed, not exactly 1000.
    if (s.nPending > 0)
        plat_timer_set(s.pending[s.nPending - 1].dialog, DIALOG_TIMER_ID, DIALOG_PAUSE_MS + 1);
}

// Finds the slot of a dialog, or claims a free one when make is set; null when there is none. An
// id of 0 matches the first free slot, which stays free, so a position written there is not kept
// for any dialog.
DialogPlace *PlaceOf(DialogState &s, int dialogId, bool make) {
    for (DialogPlace &p : s.places)
        if (p.dialogId == dialogId) return &p;
    if (!make) return nullptr;
    for (DialogPlace &p : s.places)
        if (p.dialogId == 0) {
            p.dialogId = dialogId;
            return &p;
        }
    return nullptr;
}

/* The resource number of an open dialog window, 0 for any other window. */
int OpenDialogId(const EditorContext *ctx, const PlatWindow *dlg) {
    // Built anew on each call from the handles as they are now. A new dialog needs a row here as
    // well as a case in DlgDispatch, or its typed changes reach nothing.
    const struct {
        PlatWindow *handle;
        int id;
    } open[] = {
        {ctx->hDlgSides, DLG_EDIT_SIDES},       {ctx->hDlgSprite, DLG_EDIT_SPRITE},
        {ctx->hDlgTop, DLG_EDIT_TOP},           {ctx->hDlgBottom, DLG_EDIT_BOTTOM},
        {ctx->hDlgPanorama, DLG_EDIT_PANORAMA}, {ctx->hDlgCamera, DLG_CAMERA},
        {ctx->hDlgMaxAzimuth, DLG_MAX_AZIMUTH}, {ctx->hDlgResolution, DLG_RESOLUTION},
        {ctx->hDlgHotSpots, DLG_HOT_SPOTS},     {ctx->hDlgStitch, DLG_AUTOSTITCH},
        {ctx->hDlgBalance, DLG_BALANCE},        {ctx->hDlgDepthMaps, DLG_DEPTH_MAPS},
        {ctx->hDlgWizard, DLG_WIZARD},
    };
    // Closed dialogs have null handles in the table, so a null window would otherwise match the
    // first of them.
    if (!dlg) return 0;
    for (const auto &o : open)
        if (o.handle == dlg) return o.id;
    return 0;
}

} // namespace

/* ---- Writing and reading boxes --------------------------------------------------------------- */

void DlgSetText(EditorContext *ctx, PlatWindow *dlg, int control, const char *text) {
    WriteBox(ctx, dlg, control, text ? text : "");
}

void DlgSetNumber(EditorContext *ctx, PlatWindow *dlg, int control, int value) {
    // Room for the longest int, "-2147483648": 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    WriteBox(ctx, dlg, control, text);
}

void DlgSetFormat(EditorContext *ctx, PlatWindow *dlg, int control, const char *format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteBox(ctx, dlg, control, text);
}

// A count rather than a flag, because DlgShowText opens its own bracket inside a fill that may
// already be open.
void DlgFillBegin(EditorContext *ctx) {
    ctx->dialogs.filling++;
}

void DlgFillEnd(EditorContext *ctx) {
    // An unmatched end is ignored; a count of -1 would read as a fill in progress and silence
    // later typing.
    if (ctx->dialogs.filling > 0) ctx->dialogs.filling--;
}

void DlgShowText(EditorContext *ctx, PlatWindow *dlg, int control, const char *text) {
    if (DlgIsPending(ctx, dlg, control)) return; // what the user typed stays in the box
    // Compared as text, so the format counts too: 90 shown by DlgShowFloat is "   90.00", and a
    // box holding "90" is written again.
    char now[512];
    plat_dialog_text(dlg, control, now, sizeof now);
    if (strcmp(now, text ? text : "") == 0) return;
    // WriteBox also sets programWrite, but DlgChangeNotify tests filling first, so this write
    // applies nothing.
    DlgFillBegin(ctx);
    WriteBox(ctx, dlg, control, text);
    DlgFillEnd(ctx);
}

void DlgShowNumber(EditorContext *ctx, PlatWindow *dlg, int control, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    DlgShowText(ctx, dlg, control, text);
}

void DlgShowFloat(EditorContext *ctx, PlatWindow *dlg, int control, double value) {
    char text[64];
    snprintf(text, sizeof text, "%8.2f", value);
    DlgShowText(ctx, dlg, control, text);
}

int DlgReadInt(PlatWindow *dlg, int control) {
    return plat_dialog_int(dlg, control, nullptr);
}

int DlgReadFloat(PlatWindow *dlg, int control, float *value) {
    // Ten characters and the terminator. atof skips the leading blanks that "%8.2f" produces, and
    // text without a number, such as "abc", gives 0 with a return of 1.
    char text[11];
    if (plat_dialog_text(dlg, control, text, sizeof text) == 0) return 0;
    *value = (float)atof(text);
    return 1;
}

int DlgReadIntIn(EditorContext *ctx, PlatWindow *dlg, int control, int lo, int hi) {
    int v = DlgReadInt(dlg, control);
    if (v >= lo && v <= hi) return v;
    v = v < lo ? lo : hi;
    // This write sends the box through the apply operation again before the function returns. The
    // nested run reads the limit, finds it in range and stops there: with 0..100, a typed 250
    // becomes 100.
    DlgSetNumber(ctx, dlg, control, v);
    return v;
}

int DlgReadFloatIn(EditorContext *ctx, PlatWindow *dlg, int control, float lo, float hi,
                   const char *format, float *value) {
    float v = 0;
    if (!DlgReadFloat(dlg, control, &v)) return 0;
    float limited = !(v >= lo) ? lo : (v > hi ? hi : v); // "nan" reads as the lower limit
    *value = limited;
    // Written this way so that "nan", which equals nothing, also gets its limit written back. The
    // format must show both limits exactly: 0.121 under "%8.2f" would become 0.12 and read back as
    // below the limit.
    if (!(limited == v)) DlgSetFormat(ctx, dlg, control, format, (double)limited);
    return 1;
}

void DlgReadText(PlatWindow *dlg, int control, char *text, int size) {
    plat_dialog_text(dlg, control, text, size);
}

void DlgSetCheck(PlatWindow *dlg, int control, int checked) {
    if (plat_dialog_check(dlg, control) != (checked ? 1 : 0))
        plat_dialog_set_check(dlg, control, checked);
}

int DlgGetCheck(PlatWindow *dlg, int control) {
    return plat_dialog_check(dlg, control) & 1;
}

void DlgEnable(PlatWindow *dlg, int control, int enable) {
    // A control that the dialog does not have is passed over.
    if (PlatWindow *c = plat_dialog_item(dlg, control)) plat_window_enable(c, enable ? 1 : 0);
}

void DlgShow(PlatWindow *dlg, int control, int show) {
    if (PlatWindow *c = plat_dialog_item(dlg, control)) plat_window_show(c, show ? 1 : 0);
}

void DlgBusyOn(EditorContext *ctx) {
    DialogState &s = ctx->dialogs;
    // Only the outermost call saves the cursor; a nested one would save the wait cursor as the one
    // to restore.
    if (s.busyDepth++ > 0) return;
    PlatCursor *wait = ctx->cursorWait ? ctx->cursorWait : plat_cursor_system(PLAT_CURSOR_WAIT);
    s.busyPrevious = plat_cursor_set(wait);
}

void DlgBusyOff(EditorContext *ctx) {
    DialogState &s = ctx->dialogs;
    // Two calls of DlgBusyOn take the depth to 2, so the first off leaves 1 and the second
    // restores the cursor. An off without an on does nothing.
    if (s.busyDepth == 0 || --s.busyDepth > 0) return;
    plat_cursor_set(s.busyPrevious);
    s.busyPrevious = nullptr;
}

/* ---- Typed changes --------------------------------------------------------------------------- */

int DlgIsPending(const EditorContext *ctx, const PlatWindow *dlg, int control) {
    const DialogState &s = ctx->dialogs;
    for (int i = 0; i < s.nPending; i++)
        if (s.pending[i].dialog == dlg && s.pending[i].control == control) return 1;
    return 0;
}

int DlgChangeNotify(EditorContext *ctx, PlatWindow *dlg, int control) {
    DialogState &s = ctx->dialogs;
    if (s.filling) return 0;
    if (s.programWrite) {
        DlgDispatch(ctx, dlg, control);
        return 0;
    }
    // Restarted by each keystroke, also for a box already on the list. The pair holds no text; the
    // box is read when the change applies, so one pair per box is enough.
    s.pendingStart = plat_time_ms();
    if (!DlgIsPending(ctx, dlg, control)) {
        if (s.nPending >= DIALOG_PENDING_MAX - 1) return 1;
        s.pending[s.nPending++] = {dlg, control};
    }
    plat_timer_set(dlg, DIALOG_TIMER_ID, DIALOG_PAUSE_MS + 1);
    return 0;
}

int DlgIdleCheck(EditorContext *ctx) {
    DialogState &s = ctx->dialogs;
    if (s.nPending == 0 || plat_time_ms() - s.pendingStart <= DIALOG_PAUSE_MS) return 0;
    // Applying may type nothing but can write boxes, close dialogs or queue more: work on a copy.
    PendingChange due[DIALOG_PENDING_MAX];
    int n = s.nPending;
    memcpy(due, s.pending, sizeof(PendingChange) * (size_t)n);
    // Emptied before the applies run, so that what they queue is kept for the next pause and
    // DlgIsPending no longer stops a fill from refreshing these boxes.
    s.nPending = 0;
    s.pendingStart = plat_time_ms();
    for (int i = 0; i < n; i++) {
        // An earlier apply in this loop may have closed the dialog of a later pair; DlgDispatch
        // then finds no owner for it.
        if (plat_window_valid(due[i].dialog)) plat_timer_kill(due[i].dialog, DIALOG_TIMER_ID);
        DlgDispatch(ctx, due[i].dialog, due[i].control);
    }
    return 1;
}

void DlgFlush(EditorContext *ctx, PlatWindow *dlg) {
    DialogState &s = ctx->dialogs;
    PendingChange due[DIALOG_PENDING_MAX];
    int n = 0, kept = 0;
    // Splits the list in place, both parts in their old order: for pairs A1, B1, A2 a flush of A
    // applies A1 and A2 and keeps B1. kept cannot pass i, so no unread pair is overwritten.
    for (int i = 0; i < s.nPending; i++) {
        if (s.pending[i].dialog == dlg)
            due[n++] = s.pending[i];
        else
            s.pending[kept++] = s.pending[i];
    }
    s.nPending = kept;
    for (int i = 0; i < n; i++) DlgDispatch(ctx, due[i].dialog, due[i].control);
}

void DlgDispatch(EditorContext *ctx, PlatWindow *dlg, int control) {
    switch (OpenDialogId(ctx, dlg)) {
    case DLG_CAMERA:
        ApplyCamera(ctx, control);
        break;
    case DLG_MAX_AZIMUTH:
        ApplyMaxAzimuth(ctx, control);
        break;
    case DLG_RESOLUTION:
        ApplyResolution(ctx, control);
        break;
    case DLG_DEPTH_MAPS:
        ApplyDepthMaps(ctx, control);
        break;
    case DLG_HOT_SPOTS:
        ApplyHotSpots(ctx, control);
        break;
    case DLG_EDIT_SIDES:
        ApplyEditSides(ctx, control);
        break;
    case DLG_EDIT_SPRITE:
        ApplyEditSprite(ctx, control);
        break;
    case DLG_EDIT_TOP:
        ApplyEditCap(ctx, ELEM_TOP, control);
        break;
    case DLG_EDIT_BOTTOM:
        ApplyEditCap(ctx, ELEM_BOTTOM, control);
        break;
    case DLG_EDIT_PANORAMA:
        ApplyEditPanorama(ctx, control);
        break;
    case DLG_WIZARD:
        ApplyWizard(ctx, control);
        break;
    case DLG_AUTOSTITCH:
        ApplyAutoStitch(ctx, control);
        break;
    case DLG_BALANCE:
        ApplyBalance(ctx, control);
        break;
    default:
        break; // closed, or a dialog of another subsystem
    }
}

/* ---- Opening and closing --------------------------------------------------------------------- */

PlatWindow *DlgCreate(EditorContext *ctx, PlatWindow **handle, int templateId, PlatWindowProc proc,
                      intptr_t param) {
    PlatWindow *owner = ctx->hMainWindow ? ctx->hMainWindow : ctx->hMain;
    // *handle is set here only after creation has returned, so a procedure that writes boxes while
    // being created cannot count on DlgDispatch finding its dialog.
    PlatWindow *dlg = plat_dialog_create(editor_module(), templateId, owner, proc, param);
    if (!dlg) return nullptr;
    if (const DialogPlace *p = PlaceOf(ctx->dialogs, templateId, false)) {
        // Only the position is remembered; the size is that of the new window.
        PlatRect r = plat_window_rect(dlg);
        plat_window_move(dlg, p->x, p->y, r.right - r.left, r.bottom - r.top);
    }
    *handle = dlg;
    UpdateMenus(ctx);
    return dlg;
}

void DlgDestroy(EditorContext *ctx, PlatWindow **handle) {
    PlatWindow *dlg = *handle;
    if (!dlg) return;
    DialogState &s = ctx->dialogs;
    // Must come before *handle is cleared, since OpenDialogId recognises the window by that
    // handle.
    if (DialogPlace *p = PlaceOf(s, OpenDialogId(ctx, dlg), true)) {
        PlatRect r = plat_window_rect(dlg);
        p->x = r.left;
        p->y = r.top;
    }
    *handle = nullptr;
    // With the handle already null, a change reported during destruction is dispatched to no
    // dialog.
    plat_window_destroy(dlg);
    UpdateMenus(ctx);
}

void DlgDestroyed(EditorContext *ctx, PlatWindow *dlg, PlatWindow **handle) {
    DialogState &s = ctx->dialogs;
    int kept = 0;
    for (int i = 0; i < s.nPending; i++)
        if (s.pending[i].dialog != dlg) s.pending[kept++] = s.pending[i];
    s.nPending = kept;
    // Compared first, because the handle may by now be null or name a newer window.
    if (*handle == dlg) *handle = nullptr;
    ArmPauseTimer(ctx);
}

int DlgCommand(EditorContext *ctx, PlatWindow *dlg, uint32_t msg, uintptr_t wp, int *control) {
    if (msg == PLAT_MSG_TIMER && wp == DIALOG_TIMER_ID) {
        // The timer is stopped only when nothing waits; if the pause is not over yet, it is left
        // to fire again.
        if (!DlgIdleCheck(ctx) && ctx->dialogs.nPending == 0 && plat_window_valid(dlg))
            plat_timer_kill(dlg, DIALOG_TIMER_ID);
        return 0;
    }
    if (msg != PLAT_MSG_COMMAND) return 0;
    // The low 16 bits carry the control, the next 16 the notice code: 0x00020471 is control 0x471
    // with code 2.
    int id = (int)(wp & 0xFFFF), code = (int)((wp >> 16) & 0xFFFF);
    if (code == PLAT_EN_CHANGE) {
        DlgChangeNotify(ctx, dlg, id);
        return 0;
    }
    // A button acts on what the user sees: what was typed into the dialog applies first (to the
    // entry it was typed for, before "Next" moves on). Closing drops it instead.
    if (code == PLAT_BN_CLICKED && id != CTL_CLOSE && id != CTL_CANCEL) DlgFlush(ctx, dlg);
    // The flush may have closed this dialog, and the click then has nothing left to act on.
    if (!plat_window_valid(dlg)) return 0;
    *control = id;
    return 1;
}

int DlgSpinNotice(uint32_t msg, intptr_t lp, int *spin, int *delta) {
    // lp is read as a notice only after the message is known to be one; other messages carry other
    // things in it.
    if (msg != PLAT_MSG_NOTIFY || !lp) return 0;
    const PlatNotice *n = (const PlatNotice *)lp;
    if (n->code != PLAT_UDN_DELTAPOS) return 0;
    *spin = n->id;
    *delta = n->delta;
    return 1;
}

void DlgRebuild(EditorContext *ctx) {
    // Only a mark, so several changes before the next repaint share one rebuild.
    ctx->needsRebuild = 1;
    PlatWindow *main = ctx->hMainWindow ? ctx->hMainWindow : ctx->hMain;
    if (plat_window_valid(main)) plat_window_invalidate(main, nullptr);
}

void DlgRedisplayEditImage(EditorContext *ctx) {
    if (ctx->imageEditOpen) DisplayEditImage(ctx);
}

int32_t RoundAway(double v) {
    // Negative values are mirrored so that halves go outward: 2.5 gives 3 and -2.5 gives -3, where
    // floor(v + 0.5) alone would give -2.
    return (int32_t)(v < 0 ? -floor(-v + 0.5) : floor(v + 0.5));
}

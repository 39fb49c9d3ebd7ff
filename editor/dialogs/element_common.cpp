/* What the five element dialogs share: their current entry, the dialog procedure, the name
 * boxes and buttons, the toggles, and the deletion of an entry. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "app/commands.h"
#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "compose/search_guard.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/element_internal.h"
#include "dialogs/hot_spots.h"
#include "windows/image_edit.h"

namespace {

// A type not named here is treated as the panorama. The same default stands in Fill, Apply, Spin,
// ProcOf, ElementDialogHandle and ElementCurrent, so a new kind of element needs a case in all of
// them.
int TemplateOf(int type) {
    switch (type) {
    case ELEM_SIDE:
        return DLG_EDIT_SIDES;
    case ELEM_TOP:
        return DLG_EDIT_TOP;
    case ELEM_BOTTOM:
        return DLG_EDIT_BOTTOM;
    case ELEM_SPRITE:
        return DLG_EDIT_SPRITE;
    default:
        return DLG_EDIT_PANORAMA;
    }
}

void Fill(EditorContext *ctx, int type) {
    switch (type) {
    case ELEM_SIDE:
        FillEditSides(ctx);
        break;
    case ELEM_TOP:
    case ELEM_BOTTOM:
        FillEditCap(ctx, type);
        break;
    case ELEM_SPRITE:
        FillEditSprite(ctx);
        break;
    default:
        FillEditPanorama(ctx);
        break;
    }
}

void Apply(EditorContext *ctx, int type, int control) {
    switch (type) {
    case ELEM_SIDE:
        ApplyEditSides(ctx, control);
        break;
    case ELEM_TOP:
    case ELEM_BOTTOM:
        ApplyEditCap(ctx, type, control);
        break;
    case ELEM_SPRITE:
        ApplyEditSprite(ctx, control);
        break;
    default:
        ApplyEditPanorama(ctx, control);
        break;
    }
}

void Spin(EditorContext *ctx, int type, int box, int delta) {
    switch (type) {
    case ELEM_SIDE:
        SpinEditSides(ctx, box, delta);
        break;
    case ELEM_TOP:
    case ELEM_BOTTOM:
        SpinEditCap(ctx, type, box, delta);
        break;
    case ELEM_SPRITE:
        SpinEditSprite(ctx, box, delta);
        break;
    default:
        SpinEditPanorama(ctx, box, delta);
        break;
    }
}

// A window procedure is not told which element its dialog is for, so the type is built into a
// separate function for each kind. Messages that arrive while there is no editor context get 0.
template <int Type> intptr_t Proc(PlatWindow *dlg, uint32_t msg, uintptr_t wp, intptr_t lp) {
    EditorContext *ctx = EditorGetContext();
    return ctx ? ElementDialogProc(ctx, Type, dlg, msg, wp, lp) : 0;
}

PlatWindowProc ProcOf(int type) {
    switch (type) {
    case ELEM_SIDE:
        return Proc<ELEM_SIDE>;
    case ELEM_TOP:
        return Proc<ELEM_TOP>;
    case ELEM_BOTTOM:
        return Proc<ELEM_BOTTOM>;
    case ELEM_SPRITE:
        return Proc<ELEM_SPRITE>;
    default:
        return Proc<ELEM_PANORAMA>;
    }
}

// Works as a toggle: a dialog that is open is destroyed, otherwise it is created. The Close button
// and CloseDocumentDialogs rely on the first half, so they must call it only for an open dialog.
void OpenElementDialog(EditorContext *ctx, int type) {
    PlatWindow **handle = ElementDialogHandle(ctx, type);
    if (*handle) {
        DlgDestroy(ctx, handle);
        return;
    }
    PlatWindow *dlg = DlgCreate(ctx, handle, TemplateOf(type), ProcOf(type), 0);
    if (!dlg) return;
    const PlatDialogTemplate *t = EditorDialogTemplate(TemplateOf(type));
    // Spinning works with the change that DlgSpinNotice reports, and the values live in the
    // entries, so the positions just need a common start.
    for (int i = 0; t && i < t->count; i++)
        if (t->controls[i].kind == PLAT_CTL_UPDOWN) plat_updown_set_pos(dlg, t->controls[i].id, 0);
    Fill(ctx, type);
    int index = ElementIndex(ctx, type);
    // Brings the image edit window to the entry that the dialog has just been filled from.
    if (index >= 0 && index != ctx->curImage) SelectInImageEdit(ctx, index);
    if (type == ELEM_SIDE) plat_window_activate(dlg);
}

// The caller owns the copy and releases it with free. The result is null when there is no memory.
char *CopyText(const char *text) {
    size_t n = strlen(text) + 1;
    char *copy = (char *)malloc(n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

/* A name box: the text replaces the name unless the name already contains it. */
void ApplyName(PlatWindow *dlg, int control, char **name, bool optional) {
    char text[256];
    DlgReadText(dlg, control, text, sizeof text);
    // An empty text is contained in every name, so clearing the box keeps the name. Typing just
    // the last part of a stored path keeps the whole path too.
    if (*name && strstr(*name, text)) return;
    // FillElementNames shows "none" for a missing depth or link name. Without this test that word
    // would be stored as a file name.
    if (optional && !*name && strstr(text, "none")) return;
    // The copy is made before the old name is freed, so a failed allocation leaves the entry with
    // the name it had.
    char *copy = CopyText(text);
    if (!copy) return;
    free(*name);
    *name = copy;
}

void StepElement(EditorContext *ctx, int type, int step) {
    int index = ElementIndex(ctx, type);
    if (index < 0) return;
    DlgBusyOn(ctx);
    int found = FindElement(ctx, type, index, step);
    // FindElement returns index itself when the entry is the only one of its type; there is
    // nothing to fill again then.
    if (found >= 0 && found != index) {
        *ElementCurrent(ctx, type) = found;
        Fill(ctx, type);
    }
    DlgBusyOff(ctx);
}

/* After a removal the indices above the removed slot move down one. */
void ShiftIndex(int32_t *index, int removed) {
    if (*index > removed) (*index)--;
}

} // namespace

/* ---- Shared helpers -------------------------------------------------------------------------- */

PlatWindow **ElementDialogHandle(EditorContext *ctx, int type) {
    // Returns the address of the slot in the context, not the window, so that DlgCreate,
    // DlgDestroy and DlgDestroyed are handed the slot itself.
    switch (type) {
    case ELEM_SIDE:
        return &ctx->hDlgSides;
    case ELEM_TOP:
        return &ctx->hDlgTop;
    case ELEM_BOTTOM:
        return &ctx->hDlgBottom;
    case ELEM_SPRITE:
        return &ctx->hDlgSprite;
    default:
        return &ctx->hDlgPanorama;
    }
}

int32_t *ElementCurrent(EditorContext *ctx, int type) {
    switch (type) {
    case ELEM_SIDE:
        return &ctx->curSide;
    case ELEM_TOP:
        return &ctx->curTop;
    case ELEM_BOTTOM:
        return &ctx->curBottom;
    case ELEM_SPRITE:
        return &ctx->curSprite;
    default:
        return &ctx->curPanorama;
    }
}

// Starts beside index, goes round the list in the direction of step and looks at index itself
// last. Called with -1 and 1 it therefore finds the first entry of the type. The result is -1 if
// there is none.
int FindElement(const EditorContext *ctx, int type, int index, int step) {
    int n = ctx->nImages;
    if (n <= 0) return -1;
    for (int k = 1; k <= n; k++) {
        // The second modulo is for steps below zero, where C++ gives a negative remainder: from 0
        // back by 1 in a list of 5 is -1, then 4.
        int i = ((index + step * k) % n + n) % n;
        if (ctx->images[i].type == type) return i;
    }
    return -1;
}

int ElementIndex(EditorContext *ctx, int type) {
    int32_t *current = ElementCurrent(ctx, type);
    // The stored index can be out of date after entries were removed, so its range and type are
    // checked on each use. A side or sprite that passes stays the current one; otherwise the first
    // of the type is taken and written back. When none is left, the stored index keeps its old
    // value and the caller gets -1.
    bool valid = *current >= 0 && *current < ctx->nImages && ctx->images[*current].type == type;
    // Top, bottom and panorama: the first entry of the type.
    if (!valid || type == ELEM_TOP || type == ELEM_BOTTOM || type == ELEM_PANORAMA) {
        int first = FindElement(ctx, type, -1, 1);
        if (first < 0) return -1;
        *current = first;
    }
    return *current;
}

void FillElementNames(EditorContext *ctx, PlatWindow *dlg, const ImageEntry *e) {
    DlgShowText(ctx, dlg, CTL_COLOR_SOURCE, e->fileNameColor ? e->fileNameColor : "");
    DlgShowText(ctx, dlg, CTL_DEPTH_SOURCE, e->fileNameDepth ? e->fileNameDepth : "none");
    DlgShowText(ctx, dlg, CTL_LINK_SOURCE, e->fileNameLink ? e->fileNameLink : "none");
}

void SelectInImageEdit(EditorContext *ctx, int index) {
    // An entry that is already current is not selected again, so callers may ask for it after
    // every change.
    if (index < 0 || index >= ctx->nImages || index == ctx->curImage) return;
    ImageEditSelect(ctx, index, 0);
}

float ClippedAngle(const ImageEntry *e) {
    return ClippedFieldOfView(EntryWidth(e) - 2 * e->clipX, e->radius);
}

// Returns 1 when the control is dealt with and 0 when the dialog's own function should go on with
// it. After a 1 the dialog may be gone and entries may have moved, so pointers and indices taken
// before the call must not be used.
int ApplyElementCommon(EditorContext *ctx, int type, int control) {
    PlatWindow *dlg = *ElementDialogHandle(ctx, type);
    int index = ElementIndex(ctx, type);
    bool cap = type == ELEM_TOP || type == ELEM_BOTTOM || type == ELEM_PANORAMA;
    // Apply and Close come before the test of index, so they work even when no entry of the type
    // is left. OK acts as Apply only for top, bottom and panorama.
    if (control == CTL_APPLY || (cap && control == CTL_OK)) {
        DlgRebuild(ctx);
        DlgRedisplayEditImage(ctx);
        return 1;
    }
    if (control == CTL_CLOSE || control == CTL_CANCEL) {
        // The dialog is open when its own button is pressed, so the toggle closes it.
        OpenElementDialog(ctx, type);
        return 1;
    }
    if (control == CTL_COLOR_BROWSE || control == CTL_DEPTH_BROWSE || control == CTL_LINK_BROWSE)
        return 1;
    if ((control == CTL_PREVIOUS || control == CTL_NEXT) &&
        (type == ELEM_SIDE || type == ELEM_SPRITE)) {
        StepElement(ctx, type, control == CTL_NEXT ? 1 : -1);
        return 1;
    }
    // With no entry to work on, Delete and the name boxes count as dealt with and do nothing.
    // Other controls return 0, and the dialog's own function makes its own check.
    if (index < 0)
        return control == CTL_DELETE || control == CTL_COLOR_SOURCE ||
               control == CTL_DEPTH_SOURCE || control == CTL_LINK_SOURCE;
    ImageEntry *e = &ctx->images[index];
    switch (control) {
    case CTL_DELETE:
        // HoldWhileSearching is handed this same command in message form. If it returns nonzero,
        // the entry is not deleted in this call.
        if (!HoldWhileSearching(ctx, dlg, PLAT_MSG_COMMAND, CTL_DELETE | (PLAT_BN_CLICKED << 16),
                                0))
            DeleteEntry(ctx, index);
        return 1;
    case CTL_COLOR_SOURCE:
        ApplyName(dlg, control, &e->fileNameColor, false);
        return 1;
    case CTL_DEPTH_SOURCE:
        ApplyName(dlg, control, &e->fileNameDepth, true);
        return 1;
    case CTL_LINK_SOURCE:
        ApplyName(dlg, control, &e->fileNameLink, true);
        return 1;
    default:
        return 0;
    }
}

intptr_t ElementDialogProc(EditorContext *ctx, int type, PlatWindow *dlg, uint32_t msg,
                           uintptr_t wp, intptr_t lp) {
    int control = 0, delta = 0;
    if (msg == PLAT_MSG_INITDIALOG) return 1;
    // Stands before the comparison with the handle, so that a destroyed dialog is reported
    // whatever its slot holds by then.
    if (msg == PLAT_MSG_DESTROY) {
        DlgDestroyed(ctx, dlg, ElementDialogHandle(ctx, type));
        return 0;
    }
    if (dlg != *ElementDialogHandle(ctx, type)) return 0; // still being made
    // Painting reads the values anew from the entry. This is why the other functions only
    // invalidate a dialog to refresh it.
    if (msg == PLAT_MSG_PAINT) {
        Fill(ctx, type);
        return 0;
    }
    if (DlgSpinNotice(msg, lp, &control, &delta)) {
        // A spin control has the number after that of its box, so one less names the box.
        Spin(ctx, type, control - 1, delta);
        return 0;
    }
    // The command may have destroyed dlg, by Close or by deleting the last entry of the type.
    // Nothing after this call may use it.
    if (DlgCommand(ctx, dlg, msg, wp, &control)) Apply(ctx, type, control);
    return 0;
}

/* ---- Toggles --------------------------------------------------------------------------------- */

void ToggleEditSides(EditorContext *ctx) {
    OpenElementDialog(ctx, ELEM_SIDE);
}
void ToggleEditTop(EditorContext *ctx) {
    OpenElementDialog(ctx, ELEM_TOP);
}
void ToggleEditBottom(EditorContext *ctx) {
    OpenElementDialog(ctx, ELEM_BOTTOM);
}
void ToggleEditPanorama(EditorContext *ctx) {
    OpenElementDialog(ctx, ELEM_PANORAMA);
}
void ToggleEditSprite(EditorContext *ctx) {
    OpenElementDialog(ctx, ELEM_SPRITE);
}

void CloseDocumentDialogs(EditorContext *ctx) {
    // The test of the handle is essential: the toggle would open each dialog that is closed.
    for (int type : {ELEM_SIDE, ELEM_TOP, ELEM_BOTTOM, ELEM_PANORAMA, ELEM_SPRITE})
        if (*ElementDialogHandle(ctx, type)) OpenElementDialog(ctx, type);
    if (ctx->hDlgHotSpots) ToggleHotSpots(ctx);
}

void RefreshElementDialogs(EditorContext *ctx) {
    for (int type : {ELEM_SIDE, ELEM_TOP, ELEM_BOTTOM, ELEM_SPRITE, ELEM_PANORAMA}) {
        PlatWindow **dlg = ElementDialogHandle(ctx, type);
        if (!*dlg) continue;
        // An undo can take back the import of the dialog's last entry of its kind: a dialog
        // left open would show that entry's values and apply what is typed to nothing.
        if (FindElement(ctx, type, -1, 1) < 0)
            DlgDestroy(ctx, dlg);
        else
            plat_window_invalidate(*dlg, nullptr);
    }
}

/* ---- Deleting an entry ----------------------------------------------------------------------- */

void DeleteEntry(EditorContext *ctx, int index) {
    if (index < 0 || index >= ctx->nImages) return;
    // Read before the entry is freed and its slot overwritten, since the rest of the function
    // depends on it.
    int type = ctx->images[index].type;
    // Must come before the move below, which overwrites the slot and with it the only pointers to
    // the entry's names.
    EditorFreeEntry(&ctx->images[index]);
    int other = -1;
    switch (type) {
    case ELEM_TOP:
        ctx->hasTop = 0;
        DlgDestroy(ctx, &ctx->hDlgTop);
        break;
    case ELEM_BOTTOM:
        ctx->hasBottom = 0;
        DlgDestroy(ctx, &ctx->hDlgBottom);
        break;
    case ELEM_PANORAMA: // like a cap: the dialog would go on showing the deleted entry
        ctx->hasPanorama = 0;
        DlgDestroy(ctx, &ctx->hDlgPanorama);
        break;
    case ELEM_SPRITE:
    case ELEM_SIDE: {
        // Another of the kind: the first after the deleted one, else the last before it.
        for (int i = index + 1; i < ctx->nImages && other < 0; i++)
            if (ctx->images[i].type == type) other = i;
        for (int i = index - 1; i >= 0 && other < 0; i--)
            if (ctx->images[i].type == type) other = i;
        break;
    }
    default:
        break;
    }
    // Closes the gap: with 5 entries and index 2, two entries move down. For the last entry the
    // size is 0 and nothing moves.
    memmove(&ctx->images[index], &ctx->images[index + 1],
            sizeof(ImageEntry) * (size_t)(ctx->nImages - index - 1));
    // After the move the last slot still holds a copy of the entry now one place lower, with the
    // same name pointers. Clearing it leaves each name with one owner. The count drops only
    // afterwards, as both steps use the old one.
    memset(&ctx->images[ctx->nImages - 1], 0, sizeof(ImageEntry));
    ctx->nImages--;
    // An index equal to the removed one stays and now means the entry that moved into the slot,
    // perhaps of another type. ElementIndex checks the type before such an index is used.
    for (int32_t *i : {&ctx->curTop, &ctx->curBottom, &ctx->curPanorama, &ctx->curSide,
                       &ctx->curSprite, &ctx->curImage})
        ShiftIndex(i, index);
    // other was found in the old numbering: with index 2 removed, 4 becomes 3, while 1 and the -1
    // for none stay.
    ShiftIndex(&other, index);
    // Needed when the last entry was current: with 4 entries and index 3 removed, curImage would
    // still be 3, so it becomes 2. In an empty list it is 0.
    if (ctx->curImage >= ctx->nImages) ctx->curImage = ctx->nImages > 0 ? ctx->nImages - 1 : 0;
    if (type == ELEM_SPRITE) {
        // With the last sprite gone the dialog closes and the sprite states are reset; otherwise
        // the dialog stays open and is painted with the sprite chosen above.
        if (other < 0) {
            DlgDestroy(ctx, &ctx->hDlgSprite);
            ctx->hasSprites = ctx->spritesAnimating = ctx->spritesActive = 0;
            ctx->spritesInactiveRender = 1;
        } else {
            ctx->curSprite = other;
            if (ctx->hDlgSprite) plat_window_invalidate(ctx->hDlgSprite, nullptr);
        }
    }
    if (type == ELEM_SIDE) {
        if (other < 0) {
            ctx->hasSides = 0;
            DlgDestroy(ctx, &ctx->hDlgSides);
            // Without a side the whole document is replaced, even if entries of other types were
            // left. The return skips the menu update and the rebuild below, which are for a
            // document that goes on.
            NewDocument(ctx);
            return;
        } else {
            ctx->curSide = other;
            if (ctx->hDlgSides) plat_window_invalidate(ctx->hDlgSides, nullptr);
        }
    }
    UpdateMenus(ctx);
    DlgRebuild(ctx);
}

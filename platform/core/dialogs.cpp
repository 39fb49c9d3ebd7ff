// Modeless dialogs from templates and their controls.
//
// A dialog is a window whose procedure wraps the caller's: what the caller
// leaves (returns 0) gets the dialog defaults. Controls are windows owned by
// the dialog; their state lives in a PlatControl record. Values the program
// writes into an edit box notify the dialog at once, as the dialog code of the
// callers relies on (a written value is applied immediately, a typed one later).
#include "platform_internal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
// Queues the notice, so the owner's procedure runs later from the message loop and not inside the
// user action. The code goes in the high 16 bits of the first parameter and the control id in the
// low 16: code 0x300 from control 5 gives 0x03000005.
void post_notice(PlatWindow *control, int code) {
    plat_message_post(control->owner, PLAT_MSG_COMMAND,
                      ((uintptr_t)(code & 0xFFFF) << 16) |
                          (uintptr_t)(control->control->id & 0xFFFF),
                      (intptr_t)control);
}

// Same packing as post_notice, but the owner's procedure has run by the time this returns. It may
// have changed or destroyed the control, so callers do nothing with the control afterwards.
void send_notice(PlatWindow *control, int code) {
    plat_message_send(control->owner, PLAT_MSG_COMMAND,
                      ((uintptr_t)(code & 0xFFFF) << 16) |
                          (uintptr_t)(control->control->id & 0xFFFF),
                      (intptr_t)control);
}

// Returns a copy in the order of plat_windows(). radio_group depends on that order, since a group
// is a run of neighbours in it.
std::vector<PlatWindow *> controls_of(const PlatWindow *dialog) {
    std::vector<PlatWindow *> out;
    for (PlatWindow *w : plat_windows())
        if (w->owner == dialog && w->control) out.push_back(w);
    return out;
}

// The first button with the default style wins. Whether it is enabled is not looked at here;
// plat_input_click turns a disabled one away.
PlatWindow *default_button(const PlatWindow *dialog) {
    for (PlatWindow *c : controls_of(dialog))
        if (c->control->kind == PLAT_CTL_BUTTON && (c->control->style & PLAT_CTL_DEFAULT)) return c;
    return nullptr;
}

// The radio buttons of the group that holds c: from the last one marked PLAT_CTL_GROUP (or
// the first radio of a run) up to the next group start or non-radio control.
std::vector<PlatWindow *> radio_group(PlatWindow *c) {
    std::vector<PlatWindow *> all = controls_of(c->owner), group;
    for (PlatWindow *w : all) {
        bool radio = w->control->kind == PLAT_CTL_RADIO;
        // A non-radio or a group start closes the run collected so far. With radios A (group
        // start), B, C (group start), D, asking for D drops A and B on reaching C and returns C
        // and D; asking for B stops at C and returns A and B.
        if (!radio || (w->control->style & PLAT_CTL_GROUP)) {
            if (std::find(group.begin(), group.end(), c) != group.end()) break;
            group.clear();
        }
        // Comes after the clearing above, so a button marked as group start becomes the first
        // member of its own run.
        if (radio) group.push_back(w);
    }
    return group;
}

// Checking a radio button unchecks the rest of its group; unchecking one leaves the group with
// nothing checked in its place. The dialog gets no notice from here: plat_input_click adds one for
// the user's clicks, while plat_dialog_set_check stays silent.
void set_check(PlatWindow *c, int checked) {
    if (c->control->kind == PLAT_CTL_RADIO && checked) {
        for (PlatWindow *other : radio_group(c)) {
            if (other != c && other->control->check) {
                other->control->check = 0;
                plat_ops().control_changed(other);
            }
        }
    }
    c->control->check = checked;
    plat_ops().control_changed(c);
}

// Handles the step that plat_input_updown posts to the control itself. The owner is asked first
// with the old position and the wanted delta, and the position moves after it agrees.
intptr_t control_proc(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == kMsgUpDownInput && w->control) {
        PlatControl &c = *w->control;
        PlatNotice notice = {w, c.id, PLAT_UDN_DELTAPOS, c.pos, (int32_t)(intptr_t)wp};
        // A dialog procedure that returns non-zero refuses the change.
        if (plat_message_send(w->owner, PLAT_MSG_NOTIFY, (uintptr_t)c.id, (intptr_t)&notice) == 0 &&
            plat_window_is_live(w)) {
            // The delta is read back from the notice, so the dialog procedure can alter the step
            // as well as refuse it. The live check has to come before this, because the procedure
            // may have destroyed the control and c refers into it. The bounds are sorted because
            // std::clamp requires low <= high and a range may be set the other way round.
            c.pos =
                std::clamp(c.pos + notice.delta, std::min(c.min, c.max), std::max(c.min, c.max));
            plat_ops().control_changed(w);
        }
        return 0;
    }
    return plat_default_proc(w, msg, wp, lp);
}

// The caller's procedure sees each message first. A zero result lets the defaults below run, a
// non-zero one ends the handling, apart from the paint step.
intptr_t dialog_window_proc(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    intptr_t handled = w->dialog_proc ? w->dialog_proc(w, msg, wp, lp) : 0;
    // The procedure may have destroyed its own dialog, after which w must not be touched.
    if (!plat_window_is_live(w)) return handled;
    // A dialog's picture is its controls: a procedure that fills them on PAINT is done.
    if (msg == PLAT_MSG_PAINT && w->invalid) plat_paint_end(w, plat_paint_begin(w, nullptr));
    if (handled) return handled;
    switch (msg) {
    case PLAT_MSG_CLOSE:
        // Closing destroys nothing by itself. It is turned into the cancel command, as is Escape,
        // so the dialog procedure has one place to handle both.
        plat_message_post(w, PLAT_MSG_COMMAND, PLAT_ID_CANCEL, 0);
        return 0;
    case PLAT_MSG_KEYDOWN:
        if (wp == PLAT_KEY_ESCAPE) plat_message_post(w, PLAT_MSG_COMMAND, PLAT_ID_CANCEL, 0);
        // Enter acts as a click on the default button and so arrives as that button's ordinary
        // clicked notice. Without a default button the key does nothing here.
        if (wp == PLAT_KEY_ENTER)
            if (PlatWindow *b = default_button(w)) plat_input_click(b);
        return 0;
    default:
        return plat_default_proc(w, msg, wp, lp);
    }
}

// Returns null for an unknown id and also when the module has no resources; the loop condition
// tests res before reading its count.
const PlatDialogTemplate *find_template(PlatModule *module, int id) {
    const PlatResources *res = plat_module_resources(module);
    for (int i = 0; res && i < res->dialog_count; i++)
        if (res->dialogs[i].id == id) return &res->dialogs[i];
    return nullptr;
}

// In an editable combo box the title is free text that need not match an item. That is why the
// functions below treat its title and its selection separately.
bool typed_combo(const PlatWindow *c) {
    return c->control->kind == PLAT_CTL_COMBO && (c->control->style & PLAT_CTL_EDITABLE);
}

// The combo box control id of the dialog, or null.
PlatWindow *combo_of(const PlatWindow *dialog, int id) {
    PlatWindow *w = plat_dialog_item(dialog, id);
    return w && w->control->kind == PLAT_CTL_COMBO ? w : nullptr;
}

// Shortcut for the getters, which turn a null result into their own neutral value, such as 0 or
// -1.
PlatControl *control_of(const PlatWindow *dialog, int id) {
    PlatWindow *c = plat_dialog_item(dialog, id);
    return c ? c->control : nullptr;
}
} // namespace

PlatWindow *plat_dialog_create(PlatModule *module, int id, PlatWindow *owner, PlatWindowProc proc,
                               intptr_t param) {
    const PlatDialogTemplate *t = find_template(module, id);
    // The template is looked up first, so an unknown id does not reach the test hook that
    // simulates a failed window creation.
    if (!t || plat_test_failure_due(PLAT_TEST_FAIL_WINDOW)) return nullptr;
    static const PlatWindowClass dialog_class = {
        "#dialog", dialog_window_proc, 0, nullptr, 0, 0, (int32_t)PLAT_RGB(240, 240, 240)};
    static const PlatWindowClass control_class = {"#control", control_proc, 0, nullptr, 0, 0, -1};
    uint32_t style = PLAT_WS_CAPTION | PLAT_WS_SYSMENU;
    int x = 100, y = 100;
    // A dialog with a live owner opens 40 pixels right of and below the owner's corner, otherwise
    // at 100, 100.
    if (plat_window_is_live(owner)) x = owner->rect.left + 40, y = owner->rect.top + 40;
    // Template sizes describe the inside. The frame adds 2 each way and the caption its height:
    // with a caption of 20, a template of 200 by 100 gives a window of 202 by 122.
    int width = t->width + 2, height = t->height + 2 + plat_metric(PLAT_METRIC_CAPTION);
    PlatWindow *dlg = plat_window_make(dialog_class, t->title, style, x, y, width, height, owner,
                                       nullptr, nullptr, proc ? proc : plat_default_proc);
    if (!dlg) return nullptr;
    PlatWindow *previous = nullptr;
    for (int i = 0; i < t->count; i++) {
        const PlatControlTemplate &ct = t->controls[i];
        PlatControl *c = new PlatControl;
        c->kind = ct.kind;
        c->id = ct.id;
        c->style = ct.style;
        int x = ct.x, y = ct.y, height = ct.height;
        // Applies just when the control created immediately before is an edit box, so the order in
        // the template matters. The template's own position and height are then ignored, its width
        // is kept.
        if (ct.kind == PLAT_CTL_UPDOWN && previous && previous->control->kind == PLAT_CTL_EDIT) {
            // Bound to its buddy: right beside it, as tall as it.
            x = previous->rect.right;
            y = previous->rect.top;
            height = previous->rect.bottom - previous->rect.top;
        }
        uint32_t cstyle = (ct.style & PLAT_CTL_HIDDEN) ? 0 : PLAT_WS_VISIBLE;
        PlatWindow *cw = plat_window_make(control_class, ct.text, cstyle, x, y, ct.width, height,
                                          dlg, nullptr, c, nullptr);
        // A control that could not be made is left out and the dialog goes on without it; previous
        // still names the last one that succeeded.
        if (!cw) continue;
        if (ct.style & PLAT_CTL_DISABLED) plat_window_enable(cw, 0);
        previous = cw;
    }
    // Sent after all controls have been made and before the dialog is shown, so the procedure can
    // fill them in unseen. It may also destroy the dialog, hence the live checks that follow; the
    // caller then gets null.
    plat_message_send(dlg, PLAT_MSG_INITDIALOG, 0, param);
    if (plat_window_is_live(dlg)) plat_window_show(dlg, 1);
    return plat_window_is_live(dlg) ? dlg : nullptr;
}

// Looks at windows that have a control record, so another dialog owned by this one is not found.
// If two controls share an id, the first in plat_windows() order is returned.
PlatWindow *plat_dialog_item(const PlatWindow *dialog, int id) {
    if (!plat_window_is_live(dialog)) return nullptr;
    for (PlatWindow *w : plat_windows())
        if (w->owner == dialog && w->control && w->control->id == id) return w;
    return nullptr;
}

int plat_control_id(const PlatWindow *control) {
    return plat_window_is_live(control) && control->control ? control->control->id : -1;
}

void plat_dialog_set_text(PlatWindow *dialog, int id, const char *text) {
    PlatWindow *c = plat_dialog_item(dialog, id);
    if (!c) return;
    // Written text no longer stands for a list item, even if it happens to equal one.
    if (typed_combo(c)) c->control->selection = -1;
    plat_window_set_title(c, text);
    // The notice goes out after the title is set, so the handler reads the new text. It is sent
    // even when the text is unchanged; a handler that writes to the same box therefore re-enters
    // this function and needs its own guard.
    if (c->control->kind == PLAT_CTL_EDIT || typed_combo(c)) send_notice(c, PLAT_EN_CHANGE);
}

// Returns the number of bytes stored, without the terminator. With "hello" and a size of 4 the
// buffer gets "hel" and the result is 3. A usable buffer is emptied even when the control does not
// exist.
int plat_dialog_text(const PlatWindow *dialog, int id, char *buf, int size) {
    PlatWindow *c = plat_dialog_item(dialog, id);
    if (!buf || size <= 0) return 0;
    buf[0] = '\0';
    if (!c) return 0;
    int n = snprintf(buf, (size_t)size, "%s", c->title.c_str());
    return std::min(n, size - 1);
}

void plat_dialog_set_int(PlatWindow *dialog, int id, int value) {
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    plat_dialog_set_text(dialog, id, text);
}

// Accepts one decimal number with an optional sign, and spaces or tabs around it: " -12 " gives
// -12. Empty text, "12px", "- 5" and values beyond 32 bits give 0 with *ok cleared, so a caller
// that must tell these from a real 0 has to pass ok.
int plat_dialog_int(const PlatWindow *dialog, int id, int *ok) {
    if (ok) *ok = 0;
    PlatWindow *c = plat_dialog_item(dialog, id);
    if (!c) return 0;
    const char *s = c->title.c_str();
    while (*s == ' ' || *s == '\t') s++;
    const char *digits = (*s == '-' || *s == '+') ? s + 1 : s;
    if (!isdigit((unsigned char)*digits)) return 0;
    char *end;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long v = strtol(s, &end, 10);
    while (*end == ' ' || *end == '\t') end++;
    if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return 0;
    if (ok) *ok = 1;
    return (int)v;
}

void plat_dialog_set_check(PlatWindow *dialog, int id, int checked) {
    if (PlatWindow *c = plat_dialog_item(dialog, id)) set_check(c, checked ? 1 : 0);
}

int plat_dialog_check(const PlatWindow *dialog, int id) {
    PlatControl *c = control_of(dialog, id);
    return c ? c->check : 0;
}

// The current position is not pulled into the new range here; that happens at the next
// plat_updown_set_pos or accepted step.
void plat_updown_set_range(PlatWindow *dialog, int id, int min, int max) {
    PlatWindow *w = plat_dialog_item(dialog, id);
    if (!w) return;
    w->control->min = min;
    w->control->max = max;
    plat_ops().control_changed(w);
}

void plat_updown_set_pos(PlatWindow *dialog, int id, int pos) {
    PlatWindow *w = plat_dialog_item(dialog, id);
    if (!w) return;
    PlatControl &c = *w->control;
    // A range of 10 to 0 is allowed: the bounds are sorted first, so position 12 becomes 10. The
    // dialog is not asked, unlike for a user's step.
    c.pos = std::clamp(pos, std::min(c.min, c.max), std::max(c.min, c.max));
    plat_ops().control_changed(w);
}

int plat_updown_pos(const PlatWindow *dialog, int id) {
    PlatControl *c = control_of(dialog, id);
    return c ? c->pos : 0;
}

void plat_progress_set(PlatWindow *dialog, int id, int percent) {
    PlatWindow *w = plat_dialog_item(dialog, id);
    if (!w) return;
    // Progress bars share the pos field with up-down controls but have the fixed range 0 to 100.
    w->control->pos = std::clamp(percent, 0, 100);
    plat_ops().control_changed(w);
}

int plat_progress_pos(const PlatWindow *dialog, int id) {
    PlatControl *c = control_of(dialog, id);
    return c ? c->pos : 0;
}

int plat_combo_add(PlatWindow *dialog, int id, const char *text) {
    return plat_combo_insert(dialog, id, -1, text);
}

int plat_combo_insert(PlatWindow *dialog, int id, int index, const char *text) {
    PlatWindow *w = combo_of(dialog, id);
    if (!w) return -1;
    PlatControl &c = *w->control;
    int count = (int)c.items.size();
    // Any index outside the list means append, which is how plat_combo_add uses -1.
    if (index < 0 || index > count) index = count;
    c.items.insert(c.items.begin() + index, text ? text : "");
    // Keeps the same item selected when it moves down. With item 2 selected, inserting at 1 or at
    // 2 makes the selection 3. An empty selection of -1 is below every index and stays.
    if (c.selection >= index) c.selection++;
    plat_ops().control_changed(w);
    return index;
}

// Returns the number of items left, or -1 if nothing was deleted. An item selected further down
// keeps its selection under an index one lower.
int plat_combo_delete(PlatWindow *dialog, int id, int index) {
    PlatWindow *w = combo_of(dialog, id);
    if (!w || index < 0 || index >= (int)w->control->items.size()) return -1;
    PlatControl &c = *w->control;
    c.items.erase(c.items.begin() + index);
    if (c.selection == index) {
        c.selection = -1;
        // A plain list shows the selected item's text, so it goes with the item. In an editable
        // box the text belongs to the user and stays.
        if (!typed_combo(w)) w->title.clear();
    } else if (c.selection > index) {
        c.selection--;
    }
    plat_ops().control_changed(w);
    return (int)c.items.size();
}

void plat_combo_clear(PlatWindow *dialog, int id) {
    PlatWindow *w = combo_of(dialog, id);
    if (!w) return;
    w->control->items.clear();
    w->control->selection = -1;
    w->title.clear();
    plat_ops().control_changed(w);
}

// An index outside the list removes the selection. The dialog gets no notice, unlike for
// plat_input_combo_pick.
void plat_combo_select(PlatWindow *dialog, int id, int index) {
    PlatWindow *w = combo_of(dialog, id);
    if (!w) return;
    PlatControl &c = *w->control;
    c.selection = (index >= 0 && index < (int)c.items.size()) ? index : -1;
    // Removing the selection of an editable box leaves its typed text alone; a plain list goes
    // blank.
    if (c.selection >= 0 || !typed_combo(w))
        w->title = c.selection >= 0 ? c.items[c.selection] : "";
    plat_ops().control_changed(w);
}

// Returns the full length of the item even when the buffer cuts it short, so a call with a null
// buffer tells how much room is needed, plus one byte for the terminator.
int plat_combo_item(const PlatWindow *dialog, int id, int index, char *buf, int size) {
    if (buf && size > 0) buf[0] = '\0';
    PlatWindow *w = combo_of(dialog, id);
    if (!w || index < 0 || index >= (int)w->control->items.size()) return -1;
    const std::string &item = w->control->items[index];
    if (buf && size > 0) snprintf(buf, (size_t)size, "%s", item.c_str());
    return (int)item.size();
}

// Compares whole texts without regard to case and returns the first match; a mere prefix does not
// count.
int plat_combo_find(const PlatWindow *dialog, int id, const char *text) {
    PlatWindow *w = combo_of(dialog, id);
    if (!w || !text) return -1;
    const std::vector<std::string> &items = w->control->items;
    for (size_t i = 0; i < items.size(); i++)
        if (strcasecmp(items[i].c_str(), text) == 0) return (int)i;
    return -1;
}

int plat_combo_selection(const PlatWindow *dialog, int id) {
    PlatControl *c = control_of(dialog, id);
    return c ? c->selection : -1;
}

int plat_combo_count(const PlatWindow *dialog, int id) {
    PlatControl *c = control_of(dialog, id);
    return c ? (int)c->items.size() : 0;
}

// ---- User actions -------------------------------------------------------------------

void plat_input_click(PlatWindow *control) {
    if (!plat_window_is_live(control) || !control->control || !control->enabled) return;
    PlatControl &c = *control->control;
    switch (c.kind) {
    case PLAT_CTL_CHECKBOX:
        set_check(control, c.check ? 0 : 1);
        break;
    case PLAT_CTL_RADIO:
        set_check(control, 1);
        break;
    case PLAT_CTL_BUTTON:
        break;
    default:
        return;
    }
    // Posted after the check state has changed, so the dialog reads the new state when it handles
    // the click. Kinds that cannot be clicked have returned above.
    post_notice(control, PLAT_BN_CLICKED);
}

void plat_input_edit(PlatWindow *control, const char *text) {
    if (!plat_window_is_live(control) || !control->control || !control->enabled) return;
    bool edit = control->control->kind == PLAT_CTL_EDIT;
    if ((!edit && !typed_combo(control)) || (control->control->style & PLAT_CTL_READONLY)) return;
    std::string now = text ? text : "";
    // Unchanged text causes neither a redraw nor a notice.
    if (now == control->title) return;
    control->title = now;
    if (!edit) control->control->selection = -1;
    plat_ops().control_changed(control);
    // Posted where plat_dialog_set_text sends: typed text reaches the dialog on a later turn of
    // the message loop.
    post_notice(control, PLAT_EN_CHANGE);
}

void plat_input_updown(PlatWindow *control, int delta) {
    if (!plat_window_is_live(control) || !control->control || !control->enabled ||
        control->control->kind != PLAT_CTL_UPDOWN)
        return;
    // Goes to the control and not to the dialog; control_proc then asks the dialog and moves the
    // position.
    plat_message_post(control, kMsgUpDownInput, (uintptr_t)(intptr_t)delta, 0);
}

void plat_input_combo_open(PlatWindow *control) {
    if (plat_window_is_live(control) && control->control && control->enabled &&
        control->control->kind == PLAT_CTL_COMBO)
        post_notice(control, PLAT_CBN_DROPDOWN);
}

void plat_input_combo_pick(PlatWindow *control, int index) {
    if (!plat_window_is_live(control) || !control->control || !control->enabled) return;
    PlatControl &c = *control->control;
    // Picking the item that is already selected counts as no change and sends nothing.
    if (c.kind != PLAT_CTL_COMBO || index < 0 || index >= (int)c.items.size() ||
        index == c.selection)
        return;
    c.selection = index;
    control->title = c.items[index];
    plat_ops().control_changed(control);
    post_notice(control, PLAT_CBN_SELCHANGE);
}

// Types at the end of the present text, with one edit and so one change notice per character, as a
// user would cause.
void plat_test_type(PlatWindow *dialog, int id, const char *text) {
    PlatWindow *c = plat_dialog_item(dialog, id);
    if (!c || !text) return;
    std::string now = c->title;
    for (const char *p = text; *p;) {
        size_t len = 1; // whole UTF-8 sequences, one character at a time
        while (p[len] && ((unsigned char)p[len] & 0xC0) == 0x80) len++;
        now.append(p, len);
        p += len;
        plat_input_edit(c, now.c_str());
    }
}

void plat_test_click(PlatWindow *dialog, int id) {
    plat_input_click(plat_dialog_item(dialog, id));
}

void plat_test_updown(PlatWindow *dialog, int id, int up) {
    // Up is a delta of -1 and down is +1.
    plat_input_updown(plat_dialog_item(dialog, id), up ? -1 : 1);
}

void plat_test_combo_open(PlatWindow *dialog, int id) {
    plat_input_combo_open(plat_dialog_item(dialog, id));
}

void plat_test_combo_pick(PlatWindow *dialog, int id, int index) {
    plat_input_combo_pick(plat_dialog_item(dialog, id), index);
}

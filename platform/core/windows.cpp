// Window classes and windows: creation, geometry, visibility, titles, invalidation.
//
// The outer rectangle is the model's truth; the client area is what remains
// after the frame, caption, menu bar and shown scroll bars (plat_metric), and
// the framebuffer always has the client's size.
#include "platform_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {
// Keeps the registered classes and the list of live windows, and passes changes on to the backend
// and to the window's procedure. A handle counts only while g_windows holds it; since a procedure
// may destroy its own window, several functions ask again after calling one. Invalidation just
// gathers a rectangle: the message loop or plat_window_update later calls plat_window_paint, and
// the procedure fetches the rectangle with plat_paint_begin. A class must be registered before
// plat_window_create can find it, and cannot be unregistered while it has windows.
struct ClassRecord {
    PlatWindowClass cls;
    std::string name;
    int windows = 0;
};
std::map<std::string, ClassRecord> g_classes;
std::vector<PlatWindow *> g_windows; // in creation order
PlatWindow *g_active;
// Records of destroyed windows are kept, emptied, so that their addresses are never handed out
// again: a stale handle stays invalid whatever is created later.
std::vector<PlatWindow *> g_retired;
} // namespace

int plat_metric(PlatMetric metric) {
    switch (metric) {
    case PLAT_METRIC_FRAME:
        return 4;
    case PLAT_METRIC_CAPTION:
        return 19;
    case PLAT_METRIC_MENU:
        return 19;
    case PLAT_METRIC_VSCROLL_WIDTH:
        return 16;
    case PLAT_METRIC_HSCROLL_HEIGHT:
        return 16;
    case PLAT_METRIC_SCREEN_WIDTH:
        return 1280;
    case PLAT_METRIC_SCREEN_HEIGHT:
        return 1024;
    }
    return 0;
}

int plat_class_register(const PlatWindowClass *cls) {
    if (!cls || !cls->name || !cls->name[0] || !cls->proc) return -1;
    // A second registration under the same name fails and leaves the first as it was.
    if (g_classes.count(cls->name)) return -1;
    ClassRecord &rec = g_classes[cls->name];
    rec.cls = *cls;
    rec.name = cls->name;
    // The copied name still points at the caller's string. The record's own copy replaces it and
    // stays in place, as std::map does not move its elements.
    rec.cls.name = rec.name.c_str();
    return 0;
}

int plat_class_unregister(const char *name) {
    auto it = name ? g_classes.find(name) : g_classes.end();
    if (it == g_classes.end() || it->second.windows > 0) return -1;
    g_classes.erase(it);
    return 0;
}

// Compares addresses without reading through w, so it can be asked about a stale handle. A window
// still counts as live while it handles DESTROY, because plat_window_destroy takes it off the list
// only afterwards.
bool plat_window_is_live(const PlatWindow *w) {
    return w && std::find(g_windows.begin(), g_windows.end(), w) != g_windows.end();
}

int plat_window_valid(const PlatWindow *window) {
    return plat_window_is_live(window) ? 1 : 0;
}

const std::vector<PlatWindow *> &plat_windows() {
    return g_windows;
}

// The sizing border wins over the caption: 4 with PLAT_WS_SIZING, 1 with a caption alone, 0 with
// neither.
static int frame_size(const PlatWindow *w) {
    if (w->style & PLAT_WS_SIZING) return plat_metric(PLAT_METRIC_FRAME);
    return (w->style & PLAT_WS_CAPTION) ? 1 : 0;
}

// Recomputes the client size from the outer rectangle and gives the framebuffer that size,
// keeping what it showed and clearing new parts to the class background.
void plat_window_resize_client(PlatWindow *w) {
    // A 200 by 100 window with sizing border, caption, menu and vertical bar: the width is 200 - 8
    // - 16 = 176, the height 100 - 8 - 19 - 19 = 54.
    int frame = frame_size(w);
    int cw = w->rect.right - w->rect.left - 2 * frame;
    int ch = w->rect.bottom - w->rect.top - 2 * frame;
    if (w->style & PLAT_WS_CAPTION) ch -= plat_metric(PLAT_METRIC_CAPTION);
    if (w->menu) ch -= plat_metric(PLAT_METRIC_MENU);
    if (w->scroll[1].shown) cw -= plat_metric(PLAT_METRIC_VSCROLL_WIDTH);
    if (w->scroll[0].shown) ch -= plat_metric(PLAT_METRIC_HSCROLL_HEIGHT);
    // A window smaller than its own decorations gets an empty client area, as cairo refuses
    // negative sizes.
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);
    // Same size, same framebuffer: the picture is kept without a copy. A new window has no
    // framebuffer yet and always goes on.
    if (w->framebuffer && cw == w->client_w && ch == w->client_h) return;

    cairo_surface_t *fb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
    cairo_t *cr = cairo_create(fb);
    uint32_t bg = w->background >= 0 ? (uint32_t)w->background : 0;
    cairo_set_source_rgb(cr, (bg >> 16 & 255) / 255.0, (bg >> 8 & 255) / 255.0, (bg & 255) / 255.0);
    cairo_paint(cr);
    if (w->framebuffer) {
        // The old picture goes over the background from the top left. Outside its bounds the
        // source is transparent, so added parts keep the background and a smaller surface cuts off
        // the rest.
        cairo_set_source_surface(cr, w->framebuffer, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(w->framebuffer);
    }
    cairo_destroy(cr);
    cairo_surface_flush(fb);
    w->framebuffer = fb;
    w->client_w = cw;
    w->client_h = ch;
}

// Shared by registered classes and by callers that bring their own class, control or dialog
// procedure. The result is null when CREATE returns -1 or when the window is destroyed during its
// first messages.
PlatWindow *plat_window_make(const PlatWindowClass &cls, const char *title, uint32_t style, int x,
                             int y, int width, int height, PlatWindow *owner, void *param,
                             PlatControl *control, PlatWindowProc dialog_proc) {
    PlatWindow *w = new PlatWindow;
    w->class_name = cls.name;
    w->title = title ? title : "";
    w->proc = cls.proc;
    w->class_style = cls.style;
    w->style = style;
    w->module = cls.module;
    w->icon_id = cls.icon_id;
    w->background = cls.background;
    w->owner = plat_window_is_live(owner) ? owner : nullptr;
    w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->scroll[0].shown = (style & PLAT_WS_HSCROLL) != 0;
    w->scroll[1].shown = (style & PLAT_WS_VSCROLL) != 0;
    w->control = control;
    w->is_dialog = dialog_proc != nullptr;
    w->dialog_proc = dialog_proc;
    w->dc = new PlatDC;
    w->dc->window = w;
    w->dc->palette = plat_palette_default();
    // The menu has to be in place before the client size is worked out, since a menu bar takes 19
    // from the height.
    plat_window_attach_menu(w, cls.module, cls.menu_id);
    plat_window_resize_client(w);
    // Listed before CREATE is sent, or the functions called from that handler would take the
    // window for dead.
    g_windows.push_back(w);
    auto it = g_classes.find(w->class_name);
    // Counted before CREATE as well, so that the class cannot be unregistered from inside the
    // handler. A class that is not in g_classes has no count to keep.
    if (it != g_classes.end()) it->second.windows++;
    plat_ops().window_created(w);

    // The window is complete by now, so a refusal takes the full way out through
    // plat_window_destroy, DESTROY message included.
    if (w->proc(w, PLAT_MSG_CREATE, 0, (intptr_t)param) == -1) {
        plat_window_destroy(w);
        return nullptr;
    }
    if (!plat_window_is_live(w)) return nullptr;
    w->proc(w, PLAT_MSG_SIZE, 0, PLAT_POINT(w->client_w, w->client_h));
    if (plat_window_is_live(w) && (style & PLAT_WS_VISIBLE)) plat_window_show(w, 1);
    return plat_window_is_live(w) ? w : nullptr;
}

PlatWindow *plat_window_create(const char *class_name, const char *title, uint32_t style, int x,
                               int y, int width, int height, PlatWindow *owner, void *param) {
    auto it = class_name ? g_classes.find(class_name) : g_classes.end();
    // The planned failure is asked for last, because asking uses it up: an unknown class name does
    // not consume it.
    if (it == g_classes.end() || plat_test_failure_due(PLAT_TEST_FAIL_WINDOW)) return nullptr;
    return plat_window_make(it->second.cls, title, style, x, y, width, height, owner, param,
                            nullptr, nullptr);
}

void plat_window_destroy(PlatWindow *window) {
    if (!plat_window_is_live(window)) return;
    // Owned windows (dialogs, controls) go first, as their owner's state goes with it.
    std::vector<PlatWindow *> owned;
    // Gathered first, because each destruction below changes g_windows. The newest goes first, and
    // one that has vanished meanwhile is skipped by the check at the top.
    for (PlatWindow *w : g_windows)
        if (w->owner == window) owned.push_back(w);
    for (size_t i = owned.size(); i-- > 0;) plat_window_destroy(owned[i]);
    window->proc(window, PLAT_MSG_DESTROY, 0, 0);
    if (!plat_window_is_live(window)) return; // destroyed again from its own DESTROY
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
    auto it = g_classes.find(window->class_name);
    if (it != g_classes.end()) it->second.windows--;
    if (g_active == window) g_active = nullptr;
    plat_ops().window_destroyed(window);
    // Comes after the DESTROY handler, so that messages and timers it added for this window are
    // dropped too.
    plat_queue_drop_window(window);
    plat_menu_free(window->menu);
    delete window->control;
    plat_dc_free(window->dc);
    cairo_surface_destroy(window->framebuffer);
    *window = PlatWindow{};
    g_retired.push_back(window);
}

intptr_t plat_default_proc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t) {
    switch (message) {
    case PLAT_MSG_MOUSEWHEEL:
    case PLAT_MSG_MOUSEHWHEEL: { // a line of the matching scroll bar per notch
        int bar = message == PLAT_MSG_MOUSEWHEEL ? PLAT_SB_VERT : PLAT_SB_HORZ;
        int turn = PLAT_WHEEL_TURN(wparam);
        // Up scrolls back, but right scrolls on.
        bool back = message == PLAT_MSG_MOUSEWHEEL ? turn > 0 : turn < 0;
        uint32_t scroll = bar == PLAT_SB_VERT ? PLAT_MSG_VSCROLL : PLAT_MSG_HSCROLL;
        // Only whole notches count: a turn of twice PLAT_WHEEL_DELTA sends two lines, anything
        // below one sends none. The window and its bar are checked before each line, as the scroll
        // handler may destroy the one or hide the other.
        for (int n = abs(turn) / PLAT_WHEEL_DELTA;
             n > 0 && plat_window_is_live(window) && window->scroll[bar].shown; n--)
            plat_message_send(window, scroll, back ? PLAT_SB_LINEUP : PLAT_SB_LINEDOWN, 0);
        return 0;
    }
    case PLAT_MSG_CLOSE:
        plat_window_destroy(window);
        return 0;
    case PLAT_MSG_PAINT: // what the procedure drew stays: only validate
        window->invalid = false;
        window->erase = false;
        return 0;
    default:
        return 0;
    }
}

void plat_window_client_size(const PlatWindow *window, int *width, int *height) {
    bool live = plat_window_is_live(window);
    if (width) *width = live ? window->client_w : 0;
    if (height) *height = live ? window->client_h : 0;
}

// Where the client area starts by the model's own measures. With sizing border, caption and menu,
// a window at 10, 20 gives x = 10 + 4 = 14 and y = 20 + 4 + 19 + 19 = 62. The caller checks that
// the window is live.
void plat_window_model_origin(const PlatWindow *w, int *x, int *y) {
    int frame = frame_size(w);
    *x = w->rect.left + frame;
    *y = w->rect.top + frame +
         ((w->style & PLAT_WS_CAPTION) ? plat_metric(PLAT_METRIC_CAPTION) : 0) +
         (w->menu ? plat_metric(PLAT_METRIC_MENU) : 0);
}

void plat_window_client_origin(const PlatWindow *window, int *x, int *y) {
    int ox = 0, oy = 0;
    // The backend's answer comes first; the model's is used when it returns 0. A dead window gives
    // 0, 0.
    if (plat_window_is_live(window) && !plat_ops().client_origin(window, &ox, &oy))
        plat_window_model_origin(window, &ox, &oy);
    if (x) *x = ox;
    if (y) *y = oy;
}

PlatRect plat_window_rect(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->rect : PlatRect{0, 0, 0, 0};
}

void plat_window_show(PlatWindow *window, int show) {
    if (!plat_window_is_live(window) || window->visible == (show != 0)) return;
    window->visible = show != 0;
    plat_ops().window_changed(window);
    window->proc(window, PLAT_MSG_SHOW, show ? 1 : 0, 0);
    // A hidden window gets no PAINT from the queue, so showing it marks the whole client area,
    // provided the SHOW handler left the window alive.
    if (show && plat_window_is_live(window)) plat_window_invalidate(window, nullptr);
}

PlatShowState plat_start_show_state(void) {
    static const char *const names[] = {"normal", "minimized", "maximized"};
    const char *want = getenv("TSV_SHOW_STATE");
    // The names stand in the order of the enum, so the index is the offset from PLAT_SHOW_NORMAL:
    // "maximized" at 2 gives PLAT_SHOW_NORMAL + 2. The match is exact, case included.
    for (int i = 0; want && i < 3; i++)
        if (strcmp(want, names[i]) == 0) return (PlatShowState)(PLAT_SHOW_NORMAL + i);
    if (want && want[0])
        fprintf(stderr, "tsvplat: TSV_SHOW_STATE=%s is not normal, minimized or maximized\n", want);
    return PLAT_SHOW_NORMAL;
}

void plat_window_show_state(PlatWindow *window, PlatShowState state) {
    if (!plat_window_is_live(window) || state < PLAT_SHOW_NORMAL || state > PLAT_SHOW_MAXIMIZED)
        return;
    PlatShowState before = window->show_state;
    // Set before the move, so that the MOVE and SIZE handlers already see the new state.
    window->show_state = state;
    if (state == PLAT_SHOW_MAXIMIZED && before != PLAT_SHOW_MAXIMIZED) {
        // Saved only on the way into the maximized state. Maximizing twice would otherwise store
        // the full screen as the normal rectangle.
        window->normal_rect = window->rect;
        plat_window_move(window, 0, 0, plat_metric(PLAT_METRIC_SCREEN_WIDTH),
                         plat_metric(PLAT_METRIC_SCREEN_HEIGHT));
    } else if (state != PLAT_SHOW_MAXIMIZED && before == PLAT_SHOW_MAXIMIZED) {
        PlatRect r = window->normal_rect;
        plat_window_move(window, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    if (!plat_window_is_live(window)) return;
    // plat_window_show reports the change itself but returns early for a visible window, which
    // therefore has to be reported here.
    if (window->visible)
        plat_ops().window_changed(window);
    else
        plat_window_show(window, 1);
}

PlatShowState plat_window_state(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->show_state : PLAT_SHOW_NORMAL;
}

int plat_previous_instance(void) {
    return 0;
}

int plat_window_visible(const PlatWindow *window) {
    return plat_window_is_live(window) && window->visible ? 1 : 0;
}

void plat_window_move(PlatWindow *window, int x, int y, int width, int height) {
    if (!plat_window_is_live(window)) return;
    PlatRect old = window->rect;
    // The corner and size are stored as edges, and a negative size becomes 0, so right and bottom
    // never lie before left and top.
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    bool moved = old.left != x || old.top != y;
    bool sized = old.right - old.left != width || old.bottom - old.top != height;
    if (!moved && !sized) return;
    plat_window_resize_client(window);
    plat_ops().window_changed(window);
    // MOVE goes before SIZE, and each only for what changed. The MOVE handler may destroy the
    // window, hence the check before SIZE.
    if (moved) window->proc(window, PLAT_MSG_MOVE, 0, PLAT_POINT(x, y));
    if (sized && plat_window_is_live(window)) {
        window->proc(window, PLAT_MSG_SIZE, 0, PLAT_POINT(window->client_w, window->client_h));
        if (plat_window_is_live(window) && (window->class_style & PLAT_CLASS_REDRAW))
            plat_window_invalidate(window, nullptr);
    }
}

static void make_active(PlatWindow *window, bool raise) {
    if (!plat_window_is_live(window) || g_active == window) return;
    PlatWindow *previous = g_active;
    // Set before either procedure runs: the old window's handler already finds the new one active,
    // and asking for the same window again from there ends at the check above.
    g_active = window;
    if (plat_window_is_live(previous)) previous->proc(previous, PLAT_MSG_ACTIVATE, 0, 0);
    if (raise) plat_ops().window_activate(window);
    window->proc(window, PLAT_MSG_ACTIVATE, 1, 0);
}

void plat_window_activate(PlatWindow *window) {
    make_active(window, true);
}

// Raising a window that the system has just focused would ask for the focus again: with two
// windows and no window manager, the two requests would chase each other for ever.
void plat_window_focused(PlatWindow *window) {
    make_active(window, false);
}

PlatWindow *plat_window_active(void) {
    return g_active;
}

void plat_window_set_title(PlatWindow *window, const char *title) {
    if (!plat_window_is_live(window)) return;
    window->title = title ? title : "";
    if (window->control)
        plat_ops().control_changed(window);
    else
        plat_ops().window_changed(window);
}

// The pointer is into the window's own string, so it holds only until the title changes or the
// window is destroyed.
const char *plat_window_title(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->title.c_str() : "";
}

const char *plat_window_class_name(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->class_name.c_str() : "";
}

PlatWindow *plat_window_owner(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->owner : nullptr;
}

void plat_window_set_data(PlatWindow *window, void *data) {
    if (plat_window_is_live(window)) window->data = data;
}

void *plat_window_data(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->data : nullptr;
}

void plat_window_invalidate(PlatWindow *window, const PlatRect *rect) {
    if (!plat_window_is_live(window)) return;
    PlatRect all{0, 0, window->client_w, window->client_h};
    PlatRect r = rect ? *rect : all;
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, window->client_w);
    r.bottom = std::min(r.bottom, window->client_h);
    // A rectangle that is empty or wholly outside the client area asks for no repaint and leaves
    // the count alone.
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (!window->invalid) {
        window->invalid_rect = r;
    } else {
        PlatRect &u = window->invalid_rect;
        // One bounding box stands for all pending areas: 0,0,10,10 joined with 50,50,60,60 becomes
        // 0,0,60,60, the untouched space between included.
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
             std::max(u.bottom, r.bottom)};
    }
    window->invalid = true;
    window->erase = true;
    // Counted even when the area was already pending, since plat_window_paint compares this number
    // to notice invalidations made during painting.
    window->invalidations++;
}

intptr_t plat_window_paint(PlatWindow *w, uintptr_t wparam, intptr_t lparam) {
    uint32_t before = w->invalidations;
    intptr_t result = w->proc(w, PLAT_MSG_PAINT, wparam, lparam);
    // The queue offers PAINT for as long as the window is invalid, so a procedure that never calls
    // plat_paint_begin is validated here. If the count went from 5 to 6 while it painted, the flag
    // stays and another PAINT follows.
    if (plat_window_is_live(w) && w->invalidations == before) {
        w->invalid = false;
        w->erase = false;
    }
    return result;
}

// Paints at once, without waiting for the queue to run out of posted messages.
void plat_window_update(PlatWindow *window) {
    if (plat_window_is_live(window) && window->invalid && window->visible)
        plat_window_paint(window, 0, 0);
}

const uint32_t *plat_window_pixels(PlatWindow *window, int *width, int *height, int *stride) {
    if (!plat_window_is_live(window)) return nullptr;
    // Cairo may hold back drawing; the flush brings it into the memory handed out. The pointer
    // holds until a resize replaces the framebuffer.
    cairo_surface_flush(window->framebuffer);
    if (width) *width = window->client_w;
    if (height) *height = window->client_h;
    // Cairo counts the stride in bytes, callers count in pixels of 4 bytes.
    if (stride) *stride = cairo_image_surface_get_stride(window->framebuffer) / 4;
    return (const uint32_t *)cairo_image_surface_get_data(window->framebuffer);
}

PlatDC *plat_paint_begin(PlatWindow *window, PlatRect *invalid) {
    if (!plat_window_is_live(window)) return nullptr;
    PlatRect r = window->invalid ? window->invalid_rect : PlatRect{0, 0, 0, 0};
    if (invalid) *invalid = r;
    // Cleared before the procedure draws, so that an invalidation made while drawing starts a
    // fresh rectangle instead of being lost.
    window->invalid = false;
    bool erase = window->erase;
    window->erase = false;
    // A negative background means no erasing: the old pixels stay for the procedure to draw over.
    if (erase && window->background >= 0 && r.right > r.left) {
        cairo_t *cr = cairo_create(window->framebuffer);
        uint32_t bg = (uint32_t)window->background;
        cairo_set_source_rgb(cr, (bg >> 16 & 255) / 255.0, (bg >> 8 & 255) / 255.0,
                             (bg & 255) / 255.0);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
        cairo_destroy(cr);
        plat_framebuffer_changed(window, r);
    }
    return window->dc;
}

void plat_paint_end(PlatWindow *, PlatDC *) {}

void plat_window_enable(PlatWindow *window, int enable) {
    if (!plat_window_is_live(window) || window->enabled == (enable != 0)) return;
    window->enabled = enable != 0;
    if (window->control)
        plat_ops().control_changed(window);
    else
        plat_ops().window_changed(window);
}

int plat_window_enabled(const PlatWindow *window) {
    return plat_window_is_live(window) && window->enabled ? 1 : 0;
}

// Takes the first window anew each round, because destroying one also removes the windows it owns
// and would upset a plain walk through the list.
void plat_windows_reset() {
    while (!g_windows.empty()) plat_window_destroy(g_windows.front());
    g_classes.clear();
    g_active = nullptr;
}

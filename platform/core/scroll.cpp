// Scroll bars of a window: range, page, position and visibility; showing or hiding one
// changes the client area.
#include "platform_internal.h"

#include <algorithm>

// Turns calls on a window's bar into edits of its entry in w->scroll, with bar_of as the gate: a
// dead window or an unknown bar gives null, on which the setters do nothing and the readers return
// 0. Edits are then reported to the backend through window_changed.
static PlatScrollBar *bar_of(const PlatWindow *w, int bar) {
    if (!plat_window_is_live(w) || (bar != PLAT_SB_HORZ && bar != PLAT_SB_VERT)) return nullptr;
    return const_cast<PlatScrollBar *>(&w->scroll[bar]);
}

void plat_scroll_set_range(PlatWindow *window, int bar, int min, int max) {
    PlatScrollBar *b = bar_of(window, bar);
    if (!b) return;
    b->min = min;
    b->max = std::max(min, max);
    // A narrower range pulls the position in: at 80, a new range of 0 to 50 leaves 50. std::clamp
    // needs min <= max, hence the raised max above.
    b->pos = std::clamp(b->pos, b->min, b->max);
    plat_ops().window_changed(window);
}

void plat_scroll_set_page(PlatWindow *window, int bar, int page) {
    PlatScrollBar *b = bar_of(window, bar);
    if (!b) return;
    b->page = std::max(page, 0);
    plat_ops().window_changed(window);
}

void plat_scroll_set_pos(PlatWindow *window, int bar, int pos) {
    PlatScrollBar *b = bar_of(window, bar);
    if (!b) return;
    b->pos = std::clamp(pos, b->min, b->max);
    plat_ops().window_changed(window);
}

int plat_scroll_pos(const PlatWindow *window, int bar) {
    PlatScrollBar *b = bar_of(window, bar);
    return b ? b->pos : 0;
}

void plat_scroll_show(PlatWindow *window, int bar, int show) {
    PlatScrollBar *b = bar_of(window, bar);
    if (!b || b->shown == (show != 0)) return;
    b->shown = show != 0;
    // The client size must be recomputed first, so that SIZE below carries the new one.
    plat_window_resize_client(window);
    plat_ops().window_changed(window);
    window->proc(window, PLAT_MSG_SIZE, 0, PLAT_POINT(window->client_w, window->client_h));
}

int plat_scroll_shown(const PlatWindow *window, int bar) {
    PlatScrollBar *b = bar_of(window, bar);
    return b && b->shown ? 1 : 0;
}

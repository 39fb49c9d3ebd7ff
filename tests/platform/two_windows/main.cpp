// Two windows made active one after the other before the desktop has focused either (as the
// editor's start does with a dialog that activates itself). Without a window manager each
// focus must not raise its window again, or the two take the focus from each other forever:
// the loop never goes idle and the timer that ends the program never fires. Exit 0 when the
// timer ended it with few activations, 1 otherwise.
#include "tsvplat.h"

#include <cstdio>

namespace {
int g_activations;

intptr_t proc(PlatWindow *w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_ACTIVATE && wparam) g_activations++;
    if (message == PLAT_MSG_TIMER) plat_quit(0);
    return plat_default_proc(w, message, wparam, lparam);
}
} // namespace

int main() {
    PlatWindowClass cls = {"TwoWindows", proc, 0, nullptr, 0, 0, (int32_t)PLAT_RGB(255, 255, 255)};
    if (plat_class_register(&cls) != 0) return 1;
    PlatWindow *a = plat_window_create("TwoWindows", "A", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 10,
                                       10, 200, 100, nullptr, nullptr);
    PlatWindow *b = plat_window_create("TwoWindows", "B", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 300,
                                       10, 200, 100, nullptr, nullptr);
    if (!a || !b) return 1;
    plat_window_activate(a);
    plat_window_activate(b);
    plat_timer_set(a, 1, 2000);
    PlatMessage m;
    while (plat_message_get(&m)) plat_message_dispatch(&m);
    printf("%d activations in 2 s\n", g_activations);
    return g_activations < 20 ? 0 : 1;
}

// The gtk backend: the real clock, the GLib main loop as the source of events, and the
// hook table that mirrors the model into widgets.
#include "gtk_backend.h"

#include <ctime>

bool plat_gtk_display_reachable() {
    static int reachable = -1;
    if (reachable < 0) reachable = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    return reachable == 1;
}

static uint32_t gtk_time_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}

static gboolean wake(gpointer flag) {
    *(bool *)flag = true;
    return G_SOURCE_REMOVE;
}

// Runs GTK's events until one arrives or the timeout passes; with 0, only what is ready.
static void gtk_wait(int timeout_ms) {
    if (timeout_ms == 0) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return;
    }
    bool woken = false;
    guint source = timeout_ms > 0 ? g_timeout_add((guint)timeout_ms, wake, &woken) : 0;
    g_main_context_iteration(nullptr, TRUE);
    if (source && !woken) g_source_remove(source);
}

const PlatBackendOps plat_gtk_ops = {
    gtk_time_ms,
    gtk_wait,
    plat_gtk_message_box,
    plat_gtk_window_created,
    plat_gtk_window_destroyed,
    plat_gtk_window_changed,
    plat_gtk_window_activate,
    plat_gtk_framebuffer_changed,
    plat_gtk_cursor_changed,
};

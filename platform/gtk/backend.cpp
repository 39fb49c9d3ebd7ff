// The gtk backend: the real clock, the GLib main loop as the source of events, and the
// hook table that mirrors the model into widgets.
#include "gtk_backend.h"

#include <ctime>

// Menu items are check items so that any of them can be checked; unchecked, no box shows.
// Up-down arrows must fit the small boxes of the dialog templates. Radio buttons are check
// buttons drawn round.
static void style_widgets() {
    GtkCssProvider *css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css,
        "menuitem check:not(:checked) { border-color: transparent; background: none;"
        " box-shadow: none; -gtk-icon-source: none; }\n"
        ".tsv-updown button { padding: 0; min-height: 0; min-width: 0; }\n"
        ".tsv-radio check { border-radius: 100%; }\n"
        ".tsv-radio check:checked { -gtk-icon-source: -gtk-icontheme('radio-checked-symbolic'); }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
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

static const PlatBackendOps gtk_ops = {
    gtk_time_ms,
    gtk_wait,
    plat_gtk_message_box,
    plat_gtk_window_created,
    plat_gtk_window_destroyed,
    plat_gtk_window_changed,
    plat_gtk_window_activate,
    plat_gtk_framebuffer_changed,
    plat_gtk_cursor_changed,
    plat_gtk_menu_changed,
    plat_gtk_control_changed,
    plat_gtk_file_dialog,
    plat_gtk_clipboard_put,
    plat_gtk_clipboard_get,
    plat_gtk_clipboard_has,
    plat_gtk_play_sound,
    plat_gtk_start_command,
    plat_gtk_open_uri,
    plat_gtk_client_origin,
};

static void follow_modifiers(GdkModifierType state) {
    plat_input_key_state(PLAT_KEY_SHIFT, (state & GDK_SHIFT_MASK) != 0);
    plat_input_key_state(PLAT_KEY_CONTROL, (state & GDK_CONTROL_MASK) != 0);
}

// Sees every event before GTK does, those of dialogs' widgets and of file choosers included,
// so that Shift and Ctrl follow the keyboard wherever the focus is.
static void follow_keyboard(GdkEvent *e, gpointer) {
    GdkModifierType state;
    if (e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE) {
        int key = plat_gtk_key_code(e->key.keyval);
        if (key == PLAT_KEY_SHIFT || key == PLAT_KEY_CONTROL) // its state is from before it
            plat_input_key_state(key, e->type == GDK_KEY_PRESS);
        else
            follow_modifiers((GdkModifierType)e->key.state);
    } else if (e->type == GDK_FOCUS_CHANGE && !e->focus_change.in) {
        plat_input_keys_release(); // releases now go elsewhere; the next event tells again
    } else if (gdk_event_get_state(e, &state)) {
        follow_modifiers(state);
    }
    gtk_main_do_event(e);
}

extern "C" PLAT_API const PlatBackendOps *plat_gtk_module_ops() {
    if (!gtk_init_check(nullptr, nullptr)) return nullptr;
    style_widgets();
    gdk_event_handler_set(follow_keyboard, nullptr, nullptr);
    return &gtk_ops;
}

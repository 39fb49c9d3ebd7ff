// Declarations shared by the files of the gtk backend.
#ifndef GTK_BACKEND_H
#define GTK_BACKEND_H

#include "platform_internal.h"

#include <gtk/gtk.h>

// The widgets that show one model window.
struct GtkView {
    GtkWidget *window = nullptr;  // the top-level GtkWindow
    GtkWidget *box = nullptr;     // menu bar above the client
    GtkWidget *area = nullptr;    // the drawing area that shows the framebuffer
    GtkWidget *menubar = nullptr; // null without a menu
};

inline GtkView *gtk_view(PlatWindow *w) {
    return (GtkView *)w->backend;
}

int plat_gtk_message_box(const char *text, const char *title, int buttons);
void plat_gtk_window_created(PlatWindow *w);
void plat_gtk_window_destroyed(PlatWindow *w);
void plat_gtk_window_changed(PlatWindow *w);
void plat_gtk_window_activate(PlatWindow *w);
void plat_gtk_framebuffer_changed(PlatWindow *w, const PlatRect &r);
void plat_gtk_cursor_changed(PlatCursor *c);

#endif

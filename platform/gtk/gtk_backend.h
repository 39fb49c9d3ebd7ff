// Declarations shared by the files of the gtk backend.
#ifndef GTK_BACKEND_H
#define GTK_BACKEND_H

#include "platform_internal.h"

#include <gtk/gtk.h>

// The widgets that show one model window (or, for a control, its widget).
struct GtkView {
    GtkWidget *top = nullptr;   // the GtkWindow of a window or dialog
    GtkWidget *area = nullptr;  // drawing area showing the framebuffer
    GtkWidget *fixed = nullptr; // a dialog's control container
    GtkWidget *menubar = nullptr;
    GtkWidget *scroll[2] = {nullptr, nullptr};                   // horizontal, vertical
    GtkWidget *widget = nullptr;                                 // a control's widget
    int pending_w = -1, pending_h = -1, pending_allocations = 0; // a resize we asked for
    int user_w = 0, user_h = 0; // a resize the user made, told to the window when idle
    bool user_resize_queued = false;
    bool text_report_queued = false;   // an edit's typing, told once GTK is done with the key
    int show_state = PLAT_SHOW_NORMAL; // the state last given to the desktop
};

inline GtkView *gtk_view(const PlatWindow *w) {
    return w ? (GtkView *)w->backend : nullptr;
}

// Guards model-to-widget updates against the signals they would raise.
extern int plat_gtk_syncing;

// "&File" to GTK's "_File" (an "&&" is a plain "&").
std::string plat_gtk_mnemonic(const std::string &text);
int plat_gtk_key_code(guint keyval);

int plat_gtk_message_box(const char *text, const char *title, int buttons);
void plat_gtk_window_created(PlatWindow *w);
void plat_gtk_window_destroyed(PlatWindow *w);
void plat_gtk_window_changed(PlatWindow *w);
void plat_gtk_window_activate(PlatWindow *w);
void plat_gtk_framebuffer_changed(PlatWindow *w, const PlatRect &r);
void plat_gtk_cursor_changed(PlatCursor *c);
void plat_gtk_apply_cursor(PlatWindow *w);
GdkPixbuf *plat_gtk_picture(const PlatPictureResource *picture); // 32 x 32 with alpha
GtkWidget *plat_gtk_menubar(PlatWindow *w);
void plat_gtk_menu_changed(PlatMenu *m);
void plat_gtk_control_created(PlatWindow *control);
void plat_gtk_control_changed(PlatWindow *control);
void plat_gtk_file_dialog(const PlatFileDialog &d, bool save, std::vector<std::string> &chosen);
int plat_gtk_clipboard_put(const std::vector<uint8_t> &dib24);
bool plat_gtk_clipboard_get(std::vector<uint8_t> &dib24);
bool plat_gtk_clipboard_has();
int plat_gtk_play_sound(const char *path);
int plat_gtk_start_command(const char *const *argv);
int plat_gtk_open_uri(const char *uri);
bool plat_gtk_client_origin(const PlatWindow *w, int *x, int *y);

#endif

// GTK message boxes: a native modal dialog without owner.
#include "gtk_backend.h"

int plat_gtk_message_box(const char *text, const char *title, int buttons) {
    GtkWidget *dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL,
        buttons == PLAT_MB_YESNO ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
        buttons == PLAT_MB_YESNO ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (buttons == PLAT_MB_YESNO) return response == GTK_RESPONSE_YES ? PLAT_ID_YES : PLAT_ID_NO;
    return PLAT_ID_OK;
}

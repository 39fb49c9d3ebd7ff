// GTK message boxes: a native modal dialog without owner.
#include "gtk_backend.h"

int plat_gtk_message_box(const char *text, const char *title, int buttons) {
    bool yes_no = (buttons & ~PLAT_MB_ICON_MASK) == PLAT_MB_YESNO;
    GtkMessageType type = yes_no ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO;
    switch (buttons & PLAT_MB_ICON_MASK) {
    case PLAT_MB_ICON_INFORMATION:
        type = GTK_MESSAGE_INFO;
        break;
    case PLAT_MB_ICON_WARNING:
        type = GTK_MESSAGE_WARNING;
        break;
    case PLAT_MB_ICON_ERROR:
        type = GTK_MESSAGE_ERROR;
        break;
    case PLAT_MB_ICON_QUESTION:
        type = GTK_MESSAGE_QUESTION;
        break;
    }
    GtkWidget *dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL, type, yes_no ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (yes_no) return response == GTK_RESPONSE_YES ? PLAT_ID_YES : PLAT_ID_NO;
    return PLAT_ID_OK;
}

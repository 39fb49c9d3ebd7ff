// GTK message boxes: a native modal dialog without owner.
#include "gtk_backend.h"

// Shows a modal GTK message dialog, waits in gtk_dialog_run for the answer and maps it to a
// PLAT_ID_ value. The buttons argument holds two parts: the bits under PLAT_MB_ICON_MASK pick the
// icon, the rest the button set. Without an icon bit, yes/no boxes get the question icon and
// others the information one.
int plat_gtk_message_box(const char *text, const char *title, int buttons) {
    int kind = buttons & ~PLAT_MB_ICON_MASK;
    bool yes_no = kind == PLAT_MB_YESNO || kind == PLAT_MB_YESNOCANCEL;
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
    GtkWidget *dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type,
                                               kind == PLAT_MB_YESNO ? GTK_BUTTONS_YES_NO
                                               : kind == PLAT_MB_OK  ? GTK_BUTTONS_OK
                                                                     : GTK_BUTTONS_NONE,
                                               "%s", text);
    // GTK has no ready-made Yes/No/Cancel set, so the box starts with GTK_BUTTONS_NONE and gets
    // its three buttons here.
    if (kind == PLAT_MB_YESNOCANCEL)
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO,
                               "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (response == GTK_RESPONSE_YES) return PLAT_ID_YES;
    if (response == GTK_RESPONSE_NO) return PLAT_ID_NO;
    if (kind == PLAT_MB_YESNOCANCEL) return PLAT_ID_CANCEL; // Cancel, Escape or closed
    // Closing a Yes/No box without choosing counts as No.
    return yes_no ? PLAT_ID_NO : PLAT_ID_OK;
}

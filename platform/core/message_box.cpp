// Message boxes: texts are cut to PLAT_MESSAGE_MAX characters before any backend sees them.
#include "platform_internal.h"

#include <cstdio>

int plat_message_box(const char *text, const char *title, int buttons) {
    char cut[PLAT_MESSAGE_MAX + 1];
    snprintf(cut, sizeof cut, "%s", text ? text : "");
    if (plat_backend() == PLAT_BACKEND_GTK)
        return plat_gtk_message_box(cut, title ? title : "", buttons);
    return plat_headless_message_box(cut, title ? title : "", buttons);
}

// Message boxes: texts are cut to PLAT_MESSAGE_MAX characters before any backend sees them.
#include "platform_internal.h"

#include <cstdio>

int plat_message_box(const char *text, const char *title, int buttons) {
    char cut[PLAT_MESSAGE_MAX + 1];
    snprintf(cut, sizeof cut, "%s", text ? text : "");
    return plat_ops().message_box(cut, title ? title : "", buttons);
}

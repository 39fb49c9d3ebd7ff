// Message boxes: the backend shows or logs them; a missing text or title is an empty one.
#include "platform_internal.h"

int plat_message_box(const char *text, const char *title, int buttons) {
    return plat_ops().message_box(text ? text : "", title ? title : "", buttons);
}

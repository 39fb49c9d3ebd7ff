// Internal declarations shared by the platform core and its backends.
#ifndef PLATFORM_INTERNAL_H
#define PLATFORM_INTERNAL_H

#include "tsvplat.h"

bool plat_gtk_display_reachable();
int plat_gtk_message_box(const char *text, const char *title, int buttons);
int plat_headless_message_box(const char *text, const char *title, int buttons);

#endif

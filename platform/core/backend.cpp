// Backend selection and the services whose behaviour does not depend on it.
#include "platform_internal.h"

#include <cstdlib>
#include <cstring>

static int g_backend = -1;

PlatBackend plat_backend(void) {
    if (g_backend < 0) {
        const char *want = getenv("TSV_PLATFORM");
        if (want && strcmp(want, "headless") == 0)
            g_backend = PLAT_BACKEND_HEADLESS;
        else if (want && strcmp(want, "gtk") == 0)
            g_backend = PLAT_BACKEND_GTK;
        else
            g_backend = plat_gtk_display_reachable() ? PLAT_BACKEND_GTK : PLAT_BACKEND_HEADLESS;
    }
    return (PlatBackend)g_backend;
}

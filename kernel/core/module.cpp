// Library entry point: records the module identity and does nothing else.
#include "module.h"

#include <dlfcn.h>

static PlatModule *g_module;

__attribute__((constructor)) static void svr_library_entry() {
    Dl_info info;
    if (dladdr((void *)&svr_library_entry, &info) && info.dli_fbase)
        g_module = (PlatModule *)info.dli_fbase;
}

PlatModule *svr_module() {
    return g_module;
}

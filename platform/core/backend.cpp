// Backend selection, the display depth and the module registry: the parts that do not
// depend on the backend.
#include "platform_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

static int g_backend = -1;

PlatBackend plat_backend(void) {
    if (g_backend < 0) {
        const char *want = getenv("TSV_PLATFORM");
        if (want && strcmp(want, "headless") == 0) {
            g_backend = PLAT_BACKEND_HEADLESS;
        } else if (plat_gtk_display_reachable()) {
            g_backend = PLAT_BACKEND_GTK;
        } else {
            if (want && strcmp(want, "gtk") == 0)
                fprintf(stderr, "tsvplat: cannot open the display; using the headless backend\n");
            g_backend = PLAT_BACKEND_HEADLESS;
        }
    }
    return (PlatBackend)g_backend;
}

const PlatBackendOps &plat_ops() {
    return plat_backend() == PLAT_BACKEND_GTK ? plat_gtk_ops : plat_headless_ops;
}

static int g_display_bits;

int plat_display_bits(void) {
    int &bits = g_display_bits;
    if (bits == 0) {
        const char *env = getenv("TSV_DISPLAY_BITS");
        int want = env ? atoi(env) : 32;
        bits = (want == 8 || want == 16 || want == 24 || want == 32) ? want : 32;
        if (env && bits != want)
            fprintf(stderr, "tsvplat: TSV_DISPLAY_BITS=%s is not 8, 16, 24 or 32; using 32\n", env);
    }
    return bits;
}

void plat_test_set_display_bits(int bits) {
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32) g_display_bits = bits;
}

uint32_t plat_time_ms(void) {
    return plat_ops().time_ms();
}

// ---- Modules ------------------------------------------------------------------

static std::map<PlatModule *, const PlatResources *> &modules() {
    static std::map<PlatModule *, const PlatResources *> table;
    return table;
}

void plat_module_register(PlatModule *module, const PlatResources *resources) {
    if (!module) return;
    if (resources)
        modules()[module] = resources;
    else
        modules().erase(module);
}

const PlatResources *plat_module_resources(PlatModule *module) {
    auto it = modules().find(module);
    return it == modules().end() ? nullptr : it->second;
}

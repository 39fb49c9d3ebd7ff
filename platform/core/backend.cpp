// Backend selection, the display depth and the module registry: the parts that do not
// depend on the backend.
#include "platform_internal.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// -1 means undecided. The first plat_backend call settles it, and g_ops leaves the headless table
// only if gtk loads.
static int g_backend = -1;
static const PlatBackendOps *g_ops = &plat_headless_ops;

// The gtk module sits beside this library (the build tree) or in its tessaview folder (an
// installed prefix). Null when it is missing or no display is reachable.
static const PlatBackendOps *load_gtk(std::string *why) {
    Dl_info self;
    std::string folder;
    // The address of this very function leads to the path of the library that contains it. Without
    // a slash in that path, npos + 1 wraps to 0 and the folder is empty.
    if (dladdr((void *)&load_gtk, &self) && self.dli_fname) {
        folder = self.dli_fname;
        folder = folder.substr(0, folder.find_last_of('/') + 1);
    }
    void *module = nullptr;
    // The installed place is tried before the build tree. RTLD_NOW makes unresolved functions fail
    // here, where the next path can still be tried, rather than at a later call.
    for (const std::string &path :
         {folder + "tessaview/" PLAT_GTK_MODULE_FILE, folder + PLAT_GTK_MODULE_FILE})
        if ((module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
    if (!module) {
        *why = "the gtk backend is not installed";
        return nullptr;
    }
    // A missing entry point and an entry that returns null both end in null, but with different
    // reasons for the caller to print.
    auto entry = (PlatGtkModuleEntry)dlsym(module, PLAT_GTK_MODULE_ENTRY);
    const PlatBackendOps *ops = entry ? entry() : nullptr;
    if (!ops) *why = entry ? "cannot open the display" : "the gtk backend module is damaged";
    return ops; // the module stays loaded for the process's life
}

PlatBackend plat_backend(void) {
    if (g_backend < 0) {
        const char *want = getenv("TSV_PLATFORM");
        // Headless is set before gtk is tried, so each failure below leaves a decided backend and
        // the search is not repeated.
        g_backend = PLAT_BACKEND_HEADLESS;
        std::string why;
        // Any value but "headless", or none, tries gtk. Only an explicit "gtk" reports a failure;
        // otherwise the fallback is silent.
        if (!(want && strcmp(want, "headless") == 0)) {
            if (const PlatBackendOps *gtk = load_gtk(&why)) {
                g_ops = gtk;
                g_backend = PLAT_BACKEND_GTK;
            } else if (want && strcmp(want, "gtk") == 0) {
                fprintf(stderr, "tsvplat: %s; using the headless backend\n", why.c_str());
            }
        }
    }
    return (PlatBackend)g_backend;
}

const PlatBackendOps &plat_ops() {
    // Called for its effect on g_ops, which is not settled before the first call.
    plat_backend();
    return *g_ops;
}

static int g_display_bits;

int plat_display_bits(void) {
    int &bits = g_display_bits;
    // 0 means not chosen yet, so a depth set by plat_test_set_display_bits beforehand keeps the
    // environment from being read.
    if (bits == 0) {
        const char *env = getenv("TSV_DISPLAY_BITS");
        // atoi gives 0 for text without a leading number, which falls to 32 with the warning
        // below.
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
    // A local static is built on first use, so modules may register from static initialisers in
    // other source files.
    static std::map<PlatModule *, const PlatResources *> table;
    return table;
}

// Only the pointer is kept, so the resources must outlive their registration. Null resources
// remove the module.
void plat_module_register(PlatModule *module, const PlatResources *resources) {
    if (!module) return;
    if (resources)
        modules()[module] = resources;
    else
        modules().erase(module);
}

const PlatResources *plat_module_resources(PlatModule *module) {
    // find, unlike the index operator, adds no entry for an unknown module.
    auto it = modules().find(module);
    return it == modules().end() ? nullptr : it->second;
}

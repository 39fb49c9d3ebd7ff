// Cursors: pictures from a module's resource table and the system shapes. Loaded cursors
// are kept for the process's life, so loading the same one twice gives the same handle.
#include "platform_internal.h"

#include <map>
#include <utility>
#include <vector>

namespace {
// Entries are never removed here, so a cached cursor is still found after its module is
// unregistered.
std::map<std::pair<PlatModule *, int>, PlatCursor *> g_loaded;
// Indexed directly by the system cursor's kind, so PLAT_CURSOR_HAND must stay the highest value.
PlatCursor g_system[PLAT_CURSOR_HAND + 1];
PlatCursor *g_current;
std::vector<PlatCursor *> g_history; // every cursor set, for tests
} // namespace

PlatCursor *plat_cursor_load(PlatModule *module, int id) {
    auto key = std::make_pair(module, id);
    auto it = g_loaded.find(key);
    if (it != g_loaded.end()) return it->second;
    const PlatResources *res = plat_module_resources(module);
    // Failures are not cached: a load that comes before the module registers can succeed later.
    if (!res) return nullptr;
    for (int i = 0; i < res->cursor_count; i++) {
        if (res->cursors[i].id != id) continue;
        PlatCursor *c = new PlatCursor;
        c->module = module;
        c->id = id;
        // This points into the module's own table, which must therefore live as long as the
        // cursor.
        c->picture = &res->cursors[i];
        return g_loaded[key] = c;
    }
    return nullptr;
}

PlatCursor *plat_cursor_system(PlatSystemCursor kind) {
    if (kind < PLAT_CURSOR_ARROW || kind > PLAT_CURSOR_HAND) return nullptr;
    g_system[kind].id = kind;
    return &g_system[kind];
}

PlatCursor *plat_cursor_current(void) {
    // With nothing set the arrow counts as current, so setting the arrow first does not notify the
    // backend.
    return g_current ? g_current : plat_cursor_system(PLAT_CURSOR_ARROW);
}

PlatCursor *plat_cursor_set(PlatCursor *cursor) {
    PlatCursor *previous = plat_cursor_current();
    // Null only asks for the current cursor; it changes nothing and leaves no history.
    if (!cursor) return previous;
    g_current = cursor;
    // Repeats are recorded too, although the backend hears only of real changes.
    g_history.push_back(cursor);
    if (cursor != previous) plat_ops().cursor_changed(cursor);
    return previous;
}

int plat_test_cursor_id(const PlatCursor *cursor, PlatModule **module) {
    if (module) *module = cursor ? cursor->module : nullptr;
    return cursor ? cursor->id : 0;
}

int plat_test_cursor_history_count(void) {
    return (int)g_history.size();
}

PlatCursor *plat_test_cursor_history(int i) {
    return i >= 0 && i < (int)g_history.size() ? g_history[i] : nullptr;
}

void plat_test_cursor_history_clear(void) {
    g_history.clear();
}

// Loaded and system cursors stay, so handles already given out remain valid. The backend is not
// told of the change.
void plat_cursors_reset() {
    g_current = nullptr;
    g_history.clear();
}

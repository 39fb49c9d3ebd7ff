// Logical palettes and the emulated system palette of an 8-bit display.
//
// The system palette has 256 entries; 0..9 and 246..255 hold the static
// colours, the rest is free for realised palettes. Realising in the foreground
// gives the palette all free entries anew (its no-collapse entries always get
// an entry of their own, the others reuse an exact match); in the background it
// only takes what is still free. Once no entry is free, the nearest one serves.
#include "platform_internal.h"

#include <algorithm>

namespace {
constexpr int kStaticLow = 10, kStaticHigh = 246; // free entries: [kStaticLow, kStaticHigh)

// The first ten go to system entries 0 to 9, the last ten to 246 to 255. All twenty together also
// form the default palette.
const PlatPaletteEntry kStatic[20] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},   {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {64, 64, 64, 0},  {224, 224, 224, 0}, {96, 96, 96, 0},    {128, 128, 128, 0},
    {255, 0, 0, 0},   {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},
    {255, 0, 255, 0}, {0, 255, 255, 0},   {240, 240, 240, 0}, {255, 255, 255, 0},
};

PlatPaletteEntry g_system[256];
// Only used entries take part in colour matching. A free entry may still hold an old colour.
bool g_used[256];
bool g_system_ready;
std::vector<PlatPalette *> g_palettes; // live ones, the default included

// Squared distance over the three channels, at most 3 * 255 * 255 = 195075, which stays below the
// 1 << 30 that the searches start from.
int distance(const PlatPaletteEntry &e, PlatColor c) {
    int dr = e.red - (int)(c >> 16 & 255), dg = e.green - (int)(c >> 8 & 255),
        db = e.blue - (int)(c & 255);
    return dr * dr + dg * dg + db * db;
}

PlatColor color_of(const PlatPaletteEntry &e) {
    return PLAT_RGB(e.red, e.green, e.blue);
}

// Built on first use and again after plat_system_palette_reset, so whatever reads or changes the
// table calls this first.
void ensure_system() {
    if (g_system_ready) return;
    for (int i = 0; i < 256; i++) {
        g_system[i] = {0, 0, 0, 0};
        g_used[i] = i < kStaticLow || i >= kStaticHigh;
    }
    for (int i = 0; i < 10; i++) {
        g_system[i] = kStatic[i];
        g_system[kStaticHigh + i] = kStatic[10 + i];
    }
    g_system_ready = true;
}

// Compares addresses without reading the palette, so a pointer to a deleted one can be tested.
bool live(const PlatPalette *p) {
    return p && std::find(g_palettes.begin(), g_palettes.end(), p) != g_palettes.end();
}

int exact_used(PlatColor c) {
    for (int i = 0; i < 256; i++)
        if (g_used[i] && color_of(g_system[i]) == c) return i;
    return -1;
}

int first_free() {
    for (int i = kStaticLow; i < kStaticHigh; i++)
        if (!g_used[i]) return i;
    return -1;
}
} // namespace

// Made on first use and refused by plat_palette_delete, so it can serve as the fallback
// everywhere.
PlatPalette *plat_palette_default(void) {
    static PlatPalette *def = nullptr;
    if (!def) {
        def = new PlatPalette;
        def->entries.assign(kStatic, kStatic + 20);
        g_palettes.push_back(def);
    }
    return def;
}

// Copies the entries. At least one is required, which lets plat_palette_shown_color fall back to
// entry 0.
PlatPalette *plat_palette_create(const PlatPaletteEntry *entries, int count) {
    if (!entries || count < 1 || count > 256) return nullptr;
    PlatPalette *p = new PlatPalette;
    p->entries.assign(entries, entries + count);
    g_palettes.push_back(p);
    return p;
}

void plat_palette_delete(PlatPalette *palette) {
    if (!live(palette) || palette == plat_palette_default()) return;
    // Contexts must let go of the palette before it is freed, or they would keep a dangling
    // pointer.
    plat_palette_dc_forget(palette);
    g_palettes.erase(std::find(g_palettes.begin(), g_palettes.end(), palette));
    delete palette;
}

void plat_palette_dc_forget(PlatPalette *p) {
    for (PlatWindow *w : plat_windows())
        if (w->dc->palette == p) w->dc->palette = plat_palette_default();
    PlatDC *screen = plat_dc_screen();
    if (screen->palette == p) screen->palette = plat_palette_default();
}

int plat_palette_size(const PlatPalette *palette) {
    return live(palette) ? (int)palette->entries.size() : 0;
}

// On a tie the lowest index wins; -1 means that the palette is not live.
int plat_palette_nearest(const PlatPalette *palette, PlatColor color) {
    if (!live(palette)) return -1;
    int best = 0, best_d = 1 << 30;
    for (size_t i = 0; i < palette->entries.size(); i++) {
        int d = distance(palette->entries[i], color);
        if (d < best_d) {
            best_d = d;
            best = (int)i;
        }
    }
    return best;
}

int plat_palette_entries(const PlatPalette *palette, int start, int count, PlatPaletteEntry *out) {
    if (!live(palette) || !out || start < 0 || count <= 0) return 0;
    // Cut to what the palette holds: 10 entries from position 15 of a palette of 20 give 5.
    int n = std::min(count, (int)palette->entries.size() - start);
    if (n <= 0) return 0;
    std::copy(palette->entries.begin() + start, palette->entries.begin() + start + n, out);
    return n;
}

// Only selects; system entries are assigned by plat_dc_realize_palette. Returns the previous
// palette, with the default standing in for none, so null means failure.
PlatPalette *plat_dc_select_palette(PlatDC *dc, PlatPalette *palette, int background) {
    if (!dc || !live(palette)) return nullptr;
    PlatPalette *previous = dc->palette ? dc->palette : plat_palette_default();
    dc->palette = palette;
    dc->background = background != 0;
    return previous;
}

// Maps each entry to a system index and returns how many system entries were filled. On other
// display depths, and for the default palette, there is nothing to map and the result is 0.
int plat_dc_realize_palette(PlatDC *dc) {
    if (!dc) return -1;
    PlatPalette *p = dc->palette ? dc->palette : plat_palette_default();
    if (plat_display_bits() != 8 || p == plat_palette_default()) return 0;
    ensure_system();
    // A foreground palette releases the 236 free entries, including those other palettes were
    // using. Their system_index stays as it was, so they show the new colours until they are
    // realised again.
    if (!dc->background)
        for (int i = kStaticLow; i < kStaticHigh; i++) g_used[i] = false;
    int changed = 0;
    p->system_index.assign(p->entries.size(), 0);
    for (size_t i = 0; i < p->entries.size(); i++) {
        const PlatPaletteEntry &e = p->entries[i];
        // An explicit entry names a system index in its red field; no colour is matched and no
        // entry is taken.
        if (e.flags & PLAT_PC_EXPLICIT) {
            p->system_index[i] = e.red;
            continue;
        }
        // Entries are served in order, and a match may be one stored earlier in this loop, so
        // equal colours share a slot. With 250 distinct colours, none of them static, the first
        // 236 get slots and the last 14 go to the nearest.
        int slot = (e.flags & PLAT_PC_NOCOLLAPSE) ? -1 : exact_used(color_of(e));
        if (slot < 0 && (slot = first_free()) >= 0) {
            g_system[slot] = {e.red, e.green, e.blue, 0};
            g_used[slot] = true;
            changed++;
        }
        if (slot < 0) slot = plat_system_nearest(color_of(e));
        p->system_index[i] = (uint8_t)slot;
    }
    // From here on plat_palette_shown_color reads system_index instead of searching for the
    // nearest colour.
    p->realized = true;
    return changed;
}

int plat_system_nearest(PlatColor color) {
    ensure_system();
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < 256; i++) {
        // The static entries remain used, so there is a candidate even when no palette has been
        // realised.
        if (!g_used[i]) continue;
        int d = distance(g_system[i], color);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

PlatPaletteEntry plat_system_entry(int index) {
    ensure_system();
    // The index wraps to the table: 256 reads entry 0 and -1 reads entry 255.
    return g_system[index & 255];
}

PlatColor plat_palette_shown_color(PlatPalette *p, int index) {
    if (!live(p)) p = plat_palette_default();
    // An index outside the palette shows its first entry.
    if (index < 0 || index >= (int)p->entries.size()) index = 0;
    const PlatPaletteEntry &e = p->entries[index];
    if (plat_display_bits() != 8) return color_of(e);
    // A realised palette shows whatever its system entry holds now, which another palette may have
    // replaced. One not yet realised gets the nearest colour in use.
    if (p->realized && p->system_index.size() == p->entries.size())
        return color_of(plat_system_entry(p->system_index[index]));
    return color_of(plat_system_entry(plat_system_nearest(color_of(e))));
}

// Only marks the table as stale; the next ensure_system restores the static colours and frees the
// rest.
void plat_system_palette_reset() {
    g_system_ready = false;
}

PlatPaletteEntry plat_test_system_palette(int index) {
    return plat_system_entry(index);
}

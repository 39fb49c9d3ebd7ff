// Internal records and declarations shared by the platform core and its backends.
//
// The core owns the whole model: classes, windows with their framebuffers and
// drawing contexts, the queue, timers, palettes and cursors. A backend is a
// table of hooks: headless answers from scripts and keeps a virtual clock; gtk
// mirrors the model into widgets and feeds real events back through the same
// core input functions that the test API uses.
#ifndef PLATFORM_INTERNAL_H
#define PLATFORM_INTERNAL_H

#include "tsvplat.h"

#include <cairo.h>

#include <string>
#include <vector>

struct PlatScrollBar {
    int min = 0, max = 100, page = 0, pos = 0;
    bool shown = false;
};

struct PlatWindow {
    std::string class_name, title;
    PlatWindowProc proc = nullptr;
    uint32_t class_style = 0, style = 0;
    PlatModule *module = nullptr;
    int32_t icon_id = 0;
    int32_t background = -1;
    PlatWindow *owner = nullptr;
    void *data = nullptr;
    PlatRect rect{}; // outer rectangle on the screen
    int client_w = 0, client_h = 0;
    bool visible = false;
    bool invalid = false;
    PlatRect invalid_rect{}; // union of the invalidated client rectangles
    cairo_surface_t *framebuffer = nullptr;
    PlatDC *dc = nullptr;
    bool has_menu = false;
    PlatScrollBar scroll[2]; // horizontal, vertical
    void *backend = nullptr; // the backend's view of the window
};

struct PlatDC {
    PlatWindow *window = nullptr; // null: the screen
    PlatPalette *palette = nullptr;
    bool background = false;        // the palette is realised as a background palette
    cairo_region_t *clip = nullptr; // client coordinates; null: no clipping
};

struct PlatPalette {
    std::vector<PlatPaletteEntry> entries;
    std::vector<uint8_t> system_index; // per entry, after realising on an 8-bit display
    bool realized = false;
};

struct PlatCursor {
    PlatModule *module = nullptr;
    int id = 0; // resource id, or the system kind when module is null
    const PlatPictureResource *picture = nullptr;
    void *backend = nullptr;
};

// ---- Backend hooks ----------------------------------------------------------

struct PlatBackendOps {
    uint32_t (*time_ms)();
    // Waits for outside events for at most timeout_ms (-1: until one arrives).
    void (*wait)(int timeout_ms);
    int (*message_box)(const char *text, const char *title, int buttons);
    void (*window_created)(PlatWindow *w);
    void (*window_destroyed)(PlatWindow *w);
    void (*window_changed)(PlatWindow *w); // visibility, geometry, title or scroll bars
    void (*window_activate)(PlatWindow *w);
    void (*framebuffer_changed)(PlatWindow *w, const PlatRect &r);
    void (*cursor_changed)(PlatCursor *c);
};

extern const PlatBackendOps plat_headless_ops;
extern const PlatBackendOps plat_gtk_ops;
const PlatBackendOps &plat_ops();
bool plat_gtk_display_reachable();

// ---- Core services used across files ---------------------------------------

const PlatResources *plat_module_resources(PlatModule *module);

bool plat_window_is_live(const PlatWindow *w);
const std::vector<PlatWindow *> &plat_windows();
void plat_window_resize_client(PlatWindow *w);
void plat_windows_reset();

void plat_queue_drop_window(PlatWindow *w);
void plat_queue_reset();

void plat_palette_dc_forget(PlatPalette *p); // contexts holding p fall back to the default
PlatPaletteEntry plat_system_entry(int index);
int plat_system_nearest(PlatColor color); // nearest used system palette entry
void plat_system_palette_reset();
PlatColor plat_palette_shown_color(PlatPalette *p,
                                   int index); // what an index shows on this display

void plat_dc_free(PlatDC *dc);
void plat_dc_reset_screen();
void plat_framebuffer_changed(PlatWindow *w, PlatRect r);

void plat_cursors_reset();

void plat_headless_reset();

#endif

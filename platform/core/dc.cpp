// Drawing contexts: one per window, kept for the window's life, and the screen's.
#include "platform_internal.h"

static PlatDC g_screen;

PlatDC *plat_dc_get(PlatWindow *window) {
    return plat_window_is_live(window) ? window->dc : nullptr;
}

void plat_dc_release(PlatWindow *, PlatDC *) {}

PlatDC *plat_dc_screen(void) {
    // The palette is filled in on first use, and again after plat_dc_reset_screen has emptied the
    // context.
    if (!g_screen.palette) g_screen.palette = plat_palette_default();
    return &g_screen;
}

PlatWindow *plat_dc_window(const PlatDC *dc) {
    return dc ? dc->window : nullptr;
}

void plat_dc_free(PlatDC *dc) {
    if (dc->clip) cairo_region_destroy(dc->clip);
    delete dc;
}

void plat_dc_reset_screen() {
    if (g_screen.clip) cairo_region_destroy(g_screen.clip);
    // Assigning a fresh context also drops the clip pointer just destroyed, so a second reset
    // cannot free it twice.
    g_screen = PlatDC{};
}

void plat_framebuffer_changed(PlatWindow *w, PlatRect r) {
    // Cairo has to hear of pixels written behind its back. It takes a width and height, hence the
    // subtractions.
    cairo_surface_mark_dirty_rectangle(w->framebuffer, r.left, r.top, r.right - r.left,
                                       r.bottom - r.top);
    plat_ops().framebuffer_changed(w, r);
}

// Lines, rectangles, patterns, clipping and text in a window's framebuffer.
//
// One-pixel lines and all inverting work on the pixels directly, so that they
// are exact and inverting twice gives the picture back; wide lines and text go
// through cairo and pango with the context's clip.
#include "platform_internal.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

namespace {
// False for the screen's context, which has no window and so no framebuffer to draw in.
bool drawable(PlatDC *dc) {
    return dc && dc->window && plat_window_is_live(dc->window);
}

// The right and bottom edges are exclusive. A context without a clip shows the whole client area.
bool visible(PlatDC *dc, int x, int y) {
    PlatWindow *w = dc->window;
    if (x < 0 || y < 0 || x >= w->client_w || y >= w->client_h) return false;
    return !dc->clip || cairo_region_contains_point(dc->clip, x, y);
}

// Checks no bounds, so callers test the point first. The stride counts bytes, so the row offset is
// added before the cast to 32-bit pixels.
uint32_t *pixel(PlatWindow *w, int x, int y) {
    uint8_t *data = cairo_image_surface_get_data(w->framebuffer);
    return (uint32_t *)(data + (size_t)y * cairo_image_surface_get_stride(w->framebuffer)) + x;
}

// Calls put(x, y) for each point of the line from (x0, y0) up to but not including (x1, y1).
template <class Put> void walk_line(int x0, int y0, int x1, int y1, Put put) {
    // Bresenham's method, with dy kept negative so that one error term serves all directions. From
    // (0,0) to (3,1) it visits (0,0), (1,0) and (2,1). Leaving out the end point lets joined
    // inverted lines flip their shared point once.
    int dx = abs(x1 - x0), dy = -abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        put(x0, y0);
        // Both tests use the error from before either step, which allows a diagonal move in one
        // round.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// The caller destroys the returned context. All clip rectangles are added to one path before
// clipping, since clipping to them one by one would leave just their intersection.
cairo_t *context(PlatDC *dc) {
    cairo_t *cr = cairo_create(dc->window->framebuffer);
    if (dc->clip) {
        for (int i = 0, n = cairo_region_num_rectangles(dc->clip); i < n; i++) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(dc->clip, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
    }
    return cr;
}

void set_color(cairo_t *cr, PlatColor c) {
    cairo_set_source_rgb(cr, (c >> 16 & 255) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0);
}

// The result can be empty or have its edges crossed when the rectangle lies outside; loops over it
// then do nothing and changed() reports nothing.
PlatRect clipped(PlatDC *dc, const PlatRect &r) {
    PlatWindow *w = dc->window;
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w->client_w),
            std::min(r.bottom, w->client_h)};
}

void changed(PlatDC *dc, PlatRect r) {
    r = clipped(dc, r);
    if (r.left < r.right && r.top < r.bottom) plat_framebuffer_changed(dc->window, r);
}

// The extra 1 is there because right and bottom are exclusive: (2,3) to (5,3) without margin gives
// 2, 3, 6, 4.
PlatRect line_bounds(int x0, int y0, int x1, int y1, int margin) {
    return {std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin + 1,
            std::max(y0, y1) + margin + 1};
}

// Applies f to every visible pixel of the rectangle.
template <class F> void each_pixel(PlatDC *dc, const PlatRect &rect, F f) {
    PlatRect r = clipped(dc, rect);
    cairo_surface_flush(dc->window->framebuffer);
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (!dc->clip || cairo_region_contains_point(dc->clip, x, y))
                f(x, y, pixel(dc->window, x, y));
    // Reports the whole rectangle within the client area, even where the clip kept pixels from
    // changing.
    changed(dc, r);
}
} // namespace

// Widths below 1 become 1, the width that plat_dc_line draws pixel by pixel.
void plat_dc_set_pen(PlatDC *dc, PlatColor color, int width) {
    if (!dc) return;
    dc->pen_color = color & 0xFFFFFF;
    dc->pen_width = std::max(width, 1);
}

void plat_dc_line(PlatDC *dc, int x0, int y0, int x1, int y1) {
    if (!drawable(dc)) return;
    if (dc->pen_width > 1) {
        cairo_t *cr = context(dc);
        set_color(cr, dc->pen_color);
        cairo_set_line_width(cr, dc->pen_width);
        // Cairo's whole coordinates lie between pixels; the half moves the line to pixel centres.
        cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
        cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
        cairo_stroke(cr);
        cairo_destroy(cr);
        changed(dc, line_bounds(x0, y0, x1, y1, dc->pen_width));
        return;
    }
    cairo_surface_flush(dc->window->framebuffer);
    uint32_t value = 0xFF000000u | dc->pen_color;
    walk_line(x0, y0, x1, y1, [&](int x, int y) {
        // Testing point by point lets a line start or end outside the window and keep its exact
        // course inside.
        if (visible(dc, x, y)) *pixel(dc->window, x, y) = value;
    });
    changed(dc, line_bounds(x0, y0, x1, y1, 0));
}

// Ignores the pen and is one pixel wide in all cases. The exclusive or leaves the alpha byte
// alone, so drawing the same line again restores the picture.
void plat_dc_invert_line(PlatDC *dc, int x0, int y0, int x1, int y1) {
    if (!drawable(dc)) return;
    cairo_surface_flush(dc->window->framebuffer);
    walk_line(x0, y0, x1, y1, [&](int x, int y) {
        if (visible(dc, x, y)) *pixel(dc->window, x, y) ^= 0x00FFFFFFu;
    });
    changed(dc, line_bounds(x0, y0, x1, y1, 0));
}

void plat_dc_fill_rect(PlatDC *dc, const PlatRect *rect, PlatColor color) {
    if (!drawable(dc) || !rect) return;
    uint32_t value = 0xFF000000u | (color & 0xFFFFFF);
    each_pixel(dc, *rect, [&](int, int, uint32_t *p) { *p = value; });
}

void plat_dc_frame_rect(PlatDC *dc, const PlatRect *rect, PlatColor color) {
    if (!drawable(dc) || !rect || rect->left >= rect->right || rect->top >= rect->bottom) return;
    const PlatRect &r = *rect;
    // The top and bottom sides take the corners and the other two start one row in. In a rectangle
    // one or two rows high the left and right sides are empty.
    PlatRect sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                         {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const PlatRect &side : sides) plat_dc_fill_rect(dc, &side, color);
}

void plat_dc_invert_rect(PlatDC *dc, const PlatRect *rect) {
    if (!drawable(dc) || !rect) return;
    each_pixel(dc, *rect, [](int, int, uint32_t *p) { *p ^= 0x00FFFFFFu; });
}

// The pattern is anchored to the window and not to the rectangle, so neighbouring fills join
// without a seam. Each byte is a row with its highest bit leftmost: x = 9 tests bit 0x40.
void plat_dc_fill_pattern(PlatDC *dc, const PlatRect *rect, const uint8_t pattern[8],
                          PlatColor fore, PlatColor back) {
    if (!drawable(dc) || !rect || !pattern) return;
    uint32_t f = 0xFF000000u | (fore & 0xFFFFFF), b = 0xFF000000u | (back & 0xFFFFFF);
    each_pixel(dc, *rect, [&](int x, int y, uint32_t *p) {
        *p = (pattern[y & 7] & (0x80 >> (x & 7))) ? f : b;
    });
}

// No rectangles at all removes the clip. A list whose rectangles are all empty is different: it
// leaves an empty region, which hides all drawing.
void plat_dc_set_clip(PlatDC *dc, const PlatRect *rects, int count) {
    if (!dc) return;
    if (dc->clip) cairo_region_destroy(dc->clip);
    dc->clip = nullptr;
    if (!rects || count <= 0) return;
    dc->clip = cairo_region_create();
    for (int i = 0; i < count; i++) {
        const PlatRect &r = rects[i];
        if (r.right <= r.left || r.bottom <= r.top) continue;
        cairo_rectangle_int_t c = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        cairo_region_union_rectangle(dc->clip, &c);
    }
}

// Shared by measuring and drawing, so both use the same font and agree on the size. The caller
// releases the layout.
static PangoLayout *layout_for(cairo_t *cr, const char *text) {
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoFontDescription *font = pango_font_description_from_string("Sans 9");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

void plat_dc_text_size(PlatDC *, const char *text, int *width, int *height) {
    // Pango needs a cairo context to lay text out. Nothing is drawn on it, so a single pixel is
    // enough.
    cairo_surface_t *scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t *cr = cairo_create(scratch);
    PangoLayout *layout = layout_for(cr, text ? text : "");
    int w, h;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    if (width) *width = w;
    if (height) *height = h;
}

// The point is the top left corner of the text, not its baseline. Returns the width in pixels, or
// 0 if nothing could be drawn.
int plat_dc_text(PlatDC *dc, int x, int y, const char *text, PlatColor color) {
    if (!drawable(dc) || !text) return 0;
    cairo_t *cr = context(dc);
    PangoLayout *layout = layout_for(cr, text);
    int w, h;
    pango_layout_get_pixel_size(layout, &w, &h);
    set_color(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    changed(dc, {x, y, x + w, y + h});
    return w;
}

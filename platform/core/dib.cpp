// Drawing device-independent bitmaps into a window's framebuffer.
//
// Every source pixel becomes one framebuffer pixel: 8-bit pixels through a
// 256-entry table built once per call (RGB colour table or palette-relative
// indices), 16- and 32-bit pixels through their bit-field masks, 24-bit pixels
// as blue, green, red. On an 8-bit display the shown colour is a system
// palette colour, as the screen can show nothing else.
#include "platform_internal.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
// Copies the bytes because a header, table or row may start at any address, where a direct 32-bit
// read is not allowed. The value is taken in the host's byte order.
uint32_t rd32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
uint16_t rd16(const uint8_t *p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// One colour channel of a bit-field mask, widened to 8 bits by repeating its bits.
struct Channel {
    int shift = 0, bits = 0;
    // Returns false for an empty mask, for which the count of trailing zeros is undefined, and for
    // a mask with holes. For 0x07E0 the shift is 5, m becomes 0x3F and bits 6.
    bool set(uint32_t mask) {
        if (!mask) return false;
        shift = __builtin_ctz(mask);
        uint32_t m = mask >> shift;
        if (m & (m + 1)) return false; // not one run of bits
        bits = 32 - __builtin_clz(m);
        return true;
    }
    uint32_t get(uint32_t pixel) const {
        // Shifting by the full 32 bits is undefined, so a mask covering the whole word has its own
        // case.
        uint32_t v = (pixel >> shift) & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
        if (bits >= 8) return v >> (bits - 8);
        uint32_t out = 0;
        // A 5-bit value 10101 is first moved to the top as 10101000, then its leading bits fill
        // the gap, giving 10101101. Full intensity thus becomes 255 and not 248. The loop needs
        // bits above zero, which a successful set() ensures.
        for (int filled = 0; filled < 8; filled += bits) out |= (v << (8 - bits)) >> filled;
        return out & 255;
    }
};

// What parse learns from the header. The table is filled for 8-bit pictures and the channels for
// 16 and 32 bits; stride counts the bytes from one row to the next, padding included.
struct Format {
    int width = 0, height = 0, bits = 0;
    bool bottom_up = true;
    size_t stride = 0;
    Channel red, green, blue;
    uint32_t table[256] = {};
};

uint32_t argb(PlatColor c) {
    return 0xFF000000u | (c & 0xFFFFFF);
}

// Maps true colours to what an 8-bit display shows; remembers the answers of one call.
struct ShownColors {
    bool palette_display = plat_display_bits() == 8;
    std::unordered_map<uint32_t, uint32_t> cache;
    // Looks for the nearest system colour once per distinct colour; pictures tend to repeat
    // colours, so most pixels are answered from the cache.
    uint32_t operator()(PlatColor c) {
        if (!palette_display) return argb(c);
        auto it = cache.find(c);
        if (it != cache.end()) return it->second;
        PlatPaletteEntry e = plat_system_entry(plat_system_nearest(c));
        return cache[c] = argb(PLAT_RGB(e.red, e.green, e.blue));
    }
};

// Fills f from the header and returns false for formats that cannot be drawn. The height limits
// are checked before a negative height is negated, so that cannot overflow.
bool parse(const uint8_t *h, int colors, PlatDC *dc, Format &f, ShownColors &shown) {
    uint32_t size = rd32(h);
    int32_t width = (int32_t)rd32(h + 4), height = (int32_t)rd32(h + 8);
    uint16_t planes = rd16(h + 12), bits = rd16(h + 14);
    uint32_t compression = rd32(h + 16), used = rd32(h + 32);
    if (size < PLAT_DIB_HEADER_SIZE || planes != 1 || width <= 0 || width > 32767 || height == 0 ||
        height < -32767 || height > 32767)
        return false;
    // Colours, palette indices or bit-field masks follow the header, whose own size field says
    // where it ends.
    const uint8_t *table = h + size;
    f.width = width;
    f.height = height < 0 ? -height : height;
    // A positive height means the last picture row comes first in memory.
    f.bottom_up = height > 0;
    f.bits = bits;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which rounds up to
    // 4 words or 16 bytes.
    f.stride = ((size_t)width * bits + 31) / 32 * 4;
    switch (bits) {
    case 8: {
        if (compression != PLAT_BI_RGB) return false;
        // A count of 0 stands for the full 256 entries. Table slots beyond the count become black,
        // so any pixel byte has a defined entry.
        int n = (used == 0 || used > 256) ? 256 : (int)used;
        for (int k = 0; k < 256; k++) {
            PlatColor c = 0;
            if (k < n && colors == PLAT_DIB_PAL_COLORS)
                c = plat_palette_shown_color(dc->palette, rd16(table + 2 * k));
            else if (k < n)
                c = PLAT_RGB(table[4 * k + 2], table[4 * k + 1], table[4 * k]);
            // Palette-relative colours already come back as the display shows them, so they skip
            // the nearest-colour search.
            f.table[k] = (k < n && colors == PLAT_DIB_PAL_COLORS) ? argb(c) : shown(c);
        }
        return true;
    }
    case 16:
    case 32:
        if (compression == PLAT_BI_BITFIELDS)
            return f.red.set(rd32(table)) && f.green.set(rd32(table + 4)) &&
                   f.blue.set(rd32(table + 8));
        if (compression != PLAT_BI_RGB) return false;
        // Without masks, 16-bit pixels hold five bits each of red, green and blue, with the top
        // bit unused.
        if (bits == 16) return f.red.set(0x7C00) && f.green.set(0x03E0) && f.blue.set(0x001F);
        return f.red.set(0xFF0000) && f.green.set(0xFF00) && f.blue.set(0xFF);
    case 24:
        return compression == PLAT_BI_RGB;
    default:
        return false;
    }
}

// Converts count pixels starting at source column from; out points at the first target pixel. It
// checks no bounds and relies on the caller's clipping.
void convert_span(const Format &f, const uint8_t *row, int from, int count, uint32_t *out,
                  ShownColors &shown) {
    for (int i = 0; i < count; i++) {
        int x = from + i;
        switch (f.bits) {
        case 8:
            out[i] = f.table[row[x]];
            break;
        case 24: {
            const uint8_t *p = row + 3 * (size_t)x;
            out[i] = shown(PLAT_RGB(p[2], p[1], p[0]));
            break;
        }
        default: {
            uint32_t v = f.bits == 16 ? rd16(row + 2 * (size_t)x) : rd32(row + 4 * (size_t)x);
            out[i] = shown(PLAT_RGB(f.red.get(v), f.green.get(v), f.blue.get(v)));
            break;
        }
        }
    }
}
} // namespace

// Returns the picture's height when it was accepted, even if clipping left nothing to draw, and 0
// for missing arguments or an unsupported format.
int plat_dc_draw_dib(PlatDC *dc, int x, int y, const void *header, const void *bits, int colors) {
    if (!dc || !header || !bits) return 0;
    Format f;
    ShownColors shown;
    if (!parse((const uint8_t *)header, colors, dc, f, shown)) return 0;
    PlatWindow *w = dc->window;
    if (!w || !plat_window_is_live(w)) return f.height; // the screen shows nothing

    cairo_rectangle_int_t area = {x, y, f.width, f.height};
    cairo_region_t *region = cairo_region_create_rectangle(&area);
    cairo_rectangle_int_t client = {0, 0, w->client_w, w->client_h};
    // Cutting the picture's rectangle to the client area, and then to the clip, keeps the loops
    // below inside both the source picture and the framebuffer.
    cairo_region_intersect_rectangle(region, &client);
    if (dc->clip) cairo_region_intersect(region, dc->clip);

    // Cairo must finish pending drawing before the pixels are written directly.
    cairo_surface_flush(w->framebuffer);
    uint8_t *fb = cairo_image_surface_get_data(w->framebuffer);
    int fb_stride = cairo_image_surface_get_stride(w->framebuffer);
    const uint8_t *src = (const uint8_t *)bits;
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(region, &extents);
    for (int n = cairo_region_num_rectangles(region), i = 0; i < n; i++) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        for (int dy = r.y; dy < r.y + r.height; dy++) {
            int picture_row = dy - y;
            // In a bottom-up picture of 10 rows, picture row 0 is memory row 9.
            int memory_row = f.bottom_up ? f.height - 1 - picture_row : picture_row;
            const uint8_t *row = src + (size_t)memory_row * f.stride;
            uint32_t *out = (uint32_t *)(fb + (size_t)dy * fb_stride) + r.x;
            // r.x - x is the source column: a picture placed at x = -5 and visible from 0 starts
            // with its column 5.
            convert_span(f, row, r.x - x, r.width, out, shown);
        }
    }
    cairo_region_destroy(region);
    if (extents.width > 0 && extents.height > 0)
        plat_framebuffer_changed(
            w, {extents.x, extents.y, extents.x + extents.width, extents.y + extents.height});
    return f.height;
}

// The kernel's cursors: navigation crosses, curved arrows for links to other panoramas,
// loudspeakers for sounds and magic wands for other links, each 32 x 32 with its
// hotspot. The pictures are drawn here once, in black with a white rim.
#include "cursors.h"

#include "core/constants.h"
#include "core/module.h"
#include "tsv32.h"
#include "tsvplat.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kSize = 32;

// A picture as text rows: '.' is background, '#' black and 'o' the white rim. The extra column
// holds a terminator, so each row is also a C string.
struct Picture {
    char px[kSize][kSize + 1];
};

void clear(Picture &p) {
    for (auto &row : p.px) {
        for (int x = 0; x < kSize; ++x) row[x] = '.';
        row[kSize] = '\0';
    }
}

void dot(Picture &p, int x, int y) {
    // Clipping here lets the shape functions below draw without checking the edges themselves.
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) p.px[y][x] = '#';
}

void fill_rect(Picture &p, int x0, int y0, int x1, int y1) { // inclusive corners
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) dot(p, x, y);
}

// A stroke of the given half-width along a polyline of sampled points.
void stroke(Picture &p, double x0, double y0, double x1, double y1, double half) {
    double len = std::hypot(x1 - x0, y1 - y0);
    // About four samples per pixel of length; the added 1 keeps the division below valid for a
    // stroke of no length.
    int steps = (int)(len * 4) + 1;
    for (int i = 0; i <= steps; ++i) {
        double x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        // Each sample stamps a disc: the loops visit the pixels around it and the distance test
        // keeps those within the half-width. The 0.01 admits pixels that lie on the edge but for
        // rounding.
        for (int yy = (int)std::floor(y - half); yy <= (int)std::ceil(y + half); ++yy)
            for (int xx = (int)std::floor(x - half); xx <= (int)std::ceil(x + half); ++xx)
                if (std::hypot(xx - x, yy - y) <= half + 0.01) dot(p, xx, yy);
    }
}

void fill_triangle(Picture &p, double ax, double ay, double bx, double by, double cx, double cy) {
    // The sign of this cross product tells on which side of the line from p to q the point lies; 0
    // means on the line.
    auto side = [](double px, double py, double qx, double qy, double x, double y) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y),
                   d3 = side(cx, cy, ax, ay, x, y);
            // A point is outside only when it lies on different sides of two edges. This works for
            // either order of the corners, and points on an edge count as inside.
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) dot(p, x, y);
        }
}

// A white rim around every black shape so that the cursor shows on dark scenes.
void rim(Picture &p) {
    Picture src = p;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Only background pixels can turn white, so the black shape keeps its size. Diagonal
            // neighbours count, which closes the rim at corners.
            if (src.px[y][x] != '.') continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && xx < kSize && yy >= 0 && yy < kSize && src.px[yy][xx] == '#')
                        p.px[y][x] = 'o';
                }
        }
}

// Two bars three pixels wide, ending where the bases of the four arrow heads begin. With c = 15,
// arm = 14 and head = 5 the tips lie at 1 and 29 and the bars run from 6 to 24.
void four_way_cross(Picture &p, int c, int arm, int head) {
    fill_rect(p, c - 1, c - arm + head, c + 1, c + arm - head);
    fill_rect(p, c - arm + head, c - 1, c + arm - head, c + 1);
    fill_triangle(p, c, c - arm, c - head, c - arm + head, c + head, c - arm + head);
    fill_triangle(p, c, c + arm, c - head, c + arm - head, c + head, c + arm - head);
    fill_triangle(p, c - arm, c, c - arm + head, c - head, c - arm + head, c + head);
    fill_triangle(p, c + arm, c, c + arm - head, c - head, c + arm - head, c + head);
}

// A small navigation cross beside a pointer tip at the hotspot (0, 0).
void small_cross(Picture &p) {
    fill_triangle(p, 0, 0, 6, 1, 1, 6);
    four_way_cross(p, 11, 8, 3);
}

// Arrow head at the hotspot (1, 11), its shaft bending down to the right.
void curved_arrow(Picture &p) {
    fill_triangle(p, 1, 11, 8, 4, 8, 18);
    double px = 8, py = 11;
    for (int i = 1; i <= 20; ++i) {
        // The shaft is a parabola from (8, 11) to (28, 21), drawn as 20 short strokes. The squared
        // t makes it leave the head level and bend down further along.
        double t = i / 20.0, x = 8 + 20 * t, y = 11 + 10 * t * t;
        stroke(p, px, py, x, y, 1.2);
        px = x, py = y;
    }
}

// Loudspeaker at the right edge, sound waves spreading to the left.
void loudspeaker(Picture &p) {
    fill_rect(p, 25, 11, 30, 19);
    for (int x = 17; x <= 24; ++x) {
        // The cone widens to the left, from a half-height of 4 at column 24 to 11 at column 17.
        int spread = 4 + (24 - x);
        fill_rect(p, x, 15 - spread, x, 15 + spread);
    }
    for (double r : {5.0, 9.0, 13.0}) {
        // Each arc runs from 140 to 220 degrees in steps of 2 degrees. It is centred on 180
        // degrees and so bulges to the left of (15, 15).
        double a0 = 140 * kPi / 180, step = kPi / 90;
        for (double a = a0; a < 220 * kPi / 180; a += step)
            stroke(p, 15 + r * std::cos(a), 15 + r * std::sin(a), 15 + r * std::cos(a + step),
                   15 + r * std::sin(a + step), 0.6);
    }
}

// Star around the hotspot (10, 8), the wand's handle reaching down and right.
void magic_wand(Picture &p) {
    for (int k = 0; k < 8; ++k) {
        // Even rays lie along the axes and are 7 long; the odd, diagonal ones are 4 long.
        double a = k * kPi / 4, len = k % 2 ? 4 : 7;
        stroke(p, 10, 8, 10 + len * std::cos(a), 8 + len * std::sin(a), 0.6);
    }
    stroke(p, 13, 12, 21, 29, 1.4);
}

void mirror_left_right(Picture &p) {
    // Stops at the middle, since going on would swap the columns back. The terminator in column 32
    // is not moved.
    for (auto &row : p.px)
        for (int x = 0; x < kSize / 2; ++x) std::swap(row[x], row[kSize - 1 - x]);
}

void mirror_about_row(Picture &p, int axis) {
    Picture src = p;
    clear(p);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // With an axis of 11, row 21 moves to row 1 and row 11 stays. Rows from 23 on would
            // land above the picture and are dropped.
            int yy = 2 * axis - y;
            if (yy >= 0 && yy < kSize) p.px[yy][x] = src.px[y][x];
        }
}

// Mirrors across the diagonal through (hx, hy), which keeps the hotspot in place.
void mirror_diagonal(Picture &p, int hx, int hy) {
    Picture src = p;
    clear(p);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The offsets from the hotspot trade places. Around (10, 8) the point (21, 29), offset
            // by 11 and 21, moves to (31, 19); points that leave the grid are dropped.
            int xx = hx + (y - hy), yy = hy + (x - hx);
            if (xx >= 0 && xx < kSize && yy >= 0 && yy < kSize) p.px[yy][xx] = src.px[y][x];
        }
}

constexpr int kCursorCount = 8;
// These have static storage because the resource table keeps pointers into the pictures instead of
// copies of their rows.
Picture g_pictures[kCursorCount];
PlatPictureResource g_table[kCursorCount];
PlatResources g_resources;
bool g_registered;

void add_cursor(int slot, int id, int hx, int hy, void (*draw)(Picture &),
                void (*mirror)(Picture &)) {
    Picture &p = g_pictures[slot];
    clear(p);
    draw(p);
    if (mirror) mirror(p);
    // The rim comes after the mirroring, so it is drawn around the shape in its final place,
    // including where mirroring cut it off.
    rim(p);
    PlatPictureResource &r = g_table[slot];
    r.id = id, r.hotspot_x = hx, r.hotspot_y = hy;
    for (int y = 0; y < kSize; ++y) r.rows[y] = p.px[y];
}

} // namespace

const PlatResources *svr_cursor_resources() {
    // A set cursors pointer marks the table as drawn, so it is assigned only after all the slots
    // are filled.
    if (g_resources.cursors) return &g_resources;
    add_cursor(
        0, 101, 15, 15, [](Picture &p) { four_way_cross(p, 15, 14, 5); }, nullptr);
    add_cursor(1, 102, 0, 11, curved_arrow, nullptr);
    // The hotspot stays at row 11 because that row is the mirror axis.
    add_cursor(2, 103, 0, 11, curved_arrow, [](Picture &p) { mirror_about_row(p, 11); });
    add_cursor(3, 104, 31, 15, loudspeaker, nullptr);
    // Mirroring left to right takes the hotspot from column 31 to column 0.
    add_cursor(4, 105, 0, 16, loudspeaker, mirror_left_right);
    add_cursor(5, 114, 10, 8, magic_wand, nullptr);
    add_cursor(6, 115, 10, 8, magic_wand, [](Picture &p) { mirror_diagonal(p, 10, 8); });
    add_cursor(7, 116, 0, 0, small_cross, nullptr);
    g_resources.cursors = g_table;
    g_resources.cursor_count = kCursorCount;
    return &g_resources;
}

void svr_cursors_register() {
    if (g_registered) return;
    plat_module_register(svr_module(), svr_cursor_resources());
    g_registered = true;
}

SvrStatus SvrWinCursor(SvrWindow *win, int32_t kind) {
    if (!win) return SVR_ERR_MISSING;
    struct Kind {
        int id; // 0: the system cursor alone
        PlatSystemCursor fallback;
    };
    // Indexed by kind, so the order of the entries matters. Kind 1 has no picture of its own and
    // goes straight to the system's wait cursor; kinds 6 to 11 alternate between the two wands.
    static const Kind kKinds[13] = {
        {101, PLAT_CURSOR_ARROW},   {0, PLAT_CURSOR_WAIT},      {102, PLAT_CURSOR_SIZE_WE},
        {103, PLAT_CURSOR_SIZE_WE}, {104, PLAT_CURSOR_SIZE_WE}, {105, PLAT_CURSOR_SIZE_WE},
        {114, PLAT_CURSOR_SIZE_WE}, {115, PLAT_CURSOR_SIZE_WE}, {114, PLAT_CURSOR_SIZE_WE},
        {115, PLAT_CURSOR_SIZE_WE}, {114, PLAT_CURSOR_SIZE_WE}, {115, PLAT_CURSOR_SIZE_WE},
        {116, PLAT_CURSOR_ARROW},
    };
    if (kind < 0 || kind > 12) return SVR_ERR_SIZE;
    const Kind &k = kKinds[kind];
    // A picture that cannot be loaded is no error: the system cursor of the same entry takes its
    // place. If that fails too, the present cursor is left as it is and the result is still
    // SVR_OK.
    PlatCursor *cursor = k.id ? plat_cursor_load(win->hInstance, k.id) : nullptr;
    if (!cursor) cursor = plat_cursor_system(k.fallback);
    if (cursor) plat_cursor_set(cursor);
    return SVR_OK;
}

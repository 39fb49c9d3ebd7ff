/*
 * Draws a swallow and a gull with cairo, frame by frame, and reduces each drawing to bytes that
 * index a small palette, with 0 as the transparent background. Each draw function builds a palette
 * from the bird's main colours and gives make_frames a callback that paints frame k; quantise then
 * maps the finished surface to the nearest entries. The base colours repeat colours set in the
 * painting code, so one changed there needs its counterpart in the palette to keep a close match.
 * depth_frames works on finished frames and draws nothing.
 */
#include "sprites.h"

#include "strokes.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Palette of shades of the given colours after the transparent entry 0; no entry is pure
// black, which the kernel reserves for transparency.
std::vector<uint8_t> shaded_palette(const std::vector<std::array<int, 3>> &bases, int entries) {
    std::vector<uint8_t> pal((size_t)entries * 3, 0);
    // Each base takes five consecutive entries, so the swallow's six bases fill entries 1 to 30 of
    // 32 and the gull's four fill 1 to 20. Results are clamped to 8..255: 250 * 1.12 = 280 is
    // stored as 255.
    const double shades[] = {0.55, 0.75, 0.9, 1.0, 1.12};
    int i = 1;
    for (const auto &b : bases)
        for (double s : shades) {
            // This leaves the inner loop only, but i no longer grows, so each further base stops
            // here at once and surplus colours are dropped.
            if (i >= entries) break;
            for (int k = 0; k < 3; ++k)
                pal[(size_t)i * 3 + k] = (uint8_t)std::min(255.0, std::max(8.0, b[k] * s));
            ++i;
        }
    for (; i < entries; ++i) // unused entries: a dark grey, never pure black
        for (int k = 0; k < 3; ++k) pal[(size_t)i * 3 + k] = 8;
    return pal;
}

// Maps a cairo drawing to the palette: mostly transparent pixels become index 0, the others
// the nearest opaque entry.
std::vector<uint8_t> quantise(cairo_surface_t *s, const std::vector<uint8_t> &pal) {
    // Cairo may hold back drawing operations; the pixels can be read directly only after a flush.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The stride is in bytes and may exceed 4 * w, so rows are found through it and not through
    // the width.
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    int entries = (int)pal.size() / 3;
    std::vector<uint8_t> out((size_t)w * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            int a = (int)(p >> 24);
            // Leaves the 0 that out was filled with. Because a is at least 128 from here on, the
            // divisions below cannot divide by zero.
            if (a < 128) continue;
            // ARGB32 pixels are premultiplied, so the colour is divided by alpha before it is
            // compared. A half-covered edge pixel with a = 128 and red 64 gives 64 * 255 / 128 =
            // 127, the red of the shape and not a darkened one.
            int rgb[3] = {(int)((p >> 16) & 255) * 255 / a, (int)((p >> 8) & 255) * 255 / a,
                          (int)(p & 255) * 255 / a};
            int best = 1;
            long bestDist = -1;
            // The search starts at 1, so an opaque pixel never turns transparent, however dark it
            // is.
            for (int i = 1; i < entries; ++i) {
                long d = 0;
                for (int k = 0; k < 3; ++k) {
                    long e = rgb[k] - pal[(size_t)i * 3 + k];
                    d += e * e;
                }
                // A negative bestDist means nothing has been compared yet. The strict comparison
                // keeps the lowest index when two entries are equally near.
                if (bestDist < 0 || d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            out[(size_t)y * w + x] = (uint8_t)best;
        }
    }
    return out;
}

void rgb(cairo_t *cr, int r, int g, int b) {
    cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

// One swallow in side view, flying to the right, wings at the given angle (radians, up > 0).
void swallow(cairo_t *cr, double wing) {
    // Far wing (darker), behind the body.
    auto wingPath = [&](double lift, double reach) {
        // Both wings share this root on the body. As y grows downwards, subtracting the sine
        // raises the wing: at a lift of 0.95 the tip is at 38 - 34 * 0.81, about y = 10, and a
        // negative lift puts it below the root.
        cairo_move_to(cr, 58, 38);
        cairo_curve_to(cr, 50, 38 - 20 * std::sin(lift), 40 - reach * 0.2, 38 - 30 * std::sin(lift),
                       30 - reach * 0.5, 38 - 34 * std::sin(lift));
        cairo_curve_to(cr, 38, 38 - 18 * std::sin(lift), 44, 40, 42, 41);
        cairo_close_path(cr);
    };
    rgb(cr, 40, 50, 92);
    // The far wing swings less and is offset by 0.15, so it shows beside the near wing instead of
    // moving exactly with it: 0.15 when the near wing is level.
    wingPath(wing * 0.8 + 0.15, 10);
    cairo_fill(cr);
    // Tail fork.
    rgb(cr, 32, 40, 80);
    cairo_move_to(cr, 32, 40);
    cairo_line_to(cr, 8, 32);
    cairo_line_to(cr, 20, 41);
    cairo_line_to(cr, 8, 50);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Body with a pale belly.
    ellipse_path(cr, 50, 41, 22, 8);
    rgb(cr, 36, 46, 96);
    cairo_fill(cr);
    ellipse_path(cr, 54, 45, 15, 4);
    rgb(cr, 236, 232, 222);
    cairo_fill(cr);
    // Head, throat, beak and eye.
    rgb(cr, 36, 46, 96);
    cairo_arc(cr, 71, 37, 7.5, 0, 2 * kPi);
    cairo_fill(cr);
    rgb(cr, 196, 70, 44);
    cairo_arc(cr, 74, 41, 3.5, 0, 2 * kPi);
    cairo_fill(cr);
    rgb(cr, 235, 150, 40);
    cairo_move_to(cr, 77, 34.5);
    cairo_line_to(cr, 86, 37);
    cairo_line_to(cr, 77, 39);
    cairo_close_path(cr);
    cairo_fill(cr);
    rgb(cr, 250, 250, 250);
    cairo_arc(cr, 73, 35, 1.8, 0, 2 * kPi);
    cairo_fill(cr);
    // Near wing, in front of the body.
    rgb(cr, 58, 78, 140);
    wingPath(wing, 16);
    cairo_fill(cr);
}

// A gull seen from below, wings spread to both sides at the given angle (up > 0).
void gull(cairo_t *cr, double wing) {
    double lift = 20 * std::sin(wing);
    // side is -1 and then 1, which mirrors the wing about x = 40, the middle of the 80-pixel
    // frame. The tips lie at x = 4 and 76.
    for (int side = -1; side <= 1; side += 2) {
        rgb(cr, 168, 174, 186);
        cairo_move_to(cr, 40, 24);
        cairo_curve_to(cr, 40 + side * 12, 18 - lift * 0.6, 40 + side * 22, 18 - lift * 0.9,
                       40 + side * 36, 22 - lift);
        cairo_curve_to(cr, 40 + side * 24, 24 - lift * 0.6, 40 + side * 12, 27, 40, 28);
        cairo_close_path(cr);
        cairo_fill(cr);
        rgb(cr, 30, 30, 36); // wing tip
        cairo_arc(cr, 40 + side * 34, 22 - lift, 2.6, 0, 2 * kPi);
        cairo_fill(cr);
    }
    ellipse_path(cr, 40, 25, 5, 9);
    rgb(cr, 244, 244, 240);
    cairo_fill(cr);
    rgb(cr, 240, 200, 50);
    cairo_move_to(cr, 38.5, 15);
    cairo_line_to(cr, 40, 10);
    cairo_line_to(cr, 41.5, 15);
    cairo_close_path(cr);
    cairo_fill(cr);
}

template <typename Draw>
SpriteFrames make_frames(int width, int height, int count, const std::vector<uint8_t> &pal,
                         Draw draw) {
    SpriteFrames out;
    out.width = width;
    out.height = height;
    out.palette = pal;
    for (int k = 0; k < count; ++k) {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t *cr = cairo_create(s);
        draw(cr, k);
        cairo_destroy(cr);
        // Each frame is quantised against the same palette, so one palette serves the whole
        // animation.
        out.frames.push_back(quantise(s, pal));
        cairo_surface_destroy(s);
    }
    return out;
}

} // namespace

SpriteFrames draw_swallow(int frames) {
    std::vector<uint8_t> pal = shaded_palette({{{40, 50, 92}},
                                               {{58, 78, 140}},
                                               {{236, 232, 222}},
                                               {{196, 70, 44}},
                                               {{235, 150, 40}},
                                               {{250, 250, 250}}},
                                              32);
    return make_frames(96, 64, frames, pal, [frames](cairo_t *cr, int k) {
        // Frame k = frames would repeat frame 0, so the sequence loops without a doubled frame.
        // With 8 frames, the wing is level at k = 0 and 4, highest at 2 and lowest at 6.
        swallow(cr, 0.95 * std::sin(2 * kPi * k / frames));
    });
}

SpriteFrames draw_gull() {
    std::vector<uint8_t> pal = shaded_palette(
        {{{168, 174, 186}}, {{244, 244, 240}}, {{30, 30, 36}}, {{240, 200, 50}}}, 32);
    // Being static, the table can be used in the lambda without a capture. Its length must match
    // the count of 3 passed to make_frames.
    static const double wings[3] = {-0.6, 0.08, 0.7};
    return make_frames(80, 44, 3, pal, [](cairo_t *cr, int k) { gull(cr, wings[k]); });
}

SpriteFrames depth_frames(const SpriteFrames &sprite, uint8_t value) {
    SpriteFrames out;
    out.width = sprite.width;
    out.height = sprite.height;
    // Two entries: index 0 is depth 0 and index 1 is a grey of the given value.
    out.palette = {0, 0, 0, value, value, value};
    for (const auto &f : sprite.frames) {
        std::vector<uint8_t> d(f.size());
        // Any shade of the bird counts as covered, so the depth outline matches the sprite pixel
        // for pixel.
        for (size_t i = 0; i < f.size(); ++i) d[i] = f[i] ? 1 : 0;
        out.frames.push_back(std::move(d));
    }
    return out;
}

// The scene model: textures drawn with cairo once, then sampled by ray casting. Nothing here
// depends on the clock or on installed fonts (the digits are drawn as strokes), so every run
// produces the same pixels.
#include "scene.h"

#include "strokes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Fixed-seed generator for the scattered details of the textures.
struct Random {
    uint32_t state;
    double next() { // 0 <= value < 1
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. Each call
        // advances the state, so adding, removing or reordering a draw changes all details drawn
        // after it.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest 8 are
        // dropped; the other 24 divided by 2^24 stay below 1.
        return (state >> 8) * (1.0 / 16777216.0);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
};

double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

double smoothstep(double lo, double hi, double v) {
    // lo may be greater than hi, which gives a falling ramp: with lo 1.7 and hi 1.4, v = 1.55
    // gives t = 0.5. Equal bounds would divide by zero.
    double t = clamp01((v - lo) / (hi - lo));
    return t * t * (3 - 2 * t);
}

// Copies an ARGB32 surface into level 0 and builds the smaller levels from it. It takes over the
// surface and destroys it at the end, so callers must not use it afterwards.
void texture_from_surface(cairo_surface_t *surface, Texture &out) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    out.widths.assign(1, w);
    out.heights.assign(1, h);
    out.levels.assign(1, std::vector<float>((size_t)w * h * 4));
    for (int y = 0; y < h; ++y) {
        const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // Cairo stores colour premultiplied by alpha, and it stays that way here: colour runs
            // from 0 to 255, alpha from 0 to 1. Code that lays a sample over something must not
            // multiply its colour by alpha again.
            float *t = &out.levels[0][((size_t)y * w + x) * 4];
            t[0] = (float)((p >> 16) & 255);
            t[1] = (float)((p >> 8) & 255);
            t[2] = (float)(p & 255);
            t[3] = (float)(p >> 24) / 255.0f;
        }
    }
    // Each level averages 2 x 2 texels of the one before, and the chain ends when either side
    // reaches 1. A 1024 x 1024 texture gets 11 levels; a 512 x 1024 pillar face gets 10, the last
    // being 1 x 2.
    while (out.widths.back() > 1 && out.heights.back() > 1) {
        int pw = out.widths.back(), ph = out.heights.back();
        int nw = pw / 2, nh = ph / 2;
        const std::vector<float> &prev = out.levels.back();
        std::vector<float> next((size_t)nw * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                    next[((size_t)y * nw + x) * 4 + c] =
                        0.25f * (prev[((size_t)(2 * y) * pw + 2 * x) * 4 + c] +
                                 prev[((size_t)(2 * y) * pw + 2 * x + 1) * 4 + c] +
                                 prev[((size_t)(2 * y + 1) * pw + 2 * x) * 4 + c] +
                                 prev[((size_t)(2 * y + 1) * pw + 2 * x + 1) * 4 + c]);
        out.widths.push_back(nw);
        out.heights.push_back(nh);
        // prev refers into out.levels, and this push may move its elements, so it has to follow
        // the last read of prev.
        out.levels.push_back(std::move(next));
    }
    cairo_surface_destroy(surface);
}

// Bilinear sample of one level at (u, v) in 0..1 (wrapping or clamped).
void sample_level(const Texture &t, int level, double u, double v, bool wrap, float out[4]) {
    int w = t.widths[level], h = t.heights[level];
    // Texel centres lie at half-integers, hence the shift by 0.5. With w = 1024 and u = 0.5, fx is
    // 511.5, an equal mix of texels 511 and 512.
    double fx = u * w - 0.5, fy = v * h - 0.5;
    double x0f = std::floor(fx), y0f = std::floor(fy);
    double ax = fx - x0f, ay = fy - y0f;
    long x0 = (long)x0f, y0 = (long)y0f;
    auto fetch = [&](long x, long y) -> const float * {
        if (wrap) {
            // The remainder of a negative number is negative in C++, so w is added and the
            // remainder taken again: -1 becomes 1023 for w = 1024.
            x = ((x % w) + w) % w;
            y = ((y % h) + h) % h;
        } else {
            x = std::clamp(x, 0L, (long)w - 1);
            y = std::clamp(y, 0L, (long)h - 1);
        }
        return &t.levels[level][((size_t)y * w + x) * 4];
    };
    const float *a = fetch(x0, y0), *b = fetch(x0 + 1, y0);
    const float *c = fetch(x0, y0 + 1), *d = fetch(x0 + 1, y0 + 1);
    for (int k = 0; k < 4; ++k)
        out[k] =
            (float)((a[k] * (1 - ax) + b[k] * ax) * (1 - ay) + (c[k] * (1 - ax) + d[k] * ax) * ay);
}

// Trilinear sample; footprint is the size of one picture pixel in level-0 texels.
void sample(const Texture &t, double u, double v, double footprint, bool wrap, float out[4]) {
    // A footprint of 6 texels gives a lod of about 2.58, so levels 2 and 3 are blended with 58
    // percent of level 3. Footprints up to 1 stay on level 0.
    double lod = footprint > 1 ? std::log2(footprint) : 0;
    int last = (int)t.widths.size() - 1;
    // Handling the last level here guarantees that level l0 + 1 exists below.
    if (lod >= last) {
        sample_level(t, last, u, v, wrap, out);
        return;
    }
    int l0 = (int)lod;
    double f = lod - l0;
    sample_level(t, l0, u, v, wrap, out);
    if (f > 0) {
        float hi[4];
        sample_level(t, l0 + 1, u, v, wrap, hi);
        for (int k = 0; k < 4; ++k) out[k] = (float)(out[k] * (1 - f) + hi[k] * f);
    }
}

void set_rgb(cairo_t *cr, double r, double g, double b, double a = 1.0) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

// ---- Textures ----------------------------------------------------------------------------

constexpr double kGrassTile = 16.0; // metres covered by one repetition of the grass texture
constexpr int kGrassSize = 1024;
constexpr double kPlazaRadius = 4.0;
constexpr int kPlazaSize = 1024;
constexpr double kCloudHeight = 500.0;
// The cloud plane is 500 m up, so this radius is reached at an elevation of about 10.9 degrees;
// lower rays see no clouds. One texel covers about 5 m.
constexpr double kCloudHalfSpan = 2600.0;
constexpr int kCloudSize = 1024;

// Draws fn at the offsets that make a repeating tile seamless.
template <typename Draw> void draw_wrapped(double x, double y, double margin, Draw fn) {
    // Tries the nine neighbouring copies of the point and skips those farther than margin outside
    // the tile. With x = 1020, y = 500 and margin 30, fn runs at x = 1020 and again at x = -4, so
    // what leaves on the right comes back on the left.
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            double px = x + ox * kGrassSize, py = y + oy * kGrassSize;
            if (px < -margin || px > kGrassSize + margin || py < -margin ||
                py > kGrassSize + margin)
                continue;
            fn(px, py);
        }
}

void draw_grass(Texture &out) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGrassSize, kGrassSize);
    cairo_t *cr = cairo_create(s);
    set_rgb(cr, 92, 138, 58);
    cairo_paint(cr);
    Random rng{20261222u};
    // Broad patches of darker and drier grass.
    for (int i = 0; i < 260; ++i) {
        // All random values are drawn before draw_wrapped, because the lambda may run several
        // times for one detail and its copies must match where the tile's edges meet.
        double x = rng.range(0, kGrassSize), y = rng.range(0, kGrassSize);
        double r = rng.range(12, 60);
        bool dry = rng.next() < 0.35;
        double a = rng.range(0.15, 0.35);
        draw_wrapped(x, y, r, [&](double px, double py) {
            cairo_pattern_t *p = cairo_pattern_create_radial(px, py, 0, px, py, r);
            if (dry) {
                cairo_pattern_add_color_stop_rgba(p, 0, 170 / 255.0, 160 / 255.0, 80 / 255.0, a);
                cairo_pattern_add_color_stop_rgba(p, 1, 170 / 255.0, 160 / 255.0, 80 / 255.0, 0);
            } else {
                cairo_pattern_add_color_stop_rgba(p, 0, 40 / 255.0, 90 / 255.0, 35 / 255.0, a);
                // The rim has the same colour with alpha 0, so the patch fades out without a
                // visible outline.
                cairo_pattern_add_color_stop_rgba(p, 1, 40 / 255.0, 90 / 255.0, 35 / 255.0, 0);
            }
            cairo_set_source(cr, p);
            cairo_arc(cr, px, py, r, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        });
    }
    // Blades.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 7000; ++i) {
        double x = rng.range(0, kGrassSize), y = rng.range(0, kGrassSize);
        double angle = rng.range(0, 2 * kPi), len = rng.range(3, 9);
        double shade = rng.range(-30, 30);
        double w = rng.range(0.8, 1.8);
        draw_wrapped(x, y, len, [&](double px, double py) {
            set_rgb(cr, 90 + shade, 145 + shade, 55 + shade * 0.5, 0.8);
            cairo_set_line_width(cr, w);
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, px + len * std::cos(angle), py + len * std::sin(angle));
            cairo_stroke(cr);
        });
    }
    // Flowers and pebbles.
    for (int i = 0; i < 420; ++i) {
        double x = rng.range(0, kGrassSize), y = rng.range(0, kGrassSize);
        // One draw picks the kind: 40 percent yellow, 30 percent white and 15 percent violet
        // flowers, and 15 percent grey pebbles.
        double kind = rng.next(), r = rng.range(1.5, 3.5);
        draw_wrapped(x, y, r, [&](double px, double py) {
            if (kind < 0.4)
                set_rgb(cr, 245, 220, 60);
            else if (kind < 0.7)
                set_rgb(cr, 245, 245, 240);
            else if (kind < 0.85)
                set_rgb(cr, 170, 110, 210);
            else
                set_rgb(cr, 150, 145, 135);
            cairo_arc(cr, px, py, r, 0, 2 * kPi);
            cairo_fill(cr);
        });
    }
    cairo_destroy(cr);
    texture_from_surface(s, out);
}

// The paved circle under the viewer. Picture up is azimuth 0 and picture right azimuth 90, so
// a viewer facing a mark and looking down reads it upright.
void draw_plaza(Texture &out) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPlazaSize, kPlazaSize);
    cairo_t *cr = cairo_create(s);
    // 1024 pixels over 8 m make 128 pixels per metre. After the scaling below, coordinates and
    // line widths are in metres, so the 0.025 joints are 3.2 pixels wide.
    double scale = kPlazaSize / (2 * kPlazaRadius);
    cairo_translate(cr, kPlazaSize / 2.0, kPlazaSize / 2.0);
    cairo_scale(cr, scale, scale); // metres from the centre
    // Rings of paving stones.
    Random rng{7u};
    const double rings[] = {0.0, 0.6, 1.2, 1.8, 2.4, 3.0, 3.9};
    for (int ring = 0; ring + 1 < 7; ++ring) {
        double r0 = rings[ring], r1 = rings[ring + 1];
        // The centre is a single round stone; the rings round it have 12, 18, 24, 30 and 36
        // stones, which keeps the stones similar in length as the radius grows.
        int stones = ring == 0 ? 1 : 6 * ring + 6;
        for (int k = 0; k < stones; ++k) {
            double a0 = 2 * kPi * k / stones, a1 = 2 * kPi * (k + 1) / stones;
            double shade = rng.range(-14, 14);
            set_rgb(cr, 196 + shade, 186 + shade, 168 + shade);
            cairo_new_path(cr);
            if (ring == 0) {
                cairo_arc(cr, 0, 0, r1, 0, 2 * kPi);
            } else {
                cairo_arc(cr, 0, 0, r1, a0, a1);
                // The inner arc runs back from a1 to a0, so that the two arcs and the closing line
                // outline one stone.
                cairo_arc_negative(cr, 0, 0, r0, a1, a0);
                cairo_close_path(cr);
            }
            // Keeps the path, so the same outline can be stroked as the joint.
            cairo_fill_preserve(cr);
            set_rgb(cr, 120, 112, 100);
            cairo_set_line_width(cr, 0.025);
            cairo_stroke(cr);
        }
    }
    // Compass band with a tick every 15 degrees and the four azimuths.
    cairo_set_line_width(cr, 0.5);
    set_rgb(cr, 70, 78, 92);
    cairo_arc(cr, 0, 0, 3.45, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int a = 0; a < 360; a += 15) {
        double t = a * kDegree;
        // The band covers radii 3.2 to 3.7. Ticks at the quarter azimuths start at 3.0 and stick
        // out inwards; the others start inside the band.
        double inner = a % 90 == 0 ? 3.0 : 3.25;
        set_rgb(cr, 235, 230, 215);
        cairo_set_line_width(cr, a % 45 == 0 ? 0.07 : 0.04);
        // Azimuth t on the ground is (cos t, sin t); in the picture that is right sin t, up cos t.
        cairo_move_to(cr, inner * std::sin(t), -inner * std::cos(t));
        cairo_line_to(cr, 3.7 * std::sin(t), -3.7 * std::cos(t));
        cairo_stroke(cr);
    }
    for (int a = 0; a < 360; a += 90) {
        char text[8];
        snprintf(text, sizeof text, "%d", a);
        cairo_save(cr);
        // With y pointing down, a positive angle turns clockwise, so 90 carries the number from
        // the top of the picture to the right, where azimuth 90 lies.
        cairo_rotate(cr, a * kDegree);
        cairo_translate(cr, 0, -2.15);
        set_rgb(cr, 200, 40, 40);
        draw_number(cr, text, 0.55, false, 0.09);
        cairo_restore(cr);
    }
    // Arrow towards azimuth 0.
    set_rgb(cr, 200, 40, 40);
    cairo_move_to(cr, 0, -1.5);
    cairo_line_to(cr, 0.25, -0.9);
    cairo_line_to(cr, -0.25, -0.9);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    texture_from_surface(s, out);
}

// The surface starts fully transparent and is never painted over as a whole, so the alpha between
// the clouds stays 0 and sky_colour can lay the texture over the gradient.
void draw_clouds(Texture &out) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCloudSize, kCloudSize);
    cairo_t *cr = cairo_create(s);
    Random rng{424242u};
    auto blob = [&](double x, double y, double r, double grey, double alpha) {
        cairo_pattern_t *p = cairo_pattern_create_radial(x, y, 0, x, y, r);
        double g = grey / 255.0;
        cairo_pattern_add_color_stop_rgba(p, 0, g, g, std::min(1.0, g + 0.02), alpha);
        cairo_pattern_add_color_stop_rgba(p, 0.6, g, g, std::min(1.0, g + 0.02), alpha * 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, g, g, g, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    for (int c = 0; c < 46; ++c) {
        double cx = rng.range(40, kCloudSize - 40), cy = rng.range(40, kCloudSize - 40);
        // The two draws above are still made for this cloud, so the sequence for the others is
        // unaffected. The centre ends up 156 m off the middle on both axes, about 24 degrees from
        // the zenith.
        if (c == 0) cx = cy = kCloudSize * 0.47; // one near the zenith for the top cap
        double size = rng.range(14, 42);
        // Gives 6 to 17 puffs, since the draw stays below 1.
        int puffs = 6 + (int)(rng.next() * 12);
        for (int p = 0; p < puffs; ++p) {
            // The offsets spread more than twice as far across as up and down, which makes the
            // clouds wide and flat.
            double dx = rng.range(-2.2, 2.2) * size, dy = rng.range(-0.9, 0.9) * size;
            double r = size * rng.range(0.5, 1.1);
            // The grey puff comes first and a quarter radius lower; the white one then covers all
            // but its lower part.
            blob(cx + dx, cy + dy + r * 0.25, r, 200, 0.45); // grey underside
            blob(cx + dx, cy + dy, r, 250, 0.75);
        }
    }
    cairo_destroy(cr);
    texture_from_surface(s, out);
}

// Reads the pillar's colour and azimuth and fills p.face, so both must be set before the call.
void draw_pillar_face(Pillar &p) {
    // The face spans the pillar's width as the viewer sees it (u: 2 radii) and its height.
    const int w = 512, h = 1024;
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t *cr = cairo_create(s);
    double width = 2 * kPillarRadius;
    // The two axes have different pixel densities, but one unit is a metre on both, so shapes keep
    // their proportions once the face is mapped onto the pillar.
    cairo_scale(cr, w / width, h / kPillarHeight); // metres
    set_rgb(cr, p.colour[0], p.colour[1], p.colour[2]);
    cairo_paint(cr);
    // Fluting, capital and plinth in darker and lighter shades of the base colour.
    for (int k = 0; k < 9; ++k) {
        double x = width * (k + 0.5) / 9;
        set_rgb(cr, p.colour[0] * 0.82, p.colour[1] * 0.82, p.colour[2] * 0.82);
        cairo_rectangle(cr, x - 0.04, 0.5, 0.08, kPillarHeight - 1.0);
        cairo_fill(cr);
    }
    set_rgb(cr, p.colour[0] * 0.6, p.colour[1] * 0.6, p.colour[2] * 0.6);
    cairo_rectangle(cr, 0, 0, width, 0.35);
    cairo_rectangle(cr, 0, kPillarHeight - 0.45, width, 0.45);
    cairo_fill(cr);
    // The lighter shade can overshoot: 232 * 1.15 + 30 is 296.8, which is cut to 255.
    set_rgb(cr, std::min(255.0, p.colour[0] * 1.15 + 30), std::min(255.0, p.colour[1] * 1.15 + 30),
            std::min(255.0, p.colour[2] * 1.15 + 30));
    cairo_rectangle(cr, 0, 0.35, width, 0.12);
    cairo_rectangle(cr, 0, kPillarHeight - 0.57, width, 0.12);
    cairo_fill(cr);
    // The azimuth, one large digit above the other, white with a dark rim.
    char text[8];
    snprintf(text, sizeof text, "%d", (int)p.azimuth);
    int n = (int)strlen(text);
    double digitHeight = 1.45, gap = 0.18;
    double total = n * digitHeight + (n - 1) * gap;
    // Centres the digits between the light strips, which end 0.47 below the top and begin 0.57
    // above the foot, together 1.04. For "225" the stack is 3 * 1.45 + 2 * 0.18 = 4.71 high.
    double top = 0.47 + (kPillarHeight - 1.04 - total) / 2;
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        cairo_translate(cr, width / 2, top + i * (digitHeight + gap));
        char one[2] = {text[i], 0};
        set_rgb(cr, 25, 25, 30);
        // The dark pass must come first: the light one, with 0.2 instead of 0.34, goes on top and
        // leaves the dark edge showing.
        draw_number(cr, one, digitHeight, true, 0.34);
        set_rgb(cr, 250, 250, 245);
        draw_number(cr, one, digitHeight, true, 0.2);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    texture_from_surface(s, p.face);
}

// ---- Ray casting -------------------------------------------------------------------------

double mountain_height(double azimuth) { // degrees above the horizon
    // The angle is in radians; the result is in degrees. The whole-number factors 3, 7, 17 and 41
    // make the ridge repeat after a full turn, so it has no step where atan2 jumps from 180 to
    // -180 degrees. The sum cannot exceed 6.03.
    double a = azimuth;
    return 1.3 + 1.6 * (1 + std::sin(3 * a + 0.7)) + 0.9 * std::sin(7 * a + 2.1) +
           0.45 * std::sin(17 * a + 4.0) + 0.18 * std::sin(41 * a + 1.3);
}

// Distance along the horizontal unit direction (dx, dy) from (ox, oy) to the pillar's surface,
// or a negative value when the line misses it.
double hit_circle(double ox, double oy, double dx, double dy, double cx, double cy, double r) {
    double fx = ox - cx, fy = oy - cy;
    // Solves t * t + 2 * b * t + c = 0, which holds only for a direction of length 1. From the
    // origin along (1, 0) to a circle of radius 1 at (10, 0), b is -10, c is 99 and t is 9.
    double b = fx * dx + fy * dy;
    double c = fx * fx + fy * fy - r * r;
    double disc = b * b - c;
    if (disc < 0) return -1;
    // Takes the nearer crossing. It is negative when the circle lies behind the start or the start
    // is inside it, so callers accept only t > 0.
    double t = -b - std::sqrt(disc);
    return t;
}

void sky_colour(const Scene &scene, const Vec3 &d, double pixelAngle, float rgb[3]) {
    double up = -d.z; // sine of the elevation above the horizon
    // An exponent below 1 makes the blue set in quickly above the horizon: up = 0.1 already gives
    // t of about 0.28.
    double t = std::pow(clamp01(up), 0.55);
    const double horizon[3] = {182, 208, 236}, zenith[3] = {42, 92, 188};
    for (int k = 0; k < 3; ++k) rgb[k] = (float)(horizon[k] + (zenith[k] - horizon[k]) * t);
    // Mountains on the horizon.
    double azimuth = std::atan2(d.y, d.x);
    // Rounding can push up slightly past 1, where asin would return NaN, hence the clamp.
    double elevation = std::asin(std::clamp(up, -1.0, 1.0)) / kDegree;
    double peak = mountain_height(azimuth);
    if (elevation < peak) {
        double shade = clamp01(elevation / peak);
        const double low[3] = {112, 124, 146}, high[3] = {140, 150, 172};
        for (int k = 0; k < 3; ++k) rgb[k] = (float)(low[k] + (high[k] - low[k]) * shade);
        // Returning here lets the mountains hide both the clouds and the sun.
        return;
    }
    // Clouds on a plane above the viewer.
    if (up > 0.02) {
        double dist = kCloudHeight / up;
        double x = d.x * dist, y = d.y * dist;
        double radial = std::sqrt(x * x + y * y);
        if (radial < kCloudHalfSpan) {
            // u grows towards azimuth 90 and v falls towards azimuth 0, the same orientation as
            // the plaza picture.
            double u = (y + kCloudHalfSpan) / (2 * kCloudHalfSpan);
            double v = (kCloudHalfSpan - x) / (2 * kCloudHalfSpan);
            double texel = 2 * kCloudHalfSpan / kCloudSize;
            float c[4];
            // On the plane a pixel is stretched by 1 / up along the line of sight but not across
            // it; dividing by the root of up takes the geometric mean of the two. The division by
            // texel turns metres into level-0 texels.
            sample(scene.clouds, u, v, dist * pixelAngle / std::sqrt(up) / texel, false, c);
            double fade = 1 - smoothstep(0.7 * kCloudHalfSpan, kCloudHalfSpan, radial);
            // Between 1820 m and 2600 m the fade falls to 0, which hides the texture's border. It
            // scales colour and alpha alike, as premultiplied values need.
            for (int k = 0; k < 3; ++k) rgb[k] = (float)(rgb[k] * (1 - c[3] * fade) + c[k] * fade);
        }
    }
    // The sun and its glow.
    double cosSun = d.x * scene.sun.x + d.y * scene.sun.y + d.z * scene.sun.z;
    double angle = std::acos(std::clamp(cosSun, -1.0, 1.0)) / kDegree;
    // The glow is 0.55 at the sun's centre and about 0.20 at 7 degrees from it.
    double glow = 0.55 * std::exp(-angle / 7.0);
    const double warm[3] = {255, 236, 190};
    for (int k = 0; k < 3; ++k) rgb[k] = (float)(rgb[k] + (warm[k] - rgb[k]) * glow);
    if (angle < 1.7) {
        // The bounds are reversed on purpose: the disc is solid within 1.4 degrees and fades to
        // nothing at 1.7.
        double edge = smoothstep(1.7, 1.4, angle);
        const double disc[3] = {255, 250, 228};
        for (int k = 0; k < 3; ++k) rgb[k] = (float)(rgb[k] + (disc[k] - rgb[k]) * edge);
    }
}

bool in_pillar_shadow(const Scene &scene, double x, double y) {
    double hx = scene.sun.x, hy = scene.sun.y;
    double hl = std::sqrt(hx * hx + hy * hy);
    // hit_circle needs a unit direction, so the sun must not stand exactly overhead, where hl
    // would be 0.
    hx /= hl;
    hy /= hl;
    double rise = -scene.sun.z / hl; // height gained per metre towards the sun
    for (const Pillar &p : scene.pillars) {
        double t = hit_circle(x, y, hx, hy, p.cx, p.cy, kPillarRadius);
        // A pillar shades the point if the line to the sun is still below its top on reaching it:
        // with rise 0.5 and t = 6, the line is 3 m up there.
        if (t > 0 && t * rise < kPillarHeight) return true;
    }
    return false;
}

void ground_colour(const Scene &scene, const Vec3 &d, double dist, double pixelAngle,
                   float rgb[3]) {
    double x = d.x * dist, y = d.y * dist;
    double down = d.z;
    // Same slant correction as for the clouds; the lower bound limits the stretch to about 32 near
    // the horizon.
    double footprint = dist * pixelAngle / std::sqrt(std::max(down, 1e-3));
    float c[4];
    double grassTexel = kGrassTile / kGrassSize;
    sample(scene.grass, y / kGrassTile, -x / kGrassTile, footprint / grassTexel, true, c);
    double radial = std::sqrt(x * x + y * y);
    if (radial < kPlazaRadius + 0.1) {
        float p[4];
        double u = (y + kPlazaRadius) / (2 * kPlazaRadius);
        double v = (kPlazaRadius - x) / (2 * kPlazaRadius);
        sample(scene.plaza, u, v, footprint / (2 * kPlazaRadius / kPlazaSize), false, p);
        // The plaza colour is already multiplied by its alpha, so only the grass is weighted.
        // Where the plaza picture is transparent, outside the stones, the grass shows unchanged.
        for (int k = 0; k < 3; ++k) c[k] = p[k] + (1 - p[3]) * c[k];
    }
    double light = in_pillar_shadow(scene, x, y) ? 0.66 : 1.0;
    for (const Pillar &p : scene.pillars) { // contact darkening round the pillar feet
        double gap = std::hypot(x - p.cx, y - p.cy) - kPillarRadius;
        // Light drops to 65 percent at the pillar's surface and is back to about 87 percent 0.35 m
        // away.
        if (gap < 1.5) light *= 1 - 0.35 * std::exp(-std::max(gap, 0.0) / 0.35);
    }
    // About 63 percent haze at 380 m. scene_trace uses the same distance and colour for pillars;
    // keep them equal, or pillars and ground will fade differently.
    double haze = 1 - std::exp(-dist / 380.0);
    const double hazeColour[3] = {188, 206, 228};
    for (int k = 0; k < 3; ++k) rgb[k] = (float)(c[k] * light * (1 - haze) + hazeColour[k] * haze);
}

} // namespace

Vec3 direction_at(double azimuthDeg, double elevationDeg) {
    double a = azimuthDeg * kDegree, e = elevationDeg * kDegree;
    // z points down, so a positive angle here looks below the horizon: 90 gives (0, 0, 1),
    // straight down. This is why scene_build negates the sun's elevation.
    return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

// Must run before the first scene_trace. Tracing takes the scene as const, which lets several
// render threads share it.
void scene_build(Scene &scene) {
    static const float colours[kPillarCount][3] = {
        {205, 45, 40},  // 0: red
        {232, 132, 30}, // 45: orange
        {228, 200, 40}, // 90: yellow
        {60, 165, 60},  // 135: green
        {30, 150, 140}, // 180: teal
        {45, 65, 200},  // 225: blue
        {130, 60, 195}, // 270: violet
        {205, 55, 150}, // 315: magenta
    };
    scene.pillars.resize(kPillarCount);
    for (int k = 0; k < kPillarCount; ++k) {
        Pillar &p = scene.pillars[k];
        p.azimuth = 45.0 * k;
        p.cx = kPillarDistance * std::cos(p.azimuth * kDegree);
        p.cy = kPillarDistance * std::sin(p.azimuth * kDegree);
        for (int c = 0; c < 3; ++c) p.colour[c] = colours[k][c];
        // Ids start at 1, because 0 is what scene_trace leaves for points without a link.
        p.linkId = (uint8_t)(k + 1);
        draw_pillar_face(p);
    }
    draw_grass(scene.grass);
    draw_plaza(scene.plaza);
    draw_clouds(scene.clouds);
    scene.sun = direction_at(kSunAzimuth, -kSunElevation);
}

Sample scene_trace(const Scene &scene, Vec3 d, double pixelAngle) {
    double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The cameras return directions of varying length, while the distances and angles below assume
    // length 1.
    d = {d.x / len, d.y / len, d.z / len};
    Sample s{};
    double horizontal = std::sqrt(d.x * d.x + d.y * d.y);
    double nearest = 1e30;
    const Pillar *hit = nullptr;
    // A nearly vertical ray has no usable horizontal direction, and dividing by its length would
    // blow up.
    if (horizontal > 1e-9) {
        double hx = d.x / horizontal, hy = d.y / horizontal;
        for (const Pillar &p : scene.pillars) {
            double t = hit_circle(0, 0, hx, hy, p.cx, p.cy, kPillarRadius);
            if (t <= 0) continue;
            double z = t * d.z / horizontal; // height of the hit, downwards
            // The eye is at height 0 with z downwards, so the ground is at kEyeHeight and the
            // pillar's top at kEyeHeight - kPillarHeight. Just the curved wall is tested; the flat
            // top is not.
            if (z > kEyeHeight || z < kEyeHeight - kPillarHeight) continue;
            // Converts the horizontal distance to one along the ray, comparable with groundDist: 8
            // m at horizontal = 0.8 becomes 10 m.
            double dist = t / horizontal;
            if (dist < nearest) {
                nearest = dist;
                hit = &p;
            }
        }
    }
    double groundDist = d.z > 1e-9 ? kEyeHeight / d.z : 1e30;
    if (hit && nearest < groundDist) {
        const Pillar &p = *hit;
        Vec3 at{d.x * nearest, d.y * nearest, d.z * nearest};
        double nx = (at.x - p.cx) / kPillarRadius, ny = (at.y - p.cy) / kPillarRadius;
        double a = p.azimuth * kDegree;
        // Projects the normal onto the direction to the viewer's right when facing the pillar. The
        // point nearest the viewer gives 0, hence u = 0.5, the middle of the face.
        double across = nx * -std::sin(a) + ny * std::cos(a); // -1 left .. 1 right as seen
        double u = (1 + across) / 2;
        double v = (at.z - (kEyeHeight - kPillarHeight)) / kPillarHeight;
        double texel = 2 * kPillarRadius / p.face.widths[0];
        float c[4];
        sample(p.face, u, v, nearest * pixelAngle / texel, false, c);
        // The wall's normal is horizontal, so the sun's z component adds nothing; sides turned
        // away from the sun are cut to 0 and keep the base light of 0.5.
        double lambert = std::max(0.0, nx * scene.sun.x + ny * scene.sun.y);
        double light = 0.5 + 0.62 * lambert;
        double haze = 1 - std::exp(-nearest / 380.0);
        const double hazeColour[3] = {188, 206, 228};
        for (int k = 0; k < 3; ++k)
            s.rgb[k] = (float)(std::min(255.0, c[k] * light) * (1 - haze) + hazeColour[k] * haze);
        // Nearness is 510 divided by the distance, rounded: 10 m gives 51, and 2 m or less gives
        // 255. The sky keeps the initial 0.
        s.depth = (uint8_t)std::min(255.0, std::floor(510.0 / nearest + 0.5));
        s.link = p.linkId;
        return s;
    }
    if (groundDist < 1e30) {
        ground_colour(scene, d, groundDist, pixelAngle, s.rgb);
        s.depth = (uint8_t)std::min(255.0, std::floor(510.0 / groundDist + 0.5));
        return s;
    }
    sky_colour(scene, d, pixelAngle, s.rgb);
    double cosSun = d.x * scene.sun.x + d.y * scene.sun.y + d.z * scene.sun.z;
    // The link area reaches 3 degrees from the sun's centre, wider than the visible disc of 1.7.
    // Pillars and ground have returned earlier, so they cover it.
    if (cosSun > std::cos(3.0 * kDegree)) s.link = kSunLinkId;
    return s;
}

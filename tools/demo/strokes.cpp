/*
 * Builds digits from lines, curves and ellipses in a small unit box and strokes a whole number in
 * one go. draw_number places and scales the box for each character, digit_path adds that
 * character's outline to the current path, and nothing is painted until the single stroke at the
 * end. ellipse_path is also open to other drawing code and only extends the path.
 */
#include "strokes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
// kAdvance is the step from one digit's left edge to the next, which leaves a gap of 0.25 between
// boxes.
constexpr double kBoxWidth = 1.0, kBoxHeight = 1.6, kAdvance = 1.25;

// Path of one digit in a box kBoxWidth by kBoxHeight, y downwards.
void digit_path(cairo_t *cr, char d) {
    switch (d) {
    case '0':
        ellipse_path(cr, 0.5, 0.8, 0.42, 0.72);
        break;
    case '1':
        cairo_move_to(cr, 0.22, 0.36);
        cairo_line_to(cr, 0.56, 0.08);
        cairo_line_to(cr, 0.56, 1.52);
        cairo_move_to(cr, 0.25, 1.52);
        cairo_line_to(cr, 0.86, 1.52);
        break;
    case '2':
        cairo_move_to(cr, 0.1, 0.45);
        cairo_curve_to(cr, 0.1, 0.0, 0.9, 0.0, 0.9, 0.45);
        cairo_curve_to(cr, 0.9, 0.8, 0.3, 1.0, 0.1, 1.52);
        cairo_line_to(cr, 0.92, 1.52);
        break;
    case '3':
        cairo_move_to(cr, 0.12, 0.26);
        cairo_curve_to(cr, 0.3, 0.0, 0.88, 0.0, 0.85, 0.4);
        cairo_curve_to(cr, 0.82, 0.72, 0.5, 0.75, 0.4, 0.76);
        cairo_curve_to(cr, 0.95, 0.76, 0.98, 1.25, 0.7, 1.45);
        cairo_curve_to(cr, 0.45, 1.62, 0.15, 1.5, 0.08, 1.3);
        break;
    case '4':
        cairo_move_to(cr, 0.7, 1.52);
        cairo_line_to(cr, 0.7, 0.08);
        cairo_line_to(cr, 0.08, 1.1);
        cairo_line_to(cr, 0.95, 1.1);
        break;
    case '5':
        cairo_move_to(cr, 0.85, 0.08);
        cairo_line_to(cr, 0.2, 0.08);
        cairo_line_to(cr, 0.13, 0.7);
        cairo_curve_to(cr, 0.5, 0.55, 0.92, 0.7, 0.9, 1.1);
        cairo_curve_to(cr, 0.88, 1.5, 0.3, 1.65, 0.08, 1.32);
        break;
    case '6':
        cairo_move_to(cr, 0.8, 0.15);
        cairo_curve_to(cr, 0.5, -0.05, 0.1, 0.2, 0.1, 1.05);
        ellipse_path(cr, 0.5, 1.1, 0.4, 0.42);
        break;
    case '7':
        cairo_move_to(cr, 0.08, 0.08);
        cairo_line_to(cr, 0.92, 0.08);
        cairo_line_to(cr, 0.35, 1.52);
        break;
    case '8':
        ellipse_path(cr, 0.5, 0.42, 0.33, 0.34);
        ellipse_path(cr, 0.5, 1.12, 0.4, 0.4);
        break;
    case '9':
        ellipse_path(cr, 0.5, 0.5, 0.4, 0.42);
        cairo_move_to(cr, 0.9, 0.55);
        cairo_curve_to(cr, 0.9, 1.4, 0.5, 1.65, 0.15, 1.42);
        break;
    // Other characters add no path but still take up one advance, so they appear as a blank.
    default:
        break;
    }
}

} // namespace

void ellipse_path(cairo_t *cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the ellipse.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // The path is not part of the saved state, so it survives the restore; only the scaling is
    // undone, which keeps a later stroke evenly wide.
    cairo_restore(cr);
}

void draw_number(cairo_t *cr, const char *text, double digitHeight, bool centred,
                 double lineWidth) {
    int n = (int)strlen(text);
    double scale = digitHeight / kBoxHeight;
    // The last digit has no gap after it. Three digits at height 3.2 have scale 2 and width (2 *
    // 1.25 + 1) * 2 = 7, so centred text runs from -3.5 to 3.5.
    double width = (n > 0 ? (n - 1) * kAdvance + kBoxWidth : 0) * scale;
    cairo_save(cr);
    // Drops any path the caller left open, which would otherwise be stroked along with the digits.
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        cairo_save(cr);
        cairo_translate(cr, (centred ? -width / 2 : 0) + i * kAdvance * scale, 0);
        cairo_scale(cr, scale, scale);
        digit_path(cr, text[i]);
        cairo_restore(cr);
    }
    // Set after the per-digit scaling is undone, so lineWidth is in the caller's units whatever
    // the digit height.
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

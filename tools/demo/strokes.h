// Digits drawn as cairo strokes, so that the pictures do not depend on the installed fonts.
#ifndef TSVDEMO_STROKES_H
#define TSVDEMO_STROKES_H

#include <cairo.h>

// Adds an ellipse centred at (cx, cy) with radii rx and ry to the path as a sub-path.
void ellipse_path(cairo_t *cr, double cx, double cy, double rx, double ry);

// Strokes the digits of text with the current source, digitHeight tall, lineWidth wide, the
// top edge of the text at y = 0 and its centre at x = 0 (centred) or its left edge at x = 0.
void draw_number(cairo_t *cr, const char *text, double digitHeight, bool centred, double lineWidth);

#endif

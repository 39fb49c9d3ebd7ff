// The image file readers behind _SvrImageRead / _SvrSpriteRead.
//
// Each reader fills one plane of `fresh`, a zero-filled scratch record, and leaves the
// caller's image alone; the dispatcher moves the plane into the caller's image only
// after everything (promotion included) has succeeded, so a failed read never leaves a
// half-replaced image behind. Pictures are stored transposed: stored row x is picture
// column x, position y within it picture row y from the top; rows are not padded.
//
// Statuses are composite (location * 256 + status): 6000/6001 plane allocation and
// orientation, 6100 colour map, 6201 open failure or unusable header, 6202 read failure.
#ifndef KERNEL_IMAGEIO_READERS_H
#define KERNEL_IMAGEIO_READERS_H

#include "tsv32.h"

#include <cstddef>

SvrStatus svr_tiff_read(const char *path, SvrImage *fresh, int kind);
// depth 8 quantises colour planes to at most ncolors entries with ordered dither.
SvrStatus svr_jpeg_read(const char *path, SvrImage *fresh, int kind, int depth, int ncolors);
// AVI, BMP, PCX and TGA: shows the not-implemented message and yields an empty plane.
SvrStatus svr_placeholder_read(const char *path, SvrImage *fresh, int kind, const char *message);

// Pictures above this many pixels are refused with status 12: no real panorama is that
// large, and a hostile header must not make the kernel reserve gigabytes.
size_t svr_image_pixel_limit();
void svr_test_set_pixel_limit(size_t pixels); // 0 restores the default

// True when a picture of width x height fits the limit (both sides at least 1).
bool svr_image_size_ok(long long width, long long height);

#endif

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
#include <cstdint>

SvrStatus svr_tiff_read(const char *path, SvrImage *fresh, int kind);
// depth 8 quantises colour planes to at most ncolors entries with ordered dither.
SvrStatus svr_jpeg_read(const char *path, SvrImage *fresh, int kind, int depth, int ncolors);
// AVI, BMP, PCX and TGA: shows the not-implemented message and yields an empty plane.
SvrStatus svr_placeholder_read(const char *path, SvrImage *fresh, int kind, const char *message);

// Pictures above this many pixels (the setting TSV_MAX_PIXELS, default 2^28) are refused
// with status 12 before anything is allocated: a hostile header must not make the kernel
// reserve gigabytes.
int64_t svr_image_pixel_limit();
void svr_test_set_pixel_limit(int64_t pixels); // 0 returns to the setting

// True when a picture of width x height pixels of bytesPerPixel fits the pixel limit and
// a plane that the records' 32-bit sizes describe; otherwise shows the error box with
// the size and the limit and returns false.
bool svr_image_size_check(const char *path, long long width, long long height, int bytesPerPixel);

#endif

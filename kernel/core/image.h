// Internal operations on image records shared across the kernel.
#ifndef KERNEL_IMAGE_H
#define KERNEL_IMAGE_H

#include "tsv32.h"

#include <cstdint>

// The largest plane that the records' 32-bit signed sizes (colorSize and the others)
// can describe.
constexpr int64_t kMaxPlaneBytes = INT32_MAX;

// True when a plane of `bytes` fits kMaxPlaneBytes; else an error box says "<subject> of
// W x H pixels is too large: B bytes, the limit is L bytes." and the result is false.
bool svr_plane_fits(const char *subject, double width, double height, double bytes);

// Promotes an 8-bit image to 4 bytes per pixel (blue, green, red, 0) through its
// colour map and releases the map. 4-byte images are left alone. Composite 6201/12
// without plane or map; 1 (image unchanged) when the new plane cannot be allocated.
SvrStatus svr_image_promote(SvrImage *img);

// Frees the colour plane and pColor2 (once when they are the same block).
void svr_image_free_color(SvrImage *img);

// SvrImageFree followed by freeing the record itself; null is accepted.
void svr_image_destroy(SvrImage *img);

constexpr int32_t svr_round4(int32_t n) {
    return (n + 3) & ~3;
}

#endif

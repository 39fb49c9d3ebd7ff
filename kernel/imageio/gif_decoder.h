// The kernel's own GIF decoder (GIF87a / GIF89a, LZW).
#ifndef KERNEL_GIF_DECODER_H
#define KERNEL_GIF_DECODER_H

#include "tsv32.h"

// Reads every frame of the GIF at `path` side by side into plane `kind` of `img`: cells as
// large as the screen and every image at its offset, colour frames 8-bit in one map of
// the file's colour tables (the transparent entry black, no other entry black), depth and link
// bytes the red component of each pixel's colour. On success the plane (and for kind 0 the colour
// map) replaces the old one and *frames and *rate are set (the rate only when the file gives a
// delay; both may be null). On failure nothing changes. Composite statuses: 6201/12 open failure,
// no frame or frames too large, 6202/12 not a GIF or a decoding error (shown in the error box),
// 6000/1 and 6100/1 allocation failures; 17 null argument.
// trueColour (kind 0): 4-byte pixels, each frame's colours exact even where the one map
// could only approximate them; otherwise what promoting the 8-bit result gives.
SvrStatus svr_gif_read(const char *path, SvrImage *img, int kind, int32_t *frames, float *rate,
                       bool trueColour = false);

#endif

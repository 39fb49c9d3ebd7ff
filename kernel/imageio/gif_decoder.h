// The kernel's own GIF decoder (GIF87a / GIF89a, LZW).
#ifndef KERNEL_GIF_DECODER_H
#define KERNEL_GIF_DECODER_H

#include "tsv32.h"

// Reads every frame of the GIF at `path` side by side into plane `kind` of `img`
// (colour frames 8-bit with the file's colour table). Sets *frames and *rate when the
// file says so (both may be null). Composite statuses: 6201/12 open failure or no frame,
// 6202/12 not a GIF or a decoding error, 6000/1 and 6100/1 allocation failures.
SvrStatus svr_gif_read(const char *path, SvrImage *img, int kind, int32_t *frames, float *rate);

#endif

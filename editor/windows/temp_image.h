#ifndef TSVEDIT_WINDOWS_TEMP_IMAGE_H
#define TSVEDIT_WINDOWS_TEMP_IMAGE_H
/* Scratch pictures of the image windows, stored like output images: by rows, bottom-up for
 * the window copy, padded to 4 bytes. */

#include "tsv32.h"

/* An image of the given size and 4 or 1 bytes per pixel, made by SvrCreateImage from a
 * scratch window record, its colour plane allocated zeroed (pColor2 the same block). Null
 * when too large or out of memory (reported). */
SvrImage *NewTempImage(int32_t width, int32_t height, int32_t bytesPerPixel);
/* Releases its planes and the record; null is ignored. */
void FreeTempImage(SvrImage *img);

#endif

#ifndef TSVEDIT_WINDOWS_LINK_PLANE_H
#define TSVEDIT_WINDOWS_LINK_PLANE_H
/* Link planes painted in the editor. */

#include "tsv32.h"

/* Gives the image a link plane of `rows` stored rows of `rowLength` link ids: a zeroed one
 * when it has none, the old one resampled by nearest neighbour when its size differs. False
 * when out of memory; the image is then unchanged. */
bool ResizeLinkPlane(SvrImage *img, int32_t rows, int32_t rowLength);

#endif

/*
 * Brings an image's link plane to a requested size while keeping the areas already painted in it.
 */
#include "windows/link_plane.h"

#include <stdlib.h>

bool ResizeLinkPlane(SvrImage *img, int32_t rows, int32_t rowLength) {
    if (img->pLink && img->linkRows == rows && img->linkRowLength == rowLength) return true;
    uint8_t *plane = (uint8_t *)calloc((size_t)rows * rowLength, 1);
    if (!plane) return false;
    if (img->pLink && img->linkRows > 0 && img->linkRowLength > 0) {
        // Each new row or position scales down to an old index: going from 2 rows to 4, rows 0 to
        // 3 read old rows 0, 0, 1, 1.
        for (int32_t r = 0; r < rows; r++) {
            const uint8_t *src =
                img->pLink + (size_t)((int64_t)r * img->linkRows / rows) * img->linkRowLength;
            for (int32_t p = 0; p < rowLength; p++)
                plane[(size_t)r * rowLength + p] = src[(int64_t)p * img->linkRowLength / rowLength];
        }
    }
    free(img->pLink);
    img->pLink = plane;
    img->linkRows = rows;
    img->linkRowLength = rowLength;
    return true;
}

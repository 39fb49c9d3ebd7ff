/*
 * Makes pictures whose pixels follow from their position, so a test can compute an expected colour
 * instead of storing it; AddTestImage puts one into the editor's image table.
 */
#include "test_pictures.h"

#include <stdlib.h>

uint32_t TestColor(int32_t x, int32_t y) {
    // At (20, 40) red is (140 + 520 + 5) & 255 = 153, which gives 0x992814.
    return (uint32_t)((x * 7 + y * 13 + 5) & 255) << 16 | (uint32_t)(y & 255) << 8 |
           (uint32_t)(x & 255);
}

SvrImage *NewTestPicture(int32_t width, int32_t height, int32_t bpp) {
    SvrImage *img = (SvrImage *)calloc(1, sizeof(SvrImage));
    if (!img) return nullptr;
    // A memory row holds one picture column: 64 x 48 at 4 bytes gives 64 rows of 192 bytes.
    img->rowLength = height;
    img->nRows = width;
    img->bytesPerPixel = bpp;
    img->stride = height * bpp;
    img->colorSize = img->stride * width;
    img->rowLength4 = (height + 3) & ~3;
    img->pColor = (uint8_t *)calloc(1, (size_t)img->colorSize);
    img->pColor2 = img->pColor;
    return img;
}

int AddTestImage(EditorContext *ctx, int32_t type, int32_t width, int32_t height) {
    if (ctx->nImages >= EDITOR_MAX_IMAGES) return -1;
    ImageEntry *e = &ctx->images[ctx->nImages];
    if (EditorInitEntry(e) != 0) return -1;
    // The initialised entry's own picture is released before the pointer is replaced.
    SvrImageFree(e->pImage);
    free(e->pImage);
    e->pImage = NewTestPicture(width, height, 4);
    if (!e->pImage || !e->pImage->pColor) {
        EditorFreeEntry(e);
        return -1;
    }
    for (int32_t x = 0; x < width; x++)
        for (int32_t y = 0; y < height; y++) {
            const uint32_t c = TestColor(x, y);
            uint8_t *p = e->pImage->pColor + (size_t)x * e->pImage->stride + (size_t)y * 4;
            p[0] = c & 255;
            p[1] = (c >> 8) & 255;
            p[2] = (c >> 16) & 255;
        }
    e->type = type;
    e->exposure = 1.0f;
    if (type == ELEM_SPRITE) e->frameCount = 1;
    // Counted only once filled, so a failure leaves nImages unchanged.
    ctx->curImage = ctx->nImages++;
    return ctx->curImage;
}

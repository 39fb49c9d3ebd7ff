/*
 * Builds documents for the composition tests in memory. A test takes a context with a fresh
 * panorama, appends entries whose pixels come from a function, and reads single pixels back after
 * composing. Pictures lie column by column, and the writers and the reader both rely on that
 * layout.
 */
#include "compose_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

// Since columns are stored one after another, rowLength holds the height and nRows the width: 200
// x 150 gives a stride of 600 and a colorSize of 120000.
SvrImage *MakePicture(int width, int height, const PixelFunction &pixel) {
    SvrImage *img = (SvrImage *)calloc(1, sizeof(SvrImage));
    img->rowLength = height;
    img->nRows = width;
    img->bytesPerPixel = 4;
    img->stride = 4 * height;
    img->colorSize = img->stride * width;
    img->rowLength4 = (height + 3) & ~3;
    img->pColor = (uint8_t *)malloc((size_t)img->colorSize);
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r) {
            std::array<uint8_t, 4> p = pixel(r, c);
            memcpy(img->pColor + (size_t)c * img->stride + (size_t)r * 4, p.data(), 4);
        }
    return img;
}

void AddLinkPlane(SvrImage *img, int width, int height,
                  const std::function<uint8_t(int row, int col)> &id) {
    img->linkRowLength = height;
    img->linkRows = width;
    img->pLink = (uint8_t *)malloc((size_t)width * height);
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r) img->pLink[(size_t)c * height + r] = id(r, c);
}

std::array<uint8_t, 4> PixelAt(const SvrImage *img, int row, int col) {
    std::array<uint8_t, 4> p = {};
    memcpy(p.data(), img->pColor + (size_t)col * img->stride + (size_t)row * img->bytesPerPixel,
           (size_t)img->bytesPerPixel);
    return p;
}

// The panorama goes first, because its handle is read from the context.
void ContextDeleter::operator()(EditorContext *ctx) const {
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    EditorDestroyContext(ctx);
}

ContextPtr DocumentWithPanorama() {
    ContextPtr ctx(EditorCreateContext());
    EXPECT_EQ(SvrCreatePanorama(&ctx->hPanorama, 0), 0);
    return ctx;
}

// Takes over `picture`: the one EditorInitEntry made is released first, contents and then struct,
// because the entry holds a single pointer.
ImageEntry *AddEntry(EditorContext *ctx, int type, SvrImage *picture, float fovDegrees) {
    ImageEntry *e = &ctx->images[ctx->nImages++];
    EXPECT_EQ(EditorInitEntry(e), 0);
    SvrImageFree(e->pImage);
    free(e->pImage);
    e->pImage = picture;
    e->type = type;
    e->fileNameColor = strdup("picture.tif");
    if (type == ELEM_SIDE) {
        e->angle = fovDegrees;
        e->radius = SideRadius(EntryWidth(e), fovDegrees);
    }
    return e;
}

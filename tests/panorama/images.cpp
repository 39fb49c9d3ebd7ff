/*
 * Builds pictures in memory from a function of column and row, and reads single pixels back out of
 * such pictures or of assembled ones. Pixels are stored column after column, so a picture's width
 * becomes nRows and its height rowLength, and the builders and readers must keep to that same
 * offset rule. The memory comes from the svr_ allocator, because the kernel may take the images
 * over and release them.
 */
#include "images.h"

#include "core/alloc.h"

#include <cstring>

// Each intensity is pushed twice because v * 257 has equal high and low bytes, so the byte order
// does not matter: {255, 0, 10} becomes 255 255 0 0 10 10.
std::vector<uint8_t> color_map(const std::vector<Rgb> &colors) {
    std::vector<uint8_t> map;
    for (const Rgb &c : colors)
        for (uint8_t v : {c.r, c.g, c.b}) {
            map.push_back(v);
            map.push_back(v);
        }
    return map;
}

// Entry 1 starts at byte 6. One byte of each pair is enough, since both are equal.
Rgb map_entry(const uint8_t *map, int i) {
    const uint8_t *e = map + i * 6;
    return {e[0], e[2], e[4]};
}

static SvrImage *new_image(int width, int height, int bytesPerPixel) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = height;
    img->nRows = width;
    img->bytesPerPixel = bytesPerPixel;
    img->stride = height * bytesPerPixel;
    img->colorSize = img->stride * width;
    // Rounds up to a multiple of four: 20 stays 20 and 21 becomes 24. The stride itself has no
    // padding.
    img->rowLength4 = (height + 3) & ~3;
    img->pColor = (uint8_t *)svr_calloc((size_t)img->colorSize, 1);
    return img;
}

SvrImage *indexed_image(int width, int height, const std::function<uint8_t(int, int)> &index,
                        const std::vector<Rgb> &colors) {
    SvrImage *img = new_image(width, height, 1);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) img->pColor[x * img->stride + y] = index(x, y);
    std::vector<uint8_t> map = color_map(colors);
    img->nColors = (int)colors.size();
    img->pColorMap = (uint8_t *)svr_malloc(map.size());
    memcpy(img->pColorMap, map.data(), map.size());
    return img;
}

SvrImage *rgb_image(int width, int height, const std::function<Rgb(int, int)> &color) {
    SvrImage *img = new_image(width, height, 4);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            Rgb c = color(x, y);
            uint8_t *p = img->pColor + x * img->stride + y * 4;
            // The bytes lie in the order blue, green, red; the fourth keeps the 0 it got from
            // svr_calloc.
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    return img;
}

SvrImage *byte_plane_image(int kind, int width, int height,
                           const std::function<uint8_t(int, int)> &value) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    uint8_t *plane = (uint8_t *)svr_calloc((size_t)width * height, 1);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) plane[x * height + y] = value(x, y);
    // Link planes have size fields of their own, so rowLength and nRows stay 0 for them, whereas a
    // depth plane uses those two.
    if (kind == SVR_PLANE_LINK) {
        img->linkRowLength = height;
        img->linkRows = width;
        img->pLink = plane;
    } else {
        img->rowLength = height;
        img->nRows = width;
        img->pDepth = plane;
        img->depthScale = 1.0f;
    }
    return img;
}

Rgb pixel(const SvrImage *img, int x, int y, const uint8_t *map) {
    const uint8_t *p = img->pColor + (size_t)x * img->stride + (size_t)y * img->bytesPerPixel;
    // A map given by the caller goes before the image's own; with 4 bytes per pixel it is ignored.
    if (img->bytesPerPixel == 1) return map_entry(map ? map : img->pColorMap, p[0]);
    return {p[2], p[1], p[0]};
}

uint8_t link_at(const SvrImage *img, int x, int y) {
    return img->pLink[(size_t)x * img->linkRowLength + y];
}

// A document with a kernel panorama, and pictures made from a colour function, for the
// composition tests.
#ifndef TEST_COMPOSE_FIXTURE_H
#define TEST_COMPOSE_FIXTURE_H

#include "app/document.h"

#include <array>
#include <functional>
#include <memory>

// Blue, green, red, 0 at (row, col) of a picture.
using PixelFunction = std::function<std::array<uint8_t, 4>(int row, int col)>;

// A calloc'd 4-byte picture of `width` x `height` stored column by column.
SvrImage *MakePicture(int width, int height, const PixelFunction &pixel);
// A link plane of `width` x `height` link ids added to a picture.
void AddLinkPlane(SvrImage *img, int width, int height,
                  const std::function<uint8_t(int row, int col)> &id);
// Blue, green, red, 0 of the colour plane at (row, col).
std::array<uint8_t, 4> PixelAt(const SvrImage *img, int row, int col);

struct ContextDeleter {
    void operator()(EditorContext *ctx) const;
};
using ContextPtr = std::unique_ptr<EditorContext, ContextDeleter>;

// A fresh context owning a cylinder panorama (destroyed with it).
ContextPtr DocumentWithPanorama();
// Appends an entry of `type` owning `picture`; a side gets the radius of `fovDegrees`.
ImageEntry *AddEntry(EditorContext *ctx, int type, SvrImage *picture, float fovDegrees = 0);

#endif

// Element pictures with known pixels, for the gtest programs and the X clipboard driver alike.
#ifndef TEST_PICTURES_H
#define TEST_PICTURES_H

#include <stdint.h>

#include "app/document.h"

// The colour a test picture has at picture (x, y): blue x, green y, red a mix of both.
uint32_t TestColor(int32_t x, int32_t y); // 0xRRGGBB

// A zeroed element picture of width x height (stored transposed) at bpp bytes per pixel.
SvrImage *NewTestPicture(int32_t width, int32_t height, int32_t bpp);
// Adds an element of a W x H picture of TestColor pixels and makes it current; its index, or
// -1 when the table is full or memory ran out.
int AddTestImage(EditorContext *ctx, int32_t type, int32_t width, int32_t height);

#endif

// Writing pictures: kernel planes and output images converted to picture rows.
#ifndef TSVRENDER_PICTURE_OUTPUT_H
#define TSVRENDER_PICTURE_OUTPUT_H

#include "tsv32.h"

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width * height * 3 bytes, top row first.
bool write_png_rgb(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb);
bool write_png_grey(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &grey);

// Converts a plane stored transposed (stored row = picture column) to picture rows.
// bytesPerPixel 4: blue, green, red, x; 1: grey, or an index into colorMap (6-byte entries,
// low bytes used) when colorMap is given.
std::vector<uint8_t> transposed_to_rgb(const uint8_t *plane, int rowLength, int nRows, int stride,
                                       int bytesPerPixel, const uint8_t *colorMap, int nColors);
// Converts an output image (screen rows, bottom-up) to top-down RGB.
std::vector<uint8_t> output_to_rgb(const SvrImage &img, const uint8_t *colorMap, int nColors);

#endif

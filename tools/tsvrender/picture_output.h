// Writing pictures: kernel planes and output images converted to picture rows, written
// as PNG or JPEG (chosen by the output name's extension) or as PNG on standard output.
#ifndef TSVRENDER_PICTURE_OUTPUT_H
#define TSVRENDER_PICTURE_OUTPUT_H

#include "tsv32.h"

#include <cstdint>
#include <string>
#include <vector>

enum class PictureFormat { kPng, kJpeg };

struct PictureTarget {
    std::string path; // "-" for standard output
    PictureFormat format = PictureFormat::kPng;
    int quality = 90; // JPEG quality, 1..100
};

// The format an output name asks for: ".png", ".jpg" or ".jpeg" (any case), or "-" for
// PNG on standard output. False with a message for anything else.
bool picture_target(const std::string &path, int quality, PictureTarget &out, std::string &error);

// The name of picture `index` of several: OUT-000.png, OUT-001.png ...
std::string numbered_path(const std::string &path, int index);

// pixels holds width * height * channels bytes (1 grey, 3 RGB), top row first. False
// with the reason in `error` when the file cannot be written.
bool write_picture(const PictureTarget &target, int width, int height, int channels,
                   const std::vector<uint8_t> &pixels, std::string &error);

// Converts a plane stored transposed (stored row = picture column) to picture rows.
// bytesPerPixel 4: blue, green, red, x; 1: grey, or an index into colorMap (6-byte entries,
// low bytes used) when colorMap is given.
std::vector<uint8_t> transposed_to_rgb(const uint8_t *plane, int rowLength, int nRows, int stride,
                                       int bytesPerPixel, const uint8_t *colorMap, int nColors);
// Converts an output image (screen rows, bottom-up) to top-down RGB.
std::vector<uint8_t> output_to_rgb(const SvrImage &img, const uint8_t *colorMap, int nColors);

#endif

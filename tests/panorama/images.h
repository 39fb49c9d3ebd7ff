// In-memory pictures for the assembly tests, built in the kernel's own allocator so
// that the kernel may take them over and release them.
#ifndef TESTS_PANORAMA_IMAGES_H
#define TESTS_PANORAMA_IMAGES_H

#include "tsv32.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};
inline bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline std::ostream &operator<<(std::ostream &out, Rgb c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// A colour map of 6-byte entries, each intensity v stored as v * 257.
std::vector<uint8_t> color_map(const std::vector<Rgb> &colors);
Rgb map_entry(const uint8_t *map, int i);

// An 8-bit picture of `width` columns and `height` rows (stored transposed), pixel
// (x, y) = index(x, y), with the given colour map.
SvrImage *indexed_image(int width, int height, const std::function<uint8_t(int, int)> &index,
                        const std::vector<Rgb> &colors);
// A 4-byte picture, pixel (x, y) = color(x, y).
SvrImage *rgb_image(int width, int height, const std::function<Rgb(int, int)> &color);
// A link or depth plane (kind 2 or 1) of a picture, byte (x, y) = value(x, y).
SvrImage *byte_plane_image(int kind, int width, int height,
                           const std::function<uint8_t(int, int)> &value);

// Reading back, in picture coordinates.
Rgb pixel(const SvrImage *img, int x, int y, const uint8_t *map = nullptr);
uint8_t link_at(const SvrImage *img, int x, int y);

#endif

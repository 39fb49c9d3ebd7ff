// The pictures of a web export: the kernel's planes cut into tiles that browsers can hold
// as textures, encoded as data URIs inside small script files, so that the page works from
// file:// (where browsers refuse pictures fetched beside the page as textures) as well as
// from a web server.
#ifndef TSVRENDER_EXPORT_PLANES_H
#define TSVRENDER_EXPORT_PLANES_H

#include "tsv32.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture in reading order, top row first, 3 (RGB) or 4 (RGBA) bytes per pixel.
struct WebPicture {
    int width = 0, height = 0, channels = 3;
    std::vector<uint8_t> pixels;
};

// JPEG (quality 1..100, no chroma subsampling) or lossless PNG bytes; empty on failure.
std::vector<uint8_t> encode_jpeg(const WebPicture &picture, int quality);
std::vector<uint8_t> encode_png(const WebPicture &picture);

// Writes DIR/NAME.js holding `TSV.asset("NAME", "data:MIME;base64,...")`; false on failure.
bool write_asset_script(const std::string &dir, const std::string &name, const char *mime,
                        const std::vector<uint8_t> &bytes);

// Part of a transposed kernel plane (stored row = picture column) as a picture: colour
// from the 4-byte or palette plane, or aux (red = link id, green = depth) from the link
// and depth planes resampled to the colour plane's grid.
WebPicture colour_tile(const SvrImage &img, const uint8_t *colorMap, int x0, int y0, int w, int h);
WebPicture aux_tile(const SvrImage &img, int x0, int y0, int w, int h);

// An octant table of the sphere map as an n x n picture, entry (i, j) at column j of row i.
WebPicture sphere_face(const uint8_t *table, int n, int bytesPerPixel, const uint8_t *colorMap);
WebPicture sphere_depth_face(const uint8_t *table, int n);

// The frames of a sprite side by side (upper half) over, per pixel, whether it is drawn
// (red 255) and its depth (green) in the lower half.
WebPicture sprite_strip(const SvrImage &frames);

#endif

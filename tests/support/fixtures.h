// Picture fixtures written at test time by the libraries themselves (libtiff's writing
// API, libjpeg's compressor), what those libraries say a file shows (the oracles), and
// the picture a kernel image plane holds.
#ifndef TEST_FIXTURES_H
#define TEST_FIXTURES_H

#include "tsv32.h"

#include <cstdint>
#include <string>
#include <vector>

// width x height pixels of `channels` samples (1 grey/index, 3 RGB), top row first.
struct Picture {
    int width = 0, height = 0, channels = 1;
    std::vector<uint8_t> samples;
    uint8_t at(int x, int y, int c = 0) const {
        return samples[((size_t)y * width + x) * channels + c];
    }
    bool operator==(const Picture &o) const {
        return width == o.width && height == o.height && channels == o.channels &&
               samples == o.samples;
    }
};

// A deterministic, asymmetric pattern (no two mirror images alike) of values 0..levels-1.
Picture pattern_picture(int width, int height, int channels, int levels);

// ---- TIFF ----
struct TiffOptions {
    int bits = 8;         // 1, 2, 4, 8, or 16 (samples written as v * 257)
    int photometric = 1;  // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette, 5 CMYK
    int orientation = 1;  // 1..8; the file is laid out so that a reader honouring the tag
                          // shows the given picture upright
    int fillOrder = 1;    // 2: least significant bit first on disk
    int tile = 0;         // tile side (multiple of 16); 0 writes strips
    int compression = 1;  // 1 none, 5 LZW, 32773 PackBits
    int rowsPerStrip = 3; // at least the picture's height: one strip
    int alpha = 0;        // the last channel is alpha: 1 associated, 2 unassociated
    // Palette, 2^bits entries of 16-bit values; empty: a generated palette (v * 257).
    std::vector<uint16_t> red, green, blue;
};
// Picture samples are the raw values (indices, grey levels below 2^bits, RGB).
bool write_tiff(const std::string &path, const Picture &picture, const TiffOptions &options);
// The generated palette of write_tiff for `bits`, as 8-bit RGB intensities.
std::vector<uint8_t> fixture_palette_rgb(int bits);

// ---- JPEG ----
// channels 1 gives a greyscale JPEG. Returns the compressed stream.
std::string encode_jpeg(const Picture &picture, int quality = 90, bool progressive = false);
bool write_jpeg(const std::string &path, const Picture &picture, int quality = 90,
                bool progressive = false);

// ---- Oracles ----
// What libtiff's own RGBA reading shows (TIFFReadRGBAImageOriented, top-left origin) as
// RGB; empty picture on failure. libtiff does not transpose orientations 5 to 8.
Picture tiff_rgba_oracle(const std::string &path);
// libjpeg's decompression of a stream: RGB or grey as stored, or with ncolors > 0 the
// one-pass ordered-dither quantisation (indices, plus the colour map as RGB triples).
struct JpegDecoded {
    Picture picture;
    std::vector<uint8_t> map;
};
JpegDecoded jpeg_oracle(const std::string &stream, int ncolors = 0);

// ---- Kernel planes ----
// The picture a plane of a read image holds, in picture orientation. Colour: RGB
// (8-bit planes through the colour map); depth and link: one channel.
Picture plane_picture(const SvrImage &img, int kind);
// Raw bytes of the colour plane in picture orientation (1 or 4 channels, no map).
Picture raw_color_picture(const SvrImage &img);

#endif

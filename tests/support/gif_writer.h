// Writes GIF files with giflib, for tests that need pictures in the kernel's own
// GIF format (animated sprites among them).
#ifndef TEST_GIF_WRITER_H
#define TEST_GIF_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
    std::vector<uint8_t> indices; // width * height, top row first
    int delayCs = 10;             // hundredths of a second
    int transparent = -1;         // index, or -1
};

// A GIF89a of `frames` sharing one global colour table (RGB triples, 2..256 entries,
// padded to a power of two). Returns false when giflib refuses.
bool write_gif(const std::string &path, int width, int height, const std::vector<GifFrame> &frames,
               const std::vector<uint8_t> &paletteRgb);

#endif

// File writers of the demo project. All of them write the same bytes for the same input (no
// dates, no host names). Each returns false, after a message on stderr, when it fails.
#ifndef TSVDEMO_WRITERS_H
#define TSVDEMO_WRITERS_H

#include <cstdint>
#include <string>
#include <vector>

// rgb: width x height pixels of 3 bytes in reading order.
bool write_jpeg(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb,
                int quality);
bool write_tiff_rgb(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &rgb);
bool write_tiff_grey(const std::string &path, int width, int height,
                     const std::vector<uint8_t> &grey);
// Palette TIFF: palette holds 256 entries of red, green, blue bytes.
bool write_tiff_palette(const std::string &path, int width, int height,
                        const std::vector<uint8_t> &indices, const std::vector<uint8_t> &palette);

// Animated GIF: frames of width x height palette indices; palette of 3 bytes per entry
// (a power of two, at most 256); delay in hundredths of a second; transparent index or -1.
bool write_gif(const std::string &path, int width, int height,
               const std::vector<std::vector<uint8_t>> &frames, const std::vector<uint8_t> &palette,
               int delay, int transparent);

// 16-bit mono PCM.
bool write_wav(const std::string &path, int sampleRate, const std::vector<int16_t> &samples);

bool write_bytes(const std::string &path, const std::string &bytes);

#endif

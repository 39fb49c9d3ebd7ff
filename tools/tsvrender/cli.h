// Helpers shared by the tsvrender subcommands: argument parsing, PNG output,
// JSON printing and status texts.
#ifndef TSVRENDER_CLI_H
#define TSVRENDER_CLI_H

#include "tsv32.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- Arguments ----
// Options are "--name value" or "--name" (flags); everything else is positional.
struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name without "--", value
    bool has(const char *name) const;
    const char *get(const char *name) const; // null when absent
};
// `flags` lists the options that take no value. Returns false (after a message on
// stderr) on an option without its value.
bool parse_args(int argc, char **argv, const std::vector<std::string> &flags, Args &out);
bool parse_int(const char *text, long lo, long hi, long &out);
bool parse_float(const char *text, double &out);
bool parse_size(const char *text, int &w, int &h); // "WxH"

// ---- PNG output ----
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

// ---- JSON ----
std::string json_string(const char *text); // quoted and escaped; null gives null

// ---- Panoramas ----
// Creates a panorama (mode 0 cylinder, 1 sphere) and reads the control file or single
// picture into it, its pictures as 24-bit colour when read24, else 8-bit colour-mapped.
// On failure *pano may hold a partly built record for SvrDestroyPanorama.
SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano);

// ---- Statuses ----
const char *status_meaning(SvrStatus status); // meaning of the low byte
// "tsvrender: FILE: status S (location L): MEANING" on stderr.
void report_failure(const char *file, SvrStatus status);

#endif

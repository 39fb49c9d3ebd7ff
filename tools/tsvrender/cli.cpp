/*
 * Gathers what the tool needs around the kernel: reading arguments, turning kernel images into
 * RGB, writing PNGs, quoting JSON and explaining failures. Both image converters send each pixel
 * through put_pixel and return tightly packed rows, top row first, the layout write_png_rgb
 * expects. A status from open_panorama can go to report_failure, which gets its words from
 * status_meaning.
 */
#include "cli.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool Args::has(const char *name) const {
    for (const auto &o : options)
        if (o.first == name) return true;
    return false;
}

// Null means the option was not given, while a flag that was given yields an empty string. The
// pointer lasts only while options is unchanged.
const char *Args::get(const char *name) const {
    const char *found = nullptr;
    for (const auto &o : options)
        if (o.first == name) found = o.second.c_str(); // the last one wins
    return found;
}

// There is no table of valued options: a "--" name not listed in flags takes the next argument as
// its value, so a new flag must be added to flags or it swallows the word after it. A bare "--"
// and words with a single dash other than "-o" become positional.
bool parse_args(int argc, char **argv, const std::vector<std::string> &flags, Args &out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            bool isFlag = false;
            for (const auto &f : flags) isFlag = isFlag || f == name;
            if (isFlag) {
                out.options.push_back({name, ""});
            } else if (i + 1 < argc) {
                out.options.push_back({name, argv[++i]});
            } else {
                fprintf(stderr, "tsvrender: option --%s needs a value\n", name.c_str());
                return false;
            }
        } else if (a == "-o" && i + 1 < argc) {
            out.options.push_back({"o", argv[++i]});
        } else if (a == "-o") {
            fprintf(stderr, "tsvrender: option -o needs a value\n");
            return false;
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

// The whole text must be a decimal number within lo to hi, both included; out is untouched on
// failure.
bool parse_int(const char *text, long lo, long hi, long &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_float(const char *text, double &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    double v = strtod(text, &end);
    // strtod accepts "nan" and "inf" and turns 1e999 into infinity, so the finite test is needed
    // besides the one for trailing text.
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_size(const char *text, int &w, int &h) {
    if (!text) return false;
    const char *x = strchr(text, 'x');
    if (!x) return false;
    std::string left(text, x - text);
    long lw, lh;
    // The part after the 'x' is parsed to the end of the string, so "640x480" passes and
    // "640x480x2" does not. w and h are written only after both numbers pass.
    if (!parse_int(left.c_str(), 1, 1 << 20, lw) || !parse_int(x + 1, 1, 1 << 20, lh)) return false;
    w = (int)lw;
    h = (int)lh;
    return true;
}

// Expects 8-bit samples in rows without padding. The size check keeps the row loop inside the
// buffer: 640 x 480 with 3 channels needs 921600 bytes. A failure after the file is opened can
// leave a partial file behind.
static bool write_png(const std::string &path, int width, int height, int colorType, int channels,
                      const std::vector<uint8_t> &pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < (size_t)width * height * channels)
        return false;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so the block serves both a failed
    // setup and a failure in any png_ call below. It must stand before those calls, and f, png and
    // info must not be reassigned after it, or their values would be lost in the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, (png_const_bytep)&pixels[(size_t)y * width * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so a full disk can first show here.
    return fclose(f) == 0;
}

bool write_png_rgb(const std::string &path, int width, int height,
                   const std::vector<uint8_t> &rgb) {
    return write_png(path, width, height, PNG_COLOR_TYPE_RGB, 3, rgb);
}

bool write_png_grey(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &grey) {
    return write_png(path, width, height, PNG_COLOR_TYPE_GRAY, 1, grey);
}

// Four-byte pixels are stored blue, green, red, and the fourth byte is ignored. Otherwise one byte
// is read: an index when there is a colour map, else a grey level.
static void put_pixel(uint8_t *rgb, const uint8_t *src, int bytesPerPixel, const uint8_t *colorMap,
                      int nColors) {
    if (bytesPerPixel == 4) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    } else if (colorMap && nColors > 0) {
        // An index beyond the map falls back to entry 0 instead of reading past its end. Entries
        // are six bytes apart with two per component, of which the first is used: index 10 reads
        // bytes 60, 62 and 64.
        int index = src[0] < nColors ? src[0] : 0;
        rgb[0] = colorMap[index * 6];
        rgb[1] = colorMap[index * 6 + 2];
        rgb[2] = colorMap[index * 6 + 4];
    } else {
        rgb[0] = rgb[1] = rgb[2] = src[0];
    }
}

// Each row of the plane is a column of the picture, so x steps by stride and y by bytesPerPixel.
// With nRows 4 and rowLength 2, picture pixel (3, 1) is read at 3 * stride + bytesPerPixel and
// lands at index 1 * 4 + 3 = 7.
std::vector<uint8_t> transposed_to_rgb(const uint8_t *plane, int rowLength, int nRows, int stride,
                                       int bytesPerPixel, const uint8_t *colorMap, int nColors) {
    // Picture width = nRows, height = rowLength.
    std::vector<uint8_t> rgb((size_t)rowLength * nRows * 3);
    for (int x = 0; x < nRows; ++x)
        for (int y = 0; y < rowLength; ++y)
            put_pixel(&rgb[((size_t)y * nRows + x) * 3],
                      plane + (size_t)x * stride + (size_t)y * bytesPerPixel, bytesPerPixel,
                      colorMap, nColors);
    return rgb;
}

std::vector<uint8_t> output_to_rgb(const SvrImage &img, const uint8_t *colorMap, int nColors) {
    std::vector<uint8_t> rgb((size_t)img.rowLength * img.nRows * 3);
    // Without colour data the result is still full size, all zeros, thus a black picture.
    if (!img.pColor) return rgb;
    for (int y = 0; y < img.nRows; ++y) {
        // The image is stored bottom row first, so the order is reversed: with 480 rows, output
        // row 0 comes from stored row 479.
        const uint8_t *row = img.pColor + (size_t)(img.nRows - 1 - y) * img.stride;
        for (int x = 0; x < img.rowLength; ++x)
            put_pixel(&rgb[((size_t)y * img.rowLength + x) * 3],
                      row + (size_t)x * img.bytesPerPixel, img.bytesPerPixel, colorMap, nColors);
    }
    return rgb;
}

// A null pointer becomes the bare word null, unlike an empty string, which becomes a pair of
// quotes. Bytes from 0x80 up are copied as they are, so the text must be UTF-8 for the JSON to be
// valid. Reading through unsigned char keeps those bytes from comparing as negative and being
// escaped as control characters.
std::string json_string(const char *text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += (char)*p;
        } else if (*p < 0x20) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", *p);
            out += esc;
        } else {
            out += (char)*p;
        }
    }
    return out + "\"";
}

// Each step runs only if the one before succeeded, and the first failing status is returned.
// Nothing is destroyed here, so a panorama created before a later step failed is still the
// caller's to release.
SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano) {
    SvrStatus status = SvrCreatePanorama(pano, mode);
    if (status == SVR_OK) status = SvrPromote24(*pano, read24 ? 1 : 0);
    if (status == SVR_OK) status = SvrReadControlFile(*pano, file);
    return status;
}

// Looks only at the code part of the status, so the same failure at different locations reads
// alike. The strings are literals and must not be freed.
const char *status_meaning(SvrStatus status) {
    switch (SVR_STATUS_CODE(status)) {
    case 0:
        return "success";
    case 1:
        return "memory allocation failed";
    case 2:
        return "the control file could not be opened";
    case 6:
        return "invalid argument";
    case 7:
        return "null panorama or view";
    case 8:
        return "malformed control file (section opened, closed or nested out of place)";
    case 9:
        return "invalid side angle";
    case 10:
        return "incompatible pixel formats";
    case 11:
        return "link error (id outside 1..255 or defined twice)";
    case 12:
        return "an image file could not be opened or read, or its extension is not supported";
    case 13:
        return "no such sprite";
    case 16:
        return "size out of range";
    case 17:
        return "a required pointer or image is missing";
    case 100:
        return "the colour maps could not be merged";
    default:
        return "unknown status";
    }
}

// Prints the raw status beside its code and location, because the wording alone drops the location
// and gives every unlisted code the same text.
void report_failure(const char *file, SvrStatus status) {
    fprintf(stderr, "tsvrender: %s: status %d (code %d, location %d): %s\n", file, status,
            SVR_STATUS_CODE(status), SVR_STATUS_LOCATION(status), status_meaning(status));
}

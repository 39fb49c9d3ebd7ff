/*
 * Converts the kernel's pixel layouts to RGB rows and encodes such rows with libpng or libjpeg. A
 * caller first gets a PictureTarget from picture_target, converts its pixels with
 * transposed_to_rgb or output_to_rgb, and passes both to write_picture, which opens the stream,
 * picks the encoder and closes or flushes. Both encoders report errors by longjmp, which the write
 * functions turn into a false result.
 */
#include "picture_output.h"

#include <jpeglib.h>
#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

std::string lower_extension(const std::string &path) {
    const size_t dot = path.rfind('.'), slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "out.d/view" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char &c : ext) c = (char)tolower((unsigned char)c);
    return ext;
}

bool write_png(FILE *f, int width, int height, int channels, const std::vector<uint8_t> &pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back to this setjmp when a later call fails, so one branch serves both failed
    // creation and failed writing. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, (png_const_bytep)&pixels[(size_t)y * width * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The manager must stay the first member: libjpeg knows only its address, and jpeg_failed casts
// that back to the whole struct to reach the jump buffer.
struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// Replaces libjpeg's default handler, which would end the process. An error_exit handler must not
// return, hence the jump.
void jpeg_failed(j_common_ptr cinfo) {
    longjmp(((JpegFailure *)cinfo->err)->back, 1);
}

bool write_jpeg(FILE *f, int width, int height, int channels, int quality,
                const std::vector<uint8_t> &pixels) {
    jpeg_compress_struct cinfo;
    JpegFailure failure;
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpeg_failed;
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = (JDIMENSION)width;
    cinfo.image_height = (JDIMENSION)height;
    cinfo.input_components = channels;
    cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)&pixels[(size_t)cinfo.next_scanline * width * channels];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool picture_target(const std::string &path, int quality, PictureTarget &out, std::string &error) {
    out.path = path;
    out.quality = quality;
    const std::string ext = lower_extension(path);
    // "-" has no extension and would otherwise end in the error branch.
    if (path == "-" || ext == ".png") {
        out.format = PictureFormat::kPng;
    } else if (ext == ".jpg" || ext == ".jpeg") {
        out.format = PictureFormat::kJpeg;
    } else {
        error = "cannot write '" + path + "': the format follows the extension, and " +
                (ext.empty() ? std::string("it has none") : "'" + ext + "' is not one") +
                " that tsvrender writes (.png, .jpg, .jpeg, or '-' for PNG on standard output)";
        return false;
    }
    return true;
}

// Only the length of the lowered extension is used, so the spelling in the path survives:
// "out.JPG" with index 7 gives "out-007.JPG". Three digits are a minimum; index 1000 gives
// "-1000".
std::string numbered_path(const std::string &path, int index) {
    const std::string ext = lower_extension(path);
    char suffix[16];
    snprintf(suffix, sizeof suffix, "-%03d", index);
    return path.substr(0, path.size() - ext.size()) + suffix +
           path.substr(path.size() - ext.size());
}

bool write_picture(const PictureTarget &target, int width, int height, int channels,
                   const std::vector<uint8_t> &pixels, std::string &error) {
    // The cast makes the product size_t, so large pictures do not overflow int. The encoders index
    // the buffer without further checks and rely on this test.
    if (width <= 0 || height <= 0 || pixels.size() < (size_t)width * height * channels) {
        error = "the picture is empty";
        return false;
    }
    const bool toStdout = target.path == "-";
    FILE *f = toStdout ? stdout : fopen(target.path.c_str(), "wb");
    if (!f) {
        error = "cannot write '" + target.path + "': " + strerror(errno);
        return false;
    }
    bool ok = target.format == PictureFormat::kJpeg
                  ? write_jpeg(f, width, height, channels, target.quality, pixels)
                  : write_png(f, width, height, channels, pixels);
    // Clears errno so that the message does not quote a stale reason; if it is still 0 after a
    // failure, no reason is added.
    errno = 0;
    // The flush or close stands left of && so that it runs even after the encoder failed. Standard
    // output is flushed but left open, and an error that shows up only here, such as a full disk,
    // still makes the result false.
    ok = (toStdout ? fflush(f) == 0 : fclose(f) == 0) && ok;
    if (!ok)
        error = "cannot write '" + target.path + "'" +
                (errno ? std::string(": ") + strerror(errno) : std::string());
    return ok;
}

static void put_pixel(uint8_t *rgb, const uint8_t *src, int bytesPerPixel, const uint8_t *colorMap,
                      int nColors) {
    if (bytesPerPixel == 4) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    } else if (colorMap && nColors > 0) {
        // An index beyond the palette falls back to entry 0, which keeps the read inside the map.
        // Index 3 reads bytes 18, 20 and 22.
        int index = src[0] < nColors ? src[0] : 0;
        rgb[0] = colorMap[index * 6];
        rgb[1] = colorMap[index * 6 + 2];
        rgb[2] = colorMap[index * 6 + 4];
    } else {
        rgb[0] = rgb[1] = rgb[2] = src[0];
    }
}

std::vector<uint8_t> transposed_to_rgb(const uint8_t *plane, int rowLength, int nRows, int stride,
                                       int bytesPerPixel, const uint8_t *colorMap, int nColors) {
    // Picture width = nRows, height = rowLength.
    std::vector<uint8_t> rgb((size_t)rowLength * nRows * 3);
    // Stored row x holds picture column x, so the source steps by stride in x and by the pixel
    // size in y. With 4 stored rows, picture pixel (1, 2) lands at byte (2 * 4 + 1) * 3 = 27.
    for (int x = 0; x < nRows; ++x)
        for (int y = 0; y < rowLength; ++y)
            put_pixel(&rgb[((size_t)y * nRows + x) * 3],
                      plane + (size_t)x * stride + (size_t)y * bytesPerPixel, bytesPerPixel,
                      colorMap, nColors);
    return rgb;
}

std::vector<uint8_t> output_to_rgb(const SvrImage &img, const uint8_t *colorMap, int nColors) {
    std::vector<uint8_t> rgb((size_t)img.rowLength * img.nRows * 3);
    // Without a colour plane the result is a black picture of the full size, as the vector starts
    // zeroed.
    if (!img.pColor) return rgb;
    for (int y = 0; y < img.nRows; ++y) {
        // Rows are stored bottom-up: with 480 rows, picture row 0 reads stored row 479.
        const uint8_t *row = img.pColor + (size_t)(img.nRows - 1 - y) * img.stride;
        for (int x = 0; x < img.rowLength; ++x)
            put_pixel(&rgb[((size_t)y * img.rowLength + x) * 3],
                      row + (size_t)x * img.bytesPerPixel, img.bytesPerPixel, colorMap, nColors);
    }
    return rgb;
}

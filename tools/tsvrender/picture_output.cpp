#include "picture_output.h"

#include <png.h>

#include <cstdio>

static bool write_png(const std::string &path, int width, int height, int colorType, int channels,
                      const std::vector<uint8_t> &pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < (size_t)width * height * channels)
        return false;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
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

static void put_pixel(uint8_t *rgb, const uint8_t *src, int bytesPerPixel, const uint8_t *colorMap,
                      int nColors) {
    if (bytesPerPixel == 4) {
        rgb[0] = src[2];
        rgb[1] = src[1];
        rgb[2] = src[0];
    } else if (colorMap && nColors > 0) {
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
    for (int x = 0; x < nRows; ++x)
        for (int y = 0; y < rowLength; ++y)
            put_pixel(&rgb[((size_t)y * nRows + x) * 3],
                      plane + (size_t)x * stride + (size_t)y * bytesPerPixel, bytesPerPixel,
                      colorMap, nColors);
    return rgb;
}

std::vector<uint8_t> output_to_rgb(const SvrImage &img, const uint8_t *colorMap, int nColors) {
    std::vector<uint8_t> rgb((size_t)img.rowLength * img.nRows * 3);
    if (!img.pColor) return rgb;
    for (int y = 0; y < img.nRows; ++y) {
        const uint8_t *row = img.pColor + (size_t)(img.nRows - 1 - y) * img.stride;
        for (int x = 0; x < img.rowLength; ++x)
            put_pixel(&rgb[((size_t)y * img.rowLength + x) * 3],
                      row + (size_t)x * img.bytesPerPixel, img.bytesPerPixel, colorMap, nColors);
    }
    return rgb;
}

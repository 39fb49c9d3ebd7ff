/*
 * Turns the panorama's stored planes into RGB pictures, encodes them in memory, and writes the
 * bytes out as scripts. Stored rows are picture columns, so the tile and sprite builders swap the
 * axes as they copy, while sphere faces are unpacked from triangular tables. Link numbers, depths
 * and masks travel in the colour channels of pictures meant for PNG, which keeps them exact. Both
 * encoders report failure as an empty vector, and write_asset_script refuses one, so a caller can
 * chain the three steps and test only the last.
 */
#include "export_planes.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <cstring>

namespace {

// Colour of a pixel of a 4-byte (blue, green, red, 0) or palette plane.
void pixel_rgb(const SvrImage &img, const uint8_t *colorMap, const uint8_t *p, uint8_t *out) {
    if (img.bytesPerPixel == 4) {
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
    } else if (colorMap) {
        // Palette entries are six bytes apart and the colour is taken from bytes 0, 2 and 4: index
        // 10 reads bytes 60, 62 and 64. Without a palette the index itself serves as a grey level.
        const uint8_t *e = colorMap + 6 * p[0];
        out[0] = e[0], out[1] = e[2], out[2] = e[4];
    } else {
        out[0] = out[1] = out[2] = p[0];
    }
}

// A stride that is not positive means the rows are packed without padding.
int32_t row_bytes(const SvrImage &img) {
    return img.stride > 0 ? img.stride : img.rowLength * img.bytesPerPixel;
}

std::string base64(const std::vector<uint8_t> &bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes. The one
    // or two bytes left over are padded below: 77, 97 gives "TWE=".
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63],
            out += digits[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = bytes[i] << 16;
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += digits[v >> 18], out += digits[v >> 12 & 63], out += digits[v >> 6 & 63], out += '=';
    }
    return out;
}

// libjpeg is C: an error jumps back to encode_jpeg rather than unwinding through its frames.
struct JpegFailure {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default would end the program.
void jpeg_fail(j_common_ptr cinfo) {
    longjmp(((JpegFailure *)cinfo->err)->jump, 1);
}

} // namespace

std::vector<uint8_t> encode_jpeg(const WebPicture &picture, int quality) {
    // Everything with a destructor exists before the jump point, so that a jump skips none.
    std::vector<uint8_t> out, row((size_t)picture.width * 3);
    jpeg_compress_struct cinfo;
    JpegFailure err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpeg_fail;
    unsigned char *buffer = nullptr; // its address goes to libjpeg: read from memory after a jump
    unsigned long size = 0;
    // Reached a second time when libjpeg fails in any later call. It frees the same two things as
    // the normal way out.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = picture.width;
    cinfo.image_height = picture.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The defaults store RGB input with colour at half resolution; factors of 1 keep it at full
    // resolution. This must follow jpeg_set_defaults, which would set them back.
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = 1, cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t *src =
            &picture.pixels[(size_t)cinfo.next_scanline * picture.width * picture.channels];
        // Copies the first three channels only, so a four-channel picture loses its alpha.
        for (int x = 0; x < picture.width; ++x) memcpy(&row[x * 3], src + x * picture.channels, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress, so the copy cannot be made
    // earlier.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

std::vector<uint8_t> encode_png(const WebPicture &picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = picture.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Called without memory, this only works out the size needed; the second call writes, and size
    // then holds the bytes really used. A row stride of 0 means packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

// Wraps the bytes as a call to TSV.asset with a data URL. name and mime go into the script
// unescaped, so they must hold no quotes or backslashes; cmd_export's assets use only fixed words,
// digits and underscores.
bool write_asset_script(const std::string &dir, const std::string &name, const char *mime,
                        const std::vector<uint8_t> &bytes) {
    if (bytes.empty()) return false;
    const std::string path = dir + "/" + name + ".js";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::string data = base64(bytes);
    bool ok = fprintf(f, "TSV.asset(\"%s\", \"data:%s;base64,", name.c_str(), mime) > 0 &&
              fwrite(data.data(), 1, data.size(), f) == data.size() && fputs("\");\n", f) >= 0;
    return fclose(f) == 0 && ok;
}

WebPicture colour_tile(const SvrImage &img, const uint8_t *colorMap, int x0, int y0, int w, int h) {
    WebPicture t{w, h, 3, std::vector<uint8_t>((size_t)w * h * 3)};
    const int32_t stride = row_bytes(img);
    for (int x = 0; x < w; ++x) {
        // The tile must lie inside the plane, as nothing is checked here; write_tiles cuts w and h
        // to fit.
        const uint8_t *row = img.pColor + (size_t)(x0 + x) * stride;
        for (int y = 0; y < h; ++y)
            pixel_rgb(img, colorMap, row + (size_t)(y0 + y) * img.bytesPerPixel,
                      &t.pixels[((size_t)y * w + x) * 3]);
    }
    return t;
}

WebPicture aux_tile(const SvrImage &img, int x0, int y0, int w, int h) {
    WebPicture t{w, h, 3, std::vector<uint8_t>((size_t)w * h * 3)};
    // 64-bit, so that the products in the scaling below cannot overflow.
    const int64_t N = img.nRows, M = img.rowLength, Hl = img.linkRows, Wl = img.linkRowLength;
    for (int x = 0; x < w; ++x) {
        const int64_t i = x0 + x;
        // The link plane may be coarser than the picture, so positions are scaled down to its
        // grid. With N = 4096 and Hl = 1024, column 4095 reads link row 1023; as i is below N, the
        // result stays below Hl.
        const uint8_t *link = img.pLink && Hl > 0 ? img.pLink + (i * Hl / N) * Wl : nullptr;
        const uint8_t *depth = img.pDepth ? img.pDepth + i * M : nullptr;
        for (int y = 0; y < h; ++y) {
            const int64_t m = y0 + y;
            uint8_t *px = &t.pixels[((size_t)y * w + x) * 3];
            // Red carries the link and green the depth; blue keeps the 0 the vector was filled
            // with.
            px[0] = link ? link[m * Wl / M] : 0;
            px[1] = depth ? depth[m] : 0;
        }
    }
    return t;
}

WebPicture sphere_face(const uint8_t *table, int n, int bytesPerPixel, const uint8_t *colorMap) {
    WebPicture t{n, n, 3, std::vector<uint8_t>((size_t)n * n * 3)};
    // A stand-alone header that only tells pixel_rgb the pixel size.
    SvrImage cell{};
    cell.bytesPerPixel = bytesPerPixel;
    // The table stores a triangle: row i has i + 1 entries and starts at entry i * (i + 1) / 2, so
    // row 3, column 2 is entry 6 + 2 = 8. Pixels with j above i stay black.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            pixel_rgb(cell, colorMap, table + ((size_t)i * (i + 1) / 2 + j) * bytesPerPixel,
                      &t.pixels[((size_t)i * n + j) * 3]);
    return t;
}

WebPicture sphere_depth_face(const uint8_t *table, int n) {
    WebPicture t{n, n, 3, std::vector<uint8_t>((size_t)n * n * 3)};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            t.pixels[((size_t)i * n + j) * 3 + 1] = table[(size_t)i * (i + 1) / 2 + j];
    return t;
}

WebPicture sprite_strip(const SvrImage &frames) {
    // Stored rows are picture columns: nRows columns, rowLength rows. The lower half says
    // per pixel whether it is drawn (red) and its depth (green): a separate picture rather
    // than alpha, which browsers may premultiply.
    const int w = frames.nRows, h = frames.rowLength;
    // Two halves of w * h pixels at three bytes each make the factor 6.
    WebPicture t{w, 2 * h, 3, std::vector<uint8_t>((size_t)w * h * 6)};
    const int32_t stride = row_bytes(frames);
    auto inside = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            uint8_t *px = &t.pixels[((size_t)y * w + x) * 3];
            uint8_t *aux = &t.pixels[((size_t)(y + h) * w + x) * 3];
            pixel_rgb(frames, frames.pColorMap,
                      frames.pColor + (size_t)x * stride + (size_t)y * frames.bytesPerPixel, px);
            // The key is compared with the final RGB colour, after any palette lookup. Both limits
            // are included, and all three channels must be within theirs for the pixel to be left
            // undrawn.
            bool keyed = frames.chromaKey && inside(px[0], frames.redLow, frames.redHigh) &&
                         inside(px[1], frames.greenLow, frames.greenHigh) &&
                         inside(px[2], frames.blueLow, frames.blueHigh);
            aux[0] = keyed ? 0 : 255;
            // Depth rows are packed at h bytes each, whatever the stride of the colour plane.
            aux[1] = frames.pDepth ? frames.pDepth[(size_t)x * h + y] : 0;
        }
    }
    return t;
}

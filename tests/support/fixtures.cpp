/*
 * Builds test pictures in memory, encodes them through libtiff and libjpeg, and decodes files or
 * kernel planes back into the same Picture form so that the two sides can be compared with ==. On
 * the TIFF side write_tiff first rearranges the pixels with file_layout, then packs them row by
 * row with pack_row into tiles or strips. The oracles give the libraries' own decoding of such
 * files. The plane functions turn the kernel's column-wise storage back into rows from the top.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <tiffio.h>

// Needs levels of at least 1, and at most 256 for the values to fit a byte. The y * y and x * y
// terms break the symmetry, and the extra 1 marks the left column. With 16 levels, x = 2, y = 1, c
// = 0 gives 14 + 3 + 2 = 19, stored as 3.
Picture pattern_picture(int width, int height, int channels, int levels) {
    Picture p{width, height, channels, {}};
    p.samples.resize((size_t)width * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                p.samples[((size_t)y * width + x) * channels + c] =
                    (uint8_t)((x * 7 + y * y * 3 + x * y + c * 5 + (x == 0 ? 1 : 0)) % levels);
    return p;
}

// ---- TIFF -----------------------------------------------------------------------

namespace {

Picture blank_like(const Picture &p, int width, int height) {
    Picture out{width, height, p.channels, {}};
    out.samples.resize((size_t)width * height * p.channels);
    return out;
}

void copy_pixel(Picture &dst, int dx, int dy, const Picture &src, int sx, int sy) {
    for (int c = 0; c < src.channels; ++c)
        dst.samples[((size_t)dy * dst.width + dx) * dst.channels + c] = src.at(sx, sy, c);
}

// The file layout of an upright picture for each orientation tag: the picture as a viewer
// would have to turn it back (2 mirror, 3 half turn, 4 flip, 5 transpose, 6 a quarter turn
// anticlockwise, 7 transverse, 8 a quarter turn clockwise).
Picture file_layout(const Picture &p, int orientation) {
    const int w = p.width, h = p.height;
    // Orientations 5 to 8 exchange the axes, so the file is as wide as the picture is high.
    const bool swap = orientation >= 5;
    Picture f = blank_like(p, swap ? h : w, swap ? w : h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // (fx, fy) is where the upright pixel (x, y) lands in the file. For orientation 6 a
            // picture 3 wide and 2 high becomes a file 2 wide and 3 high, and its top left pixel
            // goes to (0, 2), the bottom left.
            int fx = x, fy = y;
            switch (orientation) {
            case 2:
                fx = w - 1 - x;
                break;
            case 3:
                fx = w - 1 - x, fy = h - 1 - y;
                break;
            case 4:
                fy = h - 1 - y;
                break;
            case 5:
                fx = y, fy = x;
                break;
            case 6:
                fx = y, fy = w - 1 - x;
                break;
            case 7:
                fx = h - 1 - y, fy = w - 1 - x;
                break;
            case 8:
                fx = h - 1 - y, fy = x;
                break;
            default:
                break;
            }
            copy_pixel(f, fx, fy, p, x, y);
        }
    return f;
}

// Bytes of one row of `width` samples starting at `x0` (samples past the row are 0).
std::vector<uint8_t> pack_row(const Picture &p, int y, int x0, int width, int bits) {
    const int spp = p.channels;
    // Rounds up to whole bytes: 5 one-channel samples of 2 bits are 10 bits and take 2 bytes. The
    // zero fill matters, because samples below 8 bits are ORed in.
    std::vector<uint8_t> out(((size_t)width * spp * bits + 7) / 8);
    for (int i = 0; i < width * spp; ++i) {
        const int x = x0 + i / spp;
        // Coordinates past the right or bottom edge are legal here; write_tiff relies on it to
        // fill out edge tiles.
        const unsigned v = x < p.width && y < p.height ? p.at(x, y, i % spp) : 0;
        if (bits == 8) {
            out[i] = (uint8_t)v;
        } else if (bits == 16) {
            // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and the
            // full range is kept.
            const uint16_t wide = (uint16_t)(v * 257);
            memcpy(&out[i * 2], &wide, 2); // native order, as libtiff expects
        } else {
            const int bit = i * bits;
            // The first sample takes the highest bits of the byte. With 2 bits, sample 1 starts at
            // bit 2 and is shifted by 8 - 2 - 2 = 4, so a 3 sets 0x30. A value must fit in `bits`,
            // or it would spill into its neighbour.
            out[bit / 8] |= (uint8_t)(v << (8 - bits - bit % 8));
        }
    }
    return out;
}

} // namespace

std::vector<uint8_t> fixture_palette_rgb(int bits) {
    const int n = 1 << bits;
    std::vector<uint8_t> rgb((size_t)n * 3);
    for (int i = 0; i < n; ++i) {
        // Red falls while blue rises, so reversed or swapped entries show up. For 2 bits, entry 1
        // is (170, 110, 85).
        rgb[i * 3] = (uint8_t)(255 - i * 255 / (n - 1));
        rgb[i * 3 + 1] = (uint8_t)((i * 97 + 13) % 256);
        rgb[i * 3 + 2] = (uint8_t)(i * 255 / (n - 1));
    }
    return rgb;
}

bool write_tiff(const std::string &path, const Picture &picture, const TiffOptions &o) {
    // The size tags below come from the rearranged picture, not from the one passed in, since
    // orientations 5 to 8 swap width and height.
    const Picture f = file_layout(picture, o.orientation);
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)f.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t)o.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)f.channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, (uint16_t)o.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, (uint16_t)o.orientation);
    TIFFSetField(tif, TIFFTAG_FILLORDER, (uint16_t)o.fillOrder);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, (uint16_t)o.compression);
    if (o.alpha) {
        const uint16_t extra = (uint16_t)o.alpha;
        // This tag takes a count followed by a pointer to that many values.
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, (uint16_t)1, &extra);
    }
    if (o.photometric == PHOTOMETRIC_PALETTE) {
        const int n = 1 << o.bits;
        std::vector<uint16_t> r = o.red, g = o.green, b = o.blue;
        // Only red is tested for emptiness. A caller who supplies a palette must fill all three
        // vectors with 2^bits entries, because libtiff reads that many from each pointer.
        if (r.empty()) {
            std::vector<uint8_t> rgb = fixture_palette_rgb(o.bits);
            for (int i = 0; i < n; ++i) {
                r.push_back((uint16_t)(rgb[i * 3] * 257));
                g.push_back((uint16_t)(rgb[i * 3 + 1] * 257));
                b.push_back((uint16_t)(rgb[i * 3 + 2] * 257));
            }
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    bool ok = true;
    if (o.tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, (uint32_t)o.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, (uint32_t)o.tile);
        for (int ty = 0; ty < f.height && ok; ty += o.tile)
            for (int tx = 0; tx < f.width && ok; tx += o.tile) {
                std::vector<uint8_t> tile;
                // A tile is stored at full size even where it overhangs the picture. With a width
                // of 40 and tiles of 16, the third tile starts at 32 and holds 8 real columns and
                // 8 of zeros.
                for (int y = ty; y < ty + o.tile; ++y) {
                    std::vector<uint8_t> row = pack_row(f, y, tx, o.tile, o.bits);
                    tile.insert(tile.end(), row.begin(), row.end());
                }
                ok = TIFFWriteTile(tif, tile.data(), (uint32_t)tx, (uint32_t)ty, 0, 0) >= 0;
            }
    } else {
        // The strip height has to be set before the first scanline is written, since it decides
        // which strip a row belongs to.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, (uint32_t)o.rowsPerStrip);
        for (int y = 0; y < f.height && ok; ++y) {
            std::vector<uint8_t> row = pack_row(f, y, 0, f.width, o.bits);
            ok = TIFFWriteScanline(tif, row.data(), (uint32_t)y, 0) == 1;
        }
    }
    TIFFClose(tif);
    return ok;
}

Picture tiff_rgba_oracle(const std::string &path) {
    Picture out;
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster((size_t)w * h);
    // The final 0 tells libtiff to carry on after a decoding error. Each raster word packs red,
    // green, blue and alpha; the alpha is dropped below. If the call fails, `out` stays empty.
    if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        out = Picture{(int)w, (int)h, 3, {}};
        for (uint32_t word : raster) {
            out.samples.push_back((uint8_t)TIFFGetR(word));
            out.samples.push_back((uint8_t)TIFFGetG(word));
            out.samples.push_back((uint8_t)TIFFGetB(word));
        }
    }
    TIFFClose(tif);
    return out;
}

// ---- JPEG -----------------------------------------------------------------------

std::string encode_jpeg(const Picture &p, int quality, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard error manager ends the process on a fatal libjpeg error, so encode_jpeg has no
    // failure result.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and enlarges it as needed. The memory
    // belongs to the caller, hence the free once the stream has been copied.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = (JDIMENSION)p.width;
    cinfo.image_height = (JDIMENSION)p.height;
    cinfo.input_components = p.channels;
    cinfo.in_color_space = p.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // after, because the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)&p.samples[(size_t)cinfo.next_scanline * p.width * p.channels];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string stream((const char *)buffer, size);
    free(buffer);
    return stream;
}

bool write_jpeg(const std::string &path, const Picture &picture, int quality, bool progressive) {
    const std::string stream = encode_jpeg(picture, quality, progressive);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(stream.data(), 1, stream.size(), f) == stream.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, as buffered bytes may fail only then.
    return fclose(f) == 0 && ok;
}

JpegDecoded jpeg_oracle(const std::string &stream, int ncolors) {
    JpegDecoded out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, (const unsigned char *)stream.data(), (unsigned long)stream.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header resets the decompression parameters, so these choices belong between
    // jpeg_read_header and jpeg_start_decompress.
    if (ncolors > 0) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = ncolors;
        cinfo.two_pass_quantize = FALSE;
        cinfo.dither_mode = JDITHER_ORDERED;
    }
    jpeg_start_decompress(&cinfo);
    // The output size and component count are settled only once decompression has started.
    // Quantised output has one component, the colour index.
    const int channels = cinfo.output_components;
    out.picture = Picture{(int)cinfo.output_width, (int)cinfo.output_height, channels, {}};
    out.picture.samples.resize((size_t)cinfo.output_width * cinfo.output_height * channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            &out.picture.samples[(size_t)cinfo.output_scanline * cinfo.output_width * channels];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The colour map is stored as one row per component. A grey map has a single row, which is
    // read three times, so level 80 becomes (80, 80, 80). The copy must come before the destroy
    // call, which releases the map.
    if (ncolors > 0)
        for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
            for (int c = 0; c < 3; ++c)
                out.map.push_back(cinfo.colormap[cinfo.out_color_components == 1 ? 0 : c][i]);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// ---- Kernel planes ------------------------------------------------------------------

Picture plane_picture(const SvrImage &img, int kind) {
    Picture out;
    if (kind == SVR_PLANE_COLOR) {
        // A kernel row holds one column of the picture, so nRows is the width and rowLength the
        // height. At 1 byte per pixel with a stride of 32, the pixel x = 2, y = 3 is at 2 * 32 + 3
        // = 67.
        out = Picture{img.nRows, img.rowLength, 3, {}};
        for (int y = 0; y < img.rowLength; ++y)
            for (int x = 0; x < img.nRows; ++x) {
                const uint8_t *px =
                    img.pColor + (size_t)x * img.stride + (size_t)y * img.bytesPerPixel;
                if (img.bytesPerPixel == 4) {
                    // Four-byte pixels hold blue first, so the bytes are taken in reverse and the
                    // fourth is left out.
                    out.samples.insert(out.samples.end(), {px[2], px[1], px[0]});
                } else {
                    // A map entry spans 6 bytes, of which the bytes at 0, 2 and 4 are used: index
                    // 3 reads 18, 20 and 22.
                    const uint8_t *e = img.pColorMap + (size_t)*px * 6;
                    out.samples.insert(out.samples.end(), {e[0], e[2], e[4]});
                }
            }
        return out;
    }
    // Any kind other than colour and depth is read as the link plane, which has dimensions of its
    // own. Both planes are indexed without a separate stride, so with a row length of 30 the
    // sample x = 2, y = 3 is byte 63.
    const bool depth = kind == SVR_PLANE_DEPTH;
    const int rowLength = depth ? img.rowLength : img.linkRowLength;
    const int rows = depth ? img.nRows : img.linkRows;
    const uint8_t *plane = depth ? img.pDepth : img.pLink;
    out = Picture{rows, rowLength, 1, {}};
    for (int y = 0; y < rowLength; ++y)
        for (int x = 0; x < rows; ++x) out.samples.push_back(plane[(size_t)x * rowLength + y]);
    return out;
}

// Keeps the bytes in stored order, including the fourth byte of a pixel and unmapped indices,
// which plane_picture hides.
Picture raw_color_picture(const SvrImage &img) {
    Picture out{img.nRows, img.rowLength, img.bytesPerPixel, {}};
    for (int y = 0; y < img.rowLength; ++y)
        for (int x = 0; x < img.nRows; ++x)
            for (int c = 0; c < img.bytesPerPixel; ++c)
                out.samples.push_back(
                    img.pColor[(size_t)x * img.stride + (size_t)y * img.bytesPerPixel + c]);
    return out;
}

/*
 * Encodes pixels and sound samples into JPEG, TIFF, GIF and WAV files. JPEG and TIFF go straight
 * to disk through their libraries, with the three public TIFF functions sharing write_tiff. GIF
 * and WAV are first assembled in a string, which write_bytes then stores in one piece, so a failed
 * GIF encoding never touches the target file. The pixel buffers are not checked against width and
 * height; callers must pass full-size ones.
 */
#include "writers.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, which jpeg_error_exit casts
// to the whole struct to reach escape.
struct JpegError {
    jpeg_error_mgr base;
    jmp_buf escape;
};

// libjpeg does not expect this handler to return, and its default one ends the process. The jump
// goes back to the setjmp in write_jpeg, which cleans up.
void jpeg_error_exit(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    fprintf(stderr, "tsvdemo: jpeg: %s\n", text);
    longjmp(((JpegError *)info->err)->escape, 1);
}

int append_gif_bytes(GifFileType *gif, const GifByteType *data, int length) {
    ((std::string *)gif->UserData)->append((const char *)data, (size_t)length);
    // giflib compares the result with the length it asked for and takes anything else as a write
    // error.
    return length;
}

enum class TiffKind { Rgb, Grey, Palette };

// Shared by the three public TIFF writers. pixels holds 3 bytes per pixel for Rgb and 1 otherwise;
// palette is read only for Palette and must then hold at least 768 bytes.
bool write_tiff(const std::string &path, int width, int height, TiffKind kind,
                const std::vector<uint8_t> &pixels, const std::vector<uint8_t> *palette) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    if (!tif) {
        fprintf(stderr, "tsvdemo: cannot create %s\n", path.c_str());
        return false;
    }
    int samples = kind == TiffKind::Rgb ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    if (kind == TiffKind::Rgb) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        // The predictor tag belongs to the deflate codec, so it can be set only after the
        // compression tag above.
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    } else if (kind == TiffKind::Grey) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        std::vector<uint16_t> r(256), g(256), b(256);
        for (int i = 0; i < 256; ++i) {
            // TIFF colour maps have 16 bits per channel. Multiplying by 257 spreads 0..255 over
            // the full range: 255 becomes 65535 and 128 becomes 32896.
            r[i] = (uint16_t)((*palette)[i * 3] * 257);
            g[i] = (uint16_t)((*palette)[i * 3 + 1] * 257);
            b[i] = (uint16_t)((*palette)[i * 3 + 2] * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    bool ok = true;
    // Rows are written from top to bottom, as compressed strips need, and the loop ends at the
    // first row that fails.
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t *row = &pixels[(size_t)y * width * samples];
        ok = TIFFWriteScanline(tif, (void *)row, (uint32_t)y, 0) == 1;
    }
    TIFFClose(tif);
    if (!ok) fprintf(stderr, "tsvdemo: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

bool write_jpeg(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb,
                int quality) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "tsvdemo: cannot create %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpeg_error_exit;
    // Reached a second time, with a nonzero value, when libjpeg reports an error in any call
    // below. It has to come before jpeg_create_compress, as that call can already fail.
    if (setjmp(error.escape)) {
        jpeg_destroy_compress(&info);
        fclose(f);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the input format must be filled in before it,
    // and the quality set after it or it would be reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = (JSAMPROW)&rgb[(size_t)info.next_scanline * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return fclose(f) == 0;
}

bool write_tiff_rgb(const std::string &path, int width, int height,
                    const std::vector<uint8_t> &rgb) {
    return write_tiff(path, width, height, TiffKind::Rgb, rgb, nullptr);
}

bool write_tiff_grey(const std::string &path, int width, int height,
                     const std::vector<uint8_t> &grey) {
    return write_tiff(path, width, height, TiffKind::Grey, grey, nullptr);
}

bool write_tiff_palette(const std::string &path, int width, int height,
                        const std::vector<uint8_t> &indices, const std::vector<uint8_t> &palette) {
    return write_tiff(path, width, height, TiffKind::Palette, indices, &palette);
}

bool write_gif(const std::string &path, int width, int height,
               const std::vector<std::vector<uint8_t>> &frames, const std::vector<uint8_t> &palette,
               int delay, int transparent) {
    // Encoded in memory: giflib would create the file readable by its owner only.
    std::string bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, append_gif_bytes, &error);
    if (!gif) {
        fprintf(stderr, "tsvdemo: cannot encode %s: %s\n", path.c_str(), GifErrorString(error));
        return false;
    }
    int entries = (int)palette.size() / 3;
    // giflib returns null when the number of entries is not a power of two; ok then skips all the
    // encoding steps, while the clean-up below still runs.
    ColorMapObject *map = GifMakeMapObject(entries, nullptr);
    bool ok = map != nullptr;
    if (ok) {
        for (int i = 0; i < entries; ++i) {
            map->Colors[i].Red = palette[i * 3];
            map->Colors[i].Green = palette[i * 3 + 1];
            map->Colors[i].Blue = palette[i * 3 + 2];
        }
        // Extension blocks need GIF89a. The version goes out with the screen descriptor, so it
        // must be chosen before that call.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    }
    // Loop for ever (the Netscape application extension).
    if (ok) {
        // Sub-block id 1, then the repeat count as a little-endian 16-bit number, where 0 means
        // without end.
        const unsigned char loop[3] = {1, 0, 0};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (const auto &frame : frames) {
        if (!ok) break;
        GraphicsControlBlock gcb;
        gcb.DisposalMode = DISPOSE_BACKGROUND; // each frame replaces the previous one
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it is written before each
        // frame's descriptor.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; y < height && ok; ++y)
            ok = EGifPutLine(gif, (GifPixelType *)&frame[(size_t)y * width], width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // Closing writes the trailer and frees the encoder, so it runs after a failure too, and bytes
    // is complete only from here on.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    if (!ok) {
        fprintf(stderr, "tsvdemo: cannot encode %s\n", path.c_str());
        return false;
    }
    return write_bytes(path, bytes);
}

bool write_wav(const std::string &path, int sampleRate, const std::vector<int16_t> &samples) {
    std::string bytes;
    auto u32 = [&](uint32_t v) {
        // Writes the low byte first whatever the machine's byte order, as WAV requires: 44100
        // (0xAC44) becomes 44 AC 00 00.
        for (int i = 0; i < 4; ++i) bytes += (char)((v >> (8 * i)) & 255);
    };
    auto u16 = [&](uint32_t v) {
        bytes += (char)(v & 255);
        bytes += (char)((v >> 8) & 255);
    };
    uint32_t dataSize = (uint32_t)samples.size() * 2;
    bytes += "RIFF";
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of
    // the data chunk's header make 36. Three samples give 36 + 6 = 42 in a file of 50 bytes.
    u32(36 + dataSize);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32((uint32_t)sampleRate);
    // Bytes per second: one channel of 2 bytes per sample. The next two fields are the bytes per
    // sample frame and the bits per sample, so all three change together with the format.
    u32((uint32_t)sampleRate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(dataSize);
    for (int16_t s : samples) u16((uint16_t)s);
    return write_bytes(path, bytes);
}

bool write_bytes(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "tsvdemo: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as a failure.
    // Empty input succeeds and leaves an empty file.
    if (fclose(f) != 0) ok = false;
    if (!ok) fprintf(stderr, "tsvdemo: cannot write %s\n", path.c_str());
    return ok;
}

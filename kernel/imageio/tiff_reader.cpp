// TIFF reading through libtiff's RGBA image interface.
//
// For one-sample bilevel, grey and palette images (1, 2, 4 or 8 bits) the library's
// contiguous put routine is replaced by ours, which stores each sample's raw value (the
// palette index or grey level) as one raster word, so the kernel keeps 8-bit indices
// with a colour map instead of RGBA colours. libtiff hands packed samples to the put
// routine most significant bits first, whatever the file's fill order. Every other
// layout goes through the library's own routines and is stored as 4-byte pixels.
//
// The raster is requested in the file's own orientation (no flips by the library); the
// copy into the transposed plane applies the Orientation tag itself, all eight values.
//
// Files are read a band of rows at a time into the plane, so that the reader needs
// little more than the plane it returns, and missing data stops it at the row where it
// is found: stripped files of the common photometrics by scanlines, whatever the height
// of their strips, through the put routine that the RGBA interface chose; tiles,
// separate planes, JPEG and the rarer photometrics through the RGBA interface one strip
// or tile row at a time.
#include "readers.h"

#include "core/alloc.h"
#include "core/file_open.h"
#include "core/messages.h"
#include "core/status.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>

namespace {

// ---- Library messages --------------------------------------------------------
// Warnings (unknown tags and the like) are dropped; the first error of a file is
// printed once, and any error while the picture is decoded fails the read.
struct TiffMessages {
    const char *path;
    int errors;
};

int on_tiff_error(TIFF *, void *user, const char *module, const char *format, va_list args) {
    auto *messages = (TiffMessages *)user;
    if (messages->errors++ == 0) {
        char text[512];
        vsnprintf(text, sizeof text, format, args);
        svr_error_line("TIFF error in %s (%s): %s", messages->path, module ? module : "", text);
    }
    return 1; // handled: keep the library's global handler quiet
}

int on_tiff_warning(TIFF *, void *, const char *, const char *, va_list) {
    return 1;
}

// ---- Client procedures over a stdio file that the reader owns -------------------
tmsize_t file_read(thandle_t h, void *buf, tmsize_t size) {
    return (tmsize_t)fread(buf, 1, (size_t)size, (FILE *)h);
}
tmsize_t file_write(thandle_t, void *, tmsize_t) {
    return 0;
}
toff_t file_seek(thandle_t h, toff_t offset, int whence) {
    if (offset > (toff_t)INT64_MAX || fseeko((FILE *)h, (off_t)offset, whence) != 0)
        return (toff_t)-1;
    return (toff_t)ftello((FILE *)h);
}
int file_close(thandle_t) {
    return 0; // the reader closes the file itself
}
toff_t file_size(thandle_t h) {
    FILE *f = (FILE *)h;
    off_t here = ftello(f);
    fseeko(f, 0, SEEK_END);
    off_t size = ftello(f);
    fseeko(f, here, SEEK_SET);
    return (toff_t)size;
}
// Mapped reading is libtiff's main path (its buffered path mishandles small tiles).
int file_map(thandle_t h, void **base, toff_t *size) {
    const toff_t n = file_size(h);
    if (n == 0 || n > (toff_t)SIZE_MAX) return 0;
    void *p = mmap(nullptr, (size_t)n, PROT_READ, MAP_PRIVATE, fileno((FILE *)h), 0);
    if (p == MAP_FAILED) return 0;
    *base = p;
    *size = n;
    return 1;
}
void file_unmap(thandle_t, void *base, toff_t size) {
    munmap(base, (size_t)size);
}

// ---- Raw-sample put routines --------------------------------------------------
template <int Bits> uint32_t sample_at(const unsigned char *row, uint32_t i) {
    if (Bits == 8) return row[i];
    const uint32_t bit = i * Bits;
    const int shift = 8 - Bits - (int)(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << Bits) - 1);
}

// Same contract as the library's own routines: w samples per row into the raster, then
// the raster skips toskew words and the source skips fromskew samples.
template <int Bits>
void put_raw(TIFFRGBAImage *, uint32_t *cp, uint32_t, uint32_t, uint32_t w, uint32_t h,
             int32_t fromskew, int32_t toskew, unsigned char *pp) {
    const size_t rowBytes = ((size_t)(w + (uint32_t)fromskew) * Bits + 7) / 8;
    for (; h > 0; --h) {
        for (uint32_t i = 0; i < w; ++i) *cp++ = sample_at<Bits>(pp, i);
        cp += toskew;
        pp += rowBytes;
    }
}

tileContigRoutine raw_put_for(const TIFFRGBAImage &rgba) {
    if (!rgba.isContig || rgba.samplesperpixel != 1) return nullptr;
    if (rgba.photometric != PHOTOMETRIC_MINISWHITE && rgba.photometric != PHOTOMETRIC_MINISBLACK &&
        rgba.photometric != PHOTOMETRIC_PALETTE)
        return nullptr;
    switch (rgba.bitspersample) {
    case 1:
        return put_raw<1>;
    case 2:
        return put_raw<2>;
    case 4:
        return put_raw<4>;
    case 8:
        return put_raw<8>;
    default:
        return nullptr;
    }
}

// ---- Colour map ---------------------------------------------------------------
void set_entry(uint8_t *map, int index, unsigned red, unsigned green, unsigned blue) {
    uint8_t *e = map + index * 6;
    e[0] = e[1] = (uint8_t)red;
    e[2] = e[3] = (uint8_t)green;
    e[4] = e[5] = (uint8_t)blue;
}

// The 8-bit intensities of a palette. Most writers scale entries to 16 bits (v * 257);
// a map whose values all stay below 256 is already 8-bit, as libtiff itself assumes.
struct Palette {
    uint8_t red[256], green[256], blue[256];
};

bool load_palette(TIFF *tif, int bits, Palette &out) {
    uint16_t *r, *g, *b;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
    const int n = 1 << bits;
    bool sixteen = false;
    for (int i = 0; i < n; ++i) sixteen = sixteen || r[i] > 255 || g[i] > 255 || b[i] > 255;
    const int shift = sixteen ? 8 : 0;
    memset(&out, 0, sizeof out);
    for (int i = 0; i < n; ++i) {
        out.red[i] = (uint8_t)(r[i] >> shift);
        out.green[i] = (uint8_t)(g[i] >> shift);
        out.blue[i] = (uint8_t)(b[i] >> shift);
    }
    return true;
}

void build_map(uint8_t *map, const TIFFRGBAImage &rgba, const Palette &palette) {
    const int n = 1 << rgba.bitspersample;
    if (rgba.photometric == PHOTOMETRIC_PALETTE) {
        for (int i = 0; i < n; ++i)
            set_entry(map, i, palette.red[i], palette.green[i], palette.blue[i]);
        return;
    }
    const int step = 255 / (n - 1);
    for (int i = 0; i < n; ++i) {
        int level = rgba.photometric == PHOTOMETRIC_MINISBLACK ? i * step : 255 - i * step;
        set_entry(map, i, level, level, level);
    }
}

// ---- Orientation ----------------------------------------------------------------
// Where raster word (row r, column c) of a w x h file lies in the picture.
struct PicturePoint {
    uint32_t x, y;
};

PicturePoint picture_point(int orientation, uint32_t r, uint32_t c, uint32_t w, uint32_t h) {
    switch (orientation) {
    case ORIENTATION_TOPLEFT:
        return {c, r};
    case ORIENTATION_TOPRIGHT:
        return {w - 1 - c, r};
    case ORIENTATION_BOTRIGHT:
        return {w - 1 - c, h - 1 - r};
    case ORIENTATION_BOTLEFT:
        return {c, h - 1 - r};
    case ORIENTATION_LEFTTOP: // file rows are picture columns from here on
        return {r, c};
    case ORIENTATION_RIGHTTOP:
        return {h - 1 - r, c};
    case ORIENTATION_RIGHTBOT:
        return {h - 1 - r, w - 1 - c};
    default: // ORIENTATION_LEFTBOT
        return {r, w - 1 - c};
    }
}

// What a raster word becomes in the plane.
struct PixelRule {
    int bytesPerPixel;  // 1 or 4
    const Palette *map; // red of the index, for depth and link planes of palette images
};

void store_pixel(uint8_t *dst, uint32_t word, const PixelRule &rule) {
    if (rule.bytesPerPixel == 4) { // RGBA word to blue, green, red, 0
        dst[0] = (uint8_t)TIFFGetB(word);
        dst[1] = (uint8_t)TIFFGetG(word);
        dst[2] = (uint8_t)TIFFGetR(word);
        dst[3] = 0;
    } else if (rule.map) {
        *dst = rule.map->red[word & 255];
    } else {
        *dst = (uint8_t)word; // index, grey level, or the red of an RGBA word
    }
}

// ---- Bands of file rows ----------------------------------------------------------
struct TiffRead {
    FILE *file = nullptr;
    TIFFOpenOptions *options = nullptr;
    TIFF *tif = nullptr;
    TIFFRGBAImage rgba{};
    bool rgbaBegun = false;
    uint32_t *raster = nullptr; // one band of file rows as raster words
    uint8_t *scanline = nullptr;
    uint8_t *map = nullptr;
    uint8_t *plane = nullptr;
    ~TiffRead() {
        svr_free(plane);
        svr_free(map);
        svr_free(scanline);
        svr_free(raster);
        if (rgbaBegun) TIFFRGBAImageEnd(&rgba);
        if (tif) TIFFClose(tif);
        if (options) TIFFOpenOptionsFree(options);
        if (file) fclose(file);
    }
};

// Where each file row goes in the transposed plane.
struct PlaneLayout {
    int orientation;
    uint32_t w, h; // file width and length
    uint32_t ph;   // picture height, the plane's row length
    PixelRule rule;
};

// Column by column through a band of file rows, so that stored rows are written in runs.
void store_rows(uint8_t *plane, const PlaneLayout &layout, const uint32_t *words, uint32_t row,
                uint32_t count) {
    const size_t bpp = (size_t)layout.rule.bytesPerPixel;
    for (uint32_t c = 0; c < layout.w; ++c) {
        for (uint32_t i = 0; i < count; ++i) {
            PicturePoint p = picture_point(layout.orientation, row + i, c, layout.w, layout.h);
            store_pixel(plane + ((size_t)p.x * layout.ph + p.y) * bpp,
                        words[(size_t)i * layout.w + c], layout.rule);
        }
    }
}

// Strips that the library decodes a row at a time, in photometrics whose put routines
// convert whole rows: these are read by rows whatever the strips' height. Tiles, separate
// planes, JPEG and subsampled or more exotic colour go through the library's strip and
// tile reading.
bool rows_readable(TIFF *tif, const TIFFRGBAImage &rgba) {
    uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || compression == COMPRESSION_JPEG ||
        compression == COMPRESSION_OJPEG || !rgba.isContig || !rgba.put.contig)
        return false;
    switch (rgba.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        return true;
    default:
        return false;
    }
}

constexpr SvrStatus kReadFailed = svr_fail(6202, SVR_ERR_IMAGE_FILE);
constexpr SvrStatus kNoMemory = svr_fail(6000, SVR_ERR_MEMORY);
constexpr size_t kBandBytes = 256 << 10;

// Bands of scanlines through the put routine that the strip reader would use, so the
// pixels are the library's own and the extra memory is a band's, not a strip's.
SvrStatus read_by_rows(TiffRead &rd, const PlaneLayout &layout, TiffMessages &messages) {
    const tmsize_t lineBytes = TIFFScanlineSize(rd.tif);
    if (lineBytes <= 0) return kReadFailed;
    const size_t rowBytes = std::max((size_t)lineBytes, (size_t)layout.w * sizeof(uint32_t));
    const uint32_t band = (uint32_t)std::clamp<size_t>(kBandBytes / rowBytes, 1, layout.h);
    rd.scanline = (uint8_t *)svr_malloc((size_t)lineBytes * band);
    rd.raster = (uint32_t *)svr_malloc((size_t)layout.w * band * sizeof(uint32_t));
    if (!rd.scanline || !rd.raster) return kNoMemory;
    for (uint32_t row = 0; row < layout.h; row += band) {
        const uint32_t count = std::min(band, layout.h - row);
        for (uint32_t i = 0; i < count; ++i) {
            if (TIFFReadScanline(rd.tif, rd.scanline + (size_t)lineBytes * i, row + i, 0) < 0 ||
                messages.errors)
                return kReadFailed;
        }
        rd.rgba.put.contig(&rd.rgba, rd.raster, 0, row, layout.w, count, 0, 0, rd.scanline);
        store_rows(rd.plane, layout, rd.raster, row, count);
    }
    return SVR_OK;
}

SvrStatus read_by_bands(TiffRead &rd, const PlaneLayout &layout, TiffMessages &messages) {
    uint32_t band = layout.h;
    if (TIFFIsTiled(rd.tif))
        TIFFGetField(rd.tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(rd.tif, TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<uint32_t>(band, 1, layout.h);
    rd.raster = (uint32_t *)svr_calloc((size_t)layout.w * band, sizeof(uint32_t));
    if (!rd.raster) return kNoMemory;
    for (uint32_t row = 0; row < layout.h; row += band) {
        const uint32_t count = std::min(band, layout.h - row);
        rd.rgba.row_offset = (int)row;
        rd.rgba.col_offset = 0;
        if (!TIFFRGBAImageGet(&rd.rgba, rd.raster, layout.w, count) || messages.errors)
            return kReadFailed;
        store_rows(rd.plane, layout, rd.raster, row, count);
    }
    return SVR_OK;
}

} // namespace

SvrStatus svr_tiff_read(const char *path, SvrImage *fresh, int kind) {
    TiffRead rd;
    TiffMessages messages{path, 0};
    rd.file = svr_open_regular(path, "rb");
    if (rd.file) {
        rd.options = TIFFOpenOptionsAlloc();
        if (!rd.options) return svr_fail(6000, SVR_ERR_MEMORY);
        TIFFOpenOptionsSetErrorHandlerExtR(rd.options, on_tiff_error, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(rd.options, on_tiff_warning, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(rd.options,
                                            (tmsize_t)(svr_image_pixel_limit() * 4 + 65536));
        rd.tif = TIFFClientOpenExt(path, "r", (thandle_t)rd.file, file_read, file_write, file_seek,
                                   file_close, file_size, file_map, file_unmap, rd.options);
    }
    if (!rd.tif) {
        TsvOpenFile(path, "rb");
        return svr_fail(6202, SVR_ERR_IMAGE_FILE);
    }

    char emsg[1024] = "";
    if (!TIFFRGBAImageBegin(&rd.rgba, rd.tif, 0, emsg)) {
        TIFFErrorExtR(rd.tif, path, "%s", emsg);
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    }
    rd.rgbaBegun = true;
    const uint32_t w = rd.rgba.width, h = rd.rgba.height;
    const int orientation = rd.rgba.orientation;
    if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT)
        return svr_fail(6001, SVR_ERR_IMAGE_FILE);
    rd.rgba.req_orientation = rd.rgba.orientation;

    PixelRule rule{1, nullptr};
    Palette palette;
    tileContigRoutine put = raw_put_for(rd.rgba);
    if (put) {
        rd.rgba.put.contig = put;
        const bool isPalette = rd.rgba.photometric == PHOTOMETRIC_PALETTE;
        if (isPalette && !load_palette(rd.tif, rd.rgba.bitspersample, palette))
            return svr_fail(6202, SVR_ERR_IMAGE_FILE);
        if (kind == SVR_PLANE_COLOR) {
            rd.map = (uint8_t *)svr_calloc(256, 6);
            if (!rd.map) return svr_fail(6100, SVR_ERR_MEMORY);
            build_map(rd.map, rd.rgba, palette);
        } else if (isPalette) {
            rule.map = &palette;
        }
    } else if (kind == SVR_PLANE_COLOR) {
        rule.bytesPerPixel = 4;
    }
    if (!svr_image_size_check(path, w, h, rule.bytesPerPixel))
        return svr_fail(6202, SVR_ERR_IMAGE_FILE);

    // Picture width and height.
    const bool transposed = orientation >= ORIENTATION_LEFTTOP;
    const uint32_t pw = transposed ? h : w, ph = transposed ? w : h;
    const size_t bpp = (size_t)rule.bytesPerPixel;
    rd.plane = (uint8_t *)svr_malloc((size_t)pw * ph * bpp);
    if (!rd.plane) return kNoMemory;

    const PlaneLayout layout{orientation, w, h, ph, rule};
    messages.errors = 0;
    const SvrStatus status = rows_readable(rd.tif, rd.rgba) ? read_by_rows(rd, layout, messages)
                                                            : read_by_bands(rd, layout, messages);
    if (status) return status;

    if (kind == SVR_PLANE_LINK) {
        fresh->linkRowLength = (int32_t)ph;
        fresh->linkRows = (int32_t)pw;
        fresh->pLink = rd.plane;
    } else {
        fresh->rowLength = (int32_t)ph;
        fresh->nRows = (int32_t)pw;
        if (kind == SVR_PLANE_DEPTH) {
            fresh->pDepth = rd.plane;
            fresh->depthScale = 1.0f;
        } else {
            fresh->bytesPerPixel = rule.bytesPerPixel;
            fresh->stride = (int32_t)(ph * bpp);
            fresh->colorSize = (int32_t)((size_t)pw * ph * bpp);
            fresh->pColor = rd.plane;
            fresh->nColors = rd.map ? 256 : 0;
            fresh->pColorMap = rd.map;
            rd.map = nullptr;
        }
    }
    rd.plane = nullptr;
    return SVR_OK;
}

// JPEG reading through libjpeg's version-6 decompression interface.
//
// Colour planes come out 8-bit (one-pass quantisation with ordered dither to at most
// ncolors entries) or as 4-byte pixels; depth and link planes take the first output
// component (red, or the grey level) of the unquantised picture, as palette indices
// would mean nothing there. ".svh" files carry a header of their own before the JPEG
// stream, which starts at the first FF D8 FF E0; ".svj" files carry 16 bytes.
//
// The library reports fatal errors by longjmp back into decode(): nothing in it owns
// resources, everything lives in the JpegRead record of the caller.
#include "readers.h"

#include "core/alloc.h"
#include "core/file_open.h"
#include "core/messages.h"
#include "core/status.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Progressive files with thousands of tiny scans take a very long time to decode for
// no picture a camera or editor would write.
constexpr int kMaxScans = 500;

struct JpegError {
    jpeg_error_mgr mgr; // first: libjpeg hands back this address
    jmp_buf jump;
    const char *path;
    bool reported;   // one message per file
    bool pastHeader; // lost data from here on is a damaged picture, not a missing one
    bool lostData;
};

JpegError *error_of(j_common_ptr cinfo) {
    return (JpegError *)cinfo->err;
}

void on_output_message(j_common_ptr cinfo) {
    JpegError *err = error_of(cinfo);
    if (err->reported) return;
    err->reported = true;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    svr_error_line("JPEG error in %s: %s", err->path, text);
}

void on_error_exit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    longjmp(error_of(cinfo)->jump, 1);
}

// Warnings are kept quiet; those that mean lost picture data fail the read at once,
// rather than after the decoder has filled a picture of the header's size with nothing.
void on_emit_message(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace messages
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
        error_of(cinfo)->lostData = error_of(cinfo)->pastHeader;
        on_error_exit(cinfo);
        break;
    default:
        break;
    }
}

void on_progress(j_common_ptr cinfo) {
    if (((j_decompress_ptr)cinfo)->input_scan_number <= kMaxScans) return;
    JpegError *err = error_of(cinfo);
    if (!err->reported) svr_error_line("JPEG error in %s: too many scans", err->path);
    err->reported = true;
    longjmp(err->jump, 1);
}

// Leaves `f` at the first FF D8 FF E0, or at its end when there is none; reads at most
// the `size` bytes the file had when it was opened.
void seek_jfif_start(FILE *f, int64_t size) {
    uint32_t window = 0;
    int64_t seen = 0;
    for (int c; seen < size && (c = fgetc(f)) != EOF;) {
        window = (window << 8) | (uint32_t)c;
        if (++seen >= 4 && window == 0xFFD8FFE0u) {
            fseek(f, -4, SEEK_CUR);
            return;
        }
    }
}

bool contains_either(const char *path, const char *lower, const char *upper) {
    return strstr(path, lower) || strstr(path, upper);
}

struct JpegRead {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    uint8_t *plane;
    uint8_t *map;
};

// What a well-formed file of this header needs beyond the plane: the coefficients of
// every block when the file is progressive, and the decoder's working rows.
long coefficient_bytes(const jpeg_decompress_struct &cinfo) {
    if (!cinfo.progressive_mode) return 0;
    int64_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info &c = cinfo.comp_info[i];
        bytes += (int64_t)c.width_in_blocks * c.height_in_blocks * (int64_t)sizeof(JBLOCK);
    }
    return (long)std::min<int64_t>(bytes, LONG_MAX / 2);
}
constexpr long kWorkingBytes = 32l << 20;
constexpr int kBandRows = 64;

SvrStatus decode(JpegRead *rd, FILE *file, int64_t fileSize, const char *path, SvrImage *fresh,
                 int kind, int depth, int ncolors) {
    j_decompress_ptr cinfo = &rd->cinfo;
    if (setjmp(rd->err.jump)) return svr_fail(rd->err.lostData ? 6202 : 6201, SVR_ERR_IMAGE_FILE);
    jpeg_stdio_src(cinfo, file);
    if (contains_either(path, ".svh", ".SVH"))
        seek_jfif_start(file, fileSize);
    else if (contains_either(path, ".svj", ".SVJ"))
        fseek(file, 16, SEEK_SET);

    jpeg_read_header(cinfo, TRUE);
    rd->err.pastHeader = true;
    const bool quantise = depth == 8 && kind == SVR_PLANE_COLOR;
    const int bytesPerPixel = kind == SVR_PLANE_COLOR && !quantise ? 4 : 1;
    if (!svr_image_size_check(path, cinfo->image_width, cinfo->image_height, bytesPerPixel))
        return svr_fail(6202, SVR_ERR_IMAGE_FILE);
    // Beyond this libjpeg refuses (it has no backing store) instead of reserving what a
    // lying header asks for.
    cinfo->mem->max_memory_to_use = coefficient_bytes(*cinfo) + kWorkingBytes;
    if (quantise) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = ncolors;
        cinfo->two_pass_quantize = FALSE;
        cinfo->dither_mode = JDITHER_ORDERED;
    }
    // Colour comes in the plane's own order and size: the transposing store below then
    // moves whole pixels.
    const bool bgrx = bytesPerPixel == 4 && cinfo->out_color_space == JCS_RGB;
    if (bgrx) cinfo->out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(cinfo);
    const int components = cinfo->output_components;
    if (components != 1 && components != (bgrx ? 4 : 3)) return svr_fail(6202, SVR_ERR_IMAGE_FILE);

    const size_t width = cinfo->output_width, height = cinfo->output_height;
    const size_t bpp = (size_t)bytesPerPixel;
    rd->plane = (uint8_t *)svr_malloc(width * height * bpp);
    if (!rd->plane) return svr_fail(6000, SVR_ERR_MEMORY);
    int nColors = 0;
    if (quantise) {
        nColors = cinfo->actual_number_of_colors < 256 ? cinfo->actual_number_of_colors : 256;
        rd->map = (uint8_t *)svr_calloc((size_t)nColors, 6);
        if (!rd->map) return svr_fail(6100, SVR_ERR_MEMORY);
        const int last = cinfo->out_color_components - 1; // grey maps have one component
        for (int i = 0; i < nColors; ++i) {
            uint8_t *e = rd->map + i * 6;
            e[0] = e[1] = cinfo->colormap[0][i];
            e[2] = e[3] = cinfo->colormap[last < 1 ? 0 : 1][i];
            e[4] = e[5] = cinfo->colormap[last][i];
        }
    }

    // Scanlines are gathered in bands so that each stored row takes a run of positions
    // at a time, rather than one pixel per stored row per scanline.
    JSAMPARRAY band = (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                                  width * components, kBandRows);
    while (cinfo->output_scanline < height) {
        const size_t r0 = cinfo->output_scanline;
        const size_t rows = std::min<size_t>(kBandRows, height - r0);
        for (size_t got = 0; got < rows;) {
            const JDIMENSION n = jpeg_read_scanlines(cinfo, band + got, (JDIMENSION)(rows - got));
            if (n == 0) return svr_fail(6202, SVR_ERR_IMAGE_FILE);
            got += n;
        }
        for (size_t x = 0; x < width; ++x) {
            uint8_t *dst = rd->plane + (x * height + r0) * bpp;
            const size_t at = x * (size_t)components;
            for (size_t j = 0; j < rows; ++j, dst += bpp) {
                const JSAMPLE *src = band[j] + at;
                if (bpp == 1) {
                    dst[0] = src[0]; // index, grey level or red
                } else if (components == 4) {
                    memcpy(dst, src, 3);
                    dst[3] = 0;
                } else {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = 0;
                }
            }
        }
    }
    jpeg_finish_decompress(cinfo);

    if (kind == SVR_PLANE_LINK) {
        fresh->linkRowLength = (int32_t)height;
        fresh->linkRows = (int32_t)width;
        fresh->pLink = rd->plane;
    } else {
        fresh->rowLength = (int32_t)height;
        fresh->nRows = (int32_t)width;
        if (kind == SVR_PLANE_DEPTH) {
            fresh->pDepth = rd->plane;
            fresh->depthScale = 1.0f;
        } else {
            fresh->bytesPerPixel = (int32_t)bpp;
            fresh->stride = (int32_t)(height * bpp);
            fresh->colorSize = (int32_t)(width * height * bpp);
            fresh->pColor = rd->plane;
            fresh->nColors = nColors;
            fresh->pColorMap = rd->map;
            rd->map = nullptr;
        }
    }
    rd->plane = nullptr;
    return SVR_OK;
}

} // namespace

SvrStatus svr_jpeg_read(const char *path, SvrImage *fresh, int kind, int depth, int ncolors) {
    int64_t fileSize = 0;
    FILE *file = svr_open_regular(path, "rb", &fileSize);
    if (!file) {
        TsvOpenFile(path, "rb");
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    }
    JpegRead rd;
    memset(&rd, 0, sizeof rd);
    rd.cinfo.err = jpeg_std_error(&rd.err.mgr);
    rd.err.mgr.error_exit = on_error_exit;
    rd.err.mgr.output_message = on_output_message;
    rd.err.mgr.emit_message = on_emit_message;
    rd.err.path = path;
    rd.progress.progress_monitor = on_progress;
    jpeg_create_decompress(&rd.cinfo);
    rd.cinfo.progress = &rd.progress;

    SvrStatus status = decode(&rd, file, fileSize, path, fresh, kind, depth, ncolors);
    jpeg_destroy_decompress(&rd.cinfo);
    fclose(file);
    svr_free(rd.plane);
    svr_free(rd.map);
    return status;
}

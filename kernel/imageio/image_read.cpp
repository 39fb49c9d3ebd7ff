// _SvrImageRead and _SvrSpriteRead: choose a reader by the file name, read one plane
// into a scratch record, promote 8-bit colour to 4 bytes per pixel when asked, and only
// then replace the caller's plane.
#include "gif_decoder.h"
#include "readers.h"

#include "core/alloc.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/status.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr int64_t kDefaultPixelLimit = int64_t(1) << 28; // 16384 x 16384
int64_t g_testPixelLimit = 0;                            // 0: the setting

enum class Reader { Gif, Jpeg, Tiff, Avi, Bmp, Pcx, Tga, None };

bool contains_any(const char *path, std::initializer_list<const char *> needles) {
    for (const char *n : needles)
        if (strstr(path, n)) return true;
    return false;
}

// The first test that matches wins, anywhere in the file's name; only all-lower or
// all-upper extensions are known (".Jpg" is not). Folder names do not count: a TIFF in
// "holiday.jpg-export/" is still a TIFF.
Reader reader_for(const char *fullPath) {
    const char *slash = strrchr(fullPath, '/');
    const char *path = slash ? slash + 1 : fullPath;
    if (contains_any(path, {".gif", ".GIF"})) return Reader::Gif;
    if (contains_any(path, {".jpg", ".JPG", ".jpe", ".JPE", ".svh", ".SVH", ".svj", ".SVJ"}))
        return Reader::Jpeg;
    if (contains_any(path, {".tif", ".TIF"})) return Reader::Tiff;
    if (contains_any(path, {".avi", ".AVI"})) return Reader::Avi;
    if (contains_any(path, {".bmp", ".BMP"})) return Reader::Bmp;
    if (contains_any(path, {".pcx", ".PCX"})) return Reader::Pcx;
    if (contains_any(path, {".tga", ".TGA"})) return Reader::Tga;
    return Reader::None;
}

SvrStatus read_plane(Reader reader, const char *path, SvrImage *fresh, int kind, int depth,
                     int ncolors, int32_t *frames, float *rate) {
    switch (reader) {
    case Reader::Gif:
        return svr_gif_read(path, fresh, kind, frames, rate,
                            kind == SVR_PLANE_COLOR && depth == 24);
    case Reader::Jpeg:
        return svr_jpeg_read(path, fresh, kind, depth, ncolors);
    case Reader::Tiff:
        return svr_tiff_read(path, fresh, kind);
    case Reader::Avi:
        return svr_placeholder_read(path, fresh, kind, "AVI file reader not yet implemented");
    case Reader::Bmp:
        return svr_placeholder_read(path, fresh, kind, "BMP Image Reader not yet implemented");
    case Reader::Pcx:
        return svr_placeholder_read(path, fresh, kind, "PCX Image Reader not yet implemented");
    case Reader::Tga:
        return svr_placeholder_read(path, fresh, kind, "TGA Image Reader not yet implemented");
    case Reader::None:
        break;
    }
    return svr_fail(6201, SVR_ERR_IMAGE_FILE);
}

// Moves the plane of `kind` from `fresh` into `img`, releasing what it replaces.
void store_plane(SvrImage *img, SvrImage *fresh, int kind) {
    if (kind == SVR_PLANE_COLOR) {
        if (img->pColor2 == img->pColor) img->pColor2 = nullptr;
        svr_free(img->pColor);
        svr_free(img->pColorMap);
        img->rowLength = fresh->rowLength;
        img->nRows = fresh->nRows;
        img->rowLength4 = svr_round4(fresh->rowLength);
        img->bytesPerPixel = fresh->bytesPerPixel;
        img->stride = fresh->stride;
        img->colorSize = fresh->colorSize;
        img->pColor = fresh->pColor;
        img->nColors = fresh->nColors;
        img->pColorMap = fresh->pColorMap;
        fresh->pColor = nullptr;
        fresh->pColorMap = nullptr;
    } else if (kind == SVR_PLANE_DEPTH) {
        svr_free(img->pDepth);
        img->rowLength = fresh->rowLength;
        img->nRows = fresh->nRows;
        img->rowLength4 = svr_round4(fresh->rowLength);
        img->pDepth = fresh->pDepth;
        img->depthBase = 0;
        img->depthScale = 1.0f;
        fresh->pDepth = nullptr;
    } else {
        svr_free(img->pLink);
        img->linkRowLength = fresh->linkRowLength;
        img->linkRows = fresh->linkRows;
        img->pLink = fresh->pLink;
        fresh->pLink = nullptr;
    }
}

// The depth plane shares the colour plane's geometry; one sized unlike the other already
// in the image would be read past its end.
bool sizes_disagree(const SvrImage &img, const SvrImage &fresh, int kind) {
    const bool other = kind == SVR_PLANE_DEPTH   ? img.pColor != nullptr
                       : kind == SVR_PLANE_COLOR ? img.pDepth != nullptr
                                                 : false;
    return other && (fresh.rowLength != img.rowLength || fresh.nRows != img.nRows);
}

SvrStatus read_image(const char *path, SvrImage *img, int kind, int depth, int ncolors,
                     int32_t *frames, float *rate) {
    if (!path || !img) return SVR_ERR_MISSING;
    if (kind < SVR_PLANE_COLOR || kind > SVR_PLANE_LINK) return SVR_ERR_ARGUMENT;
    Reader reader = reader_for(path);
    SvrImage fresh{};
    SvrStatus status = read_plane(reader, path, &fresh, kind, depth, ncolors, frames, rate);
    // JPEG delivers the requested depth itself.
    if (status == SVR_OK && kind == SVR_PLANE_COLOR && depth == 24 && reader != Reader::Jpeg &&
        fresh.bytesPerPixel != 4) {
        // An 8-bit plane within the limits can be one that four bytes per pixel exceed.
        const bool fits = (int64_t)fresh.rowLength * fresh.nRows * 4 <= kMaxPlaneBytes ||
                          svr_image_size_check(path, fresh.nRows, fresh.rowLength, 4);
        status = fits ? svr_image_promote(&fresh) : svr_fail(6202, SVR_ERR_IMAGE_FILE);
    }
    if (status == SVR_OK && sizes_disagree(*img, fresh, kind))
        status = svr_fail(6202, SVR_ERR_IMAGE_FILE);
    if (status == SVR_OK) store_plane(img, &fresh, kind);
    SvrImageFree(&fresh);
    return status;
}

} // namespace

int64_t svr_image_pixel_limit() {
    if (g_testPixelLimit) return g_testPixelLimit;
    return svr_setting_int("TSV_MAX_PIXELS", kDefaultPixelLimit, 1, kMaxPlaneBytes);
}

void svr_test_set_pixel_limit(int64_t pixels) {
    g_testPixelLimit = pixels;
}

bool svr_image_size_check(const char *path, long long width, long long height, int bytesPerPixel) {
    if (width < 1 || height < 1) return false;
    const int64_t limit = svr_image_pixel_limit();
    // Both sides are below 2^32, so neither product can overflow.
    if (width >= (1ll << 32) || height >= (1ll << 32) || width * height > limit) {
        svr_error_box("Picture %s of %lld x %lld pixels is too large: the limit is %lld pixels "
                      "(TSV_MAX_PIXELS).\n",
                      path, width, height, (long long)limit);
        return false;
    }
    const std::string subject = std::string("Picture ") + path;
    return svr_plane_fits(subject.c_str(), (double)width, (double)height,
                          (double)(width * height * bytesPerPixel));
}

SvrStatus _SvrImageRead(const char *path, int32_t, SvrImage *img, int32_t kind, int32_t depth,
                        int32_t ncolors) {
    return read_image(path, img, kind, depth, ncolors, nullptr, nullptr);
}

SvrStatus _SvrSpriteRead(const char *path, int32_t, SvrImage *img, int32_t kind, int32_t depth,
                         int32_t ncolors, int32_t *frames, float *rate) {
    if (frames) *frames = 1;
    if (rate) *rate = 1.0f;
    return read_image(path, img, kind, depth, ncolors, frames, rate);
}

// The image record: creation for a window, resizing, release and promotion.
#include "image.h"

#include "alloc.h"
#include "messages.h"
#include "status.h"

#include <cstring>

void svr_image_free_color(SvrImage *img) {
    // Aliased planes count as one block: dropping the second pointer first keeps the block from
    // being freed twice.
    if (img->pColor2 == img->pColor) img->pColor2 = nullptr;
    svr_free(img->pColor);
    svr_free(img->pColor2);
    // Nulled so that a later resize or release of the same record does not free these blocks
    // again.
    img->pColor = nullptr;
    img->pColor2 = nullptr;
}

void svr_image_destroy(SvrImage *img) {
    if (!img) return;
    SvrImageFree(img);
    svr_free(img);
}

bool svr_plane_fits(const char *subject, double width, double height, double bytes) {
    // The size comes as a double, which holds whole byte counts up to 2^53 exactly, so a caller
    // can pass a 64-bit product without narrowing it first.
    if (bytes <= (double)kMaxPlaneBytes) return true;
    svr_error_box("%s of %.0f x %.0f pixels is too large: %.0f bytes, the limit is %lld bytes.\n",
                  subject, width, height, bytes, (long long)kMaxPlaneBytes);
    return false;
}

SvrStatus SvrCreateImage(SvrWindow *win, SvrImage **inout) {
    if (!win) return svr_fail(3800, SVR_ERR_MISSING);
    // The window's size is the caller's: a plane its 32-bit sizes cannot describe is
    // refused before the record is touched.
    const int bpp = win->numColors > 0 ? 1 : 4;
    // The width is widened to 64 bits before each row is rounded up to a multiple of 4 bytes. At 1
    // byte per pixel a width of 101 gives rows of 104 bytes.
    const int64_t bytes = (((int64_t)win->width * bpp + 3) & ~int64_t(3)) * win->height;
    if (!svr_plane_fits("Output image", win->width, win->height, (double)bytes))
        return svr_fail(3802, SVR_ERR_SIZE);
    if (!*inout) {
        *inout = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
        if (!*inout) return svr_fail(3801, SVR_ERR_MEMORY);
    }
    SvrImage *img = *inout;
    // A record passed in is overwritten, pointers included, so whatever it owns must be released
    // before the call. No plane is allocated here: pColor and the other pointers stay null and
    // only the geometry is filled in.
    memset(img, 0, sizeof *img);
    img->rowLength = win->width;
    img->nRows = win->height;
    img->bytesPerPixel = bpp;
    img->stride = svr_round4(img->rowLength * img->bytesPerPixel);
    img->rowLength4 = svr_round4(img->rowLength);
    img->colorSize = img->stride * img->nRows;
    return SVR_OK;
}

SvrStatus SvrImageSize(SvrImage *img, int32_t width, int32_t height) {
    if (!img) return SVR_ERR_MISSING;
    if (width < 2 || height < 2 || width > SVR_MAX_IMAGE_SIDE || height > SVR_MAX_IMAGE_SIDE)
        return SVR_ERR_SIZE;
    // An unchanged size returns before the frees below, so the planes and their contents survive.
    if (width == img->rowLength && height == img->nRows) return SVR_OK;
    // The colour and depth planes were sized for the old geometry, so they go before it changes.
    // None is allocated in their place; the colour map and bytesPerPixel are kept.
    svr_image_free_color(img);
    svr_free(img->pDepth);
    img->pDepth = nullptr;
    img->rowLength = width;
    img->nRows = height;
    img->stride = svr_round4(width * img->bytesPerPixel);
    img->colorSize = img->stride * height;
    img->rowLength4 = svr_round4(width);
    return SVR_OK;
}

SvrStatus SvrImageFree(SvrImage *img) {
    if (!img) return svr_fail(2300, SVR_ERR_MISSING);
    svr_image_free_color(img);
    svr_free(img->pDepth);
    svr_free(img->pLink);
    svr_free(img->pColorMap);
    // Clears the geometry and the freed pointers, so a second call finds nothing left to release.
    // The record itself still belongs to the caller.
    memset(img, 0, sizeof *img);
    return SVR_OK;
}

SvrStatus svr_image_promote(SvrImage *img) {
    if (img->bytesPerPixel == 4) return SVR_OK;
    if (!img->pColor || !img->pColorMap) return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    size_t pixels = (size_t)img->rowLength * (size_t)img->nRows;
    if (pixels * 4 > (size_t)kMaxPlaneBytes) {
        svr_error_box("Plane of %d x %d pixels is too large at 4 bytes per pixel: %zu bytes, the "
                      "limit is %lld bytes.\n",
                      img->nRows, img->rowLength, pixels * 4, (long long)kMaxPlaneBytes);
        return svr_fail(6203, SVR_ERR_SIZE);
    }
    uint8_t *plane = (uint8_t *)svr_malloc(pixels * 4);
    if (!plane) return SVR_ERR_MEMORY;
    for (int32_t row = 0; row < img->nRows; ++row) {
        // Source rows advance by the padded stride, destination rows by exactly rowLength * 4,
        // which is already a multiple of 4 and needs no padding.
        const uint8_t *src = img->pColor + (size_t)row * img->stride;
        uint8_t *dst = plane + (size_t)row * img->rowLength * 4;
        for (int32_t i = 0; i < img->rowLength; ++i, dst += 4) {
            int index = src[i];
            if (index >= img->nColors) index = 0; // an index past the map reads entry 0
            // A map entry takes 6 bytes, with red, green and blue at offsets 0, 2 and 4. Index 3
            // therefore reads bytes 22, 20 and 18, in the blue-first order of the new plane.
            const uint8_t *entry = img->pColorMap + index * 6;
            dst[0] = entry[4];
            dst[1] = entry[2];
            dst[2] = entry[0];
            dst[3] = 0;
        }
    }
    // The old plane and map can go only now, because the loop above reads both.
    svr_image_free_color(img);
    svr_free(img->pColorMap);
    img->pColor = plane;
    img->pColorMap = nullptr;
    img->nColors = 0;
    img->bytesPerPixel = 4;
    img->stride = img->rowLength * 4;
    img->colorSize = img->stride * img->nRows;
    return SVR_OK;
}

/*
 * Builds zeroed scratch pictures by describing their size and depth in a temporary window record
 * for SvrCreateImage, then allocating the colour plane here; each failure shows a warning box and
 * gives null.
 */
#include "windows/temp_image.h"

#include <stdlib.h>

#include "app/message_box.h"

namespace {
constexpr int32_t kMaxSide = 16384; // the kernel's largest image side
}

SvrImage *NewTempImage(int32_t width, int32_t height, int32_t bytesPerPixel) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        EditorWarningBox("Could not create edit image, status=%d\n", SVR_ERR_SIZE);
        return nullptr;
    }
    SvrWindow *scratch = (SvrWindow *)calloc(1, sizeof(SvrWindow));
    if (!scratch) {
        EditorWarningBox("Main: Could not allocate storage for pDspyInfo.\n");
        return nullptr;
    }
    scratch->displayBits = 32;
    scratch->width = width;
    scratch->height = height;
    // One byte per pixel is requested as a 256-colour window; other depths pass a colour count of
    // 0 beside the 32-bit display setting.
    scratch->numColors = bytesPerPixel == 1 ? 256 : 0;
    SvrImage *img = nullptr;
    const SvrStatus status = SvrCreateImage(scratch, &img);
    free(scratch);
    if (status != SVR_OK) {
        EditorWarningBox("Could not create edit image, status=%d\n", status);
        return nullptr;
    }
    img->pColor = (uint8_t *)calloc(1, (size_t)img->colorSize);
    if (!img->pColor) {
        EditorWarningBox("malloc failed");
        free(img);
        return nullptr;
    }
    img->pColor2 = img->pColor;
    return img;
}

void FreeTempImage(SvrImage *img) {
    if (!img) return;
    // The planes must go first, since they are reached through the record freed next.
    SvrImageFree(img);
    free(img);
}

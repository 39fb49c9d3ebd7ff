// Readers for the AVI, BMP, PCX and TGA names that the kernel recognises but does not
// decode: they say so and give the addressed plane zero size.
#include "readers.h"

#include "core/alloc.h"
#include "core/file_open.h"
#include "core/messages.h"
#include "core/status.h"

#include <cstdio>

SvrStatus svr_placeholder_read(const char *path, SvrImage *fresh, int kind, const char *message) {
    FILE *file = svr_open_regular(path, "rb");
    if (!file) {
        TsvOpenFile(path, "rb");
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    }
    svr_error_box("%s", message);
    fclose(file);
    uint8_t *empty = (uint8_t *)svr_malloc(0);
    if (!empty) return svr_fail(6000, SVR_ERR_MEMORY);
    if (kind == SVR_PLANE_COLOR) {
        fresh->bytesPerPixel = 1;
        fresh->pColor = empty;
    } else if (kind == SVR_PLANE_DEPTH) {
        fresh->depthScale = 1.0f;
        fresh->pDepth = empty;
    } else {
        fresh->pLink = empty;
    }
    return SVR_OK;
}

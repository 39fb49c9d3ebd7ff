// GIF decoding (not yet available).
#include "gif_decoder.h"

#include "core/status.h"

SvrStatus svr_gif_read(const char *, SvrImage *, int, int32_t *, float *) {
    return svr_fail(6202, SVR_ERR_IMAGE_FILE);
}

// Version, handle conversion and the file-open fallback.
#include "messages.h"
#include "status.h"

SvrVersionRecord SvrVersion(void) {
    return SvrVersionRecord{0, 1, 4, 57};
}

SvrStatus _SvrHandleToObject(void *handle, void **out) {
    *out = handle;
    return SVR_OK;
}

SvrStatus _SvrHandleToPanorama(void *handle, SvrPanorama **out) {
    *out = (SvrPanorama *)handle;
    return SVR_OK;
}

FILE *TsvOpenFile(const char *path, const char *mode) {
    (void)mode;
    svr_warning_box("Failed to open file[%s]", path ? path : "");
    return nullptr;
}

// Version, handle conversion and the file-open fallback.
#include "messages.h"
#include "status.h"

SvrVersionRecord SvrVersion(void) {
    return SvrVersionRecord{SVR_VERSION_MAJOR, SVR_VERSION_MINOR, SVR_VERSION_RELEASE,
                            SVR_VERSION_BUILD};
}

SvrStatus _SvrHandleToObject(void *handle, void **out) {
    *out = handle;
    return SVR_OK;
}

// The handle is the record's own address, so this succeeds for null too; callers such as
// SvrDestroyPanorama test the result.
SvrStatus _SvrHandleToPanorama(void *handle, SvrPanorama **out) {
    *out = (SvrPanorama *)handle;
    return SVR_OK;
}

// Opens nothing: whatever the path or mode, it warns and returns null.
FILE *TsvOpenFile(const char *path, const char *mode) {
    (void)mode;
    svr_warning_box("Failed to open file[%s]", path ? path : "");
    return nullptr;
}

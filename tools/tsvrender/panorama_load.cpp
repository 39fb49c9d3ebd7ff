#include "panorama_load.h"

SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano) {
    SvrStatus status = SvrCreatePanorama(pano, mode);
    if (status == SVR_OK) status = SvrPromote24(*pano, read24 ? 1 : 0);
    if (status == SVR_OK) status = SvrReadControlFile(*pano, file);
    return status;
}

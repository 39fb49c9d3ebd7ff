#include "panorama_load.h"

#include "status_text.h"

#include <cctype>
#include <string>

SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano) {
    SvrStatus status = SvrCreatePanorama(pano, mode);
    if (status == SVR_OK) status = SvrPromote24(*pano, read24 ? 1 : 0);
    if (status == SVR_OK) status = SvrReadControlFile(*pano, file);
    return status;
}

bool is_control_file(const char *file) {
    std::string ext = file;
    const size_t dot = ext.rfind('.');
    if (dot == std::string::npos) return false;
    for (char &c : ext) c = (char)tolower((unsigned char)c);
    return ext.find(".pan", dot) != std::string::npos;
}

void report_load_failure(const char *file, SvrStatus status) {
    if (SVR_STATUS_CODE(status) == SVR_ERR_IMAGE_FILE && is_control_file(file))
        report_failure(file, status);
    else
        report_failure(file, status);
}

void aim_view(SvrView *view, double azimuth, double elevation, double twist, double fov,
              bool sphere) {
    SvrViewHome(view);
    view->fov = (float)fov;
    view->sphereMode = sphere ? 1 : 0;
    SvrViewRightLeft(view, (float)azimuth);
    if (sphere) {
        SvrViewUpDown(view, (float)-elevation);
        SvrViewTwist(view, (float)twist);
    } else {
        view->elevation = (float)elevation;
    }
}

/*
 * Wraps the kernel's load sequence and turns its failures into messages. open_panorama does the
 * loading, load_quietly runs it just for its status, and report_load_failure adds the checker's
 * findings for control files. aim_view is separate from loading and sets up a view from absolute
 * angles.
 */
#include "panorama_load.h"

#include "control_check.h"
#include "quiet_stderr.h"
#include "status_text.h"

#include <cstdio>

#include <cctype>
#include <string>

// Each step runs only if the one before succeeded, and the first failing status is returned. The
// colour depth is set before the read because it decides how the pictures are loaded.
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
    // Searches from the last dot on, in lower case: "tour.PANO" matches, "tour.pan.bak" does not.
    return ext.find(".pan", dot) != std::string::npos;
}

SvrStatus load_quietly(const char *file, int mode) {
    // Lives to the end of the function, so warnings during the release are held back too.
    QuietStderr quiet;
    SvrPanorama *pano = nullptr;
    const SvrStatus status = open_panorama(file, mode, true, &pano);
    SvrDestroyPanorama(pano);
    return status;
}

void report_load_failure(const char *file, SvrStatus status, int mode) {
    // A picture inside a control file failed: the file's own problem is no reason.
    const bool control = is_control_file(file) && file_problem(file).empty();
    if (control && SVR_STATUS_CODE(status) == SVR_ERR_IMAGE_FILE)
        report_failure(file, status, status_meaning(status));
    else
        report_failure(file, status);
    if (!control) return;
    CheckOptions options;
    options.sphere = mode == 1;
    std::vector<Diagnostic> found;
    std::string error;
    if (!check_control_file(file, options, found, error)) return;
    for (const Diagnostic &d : found)
        if (d.error) fprintf(stderr, "%s\n", diagnostic_text(file, d).c_str());
}

void aim_view(SvrView *view, double azimuth, double elevation, double twist, double fov,
              bool sphere) {
    // Clears the previous aim, since a caller may aim one view repeatedly with absolute angles.
    SvrViewHome(view);
    view->fov = (float)fov;
    view->sphereMode = sphere ? 1 : 0;
    SvrViewRightLeft(view, (float)azimuth);
    if (sphere) {
        // The sign flips because a positive elevation here means below the horizon.
        SvrViewUpDown(view, (float)-elevation);
        SvrViewTwist(view, (float)twist);
    } else {
        view->elevation = (float)elevation;
    }
}

// tsvrender render: loads a control file (or a single panoramic image), renders one
// view, or N views turning once around, and writes them as pictures; prints each
// view's angles as the renderer left them (after its clamps).
//
// The run is split so that options can be added in one place each: parse_render
// fills a RenderJob from the arguments, check_against_panorama weighs it against the
// loaded panorama, render_view renders and writes one view.
#include "args.h"
#include "commands.h"
#include "compose.h"
#include "json.h"
#include "panorama_load.h"
#include "picture_output.h"
#include "progress.h"
#include "status_text.h"

#include "core/constants.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct RenderJob {
    std::string file;
    PictureTarget out;
    double azimuth = 0, elevation = 0, fov = 60, stereo = 0, twist = 0;
    int width = 640, height = 480, views = 1;
    int32_t flags = 0;
    bool eightBit = false;
    bool sprites = false;
    bool sphere = false; // a panorama created in sphere mode: free rolling, straight up and down
    double timeMs = 0;
    int highlight = -1; // link value to highlight, 0 all with a text; -1 none
};

int usage_error(const std::string &why) {
    return ::usage_error("render", why);
}

// Returns 0, or the exit code of a usage error.
int parse_render(const Args &args, RenderJob &job) {
    if (args.positional.size() != 1) return usage_error("one control file or image expected");
    job.file = args.positional[0];
    if (!args.get("o")) return usage_error("-o OUT is required (a .png or .jpg file, or '-')");
    long quality = 90;
    if (args.has("quality") && !parse_int(args.get("quality"), 1, 100, quality))
        return usage_error(bad_value(args, "quality", "a JPEG quality from 1 to 100"));
    std::string error;
    if (!picture_target(args.get("o"), (int)quality, job.out, error)) return usage_error(error);
    if (!option_number(args, "az", job.azimuth, error) ||
        !option_number(args, "el", job.elevation, error) ||
        !option_number(args, "fov", job.fov, error) ||
        !option_number(args, "twist", job.twist, error))
        return usage_error(error);
    job.sphere = args.has("sphere");
    if (args.has("twist") && !job.sphere)
        return usage_error("--twist rolls sphere views: add --sphere");
    if (!(job.fov > 0 && job.fov < 180))
        return usage_error(bad_value(args, "fov", "above 0 and below 180 degrees"));
    if (args.has("size") &&
        (!parse_size(args.get("size"), job.width, job.height) || job.width < 2 || job.height < 2 ||
         job.width > SVR_MAX_IMAGE_SIDE || job.height > SVR_MAX_IMAGE_SIDE))
        return usage_error(
            bad_value(args, "size", "WxH, each side 2 to " TSV_MAX_SIDE_TEXT " pixels"));
    long views = 1;
    if (args.has("views") && !parse_int(args.get("views"), 1, 3600, views))
        return usage_error(bad_value(args, "views", "a count from 1 to 3600"));
    job.views = (int)views;
    if (job.views > 1 && job.out.path == "-")
        return usage_error("-o - writes one picture: several views need a file name");
    if (args.has("stereo")) {
        if (!parse_float(args.get("stereo"), job.stereo) || job.stereo < 0)
            return usage_error(bad_value(args, "stereo",
                                         "the eye offset, a fraction of the cylinder's radius, "
                                         "0 or more (the editor uses 0.05)"));
        if (job.sphere)
            note("render", "--stereo has no effect on a spherical panorama");
        else
            job.flags |= SVR_PROJECT_STEREO;
    }
    if (args.has("antialias")) job.flags |= SVR_PROJECT_ANTIALIAS;
    if (args.has("motion-blur")) {
        job.flags |= SVR_PROJECT_MOTION_BLUR;
        if (job.views == 1)
            note("render", "--motion-blur blends a view with the one before it: it has no "
                           "effect on a single view");
        else if (job.flags & SVR_PROJECT_ANTIALIAS)
            note("render", "--motion-blur has no effect with --antialias");
    }
    job.eightBit = args.has("8bit");
    job.sprites = args.has("sprites");
    if (args.has("time") &&
        (!parse_float(args.get("time"), job.timeMs) || !(job.timeMs >= 0 && job.timeMs < 1e12)))
        return usage_error(bad_value(args, "time", "a number of milliseconds, 0 or more"));
    if (args.has("time") && !job.sprites)
        note("render", "--time sets the sprites' clock: it has no effect without --sprites");
    if (args.has("highlight")) {
        long id = 0;
        const char *value = args.get("highlight");
        if (*value && !parse_int(value, 1, 255, id))
            return usage_error(
                bad_value(args, "highlight", "a link id from 1 to 255, or nothing for all"));
        job.highlight = (int)id;
    }
    if (args.has("quality") && job.out.format != PictureFormat::kJpeg)
        note("render", "--quality applies to JPEG output only: it has no effect here");
    return 0;
}

// OUT.png for a single view; OUT-000.png, OUT-001.png ... for several.
std::string view_path(const RenderJob &job, int index) {
    return job.views == 1 ? job.out.path : numbered_path(job.out.path, index);
}

// The cylinder's radius as the kernel's renderers take it: stored rows over 2 pi, and a
// partial panorama's rows stretched to a full turn.
double cylinder_radius(const SvrPanorama *pano) {
    double r = pano->pPanImage->nRows * kInv2Pi;
    const double maxAngle = pano->maxAngle;
    if (maxAngle > 0 && std::isfinite(maxAngle)) r *= 360.0 / maxAngle;
    return r;
}

// The depth shift in pixels that the renderers derive from the view's stereo offset.
double stereo_shift(const RenderJob &job, const SvrPanorama *pano) {
    return (double)(float)job.stereo * cylinder_radius(pano);
}

// Why a render with --stereo failed with SVR_ERR_FORMAT, or "" when the status may
// have another cause (an 8-bit view with a true-colour cap).
std::string stereo_failure(const RenderJob &job, const SvrPanorama *pano) {
    if (!(job.flags & SVR_PROJECT_STEREO)) return "";
    for (const SvrImage *cap : {pano->pTopImage, pano->pBottomImage})
        if (job.eightBit && cap && cap->bytesPerPixel != 1) return "";
    const SvrImage *pan = pano->pPanImage;
    char text[200];
    snprintf(text, sizeof text,
             "--stereo: the depth-shift table for a shift of %.0f pixels (%d x %d bytes) "
             "could not be made",
             std::floor(stereo_shift(job, pano)), pan->rowLength, pan->nRows);
    return text;
}

// Renders the view into img and writes it; returns the exit code.
int render_view(const RenderJob &job, SvrPanorama *pano, SvrView *view, SvrWindow *win,
                SvrImage *img, const std::string &path) {
    SvrStatus status = SvrProjectImage(pano, view, img, job.flags);
    const std::string reason =
        SVR_STATUS_CODE(status) == SVR_ERR_FORMAT ? stereo_failure(job, pano) : "";
    if (status == SVR_OK && job.sprites) status = compose_sprites(pano, view, win, img, job.timeMs);
    if (status != SVR_OK) {
        report_failure(job.file, status, reason);
        return 1;
    }
    const uint8_t *map = img->bytesPerPixel == 1 ? pano->pColorMap : nullptr;
    PictureTarget target = job.out;
    target.path = path;
    std::string error;
    if (!write_picture(target, img->rowLength, img->nRows, 3,
                       output_to_rgb(*img, map, map ? pano->nColors : 0), error)) {
        fprintf(stderr, "tsvrender render: %s\n", error.c_str());
        return 1;
    }
    if (path == "-") return 0; // standard output carries the picture
    float angles[4];
    SvrGetViewAngles(view, angles);
    printf("{\"file\": %s, \"azimuth\": %s, \"elevation\": %s, \"twist\": %s, \"fov\": %s}\n",
           json_string(path.c_str()).c_str(), json_number(angles[0]).c_str(),
           json_number(angles[1]).c_str(), json_number(angles[2]).c_str(),
           json_number(angles[3]).c_str());
    return 0;
}

// The largest stereo offset the kernel takes at `radius`, rounded down to four digits so
// that the offset shown is one that passes.
std::string offset_limit(double radius) {
    const double limit = 256 / radius;
    const double unit = std::pow(10.0, std::floor(std::log10(limit)) - 3);
    char text[40];
    snprintf(text, sizeof text, "%.4g", std::floor(limit / unit) * unit);
    return text;
}

// What the loaded panorama makes of the options; returns the exit code of a refusal.
int check_against_panorama(RenderJob &job, SvrPanorama *pano) {
    const SvrImage *pan = pano->pPanImage;
    if (job.eightBit &&
        (pano->pSphere ? pano->bytesPerPixel != 1 : pan && pan->bytesPerPixel != 1)) {
        fprintf(stderr,
                "tsvrender render: %s: --8bit needs an 8-bit panorama (its pictures are "
                "true colour)\n",
                job.file.c_str());
        return 1;
    }
    if ((job.flags & SVR_PROJECT_STEREO) && pan) {
        if (!pan->pDepth) {
            // Nothing to shift; without the flag the kernel does not weigh the offset either.
            note("render", job.file + " has no depth map: --stereo has no effect");
            job.flags &= ~SVR_PROJECT_STEREO;
            return 0;
        }
        const double shift = stereo_shift(job, pano);
        if (!(shift > -1 && shift < 256)) {
            const double radius = cylinder_radius(pano);
            char turn[80] = "";
            if (pano->maxAngle > 0 && pano->maxAngle < 360)
                snprintf(turn, sizeof turn, " (%d stored rows over %g degrees)", pan->nRows,
                         pano->maxAngle);
            fprintf(stderr,
                    "tsvrender render: --stereo %g shifts near samples by %.0f pixels at "
                    "this panorama's radius of %.0f pixels%s; the kernel takes below 256, "
                    "so the offset must be below %s\n",
                    job.stereo, std::floor(shift), radius, turn, offset_limit(radius).c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace

int cmd_render(const Args &args) {
    RenderJob job;
    if (int code = parse_render(args, job)) return code;

    SvrPanorama *pano = nullptr;
    SvrView *view = nullptr;
    SvrImage *img = nullptr;
    const int mode = job.sphere ? 1 : 0;
    SvrStatus status = open_panorama(job.file.c_str(), mode, !job.eightBit, &pano);
    if (status != SVR_OK) {
        report_load_failure(job.file.c_str(), status, mode);
        SvrDestroyPanorama(pano);
        return 1;
    }
    int code = check_against_panorama(job, pano);
    status = SvrCreateView(&view);
    SvrWindow win{};
    win.width = job.width;
    win.height = job.height;
    win.numColors = job.eightBit ? (pano->nColors > 0 ? pano->nColors : 256) : 0;
    if (status == SVR_OK) status = SvrCreateImage(&win, &img);
    if (status == SVR_OK && code == 0 && job.highlight >= 0)
        status = SvrPreviewHot(pano, job.highlight);
    if (status != SVR_OK && code == 0) {
        report_failure(job.file, status);
        code = 1;
    }
    Progress progress = progress_start("render", job.views);
    for (int k = 0; code == 0 && k < job.views; ++k) {
        aim_view(view, job.azimuth + 360.0 * k / job.views, job.elevation, job.twist, job.fov,
                 job.sphere);
        view->offset[0] = (float)job.stereo;
        code = render_view(job, pano, view, &win, img, view_path(job, k));
        progress_step(progress, k + 1);
    }
    progress_end(progress);
    if (img) {
        SvrImageFree(img);
        free(img);
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(pano);
    return code;
}

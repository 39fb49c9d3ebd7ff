// tsvrender render: loads a control file (or a single panoramic image), renders one
// view, or N views turning once around, and writes them as PNG; prints each view's
// angles as the renderer left them (after its clamps).
//
// The run is split so that options can be added in one place each: parse_render
// fills a RenderJob, open_panorama (cli.h) builds the panorama, render_view renders and
// writes one view.
#include "args.h"
#include "json.h"
#include "panorama_load.h"
#include "picture_output.h"
#include "status_text.h"
#include "compose.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: tsvrender render FILE [--az A] [--el E] [--fov F] [--size WxH] [--antialias]\n"
    "                            [--motion-blur] [--stereo OFFSET] [--8bit] [--views N]\n"
    "                            [--sprites] [--time MS] [--highlight [ID]]\n"
    "                            [--sphere [--twist T]] -o OUT.png\n";

struct RenderJob {
    std::string file, out;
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
    fprintf(stderr, "tsvrender render: %s\n%s", why.c_str(), kUsage);
    return 2;
}

bool read_angle(const Args &args, const char *name, double &out) {
    return !args.has(name) || parse_float(args.get(name), out);
}

// Returns 0, or the exit code of a usage error.
int parse_render(int argc, char **argv, RenderJob &job) {
    // --highlight takes an optional link value: taken out before the common parsing.
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--highlight") != 0) {
            rest.push_back(argv[i]);
            continue;
        }
        long id = 0;
        if (i + 1 < argc && parse_int(argv[i + 1], 0, 255, id)) ++i;
        job.highlight = (int)id;
    }
    Args args;
    if (!parse_args((int)rest.size(), rest.data(),
                    {"antialias", "motion-blur", "8bit", "sprites", "sphere"}, args))
        return usage_error("bad arguments");
    const char *known[] = {"az",   "el",    "fov", "size",    "antialias", "motion-blur", "stereo",
                           "8bit", "views", "o",   "sprites", "time",      "sphere",      "twist"};
    for (const auto &o : args.options) {
        bool ok = false;
        for (const char *k : known) ok = ok || o.first == k;
        if (!ok) return usage_error("unknown option --" + o.first);
    }
    if (args.positional.size() != 1) return usage_error("one control file or image expected");
    job.file = args.positional[0];
    if (!args.get("o")) return usage_error("-o OUT.png is required");
    job.out = args.get("o");
    if (!read_angle(args, "az", job.azimuth) || !read_angle(args, "el", job.elevation) ||
        !read_angle(args, "fov", job.fov) || !read_angle(args, "twist", job.twist))
        return usage_error("angles are numbers of degrees");
    job.sphere = args.has("sphere");
    if (args.has("twist") && !job.sphere)
        return usage_error("--twist rolls sphere views: add --sphere");
    if (!(job.fov > 0 && job.fov < 180)) return usage_error("--fov is above 0 and below 180");
    if (args.has("size") &&
        (!parse_size(args.get("size"), job.width, job.height) || job.width < 2 || job.height < 2 ||
         job.width > 16384 || job.height > 16384))
        return usage_error("--size is WxH, each side 2 to 16384");
    long views = 1;
    if (args.has("views") && !parse_int(args.get("views"), 1, 3600, views))
        return usage_error("--views is a count from 1 to 3600");
    job.views = (int)views;
    if (args.has("stereo")) {
        if (!parse_float(args.get("stereo"), job.stereo))
            return usage_error("--stereo takes the view offset, a number");
        job.flags |= SVR_PROJECT_STEREO;
    }
    if (args.has("antialias")) job.flags |= SVR_PROJECT_ANTIALIAS;
    if (args.has("motion-blur")) job.flags |= SVR_PROJECT_MOTION_BLUR;
    job.eightBit = args.has("8bit");
    job.sprites = args.has("sprites");
    if (args.has("time") &&
        (!parse_float(args.get("time"), job.timeMs) || !(job.timeMs >= 0 && job.timeMs < 1e12)))
        return usage_error("--time is a number of milliseconds, 0 or more");
    return 0;
}

// OUT.png for a single view; OUT-000.png, OUT-001.png ... for several.
std::string view_path(const RenderJob &job, int index) {
    if (job.views == 1) return job.out;
    std::string stem = job.out;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    char suffix[16];
    snprintf(suffix, sizeof suffix, "-%03d.png", index);
    return stem + suffix;
}

// Renders the view into img and writes it; returns the exit code.
int render_view(const RenderJob &job, SvrPanorama *pano, SvrView *view, SvrWindow *win,
                SvrImage *img, const std::string &path) {
    SvrStatus status = SvrProjectImage(pano, view, img, job.flags);
    if (status == SVR_OK && job.sprites) status = compose_sprites(pano, view, win, img, job.timeMs);
    if (status != SVR_OK) {
        report_failure(job.file.c_str(), status);
        return 1;
    }
    const uint8_t *map = img->bytesPerPixel == 1 ? pano->pColorMap : nullptr;
    if (!write_png_rgb(path, img->rowLength, img->nRows,
                       output_to_rgb(*img, map, map ? pano->nColors : 0))) {
        fprintf(stderr, "tsvrender render: %s: cannot write the PNG file\n", path.c_str());
        return 1;
    }
    float angles[4];
    SvrGetViewAngles(view, angles);
    printf("{\"file\": %s, \"azimuth\": %g, \"elevation\": %g, \"twist\": %g, \"fov\": %g}\n",
           json_string(path.c_str()).c_str(), (double)angles[0], (double)angles[1],
           (double)angles[2], (double)angles[3]);
    return 0;
}

} // namespace

int cmd_render(int argc, char **argv) {
    RenderJob job;
    if (int code = parse_render(argc, argv, job)) return code;

    SvrPanorama *pano = nullptr;
    SvrView *view = nullptr;
    SvrImage *img = nullptr;
    SvrStatus status = open_panorama(job.file.c_str(), job.sphere ? 1 : 0, !job.eightBit, &pano);
    if (status == SVR_OK) status = SvrCreateView(&view);
    SvrWindow win{};
    win.width = job.width;
    win.height = job.height;
    win.numColors = job.eightBit ? (pano && pano->nColors > 0 ? pano->nColors : 256) : 0;
    if (status == SVR_OK) status = SvrCreateImage(&win, &img);
    int code = 0;
    if (status != SVR_OK) {
        report_failure(job.file.c_str(), status);
        code = 1;
    } else if (job.highlight >= 0 && (status = SvrPreviewHot(pano, job.highlight)) != SVR_OK) {
        report_failure(job.file.c_str(), status);
        code = 1;
    } else if (job.eightBit &&
               (pano->pSphere ? pano->bytesPerPixel != 1
                              : pano->pPanImage && pano->pPanImage->bytesPerPixel != 1)) {
        fprintf(stderr,
                "tsvrender render: %s: --8bit needs an 8-bit panorama (its images are "
                "read as 24-bit colour)\n",
                job.file.c_str());
        code = 1;
    }
    for (int k = 0; code == 0 && k < job.views; ++k) {
        SvrViewHome(view);
        view->fov = (float)job.fov;
        // Sphere views turn their frame too, so that --el 90 looks straight down.
        view->sphereMode = job.sphere ? 1 : 0;
        SvrViewRightLeft(view, (float)(job.azimuth + 360.0 * k / job.views));
        if (job.sphere) {
            SvrViewUpDown(view, (float)-job.elevation);
            SvrViewTwist(view, (float)job.twist);
        } else {
            view->elevation = (float)job.elevation;
        }
        view->offset[0] = (float)job.stereo;
        code = render_view(job, pano, view, &win, img, view_path(job, k));
    }
    if (img) {
        SvrImageFree(img);
        free(img);
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(pano);
    return code;
}

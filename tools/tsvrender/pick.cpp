// tsvrender pick: loads a control file and prints the link under a direction, or under
// a window point of a view, with its link value.
#include "args.h"
#include "json.h"
#include "panorama_load.h"
#include "status_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: tsvrender pick FILE --az A --el E\n"
                      "       tsvrender pick FILE --x X --y Y --size WxH [--az A] [--el E] "
                      "[--fov F]\n";

int usage_error(const char *why) {
    fprintf(stderr, "tsvrender pick: %s\n%s", why, kUsage);
    return 2;
}

bool read_angle(const Args &args, const char *name, double &out) {
    return !args.has(name) || (parse_float(args.get(name), out) && std::isfinite(out));
}

} // namespace

int cmd_pick(int argc, char **argv) {
    Args args;
    if (!parse_args(argc, argv, {}, args)) return usage_error("bad arguments");
    for (const auto &o : args.options)
        if (o.first != "az" && o.first != "el" && o.first != "fov" && o.first != "x" &&
            o.first != "y" && o.first != "size")
            return usage_error(("unknown option --" + o.first).c_str());
    if (args.positional.size() != 1) return usage_error("one control file expected");
    const char *file = args.positional[0].c_str();

    const bool point = args.has("x") || args.has("y") || args.has("size");
    double az = 0, el = 0, fov = 60;
    if (!read_angle(args, "az", az) || !read_angle(args, "el", el) || !read_angle(args, "fov", fov))
        return usage_error("angles are numbers of degrees");
    if (!point && (!args.has("az") || !args.has("el")))
        return usage_error("--az and --el, or --x, --y and --size, are required");
    long x = 0, y = 0;
    int width = 0, height = 0;
    if (point &&
        (!args.has("x") || !args.has("y") || !args.has("size") ||
         !parse_size(args.get("size"), width, height) ||
         !parse_int(args.get("x"), 0, width - 1, x) || !parse_int(args.get("y"), 0, height - 1, y)))
        return usage_error("--x and --y name a point inside --size WxH");
    if (point && (fov <= 0 || fov >= 180)) return usage_error("--fov is above 0 and below 180");

    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file, 0, false, &pano);
    SvrView *view = nullptr;
    if (status == SVR_OK) status = SvrCreateView(&view);
    if (status != SVR_OK) {
        report_failure(file, status);
        SvrDestroyPanorama(pano);
        return 1;
    }
    SvrViewHome(view);
    view->azimuth = (float)az;
    view->elevation = (float)el;
    SvrView aimed = *view;
    if (point) {
        view->fov = (float)fov;
        SvrWindow win{};
        win.width = width, win.height = height;
        SvrViewFromXY(view, &win, (int32_t)x, (int32_t)y, &aimed);
    }

    uint8_t id = 0;
    int32_t found = 0;
    char text[256] = "";
    status = SvrGetPickMask(pano, &aimed, &id);
    if (status == SVR_OK) status = SvrGetPickInfo(pano, id, &found, text);
    int exitCode = 0;
    if (status != SVR_OK) {
        report_failure(file, status);
        exitCode = 1;
    } else {
        printf("{\"file\": %s, \"azimuth\": %g, \"elevation\": %g, \"linkId\": %d, "
               "\"linkValue\": %s}\n",
               json_string(file).c_str(), (double)aimed.azimuth, (double)aimed.elevation, id,
               found ? json_string(text).c_str() : "null");
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(pano);
    return exitCode;
}

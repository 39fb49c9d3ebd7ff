// tsvrender pick: loads a control file and prints the link under a direction, or under
// a window point of a view, with its link value.
#include "args.h"
#include "commands.h"
#include "json.h"
#include "panorama_load.h"
#include "status_text.h"

#include <cstdio>

namespace {

// Hides the global function of the same name within this file and supplies the command name; the
// leading :: in the body keeps it from calling itself.
int usage_error(const std::string &why) {
    return ::usage_error("pick", why);
}

} // namespace

int cmd_pick(const Args &args) {
    if (args.positional.size() != 1) return usage_error("one control file expected");
    const char *file = args.positional[0].c_str();

    // Any one of the three options selects the window point, and the check below then demands all
    // of them.
    const bool point = args.has("x") || args.has("y") || args.has("size");
    double az = 0, el = 0, fov = 60;
    std::string error;
    if (!option_number(args, "az", az, error) || !option_number(args, "el", el, error) ||
        !option_number(args, "fov", fov, error))
        return usage_error(error);
    if (!point && (!args.has("az") || !args.has("el")))
        return usage_error("--az and --el, or --x, --y and --size, are required");
    long x = 0, y = 0;
    int width = 0, height = 0;
    // The size has to be parsed before the coordinates, because it supplies their upper bounds:
    // 640x480 admits x from 0 to 639 and y from 0 to 479.
    if (point &&
        (!args.has("x") || !args.has("y") || !args.has("size") ||
         !parse_size(args.get("size"), width, height) ||
         !parse_int(args.get("x"), 0, width - 1, x) || !parse_int(args.get("y"), 0, height - 1, y)))
        return usage_error("--x and --y name a point inside --size WxH");
    // Written as a negated range so that a NaN is refused as well; every comparison with NaN is
    // false.
    if (!(fov > 0 && fov < 180))
        return usage_error(bad_value(args, "fov", "above 0 and below 180 degrees"));
    if (!point && args.has("fov")) note("pick", "--fov applies to a window point: no effect here");
    const bool sphere = args.has("sphere");

    SvrPanorama *pano = nullptr;
    // The output carries no colours, so the pictures are loaded as 8-bit.
    SvrStatus status = open_panorama(file, sphere ? 1 : 0, false, &pano);
    if (status != SVR_OK) {
        report_load_failure(file, status, sphere ? 1 : 0);
        SvrDestroyPanorama(pano);
        return 1;
    }
    SvrView *view = nullptr;
    status = SvrCreateView(&view);
    if (status != SVR_OK) {
        report_failure(file, status);
        SvrDestroyPanorama(pano);
        return 1;
    }
    aim_view(view, az, el, 0, fov, sphere);
    // Without a window point this copy is the direction to pick. With one, SvrViewFromXY takes the
    // original view as input and puts its result in the copy.
    SvrView aimed = *view;
    if (point) {
        SvrWindow win{};
        win.width = width, win.height = height;
        SvrViewFromXY(view, &win, (int32_t)x, (int32_t)y, &aimed);
    }

    uint8_t id = 0;
    int32_t found = 0;
    char text[256] = "";
    status = SvrGetPickMask(pano, &aimed, &id);
    // Looks up the value only when the mask gave an id; otherwise the first failure is kept for
    // the report below.
    if (status == SVR_OK) status = SvrGetPickInfo(pano, id, &found, text);
    int exitCode = 0;
    if (status != SVR_OK) {
        report_failure(file, status);
        exitCode = 1;
    } else {
        // Prints the angles of `aimed`, so for a window point the caller learns the direction that
        // the point maps to. A link that was not found gives a null linkValue, with its id still
        // shown.
        printf("{\"file\": %s, \"azimuth\": %s, \"elevation\": %s, \"linkId\": %d, "
               "\"linkValue\": %s}\n",
               json_string(file).c_str(), json_number(aimed.azimuth).c_str(),
               json_number(aimed.elevation).c_str(), id,
               found ? json_string(text).c_str() : "null");
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(pano);
    return exitCode;
}

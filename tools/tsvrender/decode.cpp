// tsvrender decode: reads one plane of an image file through the kernel's readers,
// writes it as a PNG in picture orientation and prints the image record as JSON.
#include "args.h"
#include "json.h"
#include "panorama_load.h"
#include "picture_output.h"
#include "status_text.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: tsvrender decode FILE [--kind colour|depth|link] [--depth 8|24] "
                      "[--ncolors N] [--sprite] [-o OUT.png]\n"
                      "       tsvrender decode --panorama FILE.pan [--kind colour|depth|link] "
                      "[--depth 8|24] [-o OUT.png]\n";

int usage_error(const char *why) {
    fprintf(stderr, "tsvrender decode: %s\n%s", why, kUsage);
    return 2;
}

bool kind_from_name(const char *name, int &kind) {
    static const struct {
        const char *name;
        int kind;
    } kinds[] = {{"colour", SVR_PLANE_COLOR},
                 {"color", SVR_PLANE_COLOR},
                 {"depth", SVR_PLANE_DEPTH},
                 {"link", SVR_PLANE_LINK}};
    for (const auto &k : kinds)
        if (strcmp(name, k.name) == 0) return kind = k.kind, true;
    return false;
}

// A one-byte plane stored transposed, as grey picture rows.
std::vector<uint8_t> transposed_to_grey(const uint8_t *plane, int rowLength, int nRows) {
    std::vector<uint8_t> grey((size_t)rowLength * nRows);
    for (int x = 0; x < nRows; ++x)
        for (int y = 0; y < rowLength; ++y)
            grey[(size_t)y * nRows + x] = plane[(size_t)x * rowLength + y];
    return grey;
}

bool write_plane(const SvrImage &img, int kind, const std::string &out) {
    if (kind == SVR_PLANE_COLOR)
        return write_png_rgb(out, img.nRows, img.rowLength,
                             transposed_to_rgb(img.pColor, img.rowLength, img.nRows, img.stride,
                                               img.bytesPerPixel, img.pColorMap, img.nColors));
    if (kind == SVR_PLANE_DEPTH)
        return write_png_grey(out, img.nRows, img.rowLength,
                              transposed_to_grey(img.pDepth, img.rowLength, img.nRows));
    return write_png_grey(out, img.linkRows, img.linkRowLength,
                          transposed_to_grey(img.pLink, img.linkRowLength, img.linkRows));
}

void print_record(const char *file, const char *kindName, const SvrImage &img, int kind, int frames,
                  float rate, const char *out) {
    const bool link = kind == SVR_PLANE_LINK;
    printf("{\"file\": %s, \"kind\": \"%s\", \"width\": %d, \"height\": %d, "
           "\"rowLength\": %d, \"nRows\": %d, \"bytesPerPixel\": %d, \"stride\": %d, "
           "\"colorSize\": %d, \"nColors\": %d, \"depthBase\": %d, \"depthScale\": %g, "
           "\"linkRowLength\": %d, \"linkRows\": %d, \"frames\": %d, \"rate\": %g, "
           "\"output\": %s}\n",
           json_string(file).c_str(), kindName, link ? img.linkRows : img.nRows,
           link ? img.linkRowLength : img.rowLength, img.rowLength, img.nRows, img.bytesPerPixel,
           img.stride, img.colorSize, img.nColors, img.depthBase, (double)img.depthScale,
           img.linkRowLength, img.linkRows, frames, (double)rate, json_string(out).c_str());
}

bool plane_empty(const SvrImage &img, int kind) {
    if (kind == SVR_PLANE_COLOR) return !img.pColor || img.nRows <= 0 || img.rowLength <= 0;
    if (kind == SVR_PLANE_DEPTH) return !img.pDepth || img.nRows <= 0 || img.rowLength <= 0;
    return !img.pLink || img.linkRows <= 0 || img.linkRowLength <= 0;
}

// The assembled panoramic image of a control file (a cylindrical panorama).
int decode_panorama(const char *file, const char *kindName, int kind, int depth, const char *out) {
    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file, 0, depth == 24, &pano);
    if (status != SVR_OK) {
        report_failure(file, status);
        if (pano) SvrDestroyPanorama(pano);
        return 1;
    }
    const SvrImage &img = *pano->pPanImage;
    int exitCode = 0;
    if (out && plane_empty(img, kind)) {
        fprintf(stderr, "tsvrender: %s: the panorama has no %s plane, no picture written\n", file,
                kindName);
        exitCode = 1;
    } else if (out && !write_plane(img, kind, out)) {
        fprintf(stderr, "tsvrender: %s: cannot write the PNG file\n", out);
        exitCode = 1;
    }
    print_record(file, kindName, img, kind, 1, 1.0f, exitCode == 0 ? out : nullptr);
    SvrDestroyPanorama(pano);
    return exitCode;
}

} // namespace

int cmd_decode(int argc, char **argv) {
    Args args;
    if (!parse_args(argc, argv, {"sprite"}, args)) return usage_error("bad arguments");
    for (const auto &o : args.options)
        if (o.first != "kind" && o.first != "depth" && o.first != "ncolors" &&
            o.first != "sprite" && o.first != "o" && o.first != "panorama")
            return usage_error(("unknown option --" + o.first).c_str());
    const char *panorama = args.get("panorama");
    if (args.positional.size() != (panorama ? 0u : 1u))
        return usage_error(panorama ? "--panorama takes the control file"
                                    : "one image file expected");
    const char *file = panorama ? panorama : args.positional[0].c_str();

    const char *kindName = args.get("kind") ? args.get("kind") : "colour";
    int kind = SVR_PLANE_COLOR;
    if (!kind_from_name(kindName, kind)) return usage_error("--kind is colour, depth or link");
    long depth = 8, ncolors = 80;
    if (args.has("depth") &&
        (!parse_int(args.get("depth"), 8, 24, depth) || (depth != 8 && depth != 24)))
        return usage_error("--depth is 8 or 24");
    if (args.has("ncolors") && !parse_int(args.get("ncolors"), 8, 256, ncolors))
        return usage_error("--ncolors is 8 to 256");
    const char *out = args.get("o");
    if (panorama) return decode_panorama(panorama, kindName, kind, (int)depth, out);

    SvrImage img{};
    int32_t frames = 1;
    float rate = 1.0f;
    SvrStatus status =
        args.has("sprite")
            ? _SvrSpriteRead(file, 0, &img, kind, (int)depth, (int)ncolors, &frames, &rate)
            : _SvrImageRead(file, 0, &img, kind, (int)depth, (int)ncolors);
    if (status != SVR_OK) {
        report_failure(file, status);
        SvrImageFree(&img);
        return 1;
    }
    int exitCode = 0;
    if (out) {
        const bool empty = kind == SVR_PLANE_LINK ? img.linkRows <= 0 || img.linkRowLength <= 0
                                                  : img.nRows <= 0 || img.rowLength <= 0;
        if (empty) {
            fprintf(stderr, "tsvrender: %s: the plane is empty, no picture written\n", file);
            exitCode = 1;
        } else if (!write_plane(img, kind, out)) {
            fprintf(stderr, "tsvrender: %s: cannot write the PNG file\n", out);
            exitCode = 1;
        }
    }
    print_record(file, kindName, img, kind, frames, rate, exitCode == 0 ? out : nullptr);
    SvrImageFree(&img);
    return exitCode;
}

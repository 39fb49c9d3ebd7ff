// tsvrender decode: reads one plane of an image file through the kernel's readers,
// writes it as a picture in picture orientation and prints the image record as JSON.
#include "args.h"
#include "commands.h"
#include "json.h"
#include "panorama_load.h"
#include "picture_output.h"
#include "status_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Fixes the subcommand name for the two-argument global function. The leading :: is needed: inside
// this namespace the plain name finds only this one-argument overload, which hides the global one.
int usage_error(const std::string &why) {
    return ::usage_error("decode", why);
}

// Matches the exact, case-sensitive spelling. On an unknown name it returns false and leaves
// `kind` as the caller set it.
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
    // The cast comes before the product so that the size is computed in size_t, not in int, where
    // a large plane could overflow.
    std::vector<uint8_t> grey((size_t)rowLength * nRows);
    // The plane holds nRows runs of rowLength bytes with no padding, each run being one picture
    // column. The result is therefore nRows wide and rowLength high. With rowLength 2 and nRows 3,
    // the byte for x=2, y=0 is at 2*2+0 = 4 in the plane and goes to 0*3+2 = 2 in the picture.
    for (int x = 0; x < nRows; ++x)
        for (int y = 0; y < rowLength; ++y)
            grey[(size_t)y * nRows + x] = plane[(size_t)x * rowLength + y];
    return grey;
}

// Passes nRows as the width and rowLength as the height, because the planes are stored by column.
// The pointers and sizes are used unchecked, so plane_empty must have ruled out an empty plane
// first.
bool write_plane(const SvrImage &img, int kind, const PictureTarget &target, std::string &error) {
    if (kind == SVR_PLANE_COLOR)
        return write_picture(target, img.nRows, img.rowLength, 3,
                             transposed_to_rgb(img.pColor, img.rowLength, img.nRows, img.stride,
                                               img.bytesPerPixel, img.pColorMap, img.nColors),
                             error);
    if (kind == SVR_PLANE_DEPTH)
        return write_picture(target, img.nRows, img.rowLength, 1,
                             transposed_to_grey(img.pDepth, img.rowLength, img.nRows), error);
    // The link plane has dimensions of its own; nRows and rowLength describe the colour and depth
    // planes only.
    return write_picture(target, img.linkRows, img.linkRowLength, 1,
                         transposed_to_grey(img.pLink, img.linkRowLength, img.linkRows), error);
}

// `out` is the path of the picture written, or null when there is none. Width and height are given
// in picture orientation, next to the raw row fields they come from.
void print_record(const char *file, const char *kindName, const SvrImage &img, int kind, int frames,
                  float rate, const char *out) {
    const bool link = kind == SVR_PLANE_LINK;
    printf("{\"file\": %s, \"kind\": \"%s\", \"width\": %d, \"height\": %d, "
           "\"rowLength\": %d, \"nRows\": %d, \"bytesPerPixel\": %d, \"stride\": %d, "
           "\"colorSize\": %d, \"nColors\": %d, \"depthBase\": %d, \"depthScale\": %s, "
           "\"linkRowLength\": %d, \"linkRows\": %d, \"frames\": %d, \"rate\": %s, "
           "\"output\": %s}\n",
           json_string(file).c_str(), kindName, link ? img.linkRows : img.nRows,
           link ? img.linkRowLength : img.rowLength, img.rowLength, img.nRows, img.bytesPerPixel,
           img.stride, img.colorSize, img.nColors, img.depthBase,
           json_number(img.depthScale).c_str(), img.linkRowLength, img.linkRows, frames,
           json_number(rate).c_str(), json_string(out).c_str());
}

// Tests the same pointer and dimensions that write_plane will use for this kind, so the two must
// be changed together.
bool plane_empty(const SvrImage &img, int kind) {
    if (kind == SVR_PLANE_COLOR) return !img.pColor || img.nRows <= 0 || img.rowLength <= 0;
    if (kind == SVR_PLANE_DEPTH) return !img.pDepth || img.nRows <= 0 || img.rowLength <= 0;
    return !img.pLink || img.linkRows <= 0 || img.linkRowLength <= 0;
}

// Writes the plane when asked to, prints the record; returns the exit code.
int finish(const char *file, const char *kindName, const SvrImage &img, int kind, int frames,
           float rate, const PictureTarget *target) {
    int exitCode = 0;
    std::string error;
    // An empty plane is a failure only when a picture was asked for; without a target the record
    // alone is printed and the exit code stays 0.
    if (target && plane_empty(img, kind)) {
        fprintf(stderr, "tsvrender decode: %s: the %s plane is empty, no picture written\n", file,
                kindName);
        exitCode = 1;
    } else if (target && !write_plane(img, kind, *target, error)) {
        fprintf(stderr, "tsvrender decode: %s\n", error.c_str());
        // A failed write does not end the function: the record still follows unless the target is
        // "-", with a null path in place of the output.
        exitCode = 1;
    }
    // Standard output carries the picture itself.
    if (!target || target->path != "-")
        print_record(file, kindName, img, kind, frames, rate,
                     exitCode == 0 && target ? target->path.c_str() : nullptr);
    return exitCode;
}

// The assembled panoramic image of a control file (a cylindrical panorama).
int decode_panorama(const char *file, const char *kindName, int kind, int depth,
                    const PictureTarget *target) {
    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file, 0, depth == 24, &pano);
    if (status != SVR_OK) {
        report_load_failure(file, status, 0);
        SvrDestroyPanorama(pano);
        return 1;
    }
    // The image belongs to the panorama, so it has to be written and printed before the panorama
    // is destroyed. Frame count and rate are the fixed values 1 and 1.0, as for a plain image.
    int exitCode = finish(file, kindName, *pano->pPanImage, kind, 1, 1.0f, target);
    SvrDestroyPanorama(pano);
    return exitCode;
}

} // namespace

int cmd_decode(const Args &args) {
    const char *panorama = args.get("panorama");
    // With --panorama the option's value is the file and no positional argument may follow;
    // otherwise exactly one is required, which is what makes positional[0] valid below.
    if (args.positional.size() != (panorama ? 0u : 1u))
        return usage_error(panorama ? "--panorama takes the control file, no other file"
                                    : "one image file expected");
    const char *file = panorama ? panorama : args.positional[0].c_str();

    const char *kindName = args.get("kind") ? args.get("kind") : "colour";
    int kind = SVR_PLANE_COLOR;
    if (!kind_from_name(kindName, kind))
        return usage_error(bad_value(args, "kind", "colour, depth or link"));
    // These defaults stand when the option is absent. The range test alone would let a depth such
    // as 16 through, hence the second comparison with 8 and 24.
    long depth = 24, ncolors = 80, quality = 90;
    if (args.has("depth") &&
        (!parse_int(args.get("depth"), 8, 24, depth) || (depth != 8 && depth != 24)))
        return usage_error(bad_value(args, "depth", "8 or 24"));
    if (args.has("ncolors") && !parse_int(args.get("ncolors"), 8, 256, ncolors))
        return usage_error(bad_value(args, "ncolors", "a palette size from 8 to 256"));
    if (args.has("quality") && !parse_int(args.get("quality"), 1, 100, quality))
        return usage_error(bad_value(args, "quality", "a JPEG quality from 1 to 100"));
    PictureTarget target;
    std::string error;
    if (args.get("o") && !picture_target(args.get("o"), (int)quality, target, error))
        return usage_error(error);
    // A null `out` means "print the record only" from here on; finish relies on it.
    const PictureTarget *out = args.get("o") ? &target : nullptr;
    // `out` is tested first, so the target's format is looked at only when -o has filled it in.
    // The notes here and below do not stop the command.
    if (args.has("quality") && (!out || target.format != PictureFormat::kJpeg))
        note("decode", "--quality applies to JPEG output only: it has no effect here");
    // For a depth or link plane this one note covers both options, so the palette note in the else
    // branch is reached only for the colour plane.
    if (kind != SVR_PLANE_COLOR && (args.has("depth") || args.has("ncolors")))
        note("decode", "--depth and --ncolors apply to the colour plane: they have no effect on "
                       "the " +
                           std::string(kindName) + " plane");
    else if (depth == 24 && args.has("ncolors"))
        note("decode", "--ncolors sizes the palette of an 8-bit picture: it has no effect "
                       "without --depth 8");
    if (panorama) return decode_panorama(panorama, kindName, kind, (int)depth, out);

    // Zeroed so that SvrImageFree on the failure path does not meet indeterminate pointers.
    SvrImage img{};
    // Only the sprite reader is handed these two; for a plain image the record shows the initial
    // values.
    int32_t frames = 1;
    float rate = 1.0f;
    SvrStatus status =
        args.has("sprite")
            ? _SvrSpriteRead(file, 0, &img, kind, (int)depth, (int)ncolors, &frames, &rate)
            : _SvrImageRead(file, 0, &img, kind, (int)depth, (int)ncolors);
    if (status != SVR_OK) {
        report_failure(file, status);
        // The image is released on failure too, in case the reader had filled part of it.
        SvrImageFree(&img);
        return 1;
    }
    // The reader may keep more depth than was asked for, so this looks at the pixel size it
    // delivered, not at the option.
    if (kind == SVR_PLANE_COLOR && depth == 8 && img.bytesPerPixel == 4)
        note("decode", std::string(file) +
                           " is a true-colour picture that the reader keeps at 24 bits: "
                           "--depth 8 has no effect on it");
    // finish reads the planes through `img`, so the release has to come after it; the exit code is
    // held in between.
    int exitCode = finish(file, kindName, img, kind, frames, rate, out);
    SvrImageFree(&img);
    return exitCode;
}

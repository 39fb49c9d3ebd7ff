// tsvdemo OUTDIR: writes the Tessaview demo project into OUTDIR.
//
// Every picture is rendered from one scene model through the camera that the kernel's
// assembly implies for it, so that the sides, caps, maps, cube faces and the panoramic image
// all describe the same surroundings. Element names in the control files are relative to
// OUTDIR. The output is the same, byte for byte, on every run.
#include "media.h"
#include "project.h"
#include "projections.h"
#include "render.h"
#include "scene.h"
#include "sprites.h"
#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Collects the outcome of all writes. One failure makes ok false for good, but the remaining files
// are still attempted, and files counts only those that succeeded.
struct Output {
    std::string dir;
    bool ok = true;
    int files = 0;
    void done(bool written) {
        ok = ok && written;
        files += written ? 1 : 0;
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

// Palette of the link maps written as palette TIFFs: the red byte is the link id, green and
// blue only make the areas visible in an image viewer.
std::vector<uint8_t> link_palette() {
    // Entry 0 stays black, for pixels without a link.
    std::vector<uint8_t> pal(256 * 3, 0);
    for (int i = 1; i < 256; ++i) {
        pal[i * 3] = (uint8_t)i;
        // The remainder is taken before 80 is added, so the result stays within 80 to 255 and fits
        // a byte. For i = 2, 194 % 176 = 18 gives green 98, and 106 gives blue 186.
        pal[i * 3 + 1] = (uint8_t)(80 + i * 97 % 176);
        pal[i * 3 + 2] = (uint8_t)(80 + i * 53 % 176);
    }
    return pal;
}

void write_colour(Output &out, const std::string &name, const Picture &p) {
    // The length test comes first, because size() - 4 would wrap round for a shorter name.
    bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    out.done(jpeg ? write_jpeg(out.path(name), p.width, p.height, p.rgb, 92)
                  : write_tiff_rgb(out.path(name), p.width, p.height, p.rgb));
}

// The pixel value is the link id in both formats; the palette adds colours, with the id repeated
// in the red byte.
void write_link(Output &out, const std::string &name, const Picture &p, bool palette) {
    out.done(palette ? write_tiff_palette(out.path(name), p.width, p.height, p.link, link_palette())
                     : write_tiff_grey(out.path(name), p.width, p.height, p.link));
}

void write_cylinder(const Scene &scene, Output &out) {
    const SideEntry &first = kSides[0];
    int firstWidth = side_width(first.left, first.right, kSideFocal);
    // The first side fixes the radius and height of the cylinder, and all further sides and the
    // caps are projected from it. Another first side would change every picture here.
    Cylinder cyl = cylinder_of_first_side(first.left, first.right, firstWidth, kSideHeight, 0);
    double start = 0;
    for (const SideEntry &s : kSides) {
        int width = side_width(s.left, s.right, kSideFocal);
        SideShot shot = side_shot(cyl, start, s.left, s.right, width, kSideHeight);
        // One render supplies colour, depth and links, so the three files of a side match pixel
        // for pixel. 1 / focalX is about the angle of one pixel, in radians.
        Picture p = render_picture(scene, width, kSideHeight, 1 / shot.focalX,
                                   [&](double x, double y) { return side_ray(shot, x, y); });
        write_colour(out, side_colour_name(s), p);
        out.done(write_tiff_grey(out.path(side_depth_name(s)), p.width, p.height, p.depth));
        write_link(out, side_link_name(s), p, side_link_is_palette(s));
        // Moves on to the left edge of the next side, and so must follow the use of start above.
        start += s.left + s.right;
    }
    // The radius over half the height is the slope at which the cylinder's rim is seen from the
    // vertical axis. Dividing by the steps from the cap's centre to its edge gives the size of one
    // pixel; 5 pixels, for example, have 2 steps on each side.
    double capPixel = cyl.radius / (cyl.rowLength / 2.0) / ((kCapSize - 1) / 2.0);
    Picture top = render_picture(scene, kCapSize, kCapSize, capPixel, [&](double x, double y) {
        return cap_ray(cyl, kCapSize, true, kTopAngle, x, y);
    });
    write_colour(out, "sky_up.jpg", top);
    Picture bottom = render_picture(scene, kCapSize, kCapSize, capPixel, [&](double x, double y) {
        return cap_ray(cyl, kCapSize, false, kBottomAngle, x, y);
    });
    write_colour(out, "ground_down.tif", bottom);
    out.done(write_tiff_grey(out.path("ground_depth.tif"), kCapSize, kCapSize, bottom.depth));

    // The partial variant's link map, a panoramic image of its own resolution covering the
    // same heights as the sides.
    double radius = kHalfLinkColumns / (kPartialAngle * kDegree);
    // Scales the half height to this image's radius, so it covers the same slopes as the sides.
    // Rounding before doubling keeps the height even: a half height of 100.4 gives 200.
    int height = 2 * (int)(radius * (cyl.rowLength / 2.0) / cyl.radius + 0.5);
    // Divided by one less than the columns, so the first column lies at azimuth 0 and the last
    // exactly at kPartialAngle.
    double perColumn = kPartialAngle / (kHalfLinkColumns - 1);
    Picture links =
        render_picture(scene, kHalfLinkColumns, height, 1 / radius, [&](double x, double y) {
            return panorama_ray(perColumn, radius, height / 2.0, x, y);
        });
    write_link(out, "links_half.tif", links, true);
}

// The photographs for the editor, centred on azimuths 0, 45, ... 315.
void write_photos(const Scene &scene, Output &out) {
    const double half = kPhotoAngle / 2;
    const int width = side_width(half, half, kSideFocal);
    Cylinder cyl = cylinder_of_first_side(half, half, width, kSideHeight, 0);
    for (int k = 0; k < kPhotoCount; ++k) {
        double start = k * kPhotoStep - half;
        // The first photograph begins left of azimuth 0: with a half width of 30 its start of -30
        // becomes 330.
        if (start < 0) start += 360;
        SideShot shot = side_shot(cyl, start, half, half, width, kSideHeight);
        Picture p = render_picture(scene, width, kSideHeight, 1 / shot.focalX,
                                   [&](double x, double y) { return side_ray(shot, x, y); });
        // Exposure is applied to the finished pixels, before they are written. Adding 0.5 rounds,
        // and the limit keeps bright values within a byte: at a factor of 1.1, 200 becomes 220 and
        // 250 becomes 255.
        for (uint8_t &c : p.rgb) c = (uint8_t)std::min(255.0, c * kPhotoExposure[k] + 0.5);
        write_colour(out, photo_name(k), p);
    }
}

void write_sphere(const Scene &scene, Output &out) {
    // A 90-degree face reaches 1 to either side at distance 1, and that is shared among the pixel
    // steps from centre to edge.
    double pixel = 1 / ((kFaceSize - 1) / 2.0);
    for (int k = 0; k < 4; ++k) {
        Picture p = render_picture(scene, kFaceSize, kFaceSize, pixel, [&](double x, double y) {
            return cube_face_ray(k, kFaceSize, kFaceSize, x, y);
        });
        write_colour(out, "face_" + std::to_string(k) + ".jpg", p);
        // Odd faces get a palette map and even ones a grey map, so the cube variant also uses both
        // formats.
        write_link(out, "facelink_" + std::to_string(k) + ".tif", p, k % 2 == 1);
    }
    Picture up = render_picture(scene, kFaceSize, kFaceSize, pixel, [&](double x, double y) {
        return cube_cap_ray(true, kCubeTopAngle, kFaceSize, x, y);
    });
    write_colour(out, "face_up.jpg", up);
    Picture down = render_picture(scene, kFaceSize, kFaceSize, pixel, [&](double x, double y) {
        return cube_cap_ray(false, 0, kFaceSize, x, y);
    });
    write_colour(out, "face_down.jpg", down);

    // The single panoramic image: a cylinder whose column x lies at azimuth x / radius.
    double radius = kSphereWidth / (2 * kPi);
    Picture pano =
        render_picture(scene, kSphereWidth, kSphereHeight, 1 / radius, [&](double x, double y) {
            // Divided by the full width, unlike the half-circle link map: a column at 360 degrees
            // would repeat column 0.
            return panorama_ray(360.0 / kSphereWidth, radius, kSphereHeight / 2.0, x, y);
        });
    write_colour(out, "sphere.jpg", pano);
}

void write_sprites(Output &out) {
    SpriteFrames swallow = draw_swallow(kBirdFrames);
    out.done(write_gif(out.path("bird.gif"), swallow.width, swallow.height, swallow.frames,
                       swallow.palette, kBirdDelay, 0));
    // Derived from the swallow's own frames and written with the same delay, so that depth and
    // colour stay in step.
    SpriteFrames depth = depth_frames(swallow, kBirdDepth);
    out.done(write_gif(out.path("bird_depth.gif"), depth.width, depth.height, depth.frames,
                       depth.palette, kBirdDelay, -1));
    SpriteFrames gull = draw_gull();
    out.done(
        write_gif(out.path("gull.gif"), gull.width, gull.height, gull.frames, gull.palette, 10, 0));
}

} // namespace

int main(int argc, char **argv) {
    // An argument that starts with a dash also prints the usage, so that an option such as --help
    // does not become a folder name.
    if (argc != 2 || argv[1][0] == '-') {
        fprintf(stderr, "usage: tsvdemo OUTDIR\n"
                        "Writes the Tessaview demo project (demo.pan, partial.pan, cube.pan and "
                        "their pictures) into OUTDIR.\n");
        return 2;
    }
    Output out;
    out.dir = argv[1];
    std::error_code error;
    // With an error code the call does not throw. The test below decides instead, so an existing
    // folder is accepted.
    std::filesystem::create_directories(out.dir, error);
    if (!std::filesystem::is_directory(out.dir)) {
        fprintf(stderr, "tsvdemo: cannot create the folder %s\n", out.dir.c_str());
        return 1;
    }
    Scene scene;
    scene_build(scene);
    write_cylinder(scene, out);
    write_sphere(scene, out);
    write_photos(scene, out);
    write_sprites(out);
    out.done(write_wav(out.path("chime.wav"), kChimeRate, chime_samples()));
    out.done(write_bytes(out.path("tune.mid"), tune_midi()));
    out.done(write_bytes(out.path("about.html"), about_page()));
    out.done(write_bytes(out.path("demo.pan"), demo_control_file()));
    out.done(write_bytes(out.path("partial.pan"), partial_control_file()));
    out.done(write_bytes(out.path("cube.pan"), cube_control_file(false)));
    out.done(write_bytes(out.path("cube8.pan"), cube_control_file(true)));
    out.done(write_bytes(out.path("photos.pan"), photos_control_file()));
    // Checked once after all the writers, because none of them stops at a failure. Exit code 1
    // means missing output, 2 wrong usage.
    if (!out.ok) {
        fprintf(stderr, "tsvdemo: the demo project in %s is incomplete\n", out.dir.c_str());
        return 1;
    }
    printf("tsvdemo: wrote %d files to %s\n", out.files, out.dir.c_str());
    return 0;
}

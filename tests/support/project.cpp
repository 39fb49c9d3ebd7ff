/*
 * Writes a set of pictures with known contents into a scratch folder, then helps tests write
 * control files beside them and load these into a panorama. project_folder creates the folder and
 * fills it once per process; write_control goes through it, so the pictures exist before a control
 * file is read. load_text builds on write_control and leaves the panorama in a Loaded, whose
 * destructor releases it. Failing to write a picture or control file aborts the process.
 */
#include "project.h"

#include "fixtures.h"
#include "gif_writer.h"
#include "test_support.h"

#include <cstdlib>
#include <functional>

namespace {

std::string g_folder; // set before the pictures are written

// `pixel` must return exactly `channels` values, since Picture finds a sample by multiplying with
// that count.
Picture picture(int width, int height, int channels,
                const std::function<std::vector<uint8_t>(int, int)> &pixel) {
    Picture p{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (uint8_t v : pixel(x, y)) p.samples.push_back(v);
    return p;
}

void write_rgb(const std::string &name, int w, int h,
               const std::function<std::vector<uint8_t>(int, int)> &pixel) {
    TiffOptions rgb;
    rgb.photometric = 2;
    if (!write_tiff(g_folder + "/" + name, picture(w, h, 3, pixel), rgb)) abort();
}

void write_grey(const std::string &name, int w, int h, uint8_t value) {
    TiffOptions grey;
    if (!write_tiff(g_folder + "/" + name,
                    picture(w, h, 1, [value](int, int) { return std::vector<uint8_t>{value}; }),
                    grey))
        abort();
}

// A palette TIFF whose entry i is (r[i], g[i], b[i]).
void write_palette(const std::string &name, int w, int h,
                   const std::function<uint8_t(int, int)> &index,
                   const std::vector<std::vector<uint8_t>> &colors) {
    TiffOptions pal;
    pal.photometric = 3;
    // The samples are 8 bits wide, so libtiff reads 256 entries per channel however few colours
    // are given. The rest stay black.
    pal.red.assign(256, 0);
    pal.green.assign(256, 0);
    pal.blue.assign(256, 0);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Scales 8-bit intensities to the 16 bits of a TIFF colour map: 200 becomes 51400.
        pal.red[i] = (uint16_t)(colors[i][0] * 257);
        pal.green[i] = (uint16_t)(colors[i][1] * 257);
        pal.blue[i] = (uint16_t)(colors[i][2] * 257);
    }
    Picture p = picture(w, h, 1, [&](int x, int y) { return std::vector<uint8_t>{index(x, y)}; });
    if (!write_tiff(g_folder + "/" + name, p, pal)) abort();
}

void write_project(const std::string &folder) {
    g_folder = folder;
    // The colour gives away the position: pixel (12, 7) is (12, 7, 77), so a shifted or turned
    // picture can be recognised.
    write_rgb("side.tif", 40, 30, [](int x, int y) {
        return std::vector<uint8_t>{uint8_t(x), uint8_t(y), 77};
    });
    // Red on the left half, blue on the right; black entry 0 is never used by a pixel.
    write_palette("side8.tif", 40, 30, [](int x, int) { return uint8_t(x < 20 ? 1 : 2); },
                  {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}});
    write_grey("link.tif", 40, 30, 5);
    // The grey value equals the number in the name, so link3.tif is filled with 3.
    for (int id = 1; id <= 4; ++id)
        write_grey("link" + std::to_string(id) + ".tif", 40, 30, uint8_t(id));
    write_grey("depth.tif", 40, 30, 9);
    write_grey("pandepth.tif", 90, 20, 9);
    write_rgb("pan.tif", 90, 20, [](int x, int y) {
        return std::vector<uint8_t>{uint8_t(x), uint8_t(y), 55};
    });
    // Entries that no pixel uses are a dull (9, 9, 9), which makes a wrong index visible. The
    // three used ones colour the thirds of pan8.tif: x = 29 gives 40, x = 30 gives 41 and x = 60
    // gives 200.
    std::vector<std::vector<uint8_t>> many(256, {9, 9, 9});
    many[40] = {200, 10, 10};
    many[41] = {10, 200, 10};
    many[200] = {10, 10, 200};
    write_palette(
        "pan8.tif", 90, 20, [](int x, int) { return uint8_t(x < 30   ? 40
                                                            : x < 60 ? 41
                                                                     : 200); },
        many);
    write_rgb("top.tif", 16, 16, [](int, int) { return std::vector<uint8_t>{250, 250, 0}; });
    write_rgb("bottom.tif", 16, 16, [](int, int) { return std::vector<uint8_t>{0, 250, 250}; });
    write_palette("top8.tif", 16, 16, [](int, int) { return uint8_t(0); }, {{0, 255, 0}});
    write_grey("toplink.tif", 16, 16, 7);
    write_palette("sprite8.tif", 12, 6, [](int x, int) { return uint8_t(x % 2); },
                  {{0, 0, 0}, {250, 250, 250}});
    write_rgb("sprite.tif", 12, 6, [](int x, int) {
        // The largest x is 11, so red reaches 220 without wrapping.
        return std::vector<uint8_t>{uint8_t(x * 20), 0, 0};
    });
    write_rgb("black24.tif", 540, 250, [](int, int) { return std::vector<uint8_t>{0, 0, 0}; });
    std::vector<GifFrame> frames(3);
    for (int f = 0; f < 3; ++f) {
        // Every frame is one solid colour: entries 1, 2 and 3 are red, green and blue. Index 0 is
        // declared transparent, yet no pixel has it.
        frames[f].indices.assign(8 * 4, uint8_t(f + 1));
        frames[f].delayCs = 25;
        frames[f].transparent = 0;
    }
    if (!write_gif(g_folder + "/anim.gif", 8, 4, frames,
                   {0, 0, 0, 200, 0, 0, 0, 200, 0, 0, 0, 200}))
        abort();
    Picture colorful = picture(64, 32, 3, [](int x, int y) {
        // The factors keep red and green within a byte, at most 252 and 248; only the product is
        // wrapped.
        return std::vector<uint8_t>{uint8_t(x * 4), uint8_t(y * 8), uint8_t((x * y) % 256)};
    });
    if (!write_jpeg(g_folder + "/pan.jpg", colorful)) abort();
}

} // namespace

const std::string &project_folder() {
    static std::string folder = [] {
        std::string path = scratch_path("project");
        std::string command = "mkdir -p '" + path + "'";
        if (system(command.c_str()) != 0) abort();
        return path;
    }();
    // The comma expression turns the call into a value for a static, so the pictures are written
    // on the first call only. It must follow `folder`, whose initialiser creates the directory.
    static bool written = (write_project(folder), true);
    (void)written;
    return folder;
}

std::string write_control(const std::string &text, const std::string &name) {
    std::string path = project_folder() + "/" + name;
    if (!write_file(path, text)) abort();
    return path;
}

Loaded::~Loaded() {
    if (pano) SvrDestroyPanorama(pano);
}

// Pass a fresh Loaded for each load, since its destructor releases only the panorama it holds at
// the end. The control file keeps its default name, so successive loads use the same path.
void load_text(Loaded &out, const std::string &text, int mode, bool promote) {
    SvrCreatePanorama(&out.pano, mode);
    SvrPromote24(out.pano, promote ? 1 : 0);
    out.status = SvrReadControlFile(out.pano, write_control(text).c_str());
}

// Needs a non-null panorama. The sprite slots are checked as well as the count, so a pointer left
// behind with nSprites at 0 is still noticed.
bool holds_nothing(const SvrPanorama *p) {
    if (p->pPanImage || p->pTopImage || p->pBottomImage || p->nSprites || p->pColorMap)
        return false;
    for (const SvrSprite *s : p->pSprites)
        if (s) return false;
    for (const char *v : p->linkValues)
        if (v) return false;
    return true;
}

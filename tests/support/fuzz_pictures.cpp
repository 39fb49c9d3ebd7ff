/*
 * Creates the folder on the first call, inside the initialiser of a function-local static, and
 * hands out the same path afterwards. mkdtemp picks an unused name, write_pictures fills the
 * folder through the fixture writers, and an exit handler removes it. A failed step aborts the
 * process.
 */
#include "fuzz_pictures.h"

#include "fixtures.h"
#include "gif_writer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

Picture filled(int w, int h, int channels, int seed) {
    Picture p{w, h, channels, {}};
    // Values wrap at 256: with seed 1, sample 7 is 260 and is stored as 4.
    for (int i = 0; i < w * h * channels; ++i) p.samples.push_back((uint8_t)(i * 37 + seed));
    return p;
}

void write_pictures(const std::string &folder) {
    TiffOptions rgb, palette, grey;
    rgb.photometric = 2;
    palette.photometric = 3;
    bool ok = write_tiff(folder + "/s.tif", filled(8, 6, 3, 1), rgb) &&
              write_tiff(folder + "/p.tif", filled(8, 6, 1, 2), palette) &&
              write_tiff(folder + "/c.tif", filled(6, 6, 1, 3), palette);
    Picture link{8, 6, 1, std::vector<uint8_t>(48, 3)};
    ok = ok && write_tiff(folder + "/l.tif", link, grey) &&
         write_jpeg(folder + "/j.jpg", filled(8, 8, 3, 4));
    std::vector<GifFrame> frames(2);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 16; ++i) frames[f].indices.push_back((uint8_t)((i + f) % 4));
    // Index 0 is see-through in the second frame only, whose indices are also shifted by one from
    // the first.
    frames[1].transparent = 0;
    ok = ok &&
         write_gif(folder + "/g.gif", 4, 4, frames, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    if (!ok) abort();
}

std::string g_toRemove;

} // namespace

const std::string &fuzz_picture_folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_pictures.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        std::string made(pattern);
        write_pictures(made);
        // atexit takes a plain function pointer, so the handler cannot capture the path and reads
        // it from this global.
        g_toRemove = made;
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_toRemove, ignored);
        });
        return made;
    }();
    return folder;
}

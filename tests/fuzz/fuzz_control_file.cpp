// Any bytes as a control file, read into a cylindrical and a spherical panorama. The
// file lies in a folder of tiny pictures that its lines can name:
//   s.tif 8 x 6 RGB, p.tif 8 x 6 palette, l.tif 8 x 6 grey (link id 3),
//   c.tif 6 x 6 palette (a cap), g.gif 4 x 4 with two frames, j.jpg 8 x 8.
#include "fixtures.h"
#include "gif_writer.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

Picture filled(int w, int h, int channels, int seed) {
    Picture p{w, h, channels, {}};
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
    frames[1].transparent = 0;
    ok = ok &&
         write_gif(folder + "/g.gif", 4, 4, frames, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    if (!ok) abort();
}

const std::string &control_path() {
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz_control_file.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        std::string folder(pattern);
        write_pictures(folder);
        static std::string toRemove = folder;
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(toRemove, ignored);
        });
        return folder + "/in.pan";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = control_path();
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    for (int mode : {0, 1}) {
        SvrPanorama *pano = nullptr;
        if (SvrCreatePanorama(&pano, mode)) abort();
        SvrPromote24(pano, size % 2); // both colour depths
        SvrReadControlFile(pano, path.c_str());
        SvrDestroyPanorama(pano);
    }
    plat_test_clear_messages();
    return 0;
}

// Any bytes as a control file, read into a cylindrical and a spherical panorama. The
// file lies in the folder of tiny pictures of fuzz_pictures.h, which its lines can name.
#include "fuzz_pictures.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string &control_path() {
    static const std::string path = fuzz_picture_folder() + "/in.pan";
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

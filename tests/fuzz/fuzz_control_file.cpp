// Any bytes as a control file, read into a cylindrical and a spherical panorama. The
// file lies in a folder of tiny pictures that its lines can name (tiny_pictures.h).
#include "tiny_pictures.h"
#include "tsv32.h"
#include "tsvplat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = tiny_pictures_path("fuzz_control_file", "in.pan");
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

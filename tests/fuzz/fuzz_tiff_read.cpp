// Hostile TIFF files through _SvrImageRead: every plane kind at both colour depths.
#include "imageio/readers.h"
#include "test_support.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = scratch_path("input.tif");
    svr_test_set_pixel_limit(1 << 22); // keeps hostile headers within the fuzzer's memory
    if (!write_file(path, std::string((const char *)data, size))) return 0;
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK})
        for (int depth : {8, 24}) {
            SvrImage img{};
            _SvrImageRead(path.c_str(), 0, &img, kind, depth, 80);
            SvrImageFree(&img);
        }
    plat_test_clear_messages();
    return 0;
}

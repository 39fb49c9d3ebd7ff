// Hostile JPEG files through _SvrImageRead: every plane kind at both colour depths, and
// the same bytes as a wrapped ".svh" file.
#include "imageio/readers.h"
#include "test_support.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string jpg = scratch_path("input.jpg"), svh = scratch_path("input.svh");
    svr_test_set_pixel_limit(1 << 22); // keeps hostile headers within the fuzzer's memory
    const std::string bytes((const char *)data, size);
    if (!write_file(jpg, bytes) || !write_file(svh, bytes)) return 0;
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK})
        for (int depth : {8, 24}) {
            SvrImage img{};
            _SvrImageRead(jpg.c_str(), 0, &img, kind, depth, 80);
            SvrImageFree(&img);
        }
    SvrImage img{};
    _SvrImageRead(svh.c_str(), 0, &img, SVR_PLANE_COLOR, 8, 80);
    SvrImageFree(&img);
    plat_test_clear_messages();
    return 0;
}

// Any bytes as a .gif file, decoded into each plane kind and read as a 24-bit sprite.
#include "imageio/gif_decoder.h"
#include "imageio/readers.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static const std::string &input_path() {
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz_gif_read.XXXXXX.gif";
        int fd = mkstemps(pattern, 4);
        if (fd < 0) abort();
        close(fd);
        atexit([] { unlink(input_path().c_str()); });
        return std::string(pattern);
    }();
    return path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = input_path();
    svr_test_set_pixel_limit(1 << 22); // keeps every input fast; the limit path stays reachable
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK}) {
        SvrImage img{};
        int32_t frames = 1;
        float rate = 1.0f;
        svr_gif_read(path.c_str(), &img, kind, &frames, &rate);
        SvrImageFree(&img);
    }
    SvrImage img{};
    int32_t frames = 1;
    float rate = 1.0f;
    _SvrSpriteRead(path.c_str(), 0, &img, SVR_PLANE_COLOR, 24, 80, &frames, &rate);
    SvrImageFree(&img);
    plat_test_clear_messages();
    return 0;
}

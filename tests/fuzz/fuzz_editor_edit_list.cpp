// Any bytes as an edit list, applied to a small document of every element type.
#include "files/edit_list.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// Writes the input bytes to a file named after the process id, so that parallel runs in one folder
// do not collide, and lets ReadEditList apply them to five images of mixed types. The context is
// built on the first call and kept, so what one input changes in it is still there for the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static EditorContext *ctx = nullptr;
    static std::string path;
    if (!ctx) {
        ctx = EditorCreateContext();
        if (!ctx) abort();
        path = "fuzz_edit_list_" + std::to_string(getpid()) + ".edt";
        const int types[] = {ELEM_SIDE, ELEM_SIDE, ELEM_TOP, ELEM_SPRITE, ELEM_PANORAMA};
        const char *names[] = {"a.tif", "b.tif", "top.tif", "bird.gif", "pan.tif"};
        for (int i = 0; i < 5; ++i) {
            ctx->images[i].type = types[i];
            ctx->images[i].fileNameColor = strdup(names[i]);
        }
        ctx->nImages = 5;
    }
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
    ReadEditList(ctx, path.c_str(), ctx->images, ctx->nImages);
    unlink(path.c_str());
    return 0;
}

// Any bytes as a control file, read by the editor's reader into a document that already
// holds one read; the file lies in the folder of tiny pictures of fuzz_pictures.h.
#include "files/control_read.h"

#include "fuzz_pictures.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzz_picture_folder() + "/in.pan";
    static const std::string seed = fuzz_picture_folder() + "/seed.pan";
    static EditorContext *ctx = [] {
        FILE *f = fopen(seed.c_str(), "w");
        if (!f) abort();
        fputs("link_value 3 a.pan\nbegin_color\n s.tif 60\n l.tif 60\nend\n", f);
        fclose(f);
        return EditorCreateContext();
    }();
    FILE *f = fopen(path.c_str(), "wb");
    if (!f || !ctx) abort();
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    SvrPanorama *pano = nullptr;
    if (SvrCreatePanorama(&pano, 0)) abort();
    if (ReadControlFile(ctx, pano, seed.c_str(), ctx->images, &ctx->nImages)) abort();
    // A failed read must leave the seed's document.
    if (ReadControlFile(ctx, pano, path.c_str(), ctx->images, &ctx->nImages) &&
        (ctx->nImages != 2 || !pano->linkValues[3]))
        abort();
    EditorClearImages(ctx);
    EditorClearLinks(ctx);
    ctx->nLinks = 0;
    SvrDestroyPanorama(pano);
    plat_test_clear_messages();
    return 0;
}

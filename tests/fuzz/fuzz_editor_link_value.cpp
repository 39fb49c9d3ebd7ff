// Any bytes as the text of a "link_value" line: decoded into the editor's link table and
// the kernel's, then every link composed back.
#include "files/link_values.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static EditorContext *ctx = EditorCreateContext();
    SvrPanorama *pano = nullptr;
    if (!ctx || SvrCreatePanorama(&pano, 0)) abort();
    // Several lines: the bytes split at newlines, each given the keyword.
    std::string text((const char *)data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = "link_value " + text.substr(start, end - start);
        DecodeLinkValue(ctx, pano, line.c_str());
        start = end + 1;
    }
    for (int id = 0; id < EDITOR_MAX_LINKS; ++id) ComposeLinkValue(ctx, id);
    EditorClearLinks(ctx);
    ctx->nLinks = 0;
    SvrDestroyPanorama(pano);
    return 0;
}

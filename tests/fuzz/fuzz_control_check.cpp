// Any bytes as a control file for tsvrender's checker, beside tiny pictures it can name
// (fuzz_pictures.h). Besides never failing itself, the checker must never call an
// error what the kernel's reader accepts, and its lines must lie in the file.
#include "control_check.h"
#include "fuzz_pictures.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzz_picture_folder() + "/in.pan";
    const std::string text((const char *)data, size);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    const int lines = (int)std::count(text.begin(), text.end(), '\n') + 1;
    for (int mode : {0, 1}) {
        CheckOptions options;
        options.sphere = mode == 1;
        const std::vector<Diagnostic> found = check_control_text(path, text, options);
        bool error = false;
        for (const Diagnostic &d : found) {
            if (d.line < 0 || d.line > lines || d.text.empty()) abort();
            error = error || d.error;
        }
        SvrPanorama *pano = nullptr;
        if (SvrCreatePanorama(&pano, mode)) abort();
        SvrPromote24(pano, 1); // as the checker reads
        const SvrStatus status = SvrReadControlFile(pano, path.c_str());
        SvrDestroyPanorama(pano);
        if (error && status == SVR_OK) {
            for (const Diagnostic &d : found)
                fprintf(stderr, "%s\n", diagnostic_text(path, d).c_str());
            abort();
        }
    }
    plat_test_clear_messages();
    return 0;
}

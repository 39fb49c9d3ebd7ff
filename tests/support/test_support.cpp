#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        // Neither a dot nor a dash before the random letters: they could spell an
        // extension (".gif") or an option ("-w") that names and arguments are searched for.
        char pattern[] = "/tmp/tsvtest_XXXXXX";
        const char *made = mkdtemp(pattern);
        path = made ? made : "/tmp";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (path != "/tmp") std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

std::string scratch_path(const std::string &name) {
    static ScratchFolder folder;
    return folder.path + "/" + name;
}

bool write_file(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

SvrImage output_image(int width, int height, int bytesPerPixel) {
    SvrWindow win{};
    win.width = width;
    win.height = height;
    win.numColors = bytesPerPixel == 1 ? 256 : 0;
    SvrImage img{}, *record = &img;
    SvrCreateImage(&win, &record);
    return img;
}

// Any bytes as the settings store's file: reading never fails badly; a value written back is
// read back, or, when the file cannot be read as settings, the file is left byte for byte.
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Plants the input bytes as the settings store's file in a temporary folder made on the first
// call, then opens a key, reads a value, sets it and flushes. A failed flush must leave the file
// equal to the input. After a successful one the key is opened afresh and must give the value back
// at its full length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/tsv_fuzz_settings_XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        atexit([] { std::filesystem::remove_all(folder); });
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::string tessaview = folder + "/tessaview";
        mkdir(tessaview.c_str(), 0700);
    }
    if (!data) return 0;
    std::string file = plat_test_settings_file();
    FILE *f = fopen(file.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
    plat_test_settings_forget();
    PlatSettingsKey *key = plat_settings_open("Software\\Quorvel\\Tessaview-Author", 1);
    if (!key) abort();
    char buf[64];
    size_t n = sizeof buf;
    int type;
    plat_settings_get(key, "RecentFiles", &type, buf, &n);
    // The array ends with the literal's own terminator, so it holds five bytes: a, 0, b, 0, 0.
    const char value[] = "a\0b\0";
    plat_settings_set(key, "RecentFiles", PLAT_SETTING_MULTI_STRING, value, sizeof value);
    if (plat_settings_flush(key) != 0) {
        plat_settings_close(key);
        plat_test_settings_forget();
        FILE *kept = fopen(file.c_str(), "rb");
        if (!kept) abort();
        // One byte more than the input is asked for, so a file that has grown fails the check just
        // as a shorter one does.
        std::string bytes(size + 1, '\0');
        if (fread(&bytes[0], 1, size + 1, kept) != size || memcmp(bytes.data(), data, size) != 0)
            abort();
        fclose(kept);
        return 0;
    }
    plat_settings_close(key);
    plat_test_settings_forget();
    key = plat_settings_open("Software\\Quorvel\\Tessaview-Author", 0);
    n = sizeof buf;
    if (!key || plat_settings_get(key, "RecentFiles", &type, buf, &n) != 0 || n != sizeof value)
        abort();
    plat_settings_close(key);
    return 0;
}

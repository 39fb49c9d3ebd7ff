// Any bytes as the editor's argument text: options and a file name within their bounds,
// never a crash; and as the recent-files value of the settings store: at most ten ended
// paths that fit their slots.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/recent_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!data) return 0;
    std::string text((const char *)data, size);
    CommandLine line = ParseCommandLine(text.c_str());
    if (line.width < EDITOR_MIN_SIZE || line.width > EDITOR_MAX_SIZE) abort();
    if (line.height < EDITOR_MIN_SIZE || line.height > EDITOR_MAX_SIZE) abort();
    if (line.file.size() > text.size()) abort();

    RecentFiles list;
    memset(&list, 0x7f, sizeof list);
    RecentFilesDecode(&list, (const char *)data, size);
    if (list.count < 0 || list.count > RECENT_MAX) abort();
    for (int i = 0; i < list.count; i++) {
        size_t length = strnlen(list.paths[i], RECENT_PATH_SIZE);
        if (length == 0 || length >= RECENT_PATH_SIZE) abort();
    }
    std::vector<char> again = RecentFilesEncode(&list);
    if (again.empty() || again.back() != '\0') abort();
    return 0;
}

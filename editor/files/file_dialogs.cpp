#include "files/file_dialogs.h"

#include "panorama/control_lines.h"
#include "tsvplat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kPathChars = 255; // 254 characters and the end

bool ask(bool save, const char *title, const char *filterName, const char *filterPattern,
         const char *initial, char *path, size_t size) {
    snprintf(path, size, "%s", initial ? initial : "");
    PlatFileDialog d{};
    d.title = title;
    d.filter_name = filterName;
    d.filter_pattern = filterPattern;
    d.flags = save ? PLAT_FD_OVERWRITE : PLAT_FD_MUST_EXIST;
    d.path = path;
    d.path_size = size < kPathChars ? size : kPathChars;
    return (save ? plat_file_save(&d) : plat_file_open(&d)) == 1;
}

} // namespace

bool files_ask_save(const char *title, const char *filterName, const char *filterPattern,
                    const char *initial, char *path, size_t size) {
    return ask(true, title, filterName, filterPattern, initial, path, size);
}

bool files_ask_open(const char *title, const char *filterName, const char *filterPattern,
                    const char *initial, char *path, size_t size) {
    return ask(false, title, filterName, filterPattern, initial, path, size);
}

bool files_ask_picture(const char *title, const char *initial, std::string &name,
                       std::string &path) {
    char chosen[kPathChars];
    name = initial;
    if (!files_ask_save(title, "TIFF Image Files", "*.tif", initial, chosen, sizeof chosen))
        return false;
    path = chosen;
    name = files_name_here(chosen);
    return true;
}

std::string files_current_folder() {
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) : std::string();
}

std::string files_name_here(const std::string &path) {
    const std::string folder = files_current_folder();
    if (!folder.empty() && path.size() > folder.size() + 1 &&
        path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
        path.find('/', folder.size() + 1) == std::string::npos)
        return path.substr(folder.size() + 1);
    return path;
}

std::string files_folder_of(const char *path) {
    const char *slash = path ? strrchr(path, '/') : nullptr;
    return slash ? std::string(path, (size_t)(slash - path) + 1) : std::string();
}

std::string files_resolve(const std::string &folder, const std::string &name) {
    const std::string lower = svr_lower_case(name);
    std::string candidates[4];
    int n = 0;
    if (!name.empty() && name[0] != '/' && !folder.empty()) {
        candidates[n++] = folder + lower;
        candidates[n++] = folder + name;
    }
    candidates[n++] = lower;
    candidates[n++] = name;
    for (int i = 0; i < n; ++i)
        if (access(candidates[i].c_str(), F_OK) == 0) return candidates[i];
    return candidates[1];
}

void files_enter_folder(const char *path) {
    const char *slash = path ? strrchr(path, '/') : nullptr;
    if (!slash) return;
    std::string folder(path, (size_t)(slash - path) + 1);
    if (chdir(folder.c_str()) != 0) {
        // The names written stay relative to the file; a folder that vanished meanwhile
        // shows when the file itself is created.
    }
}

const char *files_base_name(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

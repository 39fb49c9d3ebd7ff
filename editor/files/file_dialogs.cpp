/*
 * Asks for file names through the platform dialogs and converts between full paths and the names a
 * control file stores. Several conversions read the current directory at the moment of the call,
 * and entering a file's folder changes it, so the order of these calls decides the resulting name.
 * Lookups go to the disk and prefer small letters, while the conversions between folders compare
 * text only.
 */
#include "files/file_dialogs.h"

#include "panorama/control_lines.h"
#include "tsvplat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kPathChars = 255; // 254 characters and the end

bool ask(bool save, const char *title, const char *filterName, const char *filterPattern,
         const char *initial, char *path, size_t size) {
    // The same buffer carries the proposed name in and the chosen path out, so it is filled before
    // the dialog opens; a null initial name leaves the field empty.
    snprintf(path, size, "%s", initial ? initial : "");
    PlatFileDialog d{};
    d.title = title;
    d.filter_name = filterName;
    d.filter_pattern = filterPattern;
    d.flags = save ? PLAT_FD_OVERWRITE : PLAT_FD_MUST_EXIST;
    d.path = path;
    // A larger buffer is still announced as 255, and a smaller one by its own size.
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
    // Set before the dialog so that a cancel leaves the initial name; initial must not be null
    // here.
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
    // In folder "/a/b", "/a/b/c.tif" becomes "c.tif"; "/a/bc/d.tif" fails the slash test and
    // "/a/b/x/c.tif" has a further slash, so both stay whole.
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

std::string files_existing_in(const std::string &folder, const std::string &name) {
    // Only the name is lowered, never the folder; when both spellings exist, the one in small
    // letters wins.
    for (const std::string &candidate : {folder + svr_lower_case(name), folder + name})
        if (access(candidate.c_str(), F_OK) == 0) return candidate;
    return std::string();
}

std::string files_resolve(const std::string &folder, const std::string &name) {
    const bool inFolder = !name.empty() && name[0] != '/' && !folder.empty();
    std::string found = inFolder ? files_existing_in(folder, name) : std::string();
    // Absolute names skip the folder search and are looked up here, as are relative ones not found
    // in the folder.
    if (found.empty()) found = files_existing_in("", name);
    if (!found.empty()) return found;
    return inFolder ? folder + name : name;
}

std::string files_document_folder(const char *controlPath) {
    const std::string here = files_current_folder();
    const char *slash = strrchr(controlPath, '/');
    if (!slash) return here;
    std::string own(controlPath, (size_t)(slash - controlPath));
    if (own.empty()) return "/";
    // With "/home" current, "pics/sky.pan" gives "/home/pics"; "/sky.pan" has nothing before its
    // slash and is answered above.
    return own[0] == '/' ? own : here + "/" + own;
}

std::string files_rebased_name(const std::string &documentFolder, const char *name) {
    if (!name) return "(null)";
    if (documentFolder.empty() || name[0] == '/') return name;
    return documentFolder + "/" + name;
}

namespace {

// The components of an absolute path with "." and ".." resolved by name.
std::vector<std::string> components(const std::string &path) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        const std::string part = path.substr(from, to - from);
        // A ".." at the root is dropped: "/../a/./b/../c" gives a and c. Symbolic links are not
        // followed.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    return parts;
}

} // namespace

std::string files_name_from(const std::string &folder, const std::string &path) {
    const std::vector<std::string> base = components(folder), file = components(path);
    // Whole components are compared, so "/a/bc" does not count as below "/a/b", and the folder
    // itself is not below itself.
    const bool below =
        file.size() > base.size() && std::equal(base.begin(), base.end(), file.begin());
    const size_t first = below ? base.size() : 0;
    std::string name;
    for (size_t i = first; i < file.size(); ++i) {
        // For folder "/a/b", "/a/b/c/d.tif" gives "c/d.tif"; a file elsewhere gets a slash before
        // its first component too and stays absolute.
        if (i > first || !below) name += '/';
        name += file[i];
    }
    return name.empty() ? "/" : name;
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

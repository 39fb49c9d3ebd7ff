// File dialogs: the backend asks, the core puts the answer into the caller's buffer in the
// layout of a multiple selection (one path, or the folder followed by the names), always
// ended by an empty name so that nothing of an earlier answer can be read as part of it.
#include "platform_internal.h"

#include <cstring>
#include <string>

static std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

// The folder that holds every chosen path (the chooser only picks in one; a script may not).
static std::string common_folder(const std::vector<std::string> &paths) {
    std::string folder = folder_of(paths[0]);
    for (const std::string &p : paths)
        while (!folder.empty() && folder != "/" &&
               (p.compare(0, folder.size(), folder) != 0 || p[folder.size()] != '/'))
            folder = folder_of(folder);
    return folder;
}

static int run(PlatFileDialog *d, bool save) {
    if (!d || !d->path || d->path_size == 0) return 0;
    std::vector<std::string> chosen;
    plat_ops().file_dialog(*d, save, chosen);
    if (chosen.empty()) {
        if (d->path_size >= 2) d->path[1] = '\0';
        d->path[0] = '\0';
        return 0;
    }
    if (save || !(d->flags & PLAT_FD_MULTIPLE)) chosen.resize(1);

    std::string out;
    if (chosen.size() == 1) {
        out = chosen[0];
        out.push_back('\0');
    } else {
        std::string folder = common_folder(chosen);
        size_t skip = folder == "/" ? 1 : folder.size() + 1;
        out = folder;
        out.push_back('\0');
        for (const std::string &p : chosen) {
            out += p.substr(skip);
            out.push_back('\0');
        }
    }
    out.push_back('\0');
    if (out.size() > d->path_size) {
        if (d->path_size >= 2) d->path[1] = '\0';
        d->path[0] = '\0';
        return -1;
    }
    memcpy(d->path, out.data(), out.size());
    return (int)chosen.size();
}

int plat_file_open(PlatFileDialog *dialog) {
    return run(dialog, false);
}

int plat_file_save(PlatFileDialog *dialog) {
    return run(dialog, true);
}

// File dialogs: the backend asks, the core puts the answer into the caller's buffer (one
// path, or the folder followed by the names for a multiple selection).
#include "platform_internal.h"

#include <cstring>
#include <string>

static int run(PlatFileDialog *d, bool save) {
    if (!d || !d->path || d->path_size == 0) return 0;
    std::vector<std::string> chosen;
    plat_ops().file_dialog(*d, save, chosen);
    if (chosen.empty()) return 0;

    std::string out;
    if (chosen.size() == 1 || save || !(d->flags & PLAT_FD_MULTIPLE)) {
        out = chosen[0];
        out.push_back('\0');
    } else {
        std::string folder = chosen[0].substr(0, chosen[0].find_last_of('/'));
        out = folder.empty() ? "/" : folder;
        out.push_back('\0');
        for (const std::string &p : chosen) {
            out += p.substr(p.find_last_of('/') + 1);
            out.push_back('\0');
        }
        out.push_back('\0');
    }
    if (out.size() > d->path_size) {
        d->path[0] = '\0';
        return -1;
    }
    memcpy(d->path, out.data(), out.size());
    return 1;
}

int plat_file_open(PlatFileDialog *dialog) {
    return run(dialog, false);
}

int plat_file_save(PlatFileDialog *dialog) {
    return run(dialog, true);
}

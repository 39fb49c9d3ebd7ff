// Help pages and sounds: checked here, handed to the backend to show or play.
#include "platform_internal.h"

#include <glib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

static bool is_file(const char *path) {
    struct stat st;
    return path && path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the running program, resolved; empty when unknown.
static std::string program_folder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// Help pages come only from the program's own help folders (beside it in a build tree, in its
// data folder once installed), so that a name from elsewhere cannot have any file opened.
static bool in_help_folder(const char *resolved_page) {
    std::string program = program_folder();
    if (program.empty()) return false;
    for (const char *sub : {"/hlp", "/../hlp", "/../share/tessaview/hlp"}) {
        char folder[PATH_MAX];
        if (!realpath((program + sub).c_str(), folder)) continue;
        std::string prefix = std::string(folder) + "/";
        if (std::string(resolved_page).compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

int plat_help_open(const char *html_file, const char *topic) {
    char full[PATH_MAX];
    if (!is_file(html_file) || !realpath(html_file, full)) return -1;
    if (!in_help_folder(full)) {
        fprintf(stderr, "tsvplat: %s is not a page of the program's help\n", html_file);
        return -1;
    }
    gchar *uri = g_filename_to_uri(full, nullptr, nullptr);
    if (!uri) return -1;
    std::string target = uri;
    g_free(uri);
    if (topic && topic[0]) {
        gchar *anchor = g_uri_escape_string(topic, nullptr, FALSE);
        target += std::string("#") + anchor;
        g_free(anchor);
    }
    return plat_ops().open_uri(target.c_str());
}

int plat_sound_play(const char *wav_file) {
    if (!is_file(wav_file)) return -1;
    return plat_ops().play_sound(wav_file);
}

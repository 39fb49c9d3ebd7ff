// Help pages and sounds: checked here, handed to the backend to show or play.
#include "platform_internal.h"

#include <glib.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

static bool is_file(const char *path) {
    struct stat st;
    return path && path[0] && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int plat_help_open(const char *html_file, const char *topic) {
    char full[PATH_MAX];
    if (!is_file(html_file) || !realpath(html_file, full)) return -1;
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

// GTK desktop services: the native file chooser, the desktop clipboard's image, sounds
// through the desktop's audio player, commands and the default handler for help pages.
#include "gtk_backend.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {
bool wildcard(const char *name) {
    return name && (strchr(name, '*') || strchr(name, '?'));
}

// "*.tif" as "*.[tT][iI][fF]": file names match their filter whatever their case, as users of
// files from cameras and other systems expect (PHOTO.TIF).
std::string any_case(const std::string &pattern) {
    std::string out;
    for (char ch : pattern) {
        unsigned char c = (unsigned char)ch;
        if (isalpha(c))
            out += std::string("[") + (char)tolower(c) + (char)toupper(c) + "]";
        else
            out += ch;
    }
    return out;
}

// The first program of the list that is in PATH, or null.
const char *find_program(const char *const *names) {
    const char *path = getenv("PATH");
    if (!path) return nullptr;
    for (const char *const *n = names; *n; n++) {
        std::string dirs = path;
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string candidate = dirs.substr(start, end - start) + "/" + *n;
            if (end > start && access(candidate.c_str(), X_OK) == 0) return *n;
            start = end + 1;
        }
    }
    return nullptr;
}

int g_sound_pid = -1;
} // namespace

void plat_gtk_file_dialog(const PlatFileDialog &d, bool save, std::vector<std::string> &chosen) {
    chosen.clear();
    GtkWidget *parent = d.owner && gtk_view(d.owner) ? gtk_view(d.owner)->top : nullptr;
    GtkWidget *dialog = gtk_file_chooser_dialog_new(
        d.title ? d.title : "", parent ? GTK_WINDOW(parent) : nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    if (d.filter_pattern && d.filter_pattern[0]) {
        GtkFileFilter *filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, d.filter_name ? d.filter_name : d.filter_pattern);
        std::string patterns = d.filter_pattern;
        for (size_t start = 0; start <= patterns.size();) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            if (end > start)
                gtk_file_filter_add_pattern(filter,
                                            any_case(patterns.substr(start, end - start)).c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    gtk_file_chooser_set_select_multiple(chooser, !save && (d.flags & PLAT_FD_MULTIPLE));
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, save && (d.flags & PLAT_FD_OVERWRITE));
    // The chooser opens in the initial name's folder, else the current one (also for a
    // pattern such as "*.pan", which only names the filter).
    const char *initial = d.path && d.path[0] ? d.path : nullptr;
    gchar *folder = initial ? g_path_get_dirname(initial) : g_strdup(".");
    gchar *absolute = g_canonicalize_filename(folder, nullptr);
    gtk_file_chooser_set_current_folder(chooser, absolute);
    if (initial && !wildcard(initial)) {
        gchar *base = g_path_get_basename(initial);
        gchar *full = g_canonicalize_filename(initial, nullptr);
        if (save)
            gtk_file_chooser_set_current_name(chooser, base);
        else
            gtk_file_chooser_select_filename(chooser, full);
        g_free(full);
        g_free(base);
    }
    g_free(absolute);
    g_free(folder);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        GSList *files = gtk_file_chooser_get_filenames(chooser);
        for (GSList *f = files; f; f = f->next) {
            chosen.push_back((const char *)f->data);
            g_free(f->data);
        }
        g_slist_free(files);
    }
    gtk_widget_destroy(dialog);
}

// Whether the desktop clipboard holds an image, kept up to date from its owner-change signal:
// asking the owner waits on another program, and menus ask on every refresh.
namespace {
struct ClipboardWatch {
    bool watching = false;
    bool has_image = false;
    unsigned serial = 0; // of the latest change; older answers are dropped
} g_clip;

void on_targets(GtkClipboard *, GdkAtom *targets, gint count, gpointer serial) {
    if (GPOINTER_TO_UINT(serial) == g_clip.serial)
        g_clip.has_image = targets && gtk_targets_include_image(targets, count, FALSE);
}

void on_owner_change(GtkClipboard *cb, GdkEvent *, gpointer) {
    g_clip.serial++; // the last answer stands until the new owner's comes
    gtk_clipboard_request_targets(cb, on_targets, GUINT_TO_POINTER(g_clip.serial));
}

GtkClipboard *watched_clipboard() {
    GtkClipboard *cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!g_clip.watching) {
        g_clip.watching = true;
        g_signal_connect(cb, "owner-change", G_CALLBACK(on_owner_change), nullptr);
        on_owner_change(cb, nullptr, nullptr); // what it holds already
    }
    return cb;
}
} // namespace

int plat_gtk_clipboard_put(const std::vector<uint8_t> &dib24) {
    int32_t width, height;
    memcpy(&width, &dib24[4], 4);
    memcpy(&height, &dib24[8], 4);
    size_t stride = ((size_t)width * 24 + 31) / 32 * 4;
    GdkPixbuf *pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pb) return -1;
    guchar *px = gdk_pixbuf_get_pixels(pb);
    int pstride = gdk_pixbuf_get_rowstride(pb);
    for (int y = 0; y < height; y++) {
        const uint8_t *row = &dib24[PLAT_DIB_HEADER_SIZE + (size_t)(height - 1 - y) * stride];
        for (int x = 0; x < width; x++) {
            guchar *p = px + (size_t)y * pstride + 3 * x;
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
        }
    }
    GtkClipboard *cb = watched_clipboard();
    gtk_clipboard_set_image(cb, pb);
    gtk_clipboard_set_can_store(cb, nullptr, 0); // a clipboard manager keeps it after we exit
    g_object_unref(pb);
    return 0;
}

bool plat_gtk_clipboard_get(std::vector<uint8_t> &dib24) {
    GdkPixbuf *pb = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!pb) return false;
    int width = gdk_pixbuf_get_width(pb), height = gdk_pixbuf_get_height(pb);
    int n = gdk_pixbuf_get_n_channels(pb), pstride = gdk_pixbuf_get_rowstride(pb);
    const guchar *px = gdk_pixbuf_get_pixels(pb);
    size_t stride = ((size_t)width * 24 + 31) / 32 * 4;
    dib24.assign(PLAT_DIB_HEADER_SIZE + stride * height, 0);
    uint32_t header[5] = {PLAT_DIB_HEADER_SIZE, (uint32_t)width, (uint32_t)height, 1u | (24u << 16),
                          0};
    memcpy(&dib24[0], header, sizeof header);
    uint32_t image_size = (uint32_t)(stride * height);
    memcpy(&dib24[20], &image_size, 4);
    for (int y = 0; y < height; y++) {
        uint8_t *row = &dib24[PLAT_DIB_HEADER_SIZE + (size_t)(height - 1 - y) * stride];
        for (int x = 0; x < width; x++) {
            const guchar *p = px + (size_t)y * pstride + n * x;
            row[3 * x] = p[2];
            row[3 * x + 1] = p[1];
            row[3 * x + 2] = p[0];
        }
    }
    g_object_unref(pb);
    return true;
}

bool plat_gtk_clipboard_has() {
    watched_clipboard();
    return g_clip.has_image;
}

int plat_gtk_play_sound(const char *path) {
    static const char *const players[] = {"paplay", "aplay", nullptr};
    const char *player = find_program(players);
    if (!player) {
        fprintf(stderr, "tsvplat: no audio player (paplay or aplay) to play %s\n", path);
        return -1;
    }
    // A new sound replaces the one still playing.
    if (g_sound_pid > 0 && plat_spawn_running(g_sound_pid)) kill(g_sound_pid, SIGTERM);
    // After "--" a file named like an option is still a file.
    const char *argv[] = {player, "-q", "--", path, nullptr};
    const char *paplay_argv[] = {player, "--", path, nullptr};
    return plat_spawn(strcmp(player, "aplay") == 0 ? argv : paplay_argv, &g_sound_pid);
}

int plat_gtk_start_command(const char *const *argv) {
    return plat_spawn(argv, nullptr);
}

int plat_gtk_open_uri(const char *uri) {
    if (g_app_info_launch_default_for_uri(uri, nullptr, nullptr)) return 0;
    const char *argv[] = {"xdg-open", uri, nullptr};
    return plat_spawn(argv, nullptr);
}

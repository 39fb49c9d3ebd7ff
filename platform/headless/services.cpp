// Headless file dialogs answered from a script, an in-process clipboard, and sounds,
// commands and help pages recorded instead of played, run or shown.
#include "platform_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <deque>
#include <string>

namespace {
// One request as it was made, with null strings stored as "". The order of fields is the numbering
// that plat_test_file_dialog takes, so reordering it changes what field 0 to 4 return.
struct ShownDialog {
    std::string fields[5]; // title, filter name, filter pattern, initial name, kind
    uint32_t flags;
};
std::vector<ShownDialog> g_dialogs;
// One entry per dialog, taken from the front in the order pushed; an entry may hold several names.
std::deque<std::vector<std::string>> g_file_answers;
std::vector<uint8_t> g_clipboard;
std::vector<std::string> g_sounds, g_help;
std::vector<std::vector<std::string>> g_commands;

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
} // namespace

// Logs the request before looking for an answer, so cancelled and refused dialogs are counted too.
// An empty chosen on return means nothing was picked.
void plat_headless_file_dialog(const PlatFileDialog &d, bool save,
                               std::vector<std::string> &chosen) {
    g_dialogs.push_back(
        {{d.title ? d.title : "", d.filter_name ? d.filter_name : "",
          d.filter_pattern ? d.filter_pattern : "", d.path ? d.path : "", save ? "save" : "open"},
         d.flags});
    chosen.clear();
    if (g_file_answers.empty()) return;
    // The answer is used up here, before the checks below, so a refused one is not offered to the
    // next dialog.
    std::vector<std::string> answer = g_file_answers.front();
    g_file_answers.pop_front();
    // The dialog opens in the initial name's folder (or the current one): relative names
    // are in it.
    std::string start = d.path ? d.path : "";
    // Keeps the slash: "/a/b/x.pan" gives "/a/b/", while "*.pan" gives "" and falls through to the
    // current directory.
    size_t slash = start.find_last_of('/');
    start = slash == std::string::npos ? "" : start.substr(0, slash + 1);
    // With current directory "/home", "maps/" becomes "/home/maps/". If getcwd fails, start stays
    // relative.
    if (start.empty() || start[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) start = std::string(cwd) + "/" + start;
    }
    for (std::string &path : answer)
        if (!path.empty() && path[0] != '/') path = start + path;
    const char *title = d.title ? d.title : "";
    // One missing file rejects the whole selection, since chosen is filled only at the end.
    for (const std::string &path : answer) {
        if (!save && (d.flags & PLAT_FD_MUST_EXIST) && !exists(path)) {
            plat_message_box((path + "\nFile not found.").c_str(), title,
                             PLAT_MB_OK | PLAT_MB_ICON_WARNING);
            return;
        }
    }
    // The test order matters: the question is asked only when the first name exists, so it takes
    // no message box answer otherwise.
    if (save && (d.flags & PLAT_FD_OVERWRITE) && !answer.empty() && exists(answer[0]) &&
        plat_message_box((answer[0] + " already exists.\nDo you want to replace it?").c_str(),
                         title, PLAT_MB_YESNO | PLAT_MB_ICON_WARNING) != PLAT_ID_YES)
        return;
    chosen = answer;
}

int plat_headless_clipboard_put(const std::vector<uint8_t> &dib24) {
    g_clipboard = dib24;
    return 0;
}

// When nothing is held, dib24 is emptied as well and the result is false.
bool plat_headless_clipboard_get(std::vector<uint8_t> &dib24) {
    dib24 = g_clipboard;
    return !g_clipboard.empty();
}

bool plat_headless_clipboard_has() {
    return !g_clipboard.empty();
}

int plat_headless_play_sound(const char *path) {
    g_sounds.push_back(path);
    return 0;
}

int plat_headless_start_command(const char *const *argv) {
    std::vector<std::string> words;
    // The list must end with a null pointer; the words are copied.
    for (const char *const *p = argv; *p; p++) words.push_back(*p);
    g_commands.push_back(words);
    return 0;
}

int plat_headless_open_uri(const char *uri) {
    g_help.push_back(uri);
    return 0;
}

// Also drops answers not yet used, so they cannot leak into a later test.
void plat_headless_services_reset() {
    g_dialogs.clear();
    g_file_answers.clear();
    g_clipboard.clear();
    g_sounds.clear();
    g_help.clear();
    g_commands.clear();
}

// A null paths or a count of 0 still queues an empty answer, which cancels one dialog in its turn.
void plat_test_push_files(const char *const *paths, int count) {
    std::vector<std::string> answer;
    for (int i = 0; paths && i < count; i++) answer.push_back(paths[i] ? paths[i] : "");
    g_file_answers.push_back(answer);
}

int plat_test_file_dialog_count(void) {
    return (int)g_dialogs.size();
}

// The pointer leads into the log: another dialog or a reset can invalidate it.
const char *plat_test_file_dialog(int i, int field) {
    if (i < 0 || i >= (int)g_dialogs.size() || field < 0 || field > 4) return nullptr;
    return g_dialogs[i].fields[field].c_str();
}

int plat_test_file_dialog_flags(int i) {
    return i >= 0 && i < (int)g_dialogs.size() ? (int)g_dialogs[i].flags : -1;
}

int plat_test_sound_count(void) {
    return (int)g_sounds.size();
}

const char *plat_test_sound(int i) {
    return i >= 0 && i < (int)g_sounds.size() ? g_sounds[i].c_str() : nullptr;
}

int plat_test_command_count(void) {
    return (int)g_commands.size();
}

// An index equal to the word count gives null, so a caller can walk k upwards until the end.
const char *plat_test_command_arg(int i, int k) {
    if (i < 0 || i >= (int)g_commands.size() || k < 0 || k >= (int)g_commands[i].size())
        return nullptr;
    return g_commands[i][k].c_str();
}

int plat_test_help_count(void) {
    return (int)g_help.size();
}

const char *plat_test_help(int i) {
    return i >= 0 && i < (int)g_help.size() ? g_help[i].c_str() : nullptr;
}

// Starting programs from an argument vector, never through a shell, and collecting them
// when they end so that no zombies stay behind.
#include "platform_internal.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Starts programs and keeps their process ids in g_children until plat_spawn_reap, which the
// message loop calls on its rounds, finds them ended. plat_command_start leaves the starting to
// the backend instead. plat_command_split turns a command line into an argument vector, which
// plat_command_free releases.
extern char **environ;

static std::vector<pid_t> g_children;

int plat_spawn(const char *const *argv, int *pid_out) {
    if (!argv || !argv[0] || !argv[0][0]) return -1;
    pid_t pid;
    int err =
        posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ);
    if (err != 0) {
        fprintf(stderr, "tsvplat: cannot start %s: %s\n", argv[0], strerror(err));
        return -1;
    }
    g_children.push_back(pid);
    if (pid_out) *pid_out = pid;
    return 0;
}

bool plat_spawn_running(int pid) {
    return std::find(g_children.begin(), g_children.end(), pid) != g_children.end();
}

void plat_spawn_reap() {
    // waitpid with WNOHANG returns 0 for a child still running, which stays listed; its pid or an
    // error takes it out. An ended program thus counts as running until the next reap.
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                     g_children.end());
}

int plat_command_start(const char *const *argv) {
    if (!argv || !argv[0] || !argv[0][0]) return -1;
    return plat_ops().start_command(argv);
}

int plat_command_split(const char *line, char ***argv) {
    if (!argv) return -1;
    *argv = nullptr;
    if (!line) return -1;
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (const char *p = line; *p; p++) {
        if (*p == '"') {
            quoted = !quoted;
            // A quote opens a word even if nothing follows, so a "" "b c" gives three words: a, an
            // empty one, and b c.
            in_word = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += *p;
            in_word = true;
        }
    }
    if (quoted) return -1;
    if (in_word) words.push_back(word);
    // One slot more than the words, zeroed by calloc, is the null that ends the vector.
    char **out = (char **)calloc(words.size() + 1, sizeof(char *));
    if (!out) return -1;
    for (size_t i = 0; i < words.size(); i++) out[i] = strdup(words[i].c_str());
    *argv = out;
    return (int)words.size();
}

void plat_command_free(char **argv) {
    if (!argv) return;
    for (char **p = argv; *p; p++) free(*p);
    free(argv);
}

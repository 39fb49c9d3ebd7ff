// The settings store: keys of typed values in one file under the user's configuration
// folder, in place of a registry.
//
// File lines are "key<TAB>name<TAB>type<TAB>hex bytes", key and name with %XX
// escapes for tabs, newlines and '%'. Flushing re-reads the file, applies this
// process's changes on top (so a second process's values survive) and replaces
// the file atomically: a temporary file beside it, synced, then renamed, all under a lock.
// A file that exists but cannot be read as settings is never replaced.
#include "platform_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

struct PlatSettingsKey {
    std::string path;
};

namespace {
struct Value {
    int type = 0;
    std::string bytes;
};
using Key = std::map<std::string, Value>;
using Store = std::map<std::string, Key>;

Store g_store;
bool g_loaded;
bool g_read_only;
// Changes not yet written: key and name; a key alone (empty name) for a created key.
std::set<std::pair<std::string, std::string>> g_pending;

std::string store_folder() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tessaview";
    const char *home = getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config/tessaview";
    return "";
}

std::string store_file() {
    std::string folder = store_folder();
    return folder.empty() ? "" : folder + "/settings";
}

std::string escape(const std::string &s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte written as two hex digits at s[i]; false when they are not.
bool hex_byte(const std::string &s, size_t i, char &out) {
    if (i + 1 >= s.size()) return false;
    int hi = hex_digit(s[i]), lo = hex_digit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out = (char)(hi * 16 + lo);
    return true;
}

bool unescape(const std::string &s, std::string &out) {
    out.clear();
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (c == '%' && !hex_byte(s, i + 1, c)) return false;
        if (s[i] == '%') i += 2;
        out += c;
    }
    return true;
}

bool unhex(const std::string &s, std::string &out) {
    out.clear();
    if (s.size() % 2) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        char c;
        if (!hex_byte(s, i, c)) return false;
        out += c;
    }
    return true;
}

std::vector<std::string> split_tabs(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Reads the store into out. False, with why, when the file exists but cannot be taken as
// settings: then it must be kept as it is, never replaced by what this process knows.
bool read_file(Store &out, std::string &why) {
    out.clear();
    std::string path = store_file();
    if (path.empty()) return true;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        why = errno == ELOOP ? "it is a symbolic link" : strerror(errno);
        return false;
    }
    struct stat st;
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "it is not a regular file";
    for (char chunk[4096]; ok;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) why = strerror(errno), ok = false;
            break;
        }
        text.append(chunk, (size_t)n);
    }
    close(fd);
    if (!ok) return false;

    int line_number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        line_number++;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = split_tabs(line);
        std::string key, name, bytes;
        if (fields.size() == 1 && unescape(fields[0], key)) {
            out[key]; // a key without values
        } else if (fields.size() == 4 && unescape(fields[0], key) && unescape(fields[1], name) &&
                   unhex(fields[3], bytes) && !fields[2].empty()) {
            out[key][name] = {atoi(fields[2].c_str()), bytes};
        } else {
            why = "line " + std::to_string(line_number) + " is damaged";
            return false;
        }
    }
    return true;
}

// A store that cannot be read is used read-only: values set stay in this process, and the
// user hears about it once.
void go_read_only(const std::string &why) {
    if (!g_read_only)
        fprintf(stderr, "tsvplat: settings %s are kept unchanged and not written: %s\n",
                store_file().c_str(), why.c_str());
    g_read_only = true;
}

void ensure_loaded() {
    if (g_loaded) return;
    std::string why;
    if (!read_file(g_store, why)) go_read_only(why);
    g_loaded = true;
}

bool make_folder(const std::string &folder) {
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool write_file(const Store &store) {
    std::string path = store_file();
    std::string text = "# Tessaview settings: key, name, type, value bytes in hex\n";
    for (const auto &key : store) {
        if (key.second.empty()) text += escape(key.first) + "\n";
        for (const auto &value : key.second) {
            text += escape(key.first) + "\t" + escape(value.first) + "\t" +
                    std::to_string(value.second.type) + "\t";
            for (unsigned char b : value.second.bytes) {
                char hex[3];
                snprintf(hex, sizeof hex, "%02x", b);
                text += hex;
            }
            text += "\n";
        }
    }
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0) {
        // The rename itself must reach the disk, or a crash can bring back the old file.
        int folder = open(store_folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
        return true;
    }
    unlink(temp.c_str());
    return false;
}

// Held while a process re-reads, merges and replaces the store, so that concurrent writers
// see each other's values. A file of its own, because the store itself is replaced.
struct StoreLock {
    int fd = -1;
    StoreLock() {
        fd =
            open((store_file() + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                close(fd);
                fd = -1;
                return;
            }
    }
    ~StoreLock() {
        if (fd >= 0) close(fd); // releases the lock
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
};
} // namespace

PlatSettingsKey *plat_settings_open(const char *key, int create) {
    if (!key || !key[0] || store_file().empty()) return nullptr;
    ensure_loaded();
    if (!g_store.count(key)) {
        if (!create) return nullptr;
        g_store[key];
        g_pending.insert({key, ""});
    }
    return new PlatSettingsKey{key};
}

int plat_settings_get(PlatSettingsKey *key, const char *name, int *type, void *data, size_t *size) {
    if (!key || !name || !size) return -1;
    ensure_loaded();
    auto k = g_store.find(key->path);
    if (k == g_store.end()) return -1;
    auto v = k->second.find(name);
    if (v == k->second.end()) return -1;
    if (type) *type = v->second.type;
    size_t room = *size;
    *size = v->second.bytes.size();
    if (!data) return 0;
    if (room < v->second.bytes.size()) return -2;
    memcpy(data, v->second.bytes.data(), v->second.bytes.size());
    return 0;
}

int plat_settings_set(PlatSettingsKey *key, const char *name, int type, const void *data,
                      size_t size) {
    if (!key || !name || (!data && size)) return -1;
    ensure_loaded();
    g_store[key->path][name] = {type, std::string((const char *)data, size)};
    g_pending.insert({key->path, name});
    return 0;
}

int plat_settings_flush(PlatSettingsKey *key) {
    if (!key) return -1;
    ensure_loaded();
    if (g_read_only || store_file().empty()) return -1;
    if (g_pending.empty()) return 0;
    if (!make_folder(store_folder())) {
        fprintf(stderr, "tsvplat: cannot make %s: %s\n", store_folder().c_str(), strerror(errno));
        return -1;
    }
    StoreLock lock;
    if (lock.fd < 0) {
        fprintf(stderr, "tsvplat: cannot lock %s: %s\n", store_file().c_str(), strerror(errno));
        return -1;
    }
    Store merged;
    std::string why;
    if (!read_file(merged, why)) { // damaged since it was loaded
        go_read_only(why);
        return -1;
    }
    for (const auto &change : g_pending) {
        auto k = g_store.find(change.first);
        if (k == g_store.end()) continue;
        if (change.second.empty())
            merged[change.first];
        else if (k->second.count(change.second))
            merged[change.first][change.second] = k->second[change.second];
    }
    if (!write_file(merged)) {
        fprintf(stderr, "tsvplat: cannot write %s: %s\n", store_file().c_str(), strerror(errno));
        return -1;
    }
    g_store = merged;
    g_pending.clear();
    return 0;
}

void plat_settings_close(PlatSettingsKey *key) {
    if (!key) return;
    plat_settings_flush(key);
    delete key;
}

const char *plat_test_settings_file(void) {
    static std::string path;
    path = store_file();
    return path.c_str();
}

void plat_test_settings_forget(void) {
    g_store.clear();
    g_pending.clear();
    g_loaded = false;
    g_read_only = false;
}

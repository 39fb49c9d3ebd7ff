// Temporary file, flush, rename: see atomic_save.h.
#include "files/atomic_save.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries a save through begin, writing and commit, with the AtomicSave record as the state the
// calls share. Begin fills in file and temporary, the caller writes through file, and commit or
// abandon clears both fields. The destructor abandons, so a record that goes out of scope before
// its commit leaves the target alone.
int g_interruptions = 0;

// The mode a newly created file would get: mkstemp makes 0600, which would leave a
// saved control file unreadable for others where a plain fopen would not.
mode_t mode_for(const std::string &target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 a new file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool atomic_save_begin(AtomicSave &save, const char *target, bool text) {
    // A record used again first drops its unfinished save, closing and removing that temporary
    // file.
    atomic_save_abandon(save);
    save.target = target ? target : "";
    if (save.target.empty()) {
        errno = ENOENT;
        return false;
    }
    size_t slash = save.target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : save.target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? save.target : save.target.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    int fd = mkstemp(&pattern[0]);
    if (fd < 0) return false;
    fchmod(fd, mode_for(save.target));
    save.file = fdopen(fd, text ? "w" : "wb");
    if (!save.file) {
        // close and unlink can overwrite errno, so the cause from fdopen is kept across them.
        int err = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = err;
        return false;
    }
    save.temporary = pattern;
    return true;
}

bool atomic_save_commit(AtomicSave &save) {
    if (!save.file) return false;
    bool ok = !ferror(save.file) && fflush(save.file) == 0 && fsync(fileno(save.file)) == 0;
    int err = errno;
    // fclose stands first in the test so that the file is closed even when flushing failed.
    ok = fclose(save.file) == 0 && ok;
    save.file = nullptr;
    if (ok && g_interruptions > 0) {
        --g_interruptions;
        save.temporary.clear(); // what a killed process leaves behind
        errno = EINTR;
        return false;
    }
    if (ok) ok = rename(save.temporary.c_str(), save.target.c_str()) == 0;
    if (!ok) {
        err = errno ? errno : err;
        unlink(save.temporary.c_str());
    }
    save.temporary.clear();
    errno = err;
    return ok;
}

void atomic_save_abandon(AtomicSave &save) {
    if (save.file) fclose(save.file);
    save.file = nullptr;
    if (!save.temporary.empty()) unlink(save.temporary.c_str());
    save.temporary.clear();
}

AtomicSave::~AtomicSave() {
    atomic_save_abandon(*this);
}

void atomic_save_test_interrupt(int count) {
    g_interruptions = count;
}

#include "file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *svr_open_regular(const char *path, const char *mode, int64_t *size) {
    if (!path) return nullptr;
    // Non-blocking so that opening a FIFO without a writer returns at once; the check
    // on the open descriptor leaves no gap for the name to change in between.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, mode);
    if (!file) {
        close(fd);
        return nullptr;
    }
    if (size) *size = (int64_t)st.st_size;
    return file;
}

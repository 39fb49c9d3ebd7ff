// Holds back what is written to stderr (the kernel's warnings) while it lives, for
// the places where the tool says the same in better words.
#ifndef TSVRENDER_QUIET_STDERR_H
#define TSVRENDER_QUIET_STDERR_H

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

struct QuietStderr {
    int saved;
    QuietStderr() {
        fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO), close(null);
    }
    ~QuietStderr() {
        fflush(stderr);
        if (saved >= 0) dup2(saved, STDERR_FILENO), close(saved);
    }
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;
};

#endif

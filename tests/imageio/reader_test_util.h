// Helpers of the reader tests: an image record released at scope exit, and a snapshot
// of a record to show that a failed read left it as it was.
#ifndef READER_TEST_UTIL_H
#define READER_TEST_UTIL_H

#include "tsv32.h"

#include <cstring>

struct ScopedImage {
    SvrImage img{};
    ScopedImage() = default;
    ScopedImage(const ScopedImage &) = delete;
    ScopedImage &operator=(const ScopedImage &) = delete;
    ~ScopedImage() { SvrImageFree(&img); }
    SvrImage *operator->() { return &img; }
    SvrImage *get() { return &img; }
};

inline bool same_record(const SvrImage &a, const SvrImage &b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

#endif

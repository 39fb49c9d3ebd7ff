// Opening the files the kernel reads. Only regular files are opened: a FIFO or a device
// named by a downloaded project would block the reader or never reach its end.
#ifndef KERNEL_FILE_OPEN_H
#define KERNEL_FILE_OPEN_H

#include <cstdint>
#include <cstdio>

// Opens `path` for reading in `mode` ("r" or "rb") when it names a regular file (after
// symbolic links), without blocking on the way; null otherwise. `size`, when given,
// receives the file's size at opening, the bound of every read loop over it.
FILE *svr_open_regular(const char *path, const char *mode, int64_t *size = nullptr);

#endif

// The next side of a control file read on its own thread while the current one is
// warped. The read is a guess made from the next line: it is taken only when the reader
// asks for the same picture with the same settings and is otherwise dropped unseen, so
// statuses, messages and planes stay those of reading the sides in turn.
#ifndef KERNEL_SIDE_READ_AHEAD_H
#define KERNEL_SIDE_READ_AHEAD_H

#include "tsv32.h"

#include "core/messages.h"

#include <string>
#include <thread>

struct SideRequest {
    std::string path;
    int kind = 0, depth = 0, ncolors = 0;
};

struct SideReadAhead {
    SideRequest request;
    SvrImage *image = nullptr; // a record of its own
    SvrStatus status = SVR_OK;
    SvrMessageHold messages; // shown when the read is taken
    std::thread thread;
    bool active = false;
    ~SideReadAhead();
};

// Starts reading `request`, dropping a read still pending. Without a thread to be had
// nothing starts.
void svr_read_ahead_start(SideReadAhead &ahead, const SideRequest &request);

// When the pending read is of `request`: waits for it, shows its messages, hands over its
// record (the caller frees it) and status, and returns true. Any other read is dropped.
bool svr_read_ahead_take(SideReadAhead &ahead, const SideRequest &request, SvrImage **image,
                         SvrStatus *status);

// Waits for the pending read and discards it with its messages.
void svr_read_ahead_drop(SideReadAhead &ahead);

#endif

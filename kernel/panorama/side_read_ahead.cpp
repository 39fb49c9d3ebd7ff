/*
 * Reads one picture on a worker thread and hands the result over only to a request equal in path,
 * kind, depth and colour count. Start stores the request before the thread begins, and from then
 * on the worker fills in image, status and messages. The calling side reads those three only after
 * a join in take or drop. `active` belongs to the calling side and says whether there is a thread
 * to join.
 */
#include "side_read_ahead.h"

#include "core/alloc.h"
#include "core/panorama.h"
#include "core/status.h"

#include <system_error>

namespace {

void read_side(SideReadAhead *ahead) {
    svr_hold_messages(&ahead->messages);
    try {
        const SideRequest &r = ahead->request;
        ahead->image = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
        ahead->status = ahead->image ? _SvrImageRead(r.path.c_str(), 0, ahead->image, r.kind,
                                                     r.depth, r.ncolors)
                                     : SVR_ERR_MEMORY;
    } catch (const std::bad_alloc &) { // holding a message
        ahead->status = SVR_ERR_MEMORY;
    }
    svr_hold_messages(nullptr);
}

bool same(const SideRequest &a, const SideRequest &b) {
    return a.path == b.path && a.kind == b.kind && a.depth == b.depth && a.ncolors == b.ncolors;
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so a pending read is waited
// for first.
SideReadAhead::~SideReadAhead() {
    svr_read_ahead_drop(*this);
}

void svr_read_ahead_start(SideReadAhead &ahead, const SideRequest &request) {
    svr_read_ahead_drop(ahead);
    ahead.request = request;
    try {
        // The worker keeps this address, so `ahead` must stay in place until the join.
        ahead.thread = std::thread(read_side, &ahead);
        ahead.active = true;
    } catch (const std::system_error &) { // the side is then read when it is needed
    }
}

bool svr_read_ahead_take(SideReadAhead &ahead, const SideRequest &request, SvrImage **image,
                         SvrStatus *status) {
    if (!ahead.active || !same(ahead.request, request)) {
        svr_read_ahead_drop(ahead);
        return false;
    }
    ahead.thread.join();
    ahead.active = false;
    svr_show_held(ahead.messages);
    ahead.messages.clear();
    *image = ahead.image;
    *status = ahead.status;
    ahead.image = nullptr;
    return true;
}

void svr_read_ahead_drop(SideReadAhead &ahead) {
    if (!ahead.active) return;
    ahead.thread.join();
    ahead.active = false;
    ahead.messages.clear();
    svr_image_release_shared(ahead.image, nullptr, nullptr, nullptr);
    ahead.image = nullptr;
}

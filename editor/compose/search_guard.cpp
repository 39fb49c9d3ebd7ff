/* Holding back what a running search must not see. */
#include "compose/search_guard.h"

#include "tsvplat.h"

bool SearchRunning(const EditorContext *ctx) {
    return ctx->stitch.running > 0;
}

bool SearchPumping(const EditorContext *ctx) {
    return ctx->stitch.pumping != 0;
}

bool HoldWhileSearching(EditorContext *ctx, PlatWindow *window, uint32_t message, uintptr_t wparam,
                        intptr_t lparam) {
    if (!SearchRunning(ctx)) return false;
    StitchState &s = ctx->stitch;
    s.stop = 1;
    for (int i = 0; i < s.nHeld; ++i) {
        const HeldMessage &h = s.held[i];
        if (h.window == window && h.message == message && h.wparam == wparam && h.lparam == lparam)
            return true; // asked twice: runs once
    }
    constexpr int kCapacity = (int)(sizeof s.held / sizeof s.held[0]);
    if (s.nHeld < kCapacity) // more distinct requests within one search are dropped
        s.held[s.nHeld++] = {window, message, wparam, lparam};
    return true;
}

SearchScope::SearchScope(EditorContext *c) : ctx(c) {
    ctx->stitch.running += 1;
}

SearchScope::~SearchScope() {
    StitchState &s = ctx->stitch;
    if (--s.running > 0) return;
    s.stop = 0;
    // Posted, not run: the held commands run from the loop, after the search has unwound.
    const int n = s.nHeld;
    s.nHeld = 0;
    for (int i = 0; i < n; ++i)
        plat_message_post(s.held[i].window, s.held[i].message, s.held[i].wparam, s.held[i].lparam);
    if (ctx->needsRebuild && ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
}

void PumpDuringSearch(EditorContext *ctx) {
    const int32_t was = ctx->stitch.pumping;
    ctx->stitch.pumping = 1;
    plat_message_pump();
    ctx->stitch.pumping = was;
}

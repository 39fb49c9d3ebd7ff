// The headless backend: a virtual millisecond clock that only tests and idle waits move,
// message boxes answered from a script, nothing shown.
#include "platform_internal.h"

static uint32_t g_virtual_ms;

static uint32_t headless_time_ms() {
    return g_virtual_ms;
}

// Nothing outside can happen, so waiting is time passing.
static void headless_wait(int timeout_ms) {
    if (timeout_ms > 0) g_virtual_ms += (uint32_t)timeout_ms;
}

int plat_headless_message_box(const char *text, const char *title, int buttons);

static void no_window_hook(PlatWindow *) {}
static void no_framebuffer_hook(PlatWindow *, const PlatRect &) {}
static void no_cursor_hook(PlatCursor *) {}

const PlatBackendOps plat_headless_ops = {
    headless_time_ms, headless_wait,  plat_headless_message_box, no_window_hook, no_window_hook,
    no_window_hook,   no_window_hook, no_framebuffer_hook,       no_cursor_hook,
};

void plat_test_advance_clock(uint32_t ms) {
    g_virtual_ms += ms;
}

void plat_headless_reset() {
    plat_test_clear_messages();
}

// The headless backend: a virtual millisecond clock that only tests and idle waits move,
// answers from scripts, and nothing shown: the model is all there is.
#include "platform_internal.h"

// Supplies the backend table for running without a display: time moves only by explicit steps,
// window, cursor and menu hooks do nothing, and dialogs, clipboard, sound and commands go to the
// plat_headless_ functions. The clock is one static counter, which headless_wait and
// plat_test_advance_clock add to.
static uint32_t g_virtual_ms;

static uint32_t headless_time_ms() {
    return g_virtual_ms;
}

// Nothing outside can happen, so waiting is time passing.
static void headless_wait(int timeout_ms) {
    // A negative timeout cast to unsigned would turn the clock back, so only positive ones count.
    if (timeout_ms > 0) g_virtual_ms += (uint32_t)timeout_ms;
}

int plat_headless_message_box(const char *text, const char *title, int buttons);
void plat_headless_file_dialog(const PlatFileDialog &d, bool save,
                               std::vector<std::string> &chosen);
int plat_headless_clipboard_put(const std::vector<uint8_t> &dib24);
bool plat_headless_clipboard_get(std::vector<uint8_t> &dib24);
bool plat_headless_clipboard_has();
int plat_headless_play_sound(const char *path);
int plat_headless_start_command(const char *const *argv);
int plat_headless_open_uri(const char *uri);
void plat_headless_services_reset();

static void no_window_hook(PlatWindow *) {}
static void no_framebuffer_hook(PlatWindow *, const PlatRect &) {}
static void no_cursor_hook(PlatCursor *) {}
static void no_menu_hook(PlatMenu *) {}
static bool model_origin(const PlatWindow *, int *, int *) {
    return false;
}

// The entries are matched by position. Several neighbours share one signature, so the compiler
// would not notice two of them swapped.
const PlatBackendOps plat_headless_ops = {
    headless_time_ms,
    headless_wait,
    plat_headless_message_box,
    no_window_hook,
    no_window_hook,
    no_window_hook,
    no_window_hook,
    no_framebuffer_hook,
    no_cursor_hook,
    no_menu_hook,
    no_window_hook,
    plat_headless_file_dialog,
    plat_headless_clipboard_put,
    plat_headless_clipboard_get,
    plat_headless_clipboard_has,
    plat_headless_play_sound,
    plat_headless_start_command,
    plat_headless_open_uri,
    model_origin,
};

void plat_test_advance_clock(uint32_t ms) {
    g_virtual_ms += ms;
}

// Drops logged boxes, scripted answers and the services' state; the virtual clock keeps its value.
void plat_headless_reset() {
    plat_test_clear_messages();
    plat_headless_services_reset();
}

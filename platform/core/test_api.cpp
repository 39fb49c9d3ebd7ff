// The test API's readers of the shared model and the reset between tests.
#include "platform_internal.h"

#include <atomic>

const uint32_t *plat_test_framebuffer(PlatWindow *window, int *width, int *height, int *stride) {
    return plat_window_pixels(window, width, height, stride);
}

uint32_t plat_test_pixel(PlatWindow *window, int x, int y) {
    int w, h, stride;
    const uint32_t *fb = plat_test_framebuffer(window, &w, &h, &stride);
    if (!fb || x < 0 || y < 0 || x >= w || y >= h) return 0;
    return fb[(size_t)y * stride + x] & 0xFFFFFF;
}

// PLAT_TEST_FAIL_... still to come; the kernel asks from its reading threads too.
static std::atomic<int> g_failures;

void plat_test_fail_next(int what) {
    g_failures |= what;
}

bool plat_test_failure_due(int what) {
    if (!(g_failures.load(std::memory_order_relaxed) & what)) return false;
    return (g_failures.fetch_and(~what) & what) != 0;
}

int plat_test_take_failure(int what) {
    return plat_test_failure_due(what) ? 1 : 0;
}

void plat_test_reset(void) {
    g_failures = 0;
    plat_windows_reset();
    plat_queue_reset();
    plat_dc_reset_screen();
    plat_system_palette_reset();
    plat_cursors_reset();
    plat_input_reset();
    plat_headless_reset();
}

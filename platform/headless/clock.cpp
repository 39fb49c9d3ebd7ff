// The millisecond clock: real on gtk, virtual (advanced by tests) when headless.
#include "platform_internal.h"

#include <ctime>

static uint32_t g_virtual_ms;

uint32_t plat_time_ms(void) {
    if (plat_backend() == PLAT_BACKEND_HEADLESS) return g_virtual_ms;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}

void plat_test_advance_clock(uint32_t ms) {
    g_virtual_ms += ms;
}

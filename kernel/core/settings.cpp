/*
 * Reads whole-number settings from the environment and falls back when the text cannot be used in
 * full.
 */
#include "settings.h"

#include <cerrno>
#include <cstdlib>

int64_t svr_setting_int(const char *name, int64_t fallback, int64_t low, int64_t high) {
    const char *text = getenv(name);
    if (!text || !*text) return fallback;
    char *end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success.
    errno = 0;
    const long long value = strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return fallback;
    return (int64_t)value;
}

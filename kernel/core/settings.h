// The kernel's settings: environment variables read when they are needed, so a test or
// a batch run can set them per process.
#ifndef KERNEL_SETTINGS_H
#define KERNEL_SETTINGS_H

#include <cstdint>

// The integer value of variable `name`, or `fallback` when it is unset, not a whole
// number, or outside [low, high].
int64_t svr_setting_int(const char *name, int64_t fallback, int64_t low, int64_t high);

#endif

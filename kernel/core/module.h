// The kernel's module identity, recorded when the library is loaded; window output
// loads the kernel's cursor resources through it.
#ifndef KERNEL_MODULE_H
#define KERNEL_MODULE_H

#include "tsvplat_types.h"

PlatModule *svr_module();

#endif

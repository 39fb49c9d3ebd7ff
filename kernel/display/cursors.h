// The kernel's own cursor pictures and the cursor kinds of the window functions.
#ifndef KERNEL_DISPLAY_CURSORS_H
#define KERNEL_DISPLAY_CURSORS_H

#include "tsvplat.h"

// Registers the kernel's cursor resources (ids 101 to 105, 114 to 116) with the
// platform under the kernel's module; repeated calls do nothing.
void svr_cursors_register();

// The cursor table (drawn on first use).
const PlatResources *svr_cursor_resources();

#endif

// Colour lookups on a window's logical palette, shared by the palette building,
// the window copy and sprite composition.
#ifndef KERNEL_DISPLAY_PALETTE_H
#define KERNEL_DISPLAY_PALETTE_H

#include "tsv32.h"

// Index of the logical-palette entry of `win` nearest to the colour; 0 when the
// window has no palette.
int svr_palette_nearest(const SvrWindow *win, int red, int green, int blue);

#endif

// Process-wide state of the window copy, readable by tests.
#ifndef KERNEL_DISPLAY_WINDOW_OUTPUT_H
#define KERNEL_DISPLAY_WINDOW_OUTPUT_H

// Copy mode of 16- and 24-bit displays: 0 not measured, 1 draw 32-bit pixels directly,
// 2 draw a converted copy.
int svr_copy_mode();
long svr_copy_draw_count(); // bitmaps drawn since the start or the last reset
void svr_copy_reset();      // forgets the timed window, its size and the mode

#endif

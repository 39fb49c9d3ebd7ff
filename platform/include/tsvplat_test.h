/* tsvplat test API: reads the model that both backends share and drives the
 * headless backend (virtual clock, scripted answers, logs). Input sent here
 * takes the same path as real events from the gtk backend. */
#ifndef TSVPLAT_TEST_H
#define TSVPLAT_TEST_H

#include <stdint.h>

#include "tsvplat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Clock ------------------------------------------------------------- */

PLAT_API void plat_test_advance_clock(uint32_t ms); /* moves the virtual clock only */
/* Advances the virtual clock by ms in steps to each timer's due time, running every message
 * that becomes ready on the way. Returns the number of messages dispatched. */
PLAT_API int plat_test_run_for(uint32_t ms);

/* ---- Message boxes ----------------------------------------------------- */

PLAT_API void plat_test_push_answer(int button); /* next answer; unscripted: OK, or NO for Yes/No */
PLAT_API int plat_test_message_count(void);
/* Title and text of logged box i (0 = oldest); null when out of range. */
PLAT_API const char *plat_test_message_title(int i);
PLAT_API const char *plat_test_message_text(int i);
PLAT_API void plat_test_clear_messages(void); /* clears the log and the script */

/* ---- Framebuffers ------------------------------------------------------ */

/* The window's framebuffer: rows of 0xFFRRGGBB pixels, stride in pixels; null for a bad window. */
PLAT_API const uint32_t *plat_test_framebuffer(PlatWindow *window, int *width, int *height,
                                               int *stride);
PLAT_API uint32_t plat_test_pixel(PlatWindow *window, int x, int y); /* 0xRRGGBB; 0 outside */

/* ---- Display ----------------------------------------------------------- */

PLAT_API void
plat_test_set_display_bits(int bits); /* 8, 16, 24 or 32: as if TSV_DISPLAY_BITS said so */

/* ---- Palettes and cursors ---------------------------------------------- */

PLAT_API PlatPaletteEntry
plat_test_system_palette(int index); /* system palette entry of an 8-bit display */
/* What a cursor is: the resource id and module of a loaded cursor, or the PlatSystemCursor kind
 * with a null module. */
PLAT_API int plat_test_cursor_id(const PlatCursor *cursor, PlatModule **module);

/* ---- Reset ------------------------------------------------------------- */

/* Destroys every window, timer and class and empties the queue, logs and scripts; keeps
 * palettes, cursors and registered modules. Between tests. */
PLAT_API void plat_test_reset(void);

#ifdef __cplusplus
}
#endif

#endif

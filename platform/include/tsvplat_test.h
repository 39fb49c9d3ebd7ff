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

/* ---- The application's own loop ------------------------------------------
 * Bounds the loop that the program runs (plat_message_get, accelerators, translate, dispatch):
 * when nothing is ready, plat_message_get moves the virtual clock to the next due timer, and it
 * returns 0 (a QUIT without code) once span_ms of virtual time have passed with nothing left
 * ready, or when until(data) is non-zero before a message is taken (until may be null). After
 * that every plat_message_get returns 0 (nested loops end too) until the next bound. */
PLAT_API void plat_test_loop_bound(uint32_t span_ms, int (*until)(void *), void *data);
PLAT_API void plat_test_loop_unbound(void); /* back to plain plat_message_get */
/* 1 when a posted QUIT (not the bound) ended the loop since the bound was set; its code out. */
PLAT_API int plat_test_loop_quit(int *exit_code);

/* ---- Message boxes ----------------------------------------------------- */

/* The next answer; unscripted: OK, No for Yes/No, Cancel for Yes/No/Cancel. */
PLAT_API void plat_test_push_answer(int button);
PLAT_API int plat_test_message_count(void);
/* Title and text of logged box i (0 = oldest); null when out of range. */
PLAT_API const char *plat_test_message_title(int i);
PLAT_API const char *plat_test_message_text(int i);
/* The buttons (PLAT_MB_OK, PLAT_MB_YESNO, PLAT_MB_YESNOCANCEL) and the icon (PLAT_MB_ICON_..., 0:
 * none) of box i; -1 when out of range. */
PLAT_API int plat_test_message_buttons(int i);
PLAT_API int plat_test_message_icon(int i);
PLAT_API void plat_test_clear_messages(void); /* clears the log and the script */

/* ---- Input (the same path as real events) ------------------------------ */

PLAT_API void plat_test_key(PlatWindow *window, int key, int down, uint32_t character);
PLAT_API void plat_test_mouse_move(PlatWindow *window, int x, int y);
/* Presses (down 1) or releases a button: PLAT_MK_LBUTTON, PLAT_MK_MBUTTON or PLAT_MK_RBUTTON. */
PLAT_API void plat_test_mouse_button(PlatWindow *window, int button, int down, int x, int y);
/* Turns the wheel over the client point: turn in PLAT_WHEEL_DELTA a notch, positive up (or to
 * the right, with horizontal 1). */
PLAT_API void plat_test_wheel(PlatWindow *window, int turn, int horizontal, int x, int y);
PLAT_API void plat_test_scroll(PlatWindow *window, int bar, int code, int pos);
PLAT_API void plat_test_close(PlatWindow *window); /* the close button of the frame */
/* Opens the popup holding the command (MENU_OPEN is sent) and chooses it; 1 when the item
 * was enabled and COMMAND was posted, 0 otherwise. */
PLAT_API int plat_test_menu_choose(PlatWindow *window, int command);
/* Types text at the end of an edit box or editable combo box, one change notice per character. */
PLAT_API void plat_test_type(PlatWindow *dialog, int id, const char *text);
PLAT_API void plat_test_click(PlatWindow *dialog, int id); /* buttons, check boxes, radio buttons */
/* Clicks the up (up 1) or down arrow of an up-down control. */
PLAT_API void plat_test_updown(PlatWindow *dialog, int id, int up);
PLAT_API void plat_test_combo_open(PlatWindow *dialog, int id);
PLAT_API void plat_test_combo_pick(PlatWindow *dialog, int id, int index);

/* ---- File dialogs ------------------------------------------------------ */

/* Next answer: count paths (0: cancel). Unscripted dialogs are cancelled. */
PLAT_API void plat_test_push_files(const char *const *paths, int count);
PLAT_API int plat_test_file_dialog_count(void);
/* What dialog i showed: field 0 title, 1 filter name, 2 filter pattern, 3 initial name, 4 "open" or
 * "save". */
PLAT_API const char *plat_test_file_dialog(int i, int field);
PLAT_API int plat_test_file_dialog_flags(int i); /* its PLAT_FD_... flags; -1 out of range */

/* ---- Recorded help, sounds and commands -------------------------------- */

PLAT_API int plat_test_sound_count(void);
PLAT_API const char *plat_test_sound(int i);
PLAT_API int plat_test_command_count(void);
/* Word k of recorded command i; null past the end. */
PLAT_API const char *plat_test_command_arg(int i, int k);
PLAT_API int plat_test_help_count(void);
PLAT_API const char *plat_test_help(int i); /* the file URI with its anchor */

/* ---- Settings ----------------------------------------------------------- */

PLAT_API const char *plat_test_settings_file(void); /* where the store lives */
/* Drops the loaded store; the next open reads the file again. */
PLAT_API void plat_test_settings_forget(void);

/* ---- Framebuffers ------------------------------------------------------ */

/* The window's framebuffer: rows of 0xFFRRGGBB pixels, stride in pixels; null for a bad window. */
PLAT_API const uint32_t *plat_test_framebuffer(PlatWindow *window, int *width, int *height,
                                               int *stride);
PLAT_API uint32_t plat_test_pixel(PlatWindow *window, int x, int y); /* 0xRRGGBB; 0 outside */

/* ---- Display ----------------------------------------------------------- */

/* Sets the display depth (8, 16, 24 or 32) as if TSV_DISPLAY_BITS said so. */
PLAT_API void plat_test_set_display_bits(int bits);

/* ---- Palettes and cursors ---------------------------------------------- */

/* An entry of the emulated system palette of an 8-bit display. */
PLAT_API PlatPaletteEntry plat_test_system_palette(int index);
/* What a cursor is: the resource id and module of a loaded cursor, or the PlatSystemCursor kind
 * with a null module. */
PLAT_API int plat_test_cursor_id(const PlatCursor *cursor, PlatModule **module);

/* Every cursor set with plat_cursor_set (also of the current one), oldest first; null out of
 * range. Busy brackets show as the wait cursor followed by the one restored. */
PLAT_API int plat_test_cursor_history_count(void);
PLAT_API PlatCursor *plat_test_cursor_history(int i);
PLAT_API void plat_test_cursor_history_clear(void);

/* ---- Timers ------------------------------------------------------------ */

PLAT_API int plat_test_timer_count(void); /* the timers running now */
/* Timer i's period in ms, its window and id out; 0 when out of range. */
PLAT_API uint32_t plat_test_timer(int i, PlatWindow **window, int *id);

/* ---- Forced failures ------------------------------------------------------ */

enum {
    PLAT_TEST_FAIL_WINDOW = 1, /* the next plat_window_create or plat_dialog_create returns null */
    PLAT_TEST_FAIL_TIMER = 2,  /* the next plat_timer_set returns 0 */
    PLAT_TEST_FAIL_ALLOC = 4   /* the next block the kernel allocates is refused (null) */
};
PLAT_API void plat_test_fail_next(int what); /* or-ed PLAT_TEST_FAIL_...; each fails once */
/* For the layers that fail on request as well (the kernel's allocator): 1 when a failure of
 * this kind is due, which is then used up. Safe on any thread. */
PLAT_API int plat_test_take_failure(int what);

/* ---- Reset ------------------------------------------------------------- */

/* Destroys every window, timer and class and empties the queue, logs and scripts; keeps
 * palettes, cursors and registered modules. Between tests. */
PLAT_API void plat_test_reset(void);

#ifdef __cplusplus
}
#endif

#endif

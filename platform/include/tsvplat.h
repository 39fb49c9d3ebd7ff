/* tsvplat: the platform layer shared by the kernel and the editor.
 *
 * Provides, under our own names, the desktop services both deliverables use:
 * windows with window procedures and one message queue, drawing into each
 * window's software framebuffer (a 32-bit cairo image), logical palettes with
 * an emulated system palette on 8-bit displays, cursors from resource tables,
 * message boxes and the millisecond clock. One shared copy per process; all
 * calls come from one thread.
 *
 * The backend is chosen at first use from TSV_PLATFORM (gtk | headless); by
 * default gtk when a display is reachable, else headless. Both backends share
 * the model (windows, queue, framebuffers, palettes); gtk shows it on screen,
 * headless keeps it in memory and is deterministic: a virtual clock that tests
 * advance, message boxes answered from a script and logged. The test API is in
 * tsvplat_test.h.
 *
 * Pixels and colours: PlatColor is 0xRRGGBB. Framebuffer pixels are
 * 0xFFRRGGBB in native byte order (cairo's ARGB32).
 */
#ifndef TSVPLAT_H
#define TSVPLAT_H

#include <stddef.h>
#include <stdint.h>

#include "tsvplat_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLAT_API __attribute__((visibility("default")))

typedef struct PlatCursor PlatCursor; /* a loaded cursor; lives as long as the process */

typedef uint32_t PlatColor; /* 0xRRGGBB */
#define PLAT_RGB(r, g, b)                                                                          \
    ((PlatColor)(((uint32_t)(r) << 16) | ((uint32_t)(g) << 8) | (uint32_t)(b)))

typedef struct PlatRect {
    int32_t left, top, right, bottom; /* right and bottom exclusive */
} PlatRect;

/* ---- Backend ----------------------------------------------------------- */

typedef enum { PLAT_BACKEND_HEADLESS = 0, PLAT_BACKEND_GTK = 1 } PlatBackend;

PLAT_API PlatBackend plat_backend(void); /* chosen on first call */

/* Bits per pixel of the display: TSV_DISPLAY_BITS (8, 16, 24 or 32), default 32. */
PLAT_API int plat_display_bits(void);

/* ---- Modules and resources ---------------------------------------------
 * A deliverable registers the resource table compiled into it under its
 * module handle (any address unique to it, e.g. its load address). Pictures
 * are 32 rows of 32 characters: '.' transparent, '#' black, 'o' white. */

typedef struct PlatPictureResource {
    int32_t id;
    int32_t hotspot_x, hotspot_y; /* cursors only */
    const char *rows[32];
} PlatPictureResource;

typedef struct PlatResources {
    const PlatPictureResource *cursors;
    int32_t cursor_count;
    const PlatPictureResource *icons;
    int32_t icon_count;
} PlatResources;

/* Associates a resource table with a module; the table must outlive its use. Replaces an earlier
 * one. */
PLAT_API void plat_module_register(PlatModule *module, const PlatResources *resources);

/* ---- Cursors ------------------------------------------------------------ */

typedef enum {
    PLAT_CURSOR_ARROW = 1,
    PLAT_CURSOR_WAIT,
    PLAT_CURSOR_SIZE_WE,   /* west-east */
    PLAT_CURSOR_SIZE_NS,   /* north-south */
    PLAT_CURSOR_SIZE_NESW, /* north-east / south-west */
    PLAT_CURSOR_SIZE_NWSE, /* north-west / south-east */
    PLAT_CURSOR_CROSS,
    PLAT_CURSOR_HAND
} PlatSystemCursor;

PLAT_API PlatCursor *plat_cursor_load(PlatModule *module,
                                      int id); /* null when the module has no such cursor */
PLAT_API PlatCursor *plat_cursor_system(PlatSystemCursor kind); /* null for an unknown kind */
/* Makes the cursor current at once, over every window of the process; returns the previous one.
 * A null cursor leaves the current one unchanged and returns it. */
PLAT_API PlatCursor *plat_cursor_set(PlatCursor *cursor);
PLAT_API PlatCursor *plat_cursor_current(void); /* the system arrow until one is set */

/* ---- Messages ------------------------------------------------------------
 * Numbers below PLAT_MSG_USER are ours; from PLAT_MSG_USER on they are the
 * callers' private messages (1025, 1030, ...). Point parameters pack x in the
 * low and y in the high 16 bits, both signed (PLAT_POINT, PLAT_X, PLAT_Y). */

enum {
    PLAT_MSG_CREATE = 1, /* sent during creation; lparam: the creation parameter */
    PLAT_MSG_DESTROY,    /* sent while the window is destroyed */
    PLAT_MSG_CLOSE,      /* the user asks to close; default: destroy */
    PLAT_MSG_SIZE,       /* lparam: client width, height (PLAT_POINT) */
    PLAT_MSG_MOVE,       /* lparam: outer position on screen */
    PLAT_MSG_PAINT,      /* the window is invalid: paint between plat_paint_begin/end */
    PLAT_MSG_ACTIVATE,   /* wparam: 1 activated, 0 deactivated */
    PLAT_MSG_SHOW,       /* wparam: 1 shown, 0 hidden */
    PLAT_MSG_TIMER,      /* wparam: timer id */
    PLAT_MSG_QUIT,       /* wparam: exit code; ends plat_message_get */
    PLAT_MSG_USER = 1024
};

#define PLAT_POINT(x, y)                                                                           \
    ((intptr_t)(((uint32_t)(uint16_t)(int16_t)(x)) | ((uint32_t)(uint16_t)(int16_t)(y) << 16)))
#define PLAT_X(lp) ((int)(int16_t)((uintptr_t)(lp)&0xFFFF))
#define PLAT_Y(lp) ((int)(int16_t)(((uintptr_t)(lp) >> 16) & 0xFFFF))

typedef intptr_t (*PlatWindowProc)(PlatWindow *window, uint32_t message, uintptr_t wparam,
                                   intptr_t lparam);

typedef struct PlatMessage {
    PlatWindow *window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    uint32_t time; /* plat_time_ms() when queued */
} PlatMessage;

/* Next message (posted, then paint, then timers), waiting for one; 0 on PLAT_MSG_QUIT, else 1.
 * Headless: an empty queue advances the virtual clock to the next timer; with no timer and
 * nothing queued it returns 0 at once (nothing could ever arrive). */
PLAT_API int plat_message_get(PlatMessage *msg);
PLAT_API int plat_message_peek(PlatMessage *msg,
                               int remove); /* 1 when a message was available; never waits */
PLAT_API intptr_t plat_message_dispatch(const PlatMessage *msg); /* calls the window's procedure */
PLAT_API int plat_message_post(PlatWindow *window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam); /* 0 ok, -1 bad window */
PLAT_API intptr_t plat_message_send(PlatWindow *window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam); /* calls the procedure now */
PLAT_API void plat_quit(int exit_code); /* queues PLAT_MSG_QUIT behind what is queued */
/* Runs every message that is ready now (no waiting); returns how many were dispatched. */
PLAT_API int plat_message_pump(void);

/* Timers: PLAT_MSG_TIMER with the id every period_ms (one pending at a time, like a
 * periodic flag). Setting an existing id restarts it. Returns the id, 0 on failure. */
PLAT_API int plat_timer_set(PlatWindow *window, int id, uint32_t period_ms);
PLAT_API int plat_timer_kill(PlatWindow *window, int id); /* 0 ok, -1 no such timer */

/* ---- Window classes and windows ---------------------------------------- */

enum {
    PLAT_CLASS_DBLCLKS = 1, /* double clicks arrive as PLAT_MSG_..._DBLCLK */
    PLAT_CLASS_OWNDC = 2,   /* accepted; every window keeps its own drawing context */
    PLAT_CLASS_REDRAW = 4   /* invalidate the whole client area on every resize */
};

typedef struct PlatWindowClass {
    const char *name;
    PlatWindowProc proc;
    uint32_t style;     /* PLAT_CLASS_... */
    PlatModule *module; /* where icon and menu are looked up */
    int32_t icon_id;    /* 0: none */
    int32_t menu_id;    /* 0: no menu bar */
    int32_t background; /* PlatColor the client is cleared to, or -1 for none */
} PlatWindowClass;

PLAT_API int
plat_class_register(const PlatWindowClass *cls);      /* 0 ok; -1 when the name is taken or bad */
PLAT_API int plat_class_unregister(const char *name); /* 0 ok; -1 unknown or windows still use it */

enum {
    PLAT_WS_VISIBLE = 1,
    PLAT_WS_CAPTION = 2,
    PLAT_WS_SIZING = 4, /* sizing border */
    PLAT_WS_SYSMENU = 8,
    PLAT_WS_MINIMIZE = 16, /* minimise box */
    PLAT_WS_MAXIMIZE = 32, /* maximise box */
    PLAT_WS_HSCROLL = 64,
    PLAT_WS_VSCROLL = 128,
    PLAT_WS_OVERLAPPED =
        PLAT_WS_CAPTION | PLAT_WS_SIZING | PLAT_WS_SYSMENU | PLAT_WS_MINIMIZE | PLAT_WS_MAXIMIZE
};

/* Creates a window of a registered class; x, y, width, height are the outer rectangle (frame,
 * caption, menu bar and scroll bars included, see plat_metric). Sends CREATE then SIZE.
 * Null when the class is unknown or CREATE returned -1. */
PLAT_API PlatWindow *plat_window_create(const char *class_name, const char *title, uint32_t style,
                                        int x, int y, int width, int height, PlatWindow *owner,
                                        void *param);
PLAT_API void
plat_window_destroy(PlatWindow *window); /* sends DESTROY; drops its queued messages and timers */
PLAT_API int plat_window_valid(const PlatWindow *window); /* 1 while the window exists */
PLAT_API intptr_t plat_default_proc(PlatWindow *window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
PLAT_API void plat_window_client_size(const PlatWindow *window, int *width, int *height);
PLAT_API PlatRect plat_window_rect(const PlatWindow *window); /* outer rectangle on the screen */

/* Sizes of the window parts around the client area, in pixels. */
typedef enum {
    PLAT_METRIC_FRAME = 1,     /* sizing border, each side */
    PLAT_METRIC_CAPTION,       /* title bar height */
    PLAT_METRIC_MENU,          /* menu bar height */
    PLAT_METRIC_VSCROLL_WIDTH, /* vertical scroll bar */
    PLAT_METRIC_HSCROLL_HEIGHT,
    PLAT_METRIC_SCREEN_WIDTH,
    PLAT_METRIC_SCREEN_HEIGHT
} PlatMetric;
PLAT_API int plat_metric(PlatMetric metric); /* 0 for an unknown metric */

PLAT_API void plat_window_show(PlatWindow *window,
                               int show); /* sends SHOW when the state changes */
PLAT_API int plat_window_visible(const PlatWindow *window);
/* Moves and sizes the outer rectangle; sends MOVE and SIZE when they change. */
PLAT_API void plat_window_move(PlatWindow *window, int x, int y, int width, int height);
PLAT_API void plat_window_activate(PlatWindow *window); /* brings it to the front; sends ACTIVATE */
PLAT_API PlatWindow *plat_window_active(void);
PLAT_API void plat_window_set_title(PlatWindow *window, const char *title);
PLAT_API const char *plat_window_title(const PlatWindow *window); /* valid until the next change */
PLAT_API const char *plat_window_class_name(const PlatWindow *window);
PLAT_API PlatWindow *plat_window_owner(const PlatWindow *window);
PLAT_API void plat_window_set_data(PlatWindow *window,
                                   void *data); /* one caller pointer per window */
PLAT_API void *plat_window_data(const PlatWindow *window);
/* Marks a client rectangle (null: all) as needing paint; PAINT follows when the queue is empty. */
PLAT_API void plat_window_invalidate(PlatWindow *window, const PlatRect *rect);
PLAT_API void plat_window_update(PlatWindow *window); /* sends PAINT now when invalid */

/* Begin painting: returns the window's drawing context and validates the window. */
PLAT_API PlatDC *plat_paint_begin(PlatWindow *window, PlatRect *invalid);
PLAT_API void plat_paint_end(PlatWindow *window, PlatDC *dc);

/* ---- Drawing contexts ------------------------------------------------------
 * Every window keeps one drawing context whose state (palette, pen, clip)
 * lasts across get and release. The screen context draws nowhere; it holds
 * the palette that is selected into the screen. */

PLAT_API PlatDC *plat_dc_get(PlatWindow *window); /* null for a bad window */
PLAT_API void plat_dc_release(PlatWindow *window, PlatDC *dc);
PLAT_API PlatDC *plat_dc_screen(void);
PLAT_API PlatWindow *plat_dc_window(const PlatDC *dc); /* null for the screen */

/* ---- Bitmap output -----------------------------------------------------------
 * A device-independent bitmap is a 40-byte header (little-endian: int32 size,
 * int32 width, int32 height (positive: bottom-up rows), uint16 planes, uint16
 * bit count, uint32 compression, uint32 image size, int32 x and y resolution,
 * uint32 colours used, uint32 colours important) followed by the colour table:
 * for 8 bits, 4-byte entries blue, green, red, 0 (colours used, 0 meaning 256),
 * or with PLAT_DIB_PAL_COLORS 16-bit indices into the drawing context's
 * selected palette; for 16 and 32 bits with PLAT_BI_BITFIELDS three uint32
 * masks red, green, blue. Rows are padded to 4 bytes. 16 bits without bit
 * fields are 5-5-5. */

enum { PLAT_BI_RGB = 0, PLAT_BI_BITFIELDS = 3 };
enum { PLAT_DIB_RGB_COLORS = 0, PLAT_DIB_PAL_COLORS = 1 };
#define PLAT_DIB_HEADER_SIZE 40

/* Draws the whole bitmap with its upper left corner at (x, y), clipped to the context.
 * Returns the number of rows drawn, 0 for a header it cannot draw (other depths, bad masks). */
PLAT_API int plat_dc_draw_dib(PlatDC *dc, int x, int y, const void *header, const void *bits,
                              int colors);

/* ---- Palettes ------------------------------------------------------------------
 * On an 8-bit display the screen has a 256-entry system palette with 20
 * static colours (entries 0..9 and 246..255); realising a palette maps its
 * entries to system entries, and drawing shows the system colours. On deeper
 * displays palette indices show the logical palette's colours directly. */

enum { PLAT_PC_RESERVED = 1, PLAT_PC_EXPLICIT = 2, PLAT_PC_NOCOLLAPSE = 4 };

typedef struct PlatPaletteEntry {
    uint8_t red, green, blue, flags; /* flags: PLAT_PC_... */
} PlatPaletteEntry;

PLAT_API PlatPalette *plat_palette_create(const PlatPaletteEntry *entries,
                                          int count); /* count 1..256; null otherwise */
PLAT_API void plat_palette_delete(
    PlatPalette *palette); /* contexts that hold it fall back to the default palette */
PLAT_API PlatPalette *plat_palette_default(void); /* the 20 static colours; never deleted */
PLAT_API int plat_palette_size(const PlatPalette *palette);
/* Index of the entry closest to the colour (squared RGB distance, lowest index on ties); -1 for a
 * bad palette. */
PLAT_API int plat_palette_nearest(const PlatPalette *palette, PlatColor color);
/* Copies up to count entries from start; returns how many were copied. */
PLAT_API int plat_palette_entries(const PlatPalette *palette, int start, int count,
                                  PlatPaletteEntry *out);
/* Selects a palette into a context (background: realise as a background palette); returns the
 * previous one, null on error. */
PLAT_API PlatPalette *plat_dc_select_palette(PlatDC *dc, PlatPalette *palette, int background);
/* Maps the selected palette into the system palette; returns the number of system entries
 * that changed (0 on displays deeper than 8 bits), -1 on failure. */
PLAT_API int plat_dc_realize_palette(PlatDC *dc);

/* ---- Message boxes ----------------------------------------------------- */

enum { PLAT_MB_OK = 0, PLAT_MB_YESNO = 1 };
enum { PLAT_ID_OK = 1, PLAT_ID_CANCEL = 2, PLAT_ID_YES = 6, PLAT_ID_NO = 7 };

#define PLAT_MESSAGE_MAX 255 /* longer texts are cut */

/* Modal box without owner; returns the pressed button (PLAT_ID_...). */
PLAT_API int plat_message_box(const char *text, const char *title, int buttons);

/* ---- Time -------------------------------------------------------------- */

PLAT_API uint32_t plat_time_ms(void); /* millisecond clock (virtual when headless) */

#ifdef __cplusplus
}
#endif

#include "tsvplat_test.h"

#endif

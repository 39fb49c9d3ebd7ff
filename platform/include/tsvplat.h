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
 * tsvplat_test.h, for tests only. The gtk backend is a module (libtsvplat_gtk.so) that is
 * loaded only when it is chosen, so headless use needs neither GTK nor a display.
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

/* A menu is a flat list: POPUP opens a popup that END closes; popups nest. */
enum { PLAT_MENU_ITEM = 1, PLAT_MENU_POPUP, PLAT_MENU_END, PLAT_MENU_SEPARATOR };

typedef struct PlatMenuTemplateItem {
    int32_t kind;     /* PLAT_MENU_... */
    const char *text; /* "&" marks the mnemonic */
    int32_t command;  /* items: the command number of PLAT_MSG_COMMAND */
    uint32_t flags;   /* initial PLAT_MF_... state */
} PlatMenuTemplateItem;

typedef struct PlatMenuResource {
    int32_t id;
    const PlatMenuTemplateItem *items;
    int32_t count;
} PlatMenuResource;

typedef struct PlatAccelerator {
    int32_t table_id;
    int32_t key;        /* PLAT_KEY_... */
    uint32_t modifiers; /* PLAT_MK_SHIFT, PLAT_MK_CONTROL */
    int32_t command;
} PlatAccelerator;

/* Dialog controls. Positions are pixels in the dialog's client area. An up-down control is
 * bound to the control just before it in the template (its buddy) and sits at its right. */
enum {
    PLAT_CTL_STATIC = 1,
    PLAT_CTL_EDIT,
    PLAT_CTL_BUTTON,
    PLAT_CTL_CHECKBOX,
    PLAT_CTL_RADIO,
    PLAT_CTL_GROUPBOX,
    PLAT_CTL_UPDOWN,
    PLAT_CTL_PROGRESS,
    PLAT_CTL_COMBO /* a drop-down list; with PLAT_CTL_EDITABLE an entry with a drop-down list */
};
enum {
    PLAT_CTL_READONLY = 1,
    PLAT_CTL_DISABLED = 2,
    PLAT_CTL_HIDDEN = 4,
    PLAT_CTL_GROUP = 8,    /* a radio button that starts a new group */
    PLAT_CTL_DEFAULT = 16, /* the default push button (Enter) */
    PLAT_CTL_EDITABLE = 32 /* a combo box whose text is picked from the list or typed */
};

typedef struct PlatControlTemplate {
    int32_t kind; /* PLAT_CTL_STATIC ... */
    int32_t id;
    const char *text;
    int16_t x, y, width, height;
    uint32_t style; /* PLAT_CTL_READONLY ... */
} PlatControlTemplate;

typedef struct PlatDialogTemplate {
    int32_t id;
    const char *title;
    int16_t width, height; /* client size */
    const PlatControlTemplate *controls;
    int32_t count;
} PlatDialogTemplate;

typedef struct PlatResources {
    const PlatPictureResource *cursors;
    int32_t cursor_count;
    const PlatPictureResource *icons;
    int32_t icon_count;
    const PlatMenuResource *menus;
    int32_t menu_count;
    const PlatAccelerator *accelerators;
    int32_t accelerator_count;
    const PlatDialogTemplate *dialogs;
    int32_t dialog_count;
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

/* The module's cursor resource; null when it has none with the id. */
PLAT_API PlatCursor *plat_cursor_load(PlatModule *module, int id);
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
    /* Input. Keys: wparam the PLAT_KEY_ code, lparam the character the key types (0: none).
     * Mouse: wparam the PLAT_MK_ state, lparam the client point. */
    PLAT_MSG_KEYDOWN,
    PLAT_MSG_KEYUP,
    PLAT_MSG_CHAR, /* wparam: the character (Unicode), from plat_message_translate */
    PLAT_MSG_MOUSEMOVE,
    PLAT_MSG_LBUTTONDOWN,
    PLAT_MSG_LBUTTONUP,
    PLAT_MSG_LBUTTONDBLCLK, /* in place of the second DOWN, with PLAT_CLASS_DBLCLKS */
    PLAT_MSG_MBUTTONDOWN,
    PLAT_MSG_MBUTTONUP,
    PLAT_MSG_MBUTTONDBLCLK,
    PLAT_MSG_RBUTTONDOWN,
    PLAT_MSG_RBUTTONUP,
    PLAT_MSG_RBUTTONDBLCLK,
    /* wparam: notice code << 16 | command or control id; lparam: the control or null.
     * Menu commands have code 0, accelerators code 1. */
    PLAT_MSG_COMMAND,
    PLAT_MSG_MENU_OPEN, /* sent before a popup opens; wparam: the PlatMenu * */
    PLAT_MSG_HSCROLL,   /* wparam: PLAT_SB_ code | position << 16 (thumb codes) */
    PLAT_MSG_VSCROLL,
    PLAT_MSG_NOTIFY,     /* wparam: control id; lparam: const PlatNotice * */
    PLAT_MSG_INITDIALOG, /* lparam: the creation parameter */
    /* The wheel: wparam the PLAT_MK_ state | the signed turn << 16 (PLAT_WHEEL_DELTA a notch,
     * positive up or to the right), lparam the client point. By default the vertical wheel
     * scrolls a shown vertical bar a line per notch (VSCROLL), the horizontal one the
     * horizontal bar. */
    PLAT_MSG_MOUSEWHEEL,
    PLAT_MSG_MOUSEHWHEEL,
    PLAT_MSG_USER = 1024
};

#define PLAT_POINT(x, y)                                                                           \
    ((intptr_t)(((uint32_t)(uint16_t)(int16_t)(x)) | ((uint32_t)(uint16_t)(int16_t)(y) << 16)))
#define PLAT_X(lp)          ((int)(int16_t)((uintptr_t)(lp)&0xFFFF))
#define PLAT_WHEEL_DELTA    120
#define PLAT_WHEEL_TURN(wp) ((int)(int16_t)(((uintptr_t)(wp) >> 16) & 0xFFFF))
#define PLAT_Y(lp)          ((int)(int16_t)(((uintptr_t)(lp) >> 16) & 0xFFFF))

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
 * Headless, nothing can arrive from outside: under a test's bound (plat_test_loop_bound) an
 * empty queue advances the virtual clock to the next timer; otherwise an empty queue ends the
 * loop at once (PLAT_MSG_QUIT with exit code 0, or 1 and a note on stderr when timers were
 * left running, which nobody would see). */
PLAT_API int plat_message_get(PlatMessage *msg);
/* Takes (remove 1) or looks at the next message; 1 when there was one. Never waits. */
PLAT_API int plat_message_peek(PlatMessage *msg, int remove);
PLAT_API intptr_t plat_message_dispatch(const PlatMessage *msg); /* calls the window's procedure */
/* Queues a message (a null window: for the loop only); 0 ok, -1 bad window. */
PLAT_API int plat_message_post(PlatWindow *window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam);
/* Calls the window procedure now and returns its result; 0 for a bad window. */
PLAT_API intptr_t plat_message_send(PlatWindow *window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
PLAT_API void plat_quit(int exit_code); /* queues PLAT_MSG_QUIT behind what is queued */
/* Runs every message that is ready now (no waiting); returns how many were dispatched. */
PLAT_API int plat_message_pump(void);
/* For a KEYDOWN that types a character, posts the CHAR message behind it; 1 when posted. */
PLAT_API int plat_message_translate(const PlatMessage *msg);

/* ---- Input ----------------------------------------------------------------
 * Key codes are ours: letters 'A'..'Z' and digits '0'..'9' as in ASCII, other
 * keys that type a character without Shift report that character (',', '-'),
 * the rest below. Keypad keys are distinct from the keys they share a function
 * with, whatever the Num Lock state: keypad 8 is PLAT_KEY_KP_0 + 8, never HOME. */

enum {
    PLAT_KEY_BACKSPACE = 8,
    PLAT_KEY_TAB = 9,
    PLAT_KEY_ENTER = 13,
    PLAT_KEY_ESCAPE = 27,
    PLAT_KEY_SPACE = 32,
    PLAT_KEY_LEFT = 256,
    PLAT_KEY_RIGHT,
    PLAT_KEY_UP,
    PLAT_KEY_DOWN,
    PLAT_KEY_HOME,
    PLAT_KEY_END,
    PLAT_KEY_PAGE_UP,
    PLAT_KEY_PAGE_DOWN,
    PLAT_KEY_INSERT,
    PLAT_KEY_DELETE,
    PLAT_KEY_SHIFT,
    PLAT_KEY_CONTROL,
    PLAT_KEY_ALT,
    PLAT_KEY_F1 = 288,   /* PLAT_KEY_F1 + n - 1 is Fn, up to F12 */
    PLAT_KEY_KP_0 = 320, /* PLAT_KEY_KP_0 + n is keypad n */
    PLAT_KEY_KP_ADD = 330,
    PLAT_KEY_KP_SUBTRACT,
    PLAT_KEY_KP_MULTIPLY,
    PLAT_KEY_KP_DIVIDE,
    PLAT_KEY_KP_DECIMAL,
    PLAT_KEY_KP_ENTER
};

enum {
    PLAT_MK_LBUTTON = 1,
    PLAT_MK_RBUTTON = 2,
    PLAT_MK_SHIFT = 4,
    PLAT_MK_CONTROL = 8,
    PLAT_MK_MBUTTON = 16
};

/* 1 while the key is held (PLAT_KEY_SHIFT, PLAT_KEY_CONTROL, ...), else 0. */
PLAT_API int plat_key_down(int key);
/* Mouse capture: all mouse input goes to the window, in its client coordinates. */
PLAT_API void plat_capture_set(PlatWindow *window);
PLAT_API void plat_capture_release(void);
PLAT_API PlatWindow *plat_capture(void);

/* Accelerators: a KEYDOWN that matches an entry of the module's table sends COMMAND
 * (code 1) to the window; 1 when it matched. */
PLAT_API int plat_accelerator_translate(PlatWindow *window, PlatModule *module, int table_id,
                                        const PlatMessage *msg);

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

/* Registers a class under its name; 0 ok, -1 when the name is taken or the record bad. */
PLAT_API int plat_class_register(const PlatWindowClass *cls);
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
/* Destroys the window and those it owns; sends DESTROY, drops its queued messages and timers. */
PLAT_API void plat_window_destroy(PlatWindow *window);
/* 1 while the window exists; a destroyed window's handle never becomes valid again. */
PLAT_API int plat_window_valid(const PlatWindow *window);
PLAT_API intptr_t plat_default_proc(PlatWindow *window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
PLAT_API void plat_window_client_size(const PlatWindow *window, int *width, int *height);
PLAT_API PlatRect plat_window_rect(const PlatWindow *window); /* outer rectangle on the screen */
/* The client area's top left corner on the screen (on gtk where the desktop really shows it). */
PLAT_API void plat_window_client_origin(const PlatWindow *window, int *x, int *y);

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

/* How a window is shown: the program's start state (plat_start_show_state) and
 * plat_window_show_state. Maximised fills the screen; normal comes back to the earlier place. */
typedef enum { PLAT_SHOW_NORMAL = 1, PLAT_SHOW_MINIMIZED, PLAT_SHOW_MAXIMIZED } PlatShowState;
/* The show state the program was started with: TSV_SHOW_STATE (normal, minimized, maximized),
 * default normal. */
PLAT_API PlatShowState plat_start_show_state(void);
/* Shows the window in the state (sends SHOW, and MOVE and SIZE when its place changes). */
PLAT_API void plat_window_show_state(PlatWindow *window, PlatShowState state);
PLAT_API PlatShowState plat_window_state(const PlatWindow *window); /* of a shown window */
/* Whether another instance of the program runs whose classes this one could share: always 0,
 * since each process registers its own classes. */
PLAT_API int plat_previous_instance(void);

/* Shows or hides the window; sends SHOW when the state changes. */
PLAT_API void plat_window_show(PlatWindow *window, int show);
PLAT_API int plat_window_visible(const PlatWindow *window);
/* Moves and sizes the outer rectangle; sends MOVE and SIZE when they change. */
PLAT_API void plat_window_move(PlatWindow *window, int x, int y, int width, int height);
PLAT_API void plat_window_activate(PlatWindow *window); /* brings it to the front; sends ACTIVATE */
PLAT_API PlatWindow *plat_window_active(void);
PLAT_API void plat_window_set_title(PlatWindow *window, const char *title);
PLAT_API const char *plat_window_title(const PlatWindow *window); /* valid until the next change */
PLAT_API const char *plat_window_class_name(const PlatWindow *window);
PLAT_API PlatWindow *plat_window_owner(const PlatWindow *window);
/* One pointer of the caller's per window. */
PLAT_API void plat_window_set_data(PlatWindow *window, void *data);
PLAT_API void *plat_window_data(const PlatWindow *window);
/* Marks a client rectangle (null: all) as needing paint; PAINT follows when the queue is empty. */
PLAT_API void plat_window_invalidate(PlatWindow *window, const PlatRect *rect);
PLAT_API void plat_window_update(PlatWindow *window); /* sends PAINT now when invalid */

/* The window's framebuffer for reading: rows of 0xFFRRGGBB pixels, stride in pixels, valid
 * until the window is resized or destroyed; null for a bad window. */
PLAT_API const uint32_t *plat_window_pixels(PlatWindow *window, int *width, int *height,
                                            int *stride);

/* Begin painting: returns the window's drawing context and validates the window. The invalid
 * part is filled with the class background once per invalidation (a second begin, or the
 * default processing of PAINT, leaves the picture alone). Default processing of PAINT only
 * validates; a PAINT handler that never begins painting is validated after it returns. */
PLAT_API PlatDC *plat_paint_begin(PlatWindow *window, PlatRect *invalid);
PLAT_API void plat_paint_end(PlatWindow *window, PlatDC *dc);

/* Enabled windows and controls take input; a disabled control is shown greyed. */
PLAT_API void plat_window_enable(PlatWindow *window, int enable);
PLAT_API int plat_window_enabled(const PlatWindow *window);

/* ---- Scroll bars ------------------------------------------------------------
 * A window made with PLAT_WS_HSCROLL or PLAT_WS_VSCROLL has the bar; showing or
 * hiding one changes the client size (SIZE follows). The user's actions arrive
 * as HSCROLL / VSCROLL notices; the window procedure sets the new position. */

enum { PLAT_SB_HORZ = 0, PLAT_SB_VERT = 1 };
enum {
    PLAT_SB_LINEUP = 0, /* also line left */
    PLAT_SB_LINEDOWN,
    PLAT_SB_PAGEUP,
    PLAT_SB_PAGEDOWN,
    PLAT_SB_THUMBPOSITION, /* position in the high 16 bits of wparam */
    PLAT_SB_THUMBTRACK,
    PLAT_SB_TOP,
    PLAT_SB_BOTTOM,
    PLAT_SB_ENDSCROLL
};

PLAT_API void plat_scroll_set_range(PlatWindow *window, int bar, int min, int max);
PLAT_API void plat_scroll_set_page(PlatWindow *window, int bar, int page);
PLAT_API void plat_scroll_set_pos(PlatWindow *window, int bar, int pos); /* clamped to the range */
PLAT_API int plat_scroll_pos(const PlatWindow *window, int bar);
PLAT_API void plat_scroll_show(PlatWindow *window, int bar, int show);
PLAT_API int plat_scroll_shown(const PlatWindow *window, int bar);

/* ---- Menus ---------------------------------------------------------------------
 * A window's menu bar comes from its class's menu resource. Items are found by
 * command number anywhere in the menu and its popups. Choosing an enabled item
 * posts COMMAND to the window; MENU_OPEN is sent before a popup opens. */

typedef struct PlatMenu PlatMenu;

enum {
    PLAT_MF_ENABLED = 0,
    PLAT_MF_GRAYED = 1,   /* disabled and drawn grey */
    PLAT_MF_DISABLED = 2, /* disabled, drawn normally */
    PLAT_MF_CHECKED = 8,
    PLAT_MF_SEPARATOR = 16,
    PLAT_MF_COLUMN_BREAK = 32 /* the item starts a new column of its popup */
};

PLAT_API PlatMenu *plat_window_menu(const PlatWindow *window);          /* the menu bar, or null */
PLAT_API PlatMenu *plat_menu_popup(const PlatMenu *menu, int position); /* null when not a popup */
PLAT_API int plat_menu_count(const PlatMenu *menu);
/* The command at a position; -1 for popups and past the end. */
PLAT_API int plat_menu_command_at(const PlatMenu *menu, int position);
/* Each returns the item's previous state (PLAT_MF_ flags), or -1 when no item has the command.
 * The enable state is PLAT_MF_ENABLED, PLAT_MF_GRAYED or PLAT_MF_DISABLED. */
PLAT_API int plat_menu_enable(PlatMenu *menu, int command, int state);
PLAT_API int plat_menu_check(PlatMenu *menu, int command, int checked);
PLAT_API int plat_menu_state(const PlatMenu *menu, int command);
/* Changes an item's text; 0 ok, -1 no such item. */
PLAT_API int plat_menu_set_text(PlatMenu *menu, int command, const char *text);
/* An item's text; null when no item has the command. */
PLAT_API const char *plat_menu_text(const PlatMenu *menu, int command);
/* Inserts an item (flags PLAT_MF_SEPARATOR for a break line) before the item with command
 * before in the popup that holds it; before -1 appends to menu itself. 0 ok, -1 not found. */
PLAT_API int plat_menu_insert(PlatMenu *menu, int before, int command, const char *text, int flags);
PLAT_API int plat_menu_delete(PlatMenu *menu, int command); /* 0 ok, -1 no such item */

/* ---- Dialogs and controls -------------------------------------------------------
 * Modeless dialogs from the module's templates. The dialog procedure gets
 * INITDIALOG, COMMAND notices and NOTIFY; returning 0 leaves a message to the
 * default handling (CLOSE becomes COMMAND with PLAT_ID_CANCEL). Controls are
 * windows with ids; values the program writes notify like typed ones, and at
 * once (an edit box sends its change notice before set_text returns). */

enum {
    PLAT_BN_CLICKED = 0,     /* buttons, check boxes and radio buttons */
    PLAT_CBN_SELCHANGE = 1,  /* combo box: the user picked an item */
    PLAT_CBN_DROPDOWN = 7,   /* combo box: the list is about to open */
    PLAT_EN_CHANGE = 768,    /* edit box: the text changed */
    PLAT_UDN_DELTAPOS = 1792 /* up-down: NOTIFY with the requested change */
};

typedef struct PlatNotice {
    PlatWindow *control;
    int32_t id;
    int32_t code;  /* PLAT_UDN_DELTAPOS */
    int32_t pos;   /* the up-down's position before the change */
    int32_t delta; /* the up arrow asks for -1, the down arrow for +1 */
} PlatNotice;

/* Creates and shows the dialog; sends INITDIALOG with param. Null for an unknown template. */
PLAT_API PlatWindow *plat_dialog_create(PlatModule *module, int id, PlatWindow *owner,
                                        PlatWindowProc proc, intptr_t param);
PLAT_API PlatWindow *plat_dialog_item(const PlatWindow *dialog, int id); /* null when absent */
PLAT_API int plat_control_id(const PlatWindow *control);                 /* -1 for other windows */
PLAT_API void plat_dialog_set_text(PlatWindow *dialog, int id, const char *text);
/* Copies the control's text (at most size - 1 bytes, always ended); returns its length. */
PLAT_API int plat_dialog_text(const PlatWindow *dialog, int id, char *buf, int size);
PLAT_API void plat_dialog_set_int(PlatWindow *dialog, int id, int value);
/* The text as a signed decimal integer (blanks before it allowed); *ok 0 and result 0 when it is
 * none. */
PLAT_API int plat_dialog_int(const PlatWindow *dialog, int id, int *ok);
/* Sets a check box or radio button (a radio button clears the others of its group). */
PLAT_API void plat_dialog_set_check(PlatWindow *dialog, int id, int checked);
PLAT_API int plat_dialog_check(const PlatWindow *dialog, int id);
/* The range of an up-down control; by default -32767..32767. */
PLAT_API void plat_updown_set_range(PlatWindow *dialog, int id, int min, int max);
PLAT_API void plat_updown_set_pos(PlatWindow *dialog, int id, int pos);
PLAT_API int plat_updown_pos(const PlatWindow *dialog, int id);
PLAT_API void plat_progress_set(PlatWindow *dialog, int id, int percent); /* clamped to 0..100 */
PLAT_API int plat_progress_pos(const PlatWindow *dialog, int id);
/* Combo boxes. The text (plat_dialog_text) is the picked item's; an editable combo box's text
 * is also typed, and then behaves as an edit box's: PLAT_EN_CHANGE, posted for typing and sent
 * at once for plat_dialog_set_text; typing leaves no item selected. */
PLAT_API int plat_combo_add(PlatWindow *dialog, int id, const char *text); /* index, -1 on error */
/* Inserts before index (-1 or the count: at the end); returns its index, -1 on error. */
PLAT_API int plat_combo_insert(PlatWindow *dialog, int id, int index, const char *text);
/* Deletes one item; returns the number left, -1 for a bad index. The selection follows its item
 * (none when it was deleted); the typed text stays. */
PLAT_API int plat_combo_delete(PlatWindow *dialog, int id, int index);
PLAT_API void plat_combo_clear(PlatWindow *dialog, int id);             /* all items and the text */
PLAT_API void plat_combo_select(PlatWindow *dialog, int id, int index); /* -1: none */
PLAT_API int plat_combo_selection(const PlatWindow *dialog, int id);    /* -1: none */
PLAT_API int plat_combo_count(const PlatWindow *dialog, int id);
/* Copies item index's text as plat_dialog_text does; its length, -1 for a bad index. */
PLAT_API int plat_combo_item(const PlatWindow *dialog, int id, int index, char *buf, int size);
/* The first item whose text equals text, ignoring ASCII case; -1 when none does. */
PLAT_API int plat_combo_find(const PlatWindow *dialog, int id, const char *text);

/* ---- Drawing -----------------------------------------------------------------------
 * Lines are one pixel wide unless the pen is wider and leave out their end point,
 * so that joined lines do not overlap; inverting twice restores the picture. */

PLAT_API void plat_dc_set_pen(PlatDC *dc, PlatColor color, int width);
PLAT_API void plat_dc_line(PlatDC *dc, int x0, int y0, int x1, int y1);
PLAT_API void plat_dc_invert_line(PlatDC *dc, int x0, int y0, int x1, int y1);
PLAT_API void plat_dc_fill_rect(PlatDC *dc, const PlatRect *rect, PlatColor color);
/* Draws the rectangle's 1-pixel outline. */
PLAT_API void plat_dc_frame_rect(PlatDC *dc, const PlatRect *rect, PlatColor color);
PLAT_API void plat_dc_invert_rect(PlatDC *dc, const PlatRect *rect);
/* 8 x 8 pattern, row y in byte y, bit 7 the left pixel: set bits fore, clear bits back. */
PLAT_API void plat_dc_fill_pattern(PlatDC *dc, const PlatRect *rect, const uint8_t pattern[8],
                                   PlatColor fore, PlatColor back);
/* Limits all drawing to the union of the rectangles; count 0 removes the limit. */
PLAT_API void plat_dc_set_clip(PlatDC *dc, const PlatRect *rects, int count);
/* Draws UTF-8 text with its top left at (x, y) on a transparent background; returns its width. */
PLAT_API int plat_dc_text(PlatDC *dc, int x, int y, const char *text, PlatColor color);
PLAT_API void plat_dc_text_size(PlatDC *dc, const char *text, int *width, int *height);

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

/* A new logical palette of count (1..256) entries; null otherwise. */
PLAT_API PlatPalette *plat_palette_create(const PlatPaletteEntry *entries, int count);
/* Deletes a palette; contexts that hold it fall back to the default palette. */
PLAT_API void plat_palette_delete(PlatPalette *palette);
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

/* The buttons, or-ed with one icon. */
enum { PLAT_MB_OK = 0, PLAT_MB_YESNO = 1, PLAT_MB_YESNOCANCEL = 3 };
enum {
    PLAT_MB_ICON_INFORMATION = 0x10,
    PLAT_MB_ICON_WARNING = 0x20,
    PLAT_MB_ICON_ERROR = 0x30,
    PLAT_MB_ICON_QUESTION = 0x40,
    PLAT_MB_ICON_MASK = 0xF0 /* no icon: information for OK, question for Yes/No */
};
enum { PLAT_ID_OK = 1, PLAT_ID_CANCEL = 2, PLAT_ID_YES = 6, PLAT_ID_NO = 7 };

/* The length that error and warning boxes cut their formatted texts to (a 256-byte buffer). */
#define PLAT_MESSAGE_MAX 255

/* Modal box without owner showing the whole text; buttons is PLAT_MB_OK, PLAT_MB_YESNO or
 * PLAT_MB_YESNOCANCEL with a PLAT_MB_ICON_; returns the pressed button (PLAT_ID_...). Closing
 * the box answers Cancel, or No when there is no Cancel. */
PLAT_API int plat_message_box(const char *text, const char *title, int buttons);

/* ---- File dialogs ----------------------------------------------------------- */

enum {
    PLAT_FD_MUST_EXIST = 1, /* open: only existing files */
    PLAT_FD_MULTIPLE = 2,   /* open: several files */
    PLAT_FD_OVERWRITE = 4   /* save: ask before replacing an existing file */
};

typedef struct PlatFileDialog {
    PlatWindow *owner;
    const char *title;
    const char *filter_name;    /* "Image Files" */
    const char *filter_pattern; /* "*.tif;*.gif;*.jpg" */
    uint32_t flags;             /* PLAT_FD_... */
    char *path; /* in: initial name (may be a pattern such as "*.pan"); out: the result */
    size_t path_size;
} PlatFileDialog;

/* Returns the number of names chosen: 1 with the chosen full path in path, followed by two NULs;
 * with several, path holds the folder, a NUL, each name followed by a NUL, and one more NUL.
 * 0 when cancelled, -1 when the result does not fit (path then holds two NULs). Headless,
 * scripted relative names are taken in the initial name's folder, else the current one. */
PLAT_API int plat_file_open(PlatFileDialog *dialog);
PLAT_API int plat_file_save(PlatFileDialog *dialog);

/* ---- Clipboard --------------------------------------------------------------------
 * Holds a picture as a packed device-independent bitmap (header, colour table,
 * rows); on gtk it is the desktop clipboard's image. */

/* Puts a packed 24- or 32-bit bitmap (bottom-up or top-down); 0 ok, -1 for a bitmap it cannot read.
 */
PLAT_API int plat_clipboard_put_dib(const void *dib, size_t size);
PLAT_API int plat_clipboard_has_bitmap(void);
/* The picture as a new 24-bit bottom-up packed bitmap (40-byte header, no colour table) that
 * the caller frees with free(); null when the clipboard holds none. */
PLAT_API void *plat_clipboard_get_dib(size_t *size);

/* ---- Settings store -----------------------------------------------------------------
 * A typed key/value store in place of a registry: keys are paths
 * ("Software\\Vendor\\Program"), values typed bytes. It lives in one file,
 * $XDG_CONFIG_HOME/tessaview/settings (default ~/.config), replaced atomically under a lock
 * (settings.lock beside it) after merging what other processes wrote meanwhile. A file there
 * that cannot be read as settings (no permission, damaged, a symbolic link, not a file) is
 * kept untouched: the store is then read-only, set values live in this process only and
 * flush fails; stderr says so once. */

typedef struct PlatSettingsKey PlatSettingsKey;

enum {
    PLAT_SETTING_STRING = 1,
    PLAT_SETTING_BINARY = 3,
    PLAT_SETTING_INT32 = 4,
    PLAT_SETTING_MULTI_STRING = 7
};

/* Opens a key; with create it is made when missing. Null when missing (or the store unreadable). */
PLAT_API PlatSettingsKey *plat_settings_open(const char *key, int create);
/* Reads a value: type and size out; copies up to *size bytes into data (may be null to ask
 * the size). 0 ok, -1 missing, -2 when data is too small (*size then holds the size needed). */
PLAT_API int plat_settings_get(PlatSettingsKey *key, const char *name, int *type, void *data,
                               size_t *size);
/* Sets a value (replacing one of the same name); 0 ok, -1 bad arguments. */
PLAT_API int plat_settings_set(PlatSettingsKey *key, const char *name, int type, const void *data,
                               size_t size);
PLAT_API int plat_settings_flush(PlatSettingsKey *key);  /* writes the store; 0 ok, -1 failed */
PLAT_API void plat_settings_close(PlatSettingsKey *key); /* flushes pending changes */

/* ---- Help, sound, commands -------------------------------------------------------- */

/* Opens an HTML help file with the desktop's handler, at a topic (its anchor) or, with a
 * null topic, at the start. Only pages of the program's own help folders open: hlp beside
 * the program or one folder up (a build tree), or ../share/tessaview/hlp (installed).
 * 0 ok, -1 when the file is missing, elsewhere, or nothing could open it. */
PLAT_API int plat_help_open(const char *html_file, const char *topic);
/* Plays a WAV file without waiting, stopping a sound still playing; 0 started, -1 not. */
PLAT_API int plat_sound_play(const char *wav_file);
/* Starts a program from an argument vector (argv[0] looked up in PATH), never through a
 * shell, without waiting; 0 started, -1 not. */
PLAT_API int plat_command_start(const char *const *argv);
/* Splits a command line into words at blanks, keeping "quoted parts" together; nothing
 * else is special. Returns the word count, or -1 when a quote is left open. */
PLAT_API int plat_command_split(const char *line, char ***argv);
PLAT_API void plat_command_free(char **argv);

/* ---- Debug output --------------------------------------------------------- */

/* printf-style text for developers, on stderr with a newline; silent unless TSV_DEBUG is set
 * (to anything but "" or "0"). */
PLAT_API void plat_debug_print(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* ---- Time -------------------------------------------------------------- */

PLAT_API uint32_t plat_time_ms(void); /* millisecond clock (virtual when headless) */

#ifdef __cplusplus
}
#endif

#endif

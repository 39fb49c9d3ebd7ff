// Internal records and declarations shared by the platform core and its backends.
// Functions declared here are exported from libtsvplat.so for the gtk module only; programs
// use the headers in include/.
//
// The core owns the whole model: classes, windows with their framebuffers and
// drawing contexts, the queue, timers, palettes and cursors. A backend is a
// table of hooks: headless answers from scripts and keeps a virtual clock; gtk
// mirrors the model into widgets and feeds real events back through the same
// core input functions that the test API uses.
#ifndef PLATFORM_INTERNAL_H
#define PLATFORM_INTERNAL_H

#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cairo.h>

#include <string>
#include <vector>

// Visible to the gtk module; the version script keeps them to plat_ names.
#pragma GCC visibility push(default)

struct PlatScrollBar {
    int min = 0, max = 100, page = 0, pos = 0;
    bool shown = false;
};

struct PlatMenuItem {
    int kind = PLAT_MENU_ITEM; // PLAT_MENU_ITEM, PLAT_MENU_POPUP or PLAT_MENU_SEPARATOR
    std::string text;
    int command = -1;
    int state = 0; // PLAT_MF_GRAYED, PLAT_MF_DISABLED, PLAT_MF_CHECKED
    PlatMenu *popup = nullptr;
    void *backend = nullptr;
};

struct PlatMenu {
    std::vector<PlatMenuItem> items;
    PlatWindow *window = nullptr; // whose menu bar this belongs to
    PlatMenu *parent = nullptr;
    void *backend = nullptr;
};

struct PlatControl {
    int kind = 0, id = 0;
    uint32_t style = 0;
    int check = 0;
    int min = -32767, max = 32767, pos = 0; // up-down; progress uses pos only
    std::vector<std::string> items;         // combo box
    int selection = -1;
    PlatWindow *buddy = nullptr; // up-down
};

struct PlatWindow {
    std::string class_name, title;
    PlatWindowProc proc = nullptr;
    uint32_t class_style = 0, style = 0;
    PlatModule *module = nullptr;
    int32_t icon_id = 0;
    int32_t background = -1;
    PlatWindow *owner = nullptr;
    void *data = nullptr;
    PlatRect rect{}; // outer rectangle on the screen
    int client_w = 0, client_h = 0;
    bool visible = false;
    PlatShowState show_state = PLAT_SHOW_NORMAL;
    PlatRect normal_rect{}; // where a maximised window goes back to
    bool invalid = false;
    bool erase = false;         // the background is still to be filled for this invalidation
    uint32_t invalidations = 0; // counts invalidations, to tell a new one from the old
    PlatRect invalid_rect{};    // union of the invalidated client rectangles
    cairo_surface_t *framebuffer = nullptr;
    PlatDC *dc = nullptr;
    bool enabled = true;
    PlatMenu *menu = nullptr;       // the menu bar
    PlatControl *control = nullptr; // set for dialog controls
    bool is_dialog = false;
    PlatWindowProc dialog_proc = nullptr; // the caller's procedure of a dialog
    PlatScrollBar scroll[2];              // horizontal, vertical
    void *backend = nullptr;              // the backend's view of the window
};

struct PlatDC {
    PlatWindow *window = nullptr; // null: the screen
    PlatPalette *palette = nullptr;
    bool background = false; // the palette is realised as a background palette
    PlatColor pen_color = 0;
    int pen_width = 1;
    cairo_region_t *clip = nullptr; // client coordinates; null: no clipping
};

struct PlatPalette {
    std::vector<PlatPaletteEntry> entries;
    std::vector<uint8_t> system_index; // per entry, after realising on an 8-bit display
    bool realized = false;
};

struct PlatCursor {
    PlatModule *module = nullptr;
    int id = 0; // resource id, or the system kind when module is null
    const PlatPictureResource *picture = nullptr;
    void *backend = nullptr;
};

// ---- Backend hooks ----------------------------------------------------------

struct PlatBackendOps {
    uint32_t (*time_ms)();
    // Waits for outside events for at most timeout_ms (-1: until one arrives).
    void (*wait)(int timeout_ms);
    int (*message_box)(const char *text, const char *title, int buttons);
    void (*window_created)(PlatWindow *w);
    void (*window_destroyed)(PlatWindow *w);
    void (*window_changed)(PlatWindow *w); // visibility, geometry, title or scroll bars
    void (*window_activate)(PlatWindow *w);
    void (*framebuffer_changed)(PlatWindow *w, const PlatRect &r);
    void (*cursor_changed)(PlatCursor *c);
    void (*menu_changed)(PlatMenu *m);            // items added, removed or changed
    void (*control_changed)(PlatWindow *control); // text, state, value or items
    // Fills chosen (empty: cancelled); save dialogs confirm overwriting themselves.
    void (*file_dialog)(const PlatFileDialog &d, bool save, std::vector<std::string> &chosen);
    int (*clipboard_put)(const std::vector<uint8_t> &dib24);
    bool (*clipboard_get)(std::vector<uint8_t> &dib24);
    bool (*clipboard_has)();
    int (*play_sound)(const char *path);
    int (*start_command)(const char *const *argv);
    int (*open_uri)(const char *uri);
    bool (*client_origin)(const PlatWindow *w, int *x, int *y); // false: use the model's
};

extern const PlatBackendOps plat_headless_ops;
const PlatBackendOps &plat_ops();

// The gtk backend module (libtsvplat_gtk.so) exports this entry: its hooks when a display is
// reachable, else null. The module links against libtsvplat.so for the core's functions.
#define PLAT_GTK_MODULE_FILE  "libtsvplat_gtk.so"
#define PLAT_GTK_MODULE_ENTRY "plat_gtk_module_ops"
typedef const PlatBackendOps *(*PlatGtkModuleEntry)();

// ---- Core services used across files ---------------------------------------

// A failure the test asked for (PLAT_TEST_FAIL_...) is due: true once, then cleared.
bool plat_test_failure_due(int what);

const PlatResources *plat_module_resources(PlatModule *module);

bool plat_window_is_live(const PlatWindow *w);
/* The backend reports that the system gave a window the focus (activation without raising). */
void plat_window_focused(PlatWindow *window);
const std::vector<PlatWindow *> &plat_windows();
void plat_window_resize_client(PlatWindow *w);
void plat_windows_reset();

// Sends PAINT and validates the window when the procedure left it invalid without
// invalidating it anew (a procedure that never begins painting must not be asked forever).
intptr_t plat_window_paint(PlatWindow *w, uintptr_t wparam, intptr_t lparam);

void plat_window_model_origin(const PlatWindow *w, int *x, int *y);
PlatWindow *plat_window_make(const PlatWindowClass &cls, const char *title, uint32_t style, int x,
                             int y, int width, int height, PlatWindow *owner, void *param,
                             PlatControl *control, PlatWindowProc dialog_proc);

// Posted to an up-down control by the input path; its handling sends the NOTIFY.
constexpr uint32_t kMsgUpDownInput = PLAT_MSG_USER - 1;

// Input from the backends and the test API: the one path of user actions into the queue.
void plat_input_key(PlatWindow *w, int key, bool down, uint32_t character);
void plat_input_mouse_move(PlatWindow *w, int x, int y);
void plat_input_button(PlatWindow *w, int button, bool down, int x, int y); // a PLAT_MK_ flag
void plat_input_wheel(PlatWindow *w, int turn, bool horizontal, int x, int y);
// The held state of a key without a message: keys that went to widgets or other programs.
void plat_input_key_state(int key, bool down);
void plat_input_keys_release(); // the application lost the keyboard
void plat_input_scroll(PlatWindow *w, int bar, int code, int pos);
void plat_input_close(PlatWindow *w);
void plat_input_menu_open(PlatWindow *w, PlatMenu *popup);
bool plat_input_menu_choose(PlatWindow *w, int command);
void plat_input_click(PlatWindow *control);
void plat_input_edit(PlatWindow *control, const char *text);
void plat_input_updown(PlatWindow *control, int delta);
void plat_input_combo_open(PlatWindow *control);
void plat_input_combo_pick(PlatWindow *control, int index);
void plat_input_reset();

void plat_window_attach_menu(PlatWindow *w, PlatModule *module, int menu_id);
void plat_menu_free(PlatMenu *m);
PlatMenu *plat_menu_holding(PlatMenu *menu, int command, int *index); // the popup and position

// Spawning without a shell, for sounds, commands and help on a real desktop.
int plat_spawn(const char *const *argv, int *pid); // 0 started
bool plat_spawn_running(int pid);
void plat_spawn_reap();

void plat_queue_drop_window(PlatWindow *w);
void plat_queue_reset();

void plat_palette_dc_forget(PlatPalette *p); // contexts holding p fall back to the default
PlatPaletteEntry plat_system_entry(int index);
int plat_system_nearest(PlatColor color); // nearest used system palette entry
void plat_system_palette_reset();
PlatColor plat_palette_shown_color(PlatPalette *p,
                                   int index); // what an index shows on this display

void plat_dc_free(PlatDC *dc);
void plat_dc_reset_screen();
void plat_framebuffer_changed(PlatWindow *w, PlatRect r);

void plat_cursors_reset();

void plat_headless_reset();

#pragma GCC visibility pop

#endif

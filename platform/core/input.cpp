// Keyboard and mouse input: key state, capture, double clicks, translation to characters
// and accelerators. Both the gtk backend and the test API come in here, so tests see
// exactly the messages that real events make.
#include "platform_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
constexpr int kKeyCount = 512;

// Held state by key code, shared by all windows. Index 0 stays false, because both setters accept
// only the codes 1 to 511.
bool g_keys[kKeyCount];
int g_buttons; // PLAT_MK_LBUTTON | PLAT_MK_MBUTTON | PLAT_MK_RBUTTON
// Can point to a window that is gone, so mouse_target and plat_capture test it with
// plat_window_is_live before use.
PlatWindow *g_capture;

// The last press that did not complete a double click, in its target's coordinates. A null window
// matches no target, so a default LastClick means there is none.
struct LastClick {
    PlatWindow *window = nullptr;
    int button = 0;
    uint32_t time = 0;
    int x = 0, y = 0;
} g_last_click;

// The button's place in the message tables; -1 for anything but one button flag.
int button_index(int button) {
    return button == PLAT_MK_LBUTTON   ? 0
           : button == PLAT_MK_MBUTTON ? 1
           : button == PLAT_MK_RBUTTON ? 2
                                       : -1;
}

// The wparam state of mouse messages, as held at the time of the call. plat_input_button updates
// g_buttons first, so a left press already carries PLAT_MK_LBUTTON and its release no longer does.
uintptr_t mouse_state() {
    uintptr_t state = (uintptr_t)g_buttons;
    if (g_keys[PLAT_KEY_SHIFT]) state |= PLAT_MK_SHIFT;
    if (g_keys[PLAT_KEY_CONTROL]) state |= PLAT_MK_CONTROL;
    return state;
}

// Mouse input goes to the capturing window, in its own client coordinates.
PlatWindow *mouse_target(PlatWindow *w, int *x, int *y) {
    if (!plat_window_is_live(g_capture) || g_capture == w) return w;
    int ax, ay, bx, by;
    // The point moves by the difference of the two origins: with w at (300, 200) and the capture
    // at (100, 150), the point (10, 10) becomes (210, 60).
    plat_window_model_origin(w, &ax, &ay);
    plat_window_model_origin(g_capture, &bx, &by);
    *x += ax - bx;
    *y += ay - by;
    return g_capture;
}
} // namespace

void plat_input_key(PlatWindow *w, int key, bool down, uint32_t character) {
    // Recorded before the window is checked, so that a release arriving at a dead or disabled
    // window does not leave the key held.
    if (key > 0 && key < kKeyCount) g_keys[key] = down;
    if (!plat_window_is_live(w) || !w->enabled) return;
    // The character travels in lparam, where plat_message_translate picks it up.
    plat_message_post(w, down ? PLAT_MSG_KEYDOWN : PLAT_MSG_KEYUP, (uintptr_t)key,
                      down ? (intptr_t)character : 0);
}

void plat_input_mouse_move(PlatWindow *w, int x, int y) {
    if (!plat_window_is_live(w)) return;
    PlatWindow *target = mouse_target(w, &x, &y);
    // The target decides, not w: a capturing window gets moves made over a disabled one, and a
    // disabled capturing window swallows them.
    if (!target->enabled) return;
    plat_message_post(target, PLAT_MSG_MOUSEMOVE, mouse_state(), PLAT_POINT(x, y));
}

void plat_input_button(PlatWindow *w, int button, bool down, int x, int y) {
    int index = button_index(button);
    if (!plat_window_is_live(w) || index < 0) return;
    // Recorded even when the target turns out to be disabled, so that later mouse messages still
    // report the buttons really held.
    if (down)
        g_buttons |= button;
    else
        g_buttons &= ~button;
    PlatWindow *target = mouse_target(w, &x, &y);
    if (!target->enabled) return;
    static const uint32_t kDown[] = {PLAT_MSG_LBUTTONDOWN, PLAT_MSG_MBUTTONDOWN,
                                     PLAT_MSG_RBUTTONDOWN};
    static const uint32_t kUp[] = {PLAT_MSG_LBUTTONUP, PLAT_MSG_MBUTTONUP, PLAT_MSG_RBUTTONUP};
    static const uint32_t kDouble[] = {PLAT_MSG_LBUTTONDBLCLK, PLAT_MSG_MBUTTONDBLCLK,
                                       PLAT_MSG_RBUTTONDBLCLK};
    uint32_t message = down ? kDown[index] : kUp[index];
    if (down) {
        uint32_t now = plat_time_ms();
        LastClick &last = g_last_click;
        // The time difference is unsigned and so holds across a wrap of the clock: from 0xFFFFFF00
        // to 0x64 is 356 ms, within the limit. The distance is tested per axis.
        bool twice = (target->class_style & PLAT_CLASS_DBLCLKS) && last.window == target &&
                     last.button == button && now - last.time <= kDoubleClickMs &&
                     abs(x - last.x) <= kDoubleClickDistance &&
                     abs(y - last.y) <= kDoubleClickDistance;
        if (twice) {
            // Takes the place of the down message, so the target sees down, up, double click, up.
            message = kDouble[index];
            last = LastClick{}; // a third click starts anew
        } else {
            last = {target, button, now, x, y};
        }
    }
    plat_message_post(target, message, mouse_state(), PLAT_POINT(x, y));
}

void plat_input_wheel(PlatWindow *w, int turn, bool horizontal, int x, int y) {
    if (!plat_window_is_live(w) || turn == 0) return;
    PlatWindow *target = mouse_target(w, &x, &y);
    if (!target->enabled) return;
    // Must fit the signed 16-bit high word of wparam: unclamped, 40000 would arrive as -25536.
    turn = std::clamp(turn, -32768, 32767);
    // A turn of -120 becomes 0xFF88 and travels as 0xFF880000 plus the state bits, so a receiver
    // has to read the high word as signed.
    plat_message_post(target, horizontal ? PLAT_MSG_MOUSEHWHEEL : PLAT_MSG_MOUSEWHEEL,
                      mouse_state() | ((uintptr_t)(uint16_t)(int16_t)turn << 16), PLAT_POINT(x, y));
}

void plat_input_key_state(int key, bool down) {
    if (key > 0 && key < kKeyCount) g_keys[key] = down;
}

void plat_input_keys_release() {
    std::fill(g_keys, g_keys + kKeyCount, false);
}

// Code goes in the low word and position in the high one. Only 16 bits of each are carried, so a
// position of -1 arrives as 0xFFFF.
void plat_input_scroll(PlatWindow *w, int bar, int code, int pos) {
    if (!plat_window_is_live(w) || !w->enabled) return;
    plat_message_post(w, bar == PLAT_SB_VERT ? PLAT_MSG_VSCROLL : PLAT_MSG_HSCROLL,
                      (uintptr_t)(code & 0xFFFF) | ((uintptr_t)(pos & 0xFFFF) << 16), 0);
}

// Unlike key, mouse and scroll input, this also reaches a disabled window. It only posts the
// request; nothing is closed here.
void plat_input_close(PlatWindow *w) {
    if (plat_window_is_live(w)) plat_message_post(w, PLAT_MSG_CLOSE, 0, 0);
}

void plat_input_reset() {
    plat_input_keys_release();
    g_buttons = 0;
    g_capture = nullptr;
    g_last_click = LastClick{};
}

int plat_key_down(int key) {
    return key > 0 && key < kKeyCount && g_keys[key] ? 1 : 0;
}

// A null or dead window leaves the present capture as it is; giving it up takes
// plat_capture_release.
void plat_capture_set(PlatWindow *window) {
    if (plat_window_is_live(window)) g_capture = window;
}

void plat_capture_release(void) {
    g_capture = nullptr;
}

PlatWindow *plat_capture(void) {
    return plat_window_is_live(g_capture) ? g_capture : nullptr;
}

// Posts the character instead of sending it, so it is handled through the queue like the key
// itself. Returns 1 only when it was queued; a key without a character gives 0.
int plat_message_translate(const PlatMessage *msg) {
    if (!msg || msg->message != PLAT_MSG_KEYDOWN || msg->lparam == 0) return 0;
    return plat_message_post(msg->window, PLAT_MSG_CHAR, (uintptr_t)msg->lparam, 0) == 0 ? 1 : 0;
}

int plat_accelerator_translate(PlatWindow *window, PlatModule *module, int table_id,
                               const PlatMessage *msg) {
    const PlatResources *res = plat_module_resources(module);
    if (!res || !msg || msg->message != PLAT_MSG_KEYDOWN || !plat_window_is_live(window)) return 0;
    // Taken from the key table as it stands at this call, since the message carries no modifiers.
    uint32_t mods = (g_keys[PLAT_KEY_SHIFT] ? PLAT_MK_SHIFT : 0) |
                    (g_keys[PLAT_KEY_CONTROL] ? PLAT_MK_CONTROL : 0);
    for (int i = 0; i < res->accelerator_count; i++) {
        const PlatAccelerator &a = res->accelerators[i];
        // Modifiers must match exactly: with Shift and Control both held, an entry for Control
        // alone does not fire. The first matching entry wins.
        if (a.table_id == table_id && a.key == (int)msg->wparam && a.modifiers == mods) {
            // Sent, so the command has been handled when 1 is returned. The 1 in the high word
            // tells it from a menu choice: command 40 arrives as 0x10028 here, as plain 40 from a
            // menu.
            plat_message_send(window, PLAT_MSG_COMMAND, (1u << 16) | (uint32_t)a.command, 0);
            return 1;
        }
    }
    return 0;
}

void plat_test_key(PlatWindow *window, int key, int down, uint32_t character) {
    plat_input_key(window, key, down != 0, character);
}
void plat_test_mouse_move(PlatWindow *window, int x, int y) {
    plat_input_mouse_move(window, x, y);
}
void plat_test_mouse_button(PlatWindow *window, int button, int down, int x, int y) {
    // Only reports the mistake; plat_input_button drops such a button by itself.
    if (button_index(button) < 0)
        fprintf(stderr, "tsvplat: mouse button %d is not PLAT_MK_LBUTTON, _MBUTTON or _RBUTTON\n",
                button);
    plat_input_button(window, button, down != 0, x, y);
}
void plat_test_wheel(PlatWindow *window, int turn, int horizontal, int x, int y) {
    plat_input_wheel(window, turn, horizontal != 0, x, y);
}
void plat_test_scroll(PlatWindow *window, int bar, int code, int pos) {
    plat_input_scroll(window, bar, code, pos);
}
void plat_test_close(PlatWindow *window) {
    plat_input_close(window);
}

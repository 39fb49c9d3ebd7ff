// platform_example: a window with a menu and a dialog from templates that draws the same
// picture as 8-, 16-, 24- and 32-bit bitmaps, moves a marker with the keys, the mouse and
// the wheel, animates a bar on a timer, shows a label picked or typed in a combo box or the
// name of a file opened, and copies its picture to the clipboard or pastes one from it.
//
// With TSV_EXAMPLE_OUT set to a folder it writes there, after each paint, the framebuffer
// (framebuffer.png) and the client area's place on the screen (origin: "x y"), after the
// "Mark" command has been painted the file "marked", and what the user did in the dialog, the
// file chooser and with the clipboard ("notices"): what the smoke test checks.
#include "resources.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kTimer = 7;
constexpr int kTile = 64; // each bitmap is kTile x kTile
constexpr int kClientWidth = 4 * kTile + 5 * 8, kClientHeight = kTile + 80;
constexpr PlatColor kMarkColor = PLAT_RGB(255, 0, 0);

struct Example {
    PlatWindow *main = nullptr, *dialog = nullptr;
    PlatPalette *palette = nullptr;
    int marker_x = kClientWidth / 2, marker_y = kTile + 40;
    int bar = 0, step = 2;
    bool reverse = false, marked = false, mark_reported = false, animate = true;
    std::string label = "Gull";
    std::vector<uint8_t> pasted; // a picture from the clipboard, shown over the last tile
    std::string notices;         // what the user did, a line each: "typed Hel", "picked Ramp"
    std::string out;             // where the smoke test reads what was drawn
} g;

PlatModule *module() {
    static int tag;
    return (PlatModule *)&tag;
}

// The picture: a colour ramp, red across, green down, blue on the diagonal.
void picture_pixel(int x, int y, int *r, int *gr, int *b) {
    *r = x * 255 / (kTile - 1);
    *gr = y * 255 / (kTile - 1);
    *b = (x + y) * 255 / (2 * kTile - 2);
}

std::vector<uint8_t> header(int bits, uint32_t compression) {
    std::vector<uint8_t> h(40 + 256 * 4, 0);
    int32_t fields[3] = {40, kTile, kTile}; // positive height: bottom-up rows
    memcpy(h.data(), fields, sizeof fields);
    h[12] = 1;
    h[14] = (uint8_t)bits;
    memcpy(&h[16], &compression, 4);
    return h;
}

// The picture's rows at a depth, bottom-up.
std::vector<uint8_t> tile_rows(int bits) {
    size_t stride = ((size_t)kTile * bits + 31) / 32 * 4;
    std::vector<uint8_t> rows(stride * kTile, 0);
    for (int y = 0; y < kTile; y++) {
        uint8_t *row = &rows[(size_t)(kTile - 1 - y) * stride];
        for (int col = 0; col < kTile; col++) {
            int r, gr, b;
            picture_pixel(col, y, &r, &gr, &b);
            switch (bits) {
            case 8:
                row[col] = (uint8_t)(16 * (r / 64) + 4 * (gr / 64) + b / 64);
                break;
            case 16: {
                uint16_t v = (uint16_t)((r >> 3) << 10 | (gr >> 3) << 5 | (b >> 3));
                memcpy(row + 2 * col, &v, 2);
                break;
            }
            default:
                row[col * (bits / 8)] = (uint8_t)b;
                row[col * (bits / 8) + 1] = (uint8_t)gr;
                row[col * (bits / 8) + 2] = (uint8_t)r;
            }
        }
    }
    return rows;
}

// Draws the picture at x as a bottom-up bitmap of the given depth.
void draw_tile(PlatDC *dc, int x, int bits) {
    std::vector<uint8_t> h = header(bits, bits == 16 ? PLAT_BI_BITFIELDS : PLAT_BI_RGB);
    std::vector<uint8_t> rows = tile_rows(bits);
    if (bits == 16) {
        const uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
        memcpy(&h[40], masks, sizeof masks);
    }
    if (bits == 8) {
        // Palette-relative: the colour table holds indices into the selected 4 x 4 x 4 cube.
        for (int k = 0; k < 64; k++) {
            uint16_t index = (uint16_t)k;
            memcpy(&h[40 + 2 * k], &index, 2);
        }
        PlatPalette *old = plat_dc_select_palette(dc, g.palette, 0);
        if (plat_dc_realize_palette(dc) >= 0)
            plat_dc_draw_dib(dc, x, 8, h.data(), rows.data(), PLAT_DIB_PAL_COLORS);
        plat_dc_select_palette(dc, old, 0);
        return;
    }
    plat_dc_draw_dib(dc, x, 8, h.data(), rows.data(), PLAT_DIB_RGB_COLORS);
}

// Files are written aside and renamed, so that a reader never sees half of one.
void report_file(const char *name, const std::string &text) {
    std::string path = g.out + "/" + name;
    if (FILE *f = fopen((path + ".part").c_str(), "w")) {
        fputs(text.c_str(), f);
        if (fclose(f) == 0) rename((path + ".part").c_str(), path.c_str());
    }
}

// A line of what the user did, for the smoke test.
void tell(const std::string &line) {
    g.notices += line + "\n";
    if (!g.out.empty()) report_file("notices", g.notices);
}

void write_report() {
    if (g.out.empty()) return;
    int w, h, stride;
    const uint32_t *fb = plat_window_pixels(g.main, &w, &h, &stride);
    if (!fb) return;
    cairo_surface_t *s = cairo_image_surface_create_for_data((unsigned char *)fb,
                                                             CAIRO_FORMAT_RGB24, w, h, stride * 4);

    std::string png = g.out + "/framebuffer.png";
    if (cairo_surface_write_to_png(s, (png + ".part").c_str()) == CAIRO_STATUS_SUCCESS)
        rename((png + ".part").c_str(), png.c_str());
    cairo_surface_destroy(s);
    int x, y;
    plat_window_client_origin(g.main, &x, &y);
    report_file("origin", std::to_string(x) + " " + std::to_string(y) + "\n");
    if (g.marked && !g.mark_reported) {
        report_file("marked", "");
        g.mark_reported = true;
    }
}

void paint(PlatWindow *w) {
    PlatDC *dc = plat_paint_begin(w, nullptr);
    static const int depths[4] = {8, 16, 24, 32};
    for (int i = 0; i < 4; i++) {
        int x = 8 + i * (kTile + 8);
        draw_tile(dc, x, depths[i]);
        char label[16];
        snprintf(label, sizeof label, "%d bits", depths[i]);
        plat_dc_text(dc, x, kTile + 12, label, 0);
    }
    if (!g.pasted.empty())
        plat_dc_draw_dib(dc, 8 + 3 * (kTile + 8), 8, g.pasted.data(),
                         g.pasted.data() + PLAT_DIB_HEADER_SIZE, PLAT_DIB_RGB_COLORS);
    plat_dc_text(dc, 8, kTile + 32, g.label.c_str(), 0);
    PlatRect track = {8, kClientHeight - 14, kClientWidth - 8, kClientHeight - 6};
    plat_dc_frame_rect(dc, &track, PLAT_RGB(96, 96, 96));
    PlatRect fill = {9, track.top + 1, 9 + g.bar, track.bottom - 1};
    plat_dc_fill_rect(dc, &fill, PLAT_RGB(0, 128, 0));
    plat_dc_set_pen(dc, 0, 1);
    plat_dc_line(dc, g.marker_x - 5, g.marker_y, g.marker_x + 6, g.marker_y);
    plat_dc_line(dc, g.marker_x, g.marker_y - 5, g.marker_x, g.marker_y + 6);
    if (g.marked) {
        PlatRect mark = {kClientWidth - 40, kTile + 28, kClientWidth - 8, kTile + 52};
        plat_dc_fill_rect(dc, &mark, kMarkColor);
    }
    plat_paint_end(w, dc);
    write_report();
}

void set_step(int step) {
    g.step = step < 1 ? 1 : step > 20 ? 20 : step;
    if (g.dialog) plat_progress_set(g.dialog, kCtlProgress, g.step * 5);
}

intptr_t dialog_proc(PlatWindow *d, uint32_t msg, uintptr_t wp, intptr_t lp) {
    switch (msg) {
    case PLAT_MSG_INITDIALOG:
        g.dialog = d;
        plat_dialog_set_int(d, kCtlSpeed, g.step);
        set_step(g.step);
        for (const char *item : {"Gull", "Ramp", "Tiles"}) plat_combo_add(d, kCtlLabel, item);
        plat_dialog_set_text(d, kCtlLabel, g.label.c_str());
        return 1;
    case PLAT_MSG_NOTIFY: {
        const PlatNotice *n = (const PlatNotice *)lp;
        if (n->id == kCtlSpeedSpin) plat_dialog_set_int(d, kCtlSpeed, g.step - n->delta);
        return 1;
    }
    case PLAT_MSG_COMMAND: {
        int id = (int)(wp & 0xFFFF), code = (int)(wp >> 16);
        if (id == kCtlSpeed && code == PLAT_EN_CHANGE) {
            int ok;
            int v = plat_dialog_int(d, kCtlSpeed, &ok);
            if (ok) set_step(v);
        } else if (id == kCtlLabel && (code == PLAT_EN_CHANGE || code == PLAT_CBN_SELCHANGE)) {
            char text[64];
            plat_dialog_text(d, kCtlLabel, text, sizeof text);
            g.label = text;
            tell((code == PLAT_EN_CHANGE ? "typed " : "picked ") + g.label);
            plat_window_invalidate(g.main, nullptr);
        } else if (id == kCtlReverse) {
            g.reverse = plat_dialog_check(d, kCtlReverse) != 0;
            // Shift-click also starts the bar again: the key state holds in dialogs too.
            if (plat_key_down(PLAT_KEY_SHIFT)) g.bar = 0;
            tell(std::string(g.reverse ? "reverse" : "forward") +
                 (plat_key_down(PLAT_KEY_SHIFT) ? " from the start" : ""));
        } else if (id == kCtlClose || id == PLAT_ID_CANCEL) {
            plat_window_destroy(d);
            g.dialog = nullptr;
        }
        return 1;
    }
    }
    return 0;
}

void command(PlatWindow *w, int id) {
    switch (id) {
    case kCmdMark:
        // Marking also stops the bar, so that what is drawn stays put.
        g.marked = true;
        g.animate = false;
        plat_timer_kill(w, kTimer);
        plat_menu_check(plat_window_menu(w), kCmdAnimate, 0);
        plat_window_invalidate(w, nullptr);
        break;
    case kCmdAnimate:
        g.animate = !g.animate;
        plat_menu_check(plat_window_menu(w), kCmdAnimate, g.animate);
        if (g.animate)
            plat_timer_set(w, kTimer, 100);
        else
            plat_timer_kill(w, kTimer);
        break;
    case kCmdDialog:
        if (g.dialog) {
            plat_window_destroy(g.dialog);
            g.dialog = nullptr;
        } else {
            plat_dialog_create(module(), kDialogSpeed, w, dialog_proc, 0);
        }
        break;
    case kCmdOpen: {
        // The picture's name becomes the label.
        char path[1024] = "*.tif";
        PlatFileDialog d = {
            w,    "Open Picture", "Pictures", "*.tif;*.gif;*.jpg", PLAT_FD_MUST_EXIST,
            path, sizeof path};
        if (plat_file_open(&d) == 1) {
            const char *slash = strrchr(path, '/');
            g.label = slash ? slash + 1 : path;
            tell("opened " + std::string(path));
            plat_window_invalidate(w, nullptr);
        }
        break;
    }
    case kCmdCopy: { // the picture as a 24-bit bitmap
        std::vector<uint8_t> dib = header(24, PLAT_BI_RGB);
        dib.resize(PLAT_DIB_HEADER_SIZE);
        std::vector<uint8_t> rows = tile_rows(24);
        dib.insert(dib.end(), rows.begin(), rows.end());
        if (plat_clipboard_put_dib(dib.data(), dib.size()) == 0) tell("copied");
        break;
    }
    case kCmdPaste: {
        size_t size = 0;
        if (uint8_t *dib = (uint8_t *)plat_clipboard_get_dib(&size)) {
            g.pasted.assign(dib, dib + size);
            free(dib);
            int32_t wh[2];
            memcpy(wh, &g.pasted[4], sizeof wh);
            tell("pasted " + std::to_string(wh[0]) + "x" + std::to_string(wh[1]));
            plat_window_invalidate(w, nullptr);
        }
        break;
    }
    case kCmdAbout:
        plat_message_box("The platform layer's example: bitmaps at four depths, a marker moved "
                         "with the arrow keys or the mouse, a bar moved by a timer.",
                         "Platform Example", PLAT_MB_OK);
        break;
    case kCmdExit:
        plat_message_post(w, PLAT_MSG_CLOSE, 0, 0);
        break;
    }
}

intptr_t main_proc(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    switch (msg) {
    case PLAT_MSG_PAINT:
        paint(w);
        return 0;
    case PLAT_MSG_TIMER:
        if (wp == kTimer) {
            int span = kClientWidth - 18;
            g.bar = (g.bar + (g.reverse ? span - g.step : g.step)) % span;
            PlatRect track = {8, kClientHeight - 14, kClientWidth - 8, kClientHeight - 6};
            plat_window_invalidate(w, &track);
        }
        return 0;
    case PLAT_MSG_KEYDOWN: {
        int dx = wp == PLAT_KEY_LEFT ? -4 : wp == PLAT_KEY_RIGHT ? 4 : 0;
        int dy = wp == PLAT_KEY_UP ? -4 : wp == PLAT_KEY_DOWN ? 4 : 0;
        if (dx || dy) {
            g.marker_x += dx;
            g.marker_y += dy;
            plat_window_invalidate(w, nullptr);
        }
        return 0;
    }
    case PLAT_MSG_MOUSEMOVE: {
        // Over the bitmaps the pointer is the example's own target cursor.
        bool over = PLAT_Y(lp) >= 8 && PLAT_Y(lp) < 8 + kTile;
        plat_cursor_set(over ? plat_cursor_load(module(), kCursorTarget)
                             : plat_cursor_system(PLAT_CURSOR_ARROW));
        return 0;
    }
    case PLAT_MSG_MOUSEWHEEL:
    case PLAT_MSG_MOUSEHWHEEL: {
        // The wheel moves the marker; with Ctrl it changes the bar's speed instead.
        int notches = PLAT_WHEEL_TURN(wp) / PLAT_WHEEL_DELTA;
        if (wp & PLAT_MK_CONTROL) {
            set_step(g.step + notches);
            if (g.dialog) plat_dialog_set_int(g.dialog, kCtlSpeed, g.step);
        } else if (msg == PLAT_MSG_MOUSEWHEEL) {
            g.marker_y -= 4 * notches;
        } else {
            g.marker_x += 4 * notches;
        }
        plat_window_invalidate(w, nullptr);
        return 0;
    }
    case PLAT_MSG_LBUTTONDOWN:
        g.marker_x = PLAT_X(lp);
        g.marker_y = PLAT_Y(lp);
        plat_window_invalidate(w, nullptr);
        return 0;
    case PLAT_MSG_COMMAND:
        command(w, (int)(wp & 0xFFFF));
        return 0;
    case PLAT_MSG_MENU_OPEN: { // Paste only while the clipboard holds a picture
        bool has = plat_clipboard_has_bitmap() != 0;
        plat_menu_enable(plat_window_menu(w), kCmdPaste, has ? PLAT_MF_ENABLED : PLAT_MF_GRAYED);
        tell(has ? "paste on" : "paste off");
        return 0;
    }
    case PLAT_MSG_DESTROY:
        plat_quit(0);
        return 0;
    }
    return plat_default_proc(w, msg, wp, lp);
}
} // namespace

int main() {
    if (const char *out = getenv("TSV_EXAMPLE_OUT")) g.out = out;
    plat_module_register(module(), example_resources());
    PlatWindowClass cls = {"ExampleClass",
                           main_proc,
                           PLAT_CLASS_DBLCLKS,
                           module(),
                           0,
                           kMenuMain,
                           (int32_t)PLAT_RGB(255, 255, 255)};
    if (plat_class_register(&cls) != 0) return 1;

    PlatPaletteEntry cube[64];
    for (int k = 0; k < 64; k++)
        cube[k] = {(uint8_t)(85 * (k / 16)), (uint8_t)(85 * (k / 4 % 4)), (uint8_t)(85 * (k % 4)),
                   PLAT_PC_NOCOLLAPSE};
    g.palette = plat_palette_create(cube, 64);

    int frame = plat_metric(PLAT_METRIC_FRAME);
    int width = kClientWidth + 2 * frame;
    int height = kClientHeight + 2 * frame + plat_metric(PLAT_METRIC_CAPTION) +
                 plat_metric(PLAT_METRIC_MENU);
    g.main =
        plat_window_create("ExampleClass", "Platform Example", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE,
                           40, 40, width, height, nullptr, nullptr);
    if (!g.main) {
        plat_message_box("Could not create the window.", "Platform Example", PLAT_MB_OK);
        return 1;
    }
    plat_timer_set(g.main, kTimer, 100);

    PlatMessage m;
    while (plat_message_get(&m)) {
        if (plat_accelerator_translate(g.main, module(), kMenuMain, &m)) continue;
        plat_message_translate(&m);
        plat_message_dispatch(&m);
    }
    plat_palette_delete(g.palette);
    return (int)m.wparam;
}

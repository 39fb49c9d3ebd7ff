// Window output: puts rendered images into a window as bottom-up device-independent
// bitmaps, whatever the display depth. 8-bit displays go through the window's
// logical palette (true-colour images dithered into the colour cube); 16- and 24-bit
// displays either take the 32-bit pixels directly or a converted copy, whichever was
// measured to be faster on the first window the kernel ever drew into; 32-bit
// displays take the pixels directly.
#include "window_output.h"

#include "bmi.h"
#include "core/alloc.h"
#include "core/module.h"
#include "cursors.h"
#include "tsvplat.h"
#include "window_convert.h"

namespace {

struct CopyState {
    PlatWindow *timedWindow; // the first window ever copied into
    int32_t lastWidth, lastHeight;
    int mode;
    long draws;
};
CopyState g_copy;

void draw(PlatDC *dc, const SvrWindow *win, const uint8_t *bits, int colors) {
    ++g_copy.draws;
    plat_dc_draw_dib(dc, win->x, win->y, win->bmi, bits, colors);
}

void draw_32(PlatDC *dc, SvrWindow *win, const uint8_t *bits) {
    svr_bmi_set_format(win->bmi, 32, PLAT_BI_RGB);
    draw(dc, win, bits, PLAT_DIB_RGB_COLORS);
}

// Indices of the logical palette through the index table; a palette that cannot be
// realised skips the frame.
void draw_palette_relative(PlatDC *dc, SvrWindow *win, const uint8_t *bits) {
    svr_bmi_set_format(win->bmi, 8, PLAT_BI_RGB);
    if (!win->hPalette) return;
    PlatPalette *previous = plat_dc_select_palette(dc, win->hPalette, 0);
    if (!previous) return;
    if (plat_dc_realize_palette(dc) >= 0) draw(dc, win, bits, PLAT_DIB_PAL_COLORS);
    plat_dc_select_palette(dc, previous, 0);
}

// Converts the 32-bit pixels of `img` into `target` (unless `convert` is false: the
// target already holds them) and draws them at the display's depth.
void draw_converted(PlatDC *dc, SvrWindow *win, const SvrImage *img, uint8_t *target,
                    bool convert) {
    const int32_t w = img->rowLength, h = img->nRows;
    if (win->displayBits == 16) {
        if (convert) svr_convert_rgb555(img->pColor, (size_t)w * 4, w, h, target);
        svr_bmi_set_format(win->bmi, 16, PLAT_BI_BITFIELDS);
        svr_bmi_put32(win->bmi, SVR_BMI_HEADER_SIZE, 0x7C00);
        svr_bmi_put32(win->bmi, SVR_BMI_HEADER_SIZE + 4, 0x03E0);
        svr_bmi_put32(win->bmi, SVR_BMI_HEADER_SIZE + 8, 0x001F);
    } else {
        if (convert) svr_convert_packed24(img->pColor, (size_t)w * 4, w, h, target);
        svr_bmi_set_format(win->bmi, 24, PLAT_BI_RGB);
    }
    draw(dc, win, target, PLAT_DIB_RGB_COLORS);
}

void copy_measured(PlatDC *dc, SvrWindow *win, SvrImage *img) {
    if (win->hWnd == g_copy.timedWindow && win->width == img->rowLength &&
        win->height == img->nRows) {
        if (img->rowLength != g_copy.lastWidth || img->nRows != g_copy.lastHeight) g_copy.mode = 0;
        g_copy.lastWidth = img->rowLength, g_copy.lastHeight = img->nRows;
    }
    uint8_t *target = img->pColor2 ? img->pColor2 : img->pColor;
    // Pixels converted in place by an earlier copy cannot be measured again; they are
    // shown as they are until the next frame is rendered.
    bool fresh = img->frameDrawn || target != img->pColor;
    if (g_copy.mode == 0 && fresh) {
        uint32_t start = plat_time_ms();
        draw_32(dc, win, img->pColor);
        uint32_t direct = plat_time_ms() - start;
        uint8_t *scratch = (uint8_t *)svr_malloc((size_t)img->colorSize);
        if (!scratch) return;
        start = plat_time_ms();
        draw_converted(dc, win, img, scratch, true);
        uint32_t converted = plat_time_ms() - start;
        svr_free(scratch);
        g_copy.mode = direct < converted ? 1 : 2;
    } else if (g_copy.mode == 1) {
        draw_32(dc, win, img->pColor);
    } else {
        draw_converted(dc, win, img, target, img->frameDrawn != 0);
        img->frameDrawn = 0;
    }
}

// The image's plane must hold what its geometry says before it is handed out.
bool drawable(const SvrImage *img) {
    if (img->rowLength < 1 || img->nRows < 1) return false;
    if (img->bytesPerPixel == 4) return img->colorSize >= (int64_t)img->rowLength * 4 * img->nRows;
    if (img->bytesPerPixel == 1)
        return img->colorSize >= (int64_t)((img->rowLength + 3) & ~3) * img->nRows;
    return false;
}

} // namespace

int svr_copy_mode() {
    return g_copy.mode;
}

long svr_copy_draw_count() {
    return g_copy.draws;
}

void svr_copy_reset() {
    g_copy = CopyState{};
}

SvrStatus SvrWinOpen(SvrWindow *win, int32_t width, int32_t height, int32_t count,
                     const uint8_t *palette) {
    if (!win || !win->hWnd) return SVR_ERR_MISSING;
    if (width < 2 || height < 2 || count < 0 || count > 256) return SVR_ERR_SIZE;
    if (count > 0 && !palette) return SVR_ERR_MISSING;
    win->width = width;
    win->height = height;
    win->hInstance = svr_module();
    svr_cursors_register();
    return SVR_OK;
}

SvrStatus SvrWinResize(SvrWindow *win, int32_t width, int32_t height) {
    if (width < 2 || width > 2048 || height < 2 || height > 2048) return SVR_ERR_SIZE;
    if (win && (win->width != width || win->height != height))
        win->width = width, win->height = height;
    return SVR_OK;
}

SvrStatus SvrWinCopy(SvrWindow *win, SvrImage *img) {
    if (!win || !img) return SVR_ERR_MISSING;
    if (!img->pColor || !win->bmi) return SVR_OK;
    if (!drawable(img)) return SVR_ERR_MISSING;
    if (!g_copy.timedWindow) g_copy.timedWindow = win->hWnd;
    svr_bmi_set_size(win->bmi, img->rowLength, img->nRows);
    PlatDC *dc = win->hDC ? win->hDC : plat_dc_get(win->hWnd);
    if (!dc) return SVR_ERR_MISSING;

    const uint8_t *shown = img->pColor2 ? img->pColor2 : img->pColor;
    switch (win->displayBits) {
    case 8:
        if (img->bytesPerPixel == 4) {
            if (!win->colorMap) break; // no colour cube to dither into
            const size_t rowBytes = ((size_t)img->rowLength + 3) & ~(size_t)3;
            if (!img->pColor2 || img->pColor2 == img->pColor) {
                img->pColor2 = (uint8_t *)svr_malloc(rowBytes * img->nRows);
                if (!img->pColor2) break;
            }
            svr_dither_cube(img->pColor, (size_t)img->rowLength * 4, img->rowLength, img->nRows,
                            win->colorMap, img->pColor2, rowBytes);
            shown = img->pColor2;
        }
        draw_palette_relative(dc, win, shown);
        break;
    case 16:
    case 24:
        if (img->bytesPerPixel == 1)
            draw_palette_relative(dc, win, shown);
        else
            copy_measured(dc, win, img);
        break;
    case 32:
        if (img->bytesPerPixel == 1)
            draw_palette_relative(dc, win, shown);
        else
            draw_32(dc, win, img->pColor);
        break;
    default:
        break; // no other depth can be drawn
    }
    if (!win->hDC) plat_dc_release(win->hWnd, dc);
    return SVR_OK;
}

SvrStatus SvrWinClose(SvrWindow *win) {
    if (!win) return SVR_ERR_MISSING;
    if (win->hPalette) plat_palette_delete(win->hPalette);
    win->hPalette = nullptr;
    return SVR_OK;
}

/* The stereoscopic second view. Its input goes to the main window, so both views move as
 * one. */
#include "app/stereo.h"

#include "app/menu_state.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/resources.h"
#include "app/startup.h"
#include "app/viewer.h"

// Gives the main view a second window that is rendered with an eye offset. The window is made
// hidden at start, with pDspyEdit filled from pDspyInfo; the switch later opens that output,
// creates the stereo image and places the window, or closes it all again. stereoOn is the shared
// flag that painting, sizing and the viewer's rendering test before they use the image. The window
// procedure posts keys and mouse events to the main window and passes a new size on to it.
bool CreateStereoWindow(EditorContext *ctx, int width, int height) {
    PlatWindowClass cls = {STEREO_CLASS,
                           StereoWndProc,
                           PLAT_CLASS_OWNDC | PLAT_CLASS_DBLCLKS | PLAT_CLASS_REDRAW,
                           editor_module(),
                           IDI_TSVEDIT,
                           0,
                           (int32_t)PLAT_RGB(255, 255, 255)};
    if (plat_class_register(&cls) != 0) return false;
    ctx->app.hStereo = plat_window_create(STEREO_CLASS, "Stereoscopic View", PLAT_WS_SIZING, 100,
                                          200, width + 6, height + 26, nullptr, nullptr);
    if (!ctx->app.hStereo) {
        EditorErrorBox("Could not create stereo window!");
        return false;
    }
    ctx->pDspyEdit->hWnd = ctx->app.hStereo;
    CopyOutputWindow(ctx->pDspyEdit, ctx->pDspyInfo, 0);
    return true;
}

// stereoOn is set only when both the output and the image exist, so after a failure the renderer
// and the paint code go on skipping the second view.
void ToggleStereo(EditorContext *ctx) {
    PlatWindow *stereo = ctx->app.hStereo;
    if (!stereo || !ctx->pDspyInfo || !ctx->pDspyEdit || !ctx->hView) return;
    if (ctx->stereoOn) {
        plat_window_show(stereo, 0);
        SvrWinClose(ctx->pDspyEdit);
        FreeImageRecord(&ctx->pStereoImage);
        ctx->stereoOn = 0;
        ctx->stereoOffset = 0;
        // Both windows render through the one hView, so its offset goes back to 0 when the second
        // view is gone.
        float offset[3] = {0, 0, 0};
        SvrViewOffset(ctx->hView, offset);
        UpdateMenus(ctx);
        return;
    }
    int width = ctx->pDspyInfo->width, height = ctx->pDspyInfo->height;
    CopyOutputWindow(ctx->pDspyEdit, ctx->pDspyInfo, 1);
    if (!ctx->pDspyEdit->hPalette && ctx->pDspyInfo->numColors > 0)
        SvrWinPalette(ctx->pDspyEdit, ctx->pPanWin->colorCount, ctx->pPanWin->palette);
    SvrWinResize(ctx->pDspyEdit, width, height);
    SvrStatus status = SvrWinOpen(ctx->pDspyEdit, width, height, 0, nullptr);
    if (status) return EditorErrorBox("Could not open stereo window, status=%d\n", status);
    status = SvrCreateImage(ctx->pDspyEdit, &ctx->pStereoImage);
    if (status) return EditorErrorBox("Could not create stereo image, status=%d\n", status);
    ctx->stereoOn = 1;
    ctx->stereoOffset = 0.05f;
    float offset[3] = {ctx->stereoOffset, 0, 0};
    SvrViewOffset(ctx->hView, offset);
    PlatRect main = plat_window_rect(ctx->hMain);
    // With the main window at left 500 and a width of 400 the second one goes to 96. With left 200
    // the result would be -204, and the window is put at 0 instead.
    int left = main.left - width - 4, top = main.top + 19;
    plat_window_move(stereo, left < 0 ? 0 : left, top < 0 ? 0 : top, width + 8, height + 27);
    plat_window_show(stereo, 1);
    RenderStereoView(ctx);
    UpdateMenus(ctx);
}

intptr_t StereoWndProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    // Before pDspyInfo exists, and after it is released, messages do not even reach the default
    // procedure.
    if (!ctx || !ctx->pDspyInfo) return -1;
    switch (message) {
    case PLAT_MSG_SIZE: {
        int width = PLAT_X(lparam), height = PLAT_Y(lparam);
        /* A hidden stereo window (made at start) leaves the main window alone. */
        if (width <= 1 || height <= 1 || !ctx->pDspyEdit || !ctx->stereoOn) break;
        SvrWinResize(ctx->pDspyEdit, width, height);
        if (ctx->pStereoImage) SvrImageSize(ctx->pStereoImage, width, height);
        // The main window is moved only when the sizes differ, which keeps two windows that follow
        // each other from resizing without end.
        if ((width != ctx->pDspyInfo->width || height != ctx->pDspyInfo->height) && ctx->hMain) {
            PlatRect r = plat_window_rect(ctx->hMain);
            plat_window_move(ctx->hMain, r.left, r.top, width + 8, height + 46);
        }
        break;
    }
    case PLAT_MSG_PAINT: {
        PlatDC *dc = plat_paint_begin(window, nullptr);
        if (ctx->stereoOn && ctx->pDspyEdit && ctx->pStereoImage) {
            // The DC is valid only between begin and end of this paint, so pDspyEdit borrows it
            // for the copy and must not keep it.
            ctx->pDspyEdit->hDC = dc;
            SvrWinCopy(ctx->pDspyEdit, ctx->pStereoImage);
            ctx->pDspyEdit->hDC = nullptr;
        }
        // Also runs when there was nothing to copy, so that the begin above has its end.
        plat_paint_end(window, dc);
        return 0;
    }
    case PLAT_MSG_KEYDOWN:
    case PLAT_MSG_KEYUP:
    case PLAT_MSG_CHAR:
    case PLAT_MSG_MOUSEMOVE:
    case PLAT_MSG_LBUTTONUP:
    case PLAT_MSG_MBUTTONUP:
    case PLAT_MSG_RBUTTONUP:
        if (ctx->hMain) plat_message_post(ctx->hMain, message, wparam, lparam);
        return 0;
    case PLAT_MSG_LBUTTONDOWN:
    case PLAT_MSG_MBUTTONDOWN:
    case PLAT_MSG_RBUTTONDOWN: {
        if (!ctx->hMain) return 0;
        PlatRect mine = plat_window_rect(window), main = plat_window_rect(ctx->hMain);
        // Turns a point of this window into one of the main window by the distance between the
        // two. With this window at 96, 119 and the main one at 500, 100, the point 50, 30 becomes
        // -354, 30: the 19 takes back the lower top that ToggleStereo gives.
        int x = PLAT_X(lparam) + (mine.left - main.left);
        int y = PLAT_Y(lparam) + (mine.top - main.top - 19);
        plat_message_post(ctx->hMain, message, wparam, PLAT_POINT(x, y));
        return 0;
    }
    default:
        break;
    }
    return plat_default_proc(window, message, wparam, lparam);
}

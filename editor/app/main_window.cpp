/* The main window procedure, paint and resize. */
#include "app/main_window.h"

#include <stdio.h>
#include <string.h>

#include "app/commands.h"
#include "app/menu_state.h"
#include "app/startup.h"
#include "app/unsaved_changes.h"
#include "app/viewer.h"
#include "compose/rebuild.h"
#include "compose/search_guard.h"
#include "windows/image_edit.h"

namespace {

/* The notice below the version line of the start text; a paragraph gap follows the third. */
const char *const kStartNotice[] = {
    "   No panorama is open.",
    "   File > Open loads a control file (.pan);",
    "   File > Import Images > Sides starts one.",
    "   Drag with the left button to look around,",
    "   with the right button to zoom;",
    "   the arrow keys turn, Home looks ahead.",
    "   Help > Help Topics explains the rest.",
};
// Vertical positions, one for each notice line. Lines are 18 apart, and the step from 66 to 96
// makes the paragraph gap.
const int kStartNoticeOffsets[] = {30, 48, 66, 96, 114, 132, 150};

// The version line is cut to 63 characters if it is longer. The 7 in the loop must match the
// length of both arrays.
void DrawStartText(PlatDC *dc) {
    char line[64];
    snprintf(line, sizeof line, "   TsvEdit Version %d.%d.%d.%d", EDITOR_VERSION_MAJOR,
             EDITOR_VERSION_MINOR, EDITOR_VERSION_RELEASE, EDITOR_VERSION_BUILD);
    plat_dc_text(dc, 0, 0, line, 0);
    for (int i = 0; i < 7; i++) plat_dc_text(dc, 0, kStartNoticeOffsets[i], kStartNotice[i], 0);
}

// Gives the button that a message is about, in the same values as Buttons. The right button is the
// default case, so this must be called with button messages only.
int Button(uint32_t message) {
    switch (message) {
    case PLAT_MSG_LBUTTONDOWN:
    case PLAT_MSG_LBUTTONUP:
    case PLAT_MSG_LBUTTONDBLCLK:
        return 1;
    case PLAT_MSG_MBUTTONDOWN:
    case PLAT_MSG_MBUTTONUP:
    case PLAT_MSG_MBUTTONDBLCLK:
        return 2;
    default:
        return 4;
    }
}

/* The buttons of a mouse message's key state: 1 left, 2 middle, 4 right. */
int Buttons(uintptr_t state) {
    // The bits add up: left and right held together give 5.
    return (state & PLAT_MK_LBUTTON ? 1 : 0) | (state & PLAT_MK_MBUTTON ? 2 : 0) |
           (state & PLAT_MK_RBUTTON ? 4 : 0);
}

} // namespace

// Callers set needsRebuild first. When the rebuild is skipped, the flag is left as it is, so a
// request made during a search is met by a later call.
void RefreshPanorama(EditorContext *ctx) {
    // A rebuild reuses the pictures a running search reads; the search shows its own result.
    if (!ctx->needsRebuild || !ctx->hPanorama || SearchPumping(ctx)) return;
    RebuildPanorama(ctx);
    if (ctx->blend && ctx->pDspyInfo) SvrSetColors(ctx->hPanorama, ctx->pDspyInfo);
    if (ctx->blend) BlendPanorama(ctx);
    // Any rebuild of a loaded document counts as a change, whatever caused it. Code that rebuilds
    // without changing the document has to clear the flag afterwards.
    if (ctx->docLoaded) ctx->app.modified = 1;
    if (ctx->imageEditOpen) DisplayEditImage(ctx);
    // Showing all hot links takes precedence over the current link, which is previewed only while
    // the hot spots dialog is open. A curLinkId of 0 means that no link is current.
    if (ctx->showHotLinks)
        SvrPreviewHot(ctx->hPanorama, 0);
    else if (ctx->curLinkId && ctx->hDlgHotSpots)
        SvrPreviewHot(ctx->hPanorama, ctx->curLinkId);
    // Set again after the blend and the preview, so that the colours follow the panorama as those
    // steps leave it.
    if (ctx->pDspyInfo) SvrSetColors(ctx->hPanorama, ctx->pDspyInfo);
    ctx->needsRebuild = 0;
    RenderViews(ctx);
}

// A pending rebuild is done inside the paint, before the projected picture is copied; with nothing
// pending, the paint only copies.
void PaintMainWindow(EditorContext *ctx, PlatDC *dc) {
    if (!ctx->docLoaded) {
        DrawStartText(dc);
        return;
    }
    RefreshPanorama(ctx);
    if (!ctx->pDspyInfo || !ctx->pProjImage) return;
    SvrWinCursor(ctx->pDspyInfo, 0);
    // The paint's drawing context is lent to the output for this one copy. It is taken back at
    // once because it ends with plat_paint_end, and a later copy must not draw through it.
    ctx->pDspyInfo->hDC = dc;
    SvrWinCopy(ctx->pDspyInfo, ctx->pProjImage);
    ctx->pDspyInfo->hDC = nullptr;
    if (ctx->stereoOn && ctx->pDspyEdit && ctx->pStereoImage)
        SvrWinCopy(ctx->pDspyEdit, ctx->pStereoImage);
}

// Sizes below 2 are ignored, so a window shrunk to nothing keeps its last usable size and picture.
void ResizeMainOutput(EditorContext *ctx, int width, int height) {
    if (!ctx->pDspyInfo || !ctx->pPanWin || width < 2 || height < 2) return;
    ctx->pDspyInfo->hWnd = ctx->hMain;
    if (width != ctx->pPanWin->width || height != ctx->pPanWin->height) {
        // The new size is recorded and the output and projected picture are resized before
        // rendering, so the view is drawn at the size that PaintMainWindow will copy.
        ctx->pPanWin->width = width;
        ctx->pPanWin->height = height;
        SvrWinResize(ctx->pDspyInfo, width, height);
        if (ctx->pProjImage) SvrImageSize(ctx->pProjImage, width, height);
        if (ctx->docLoaded) RenderMainView(ctx);
    } else if (ctx->stereoOn) {
        RenderStereoView(ctx);
    }
}

void CloseMainWindow(EditorContext *ctx, PlatWindow *window) {
    // The timer goes first, so that no tick asks the viewer to draw with kernel objects that are
    // already torn down.
    plat_timer_kill(window, EDITOR_TIMER_ID);
    TearDownKernelObjects(ctx);
    plat_quit(0);
}

// Cases that return 0 have dealt with the message completely; those that break also pass it to the
// platform's default handling. Without a context, which happens only when memory runs out,
// everything goes to the default.
intptr_t MainWndProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return plat_default_proc(window, message, wparam, lparam);
    // Set on every message, so the routines called below find the window whichever message arrives
    // first.
    ctx->hMain = ctx->hMainWindow = window;
    switch (message) {
    case PLAT_MSG_SIZE:
        ResizeMainOutput(ctx, PLAT_X(lparam), PLAT_Y(lparam));
        break;
    case PLAT_MSG_PAINT: {
        PlatDC *dc = plat_paint_begin(window, nullptr);
        PaintMainWindow(ctx, dc);
        plat_paint_end(window, dc);
        return 0;
    }
    case PLAT_MSG_CLOSE:
        // A running search is stopped first; the editor closes when it has ended.
        if (HoldWhileSearching(ctx, window, message, wparam, lparam)) return 0;
        // A refusal returns 0, so the default handling does not see the message. After consent the
        // case breaks, and the message is passed on once the kernel objects are gone.
        if (!ConfirmDiscardChanges(ctx)) return 0;
        CloseMainWindow(ctx, window);
        break;
    case PLAT_MSG_KEYDOWN:
        ViewerKey(ctx, (int)wparam);
        return 0;
    case PLAT_MSG_KEYUP:
        ViewerSampleKeys(ctx);
        return 0;
    case PLAT_MSG_CHAR:
        ViewerChar(ctx, (int)wparam);
        return 0;
    case PLAT_MSG_ACTIVATE:
    case PLAT_MSG_MENU_OPEN:
        UpdateMenus(ctx);
        break;
    case PLAT_MSG_COMMAND:
        // The command id is in the low 16 bits; the rest is masked off.
        EditorCommand(ctx, (int)(wparam & 0xFFFF));
        return 0;
    case PLAT_MSG_TIMER:
        // Other timers are left to the default handling.
        if (wparam != EDITOR_TIMER_ID) break;
        ViewerTimerTick(ctx);
        return 0;
    case PLAT_MSG_MOUSEMOVE:
        // A move reports all the buttons held, from the key state, while the press and release
        // cases below report the one button that the message names.
        ViewerMouseMove(ctx, PLAT_X(lparam), PLAT_Y(lparam), Buttons(wparam));
        return 0;
    case PLAT_MSG_MOUSEWHEEL:
        ViewerWheel(ctx, PLAT_WHEEL_TURN(wparam));
        return 0;
    case PLAT_MSG_LBUTTONDOWN:
    case PLAT_MSG_MBUTTONDOWN:
    case PLAT_MSG_RBUTTONDOWN:
        ViewerButtonDown(ctx, PLAT_X(lparam), PLAT_Y(lparam), Button(message));
        return 0;
    case PLAT_MSG_LBUTTONUP:
    case PLAT_MSG_MBUTTONUP:
    case PLAT_MSG_RBUTTONUP:
        ViewerButtonUp(ctx, Button(message));
        return 0;
    case PLAT_MSG_LBUTTONDBLCLK:
    case PLAT_MSG_MBUTTONDBLCLK:
    case PLAT_MSG_RBUTTONDBLCLK:
        ViewerDoubleClick(ctx, PLAT_X(lparam), PLAT_Y(lparam), Button(message));
        return 0;
    case EDITOR_MSG_OPEN:
        // A null lparam loads the path already in controlPath. The copy comes before the search
        // check because the message is handed over there with an lparam of 0. Paths over 255
        // characters are cut.
        if (lparam) snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", (const char *)lparam);
        if (HoldWhileSearching(ctx, window, message, 0, 0)) return 0; // the path is kept
        LoadDocument(ctx, ctx->panoramaMode);
        return 0;
    case EDITOR_MSG_STOP:
        // Only the timer stops; the document and the kernel objects stay as they are.
        plat_timer_kill(window, EDITOR_TIMER_ID);
        return 0;
    default:
        break;
    }
    return plat_default_proc(window, message, wparam, lparam);
}

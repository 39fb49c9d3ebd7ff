// The depth map window: the image edit window's behaviour on its own pane. Closing it keeps
// the shared edit image while the image edit window still shows it.
#include "windows/depth_map.h"

#include <stdlib.h>

#include "app/message_box.h"
#include "windows/edit_display.h"
#include "windows/edit_pane.h"
#include "windows/image_edit.h"
#include "windows/paste.h"
#include "windows/window_record.h"

namespace {

// The window is hidden and its handle kept, since OpenWindow needs a valid one to show it again.
void CloseWindow(EditorContext *ctx) {
    EditPane *pane = &ctx->depthMap.pane;
    if (plat_window_valid(ctx->hDepthMap)) plat_window_show(ctx->hDepthMap, 0);
    PaneEndDrag(ctx, pane);
    FreeOutputWindow(&pane->win);
    ctx->depthMap.open = 0;
    if (!ctx->imageEditOpen) FreeImageRecord(&ctx->pEditImage); // nobody shows it any more
}

int OpenWindow(EditorContext *ctx) {
    if (ctx->curImage < 0 || ctx->curImage >= ctx->nImages || !plat_window_valid(ctx->hDepthMap))
        return SVR_ERR_MISSING;
    const SvrImage *pic = ctx->images[ctx->curImage].pImage;
    // An entry without a picture still opens, as a 2 x 2 window; the record below is never asked
    // for less than 2 either way.
    const int32_t W = pic ? pic->nRows : 2, H = pic ? pic->rowLength : 2;
    EditPane *pane = &ctx->depthMap.pane;
    SvrStatus status =
        OpenWindowRecord(ctx, ctx->hDepthMap, W < 2 ? 2 : W, H < 2 ? 2 : H, &pane->win);
    if (status != SVR_OK) {
        EditorWarningBox("Could not open depth window, status=%d\n", status);
        return status;
    }
    // Must be set before DisplayDepthImage, which returns at once while the window counts as
    // closed.
    ctx->depthMap.open = 1;
    pane->width = W;
    pane->height = H;
    PaneReset(pane);
    // A paste in progress is ended as Escape ends it; otherwise PaneDraw would show the paste
    // preview in place of the edit image.
    if (ctx->imageEdit.pasteMode) PasteEnd(ctx, false);
    DisplayDepthImage(ctx); // without a colour plane: reported, and the window shows nothing
    PaneOpenAtPictureSize(ctx, pane, W, H);
    return SVR_OK;
}

} // namespace

intptr_t DepthMapProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return plat_default_proc(window, message, wparam, lparam);
    // Handled here without the default procedure, so that closing goes through CloseWindow and
    // releases the output record.
    if (message == PLAT_MSG_CLOSE) {
        if (ctx->depthMap.open) DepthMapToggle(ctx);
        return 0;
    }
    return PaneProc(ctx, &ctx->depthMap.pane, window, message, wparam, lparam);
}

int DepthMapToggle(EditorContext *ctx) {
    if (ctx->depthMap.open) {
        CloseWindow(ctx);
        return SVR_OK;
    }
    if (ctx->nImages <= 0) return SVR_OK;
    return OpenWindow(ctx);
}

int DisplayDepthImage(EditorContext *ctx) {
    if (!ctx->depthMap.open) return 0;
    EditPane *pane = &ctx->depthMap.pane;
    if (ComposeEditImage(ctx, pane->win, true)) return 1;
    PaneDraw(ctx, pane, nullptr);
    // The edit image is shared and has just been composed again, so the other window must be
    // redrawn to match.
    if (ctx->imageEditOpen) PaneDraw(ctx, &ctx->imageEdit.pane, nullptr);
    return 0;
}

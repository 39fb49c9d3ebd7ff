// The image edit window: its procedure, the "Edit Images" toggle, image selection, and
// Quick-Link painting of the link plane. The pane behaviour it shares with the depth map
// window is in edit_pane.cpp.
#include "windows/image_edit.h"

#include <stdlib.h>
#include <string.h>

#include "app/menu_state.h"
#include "app/message_box.h"
#include "windows/depth_map.h"
#include "windows/edit_display.h"
#include "windows/edit_pane.h"
#include "windows/link_plane.h"
#include "windows/paste.h"
#include "windows/thumbnails.h"
#include "windows/window_record.h"

namespace {

// Only sides and the panorama get painted link planes; the Quick-Link functions below turn other
// element types away.
bool PaintsLinks(const ImageEntry *e) {
    return e->type == ELEM_PANORAMA || e->type == ELEM_SIDE;
}

// Null when the index is out of range or the entry has no colour plane, so a caller that gets an
// entry may use pImage and pColor without further tests.
ImageEntry *Current(EditorContext *ctx) {
    if (ctx->curImage < 0 || ctx->curImage >= ctx->nImages) return nullptr;
    ImageEntry *e = &ctx->images[ctx->curImage];
    return e->pImage && e->pImage->pColor ? e : nullptr;
}

// Cancels a paste and Quick-Link first, then hides the window without destroying it, so OpenWindow
// can use the same handle again. pEditWin only borrows the pane's record and must be cleared once
// that record is freed.
void CloseWindow(EditorContext *ctx) {
    EditPane *pane = &ctx->imageEdit.pane;
    if (ctx->imageEdit.pasteMode) PasteEnd(ctx, false);
    ctx->imageEdit.quickLinkMode = ctx->imageEdit.quickLinkPainting = 0;
    if (plat_window_valid(ctx->hImageEdit)) {
        plat_window_show(ctx->hImageEdit, 0);
        plat_window_set_title(ctx->hImageEdit, IMAGE_EDIT_TITLE);
    }
    PaneEndDrag(ctx, pane);
    FreeOutputWindow(&pane->win);
    ctx->pEditWin = nullptr;
    FreeImageRecord(&ctx->pEditImage);
    ctx->imageEditOpen = 0;
}

int OpenWindow(EditorContext *ctx) {
    const ImageEntry *e = Current(ctx);
    if (!e || !plat_window_valid(ctx->hImageEdit)) return SVR_ERR_MISSING;
    EditPane *pane = &ctx->imageEdit.pane;
    // Element pictures are stored column by column: a stored row is one picture column, so nRows
    // is the width and rowLength the height.
    const int32_t W = e->pImage->nRows, H = e->pImage->rowLength;
    SvrStatus status = OpenWindowRecord(ctx, ctx->hImageEdit, W, H, &pane->win);
    if (status != SVR_OK) {
        EditorWarningBox("Could not open edit window, status=%d\n", status);
        return status;
    }
    // The depth map window may have made the edit image already.
    if (!ctx->pEditImage) status = SvrCreateImage(pane->win, &ctx->pEditImage);
    // When the edit image was there already, status still holds SVR_OK from the record. On failure
    // the record is freed again, and since imageEditOpen is not yet set, the window counts as
    // closed.
    if (status != SVR_OK) {
        EditorWarningBox("Could not create edit image, status=%d\n", status);
        FreeOutputWindow(&pane->win);
        return status;
    }
    ctx->pEditWin = pane->win;
    // Must come before DisplayEditImage, which picks its panes by this flag and would otherwise
    // skip this window.
    ctx->imageEditOpen = 1;
    ImageEditResetState(ctx);
    DisplayEditImage(ctx);
    PaneOpenAtPictureSize(ctx, pane, W, H);
    return SVR_OK;
}

} // namespace

intptr_t ImageEditProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return plat_default_proc(window, message, wparam, lparam);
    // The message ends here and does not reach the default procedure: the close button acts as the
    // toggle, and the hidden window stays available for the next opening.
    if (message == PLAT_MSG_CLOSE) {
        if (ctx->imageEditOpen) ImageEditToggle(ctx);
        return 0;
    }
    return PaneProc(ctx, &ctx->imageEdit.pane, window, message, wparam, lparam);
}

// Leaves pasteMode, the paste picture and its position alone, so a paste started while the window
// was closed is still in progress after OpenWindow has called this.
void ImageEditResetState(EditorContext *ctx) {
    ImageEditState *st = &ctx->imageEdit;
    st->pane.width = ctx->editWidth;
    st->pane.height = ctx->editHeight;
    PaneReset(&st->pane);
    st->highlightLinks = 1;
    st->quickLinkMode = st->quickLinkPainting = 0;
    st->anchorX = st->anchorY = 0;
    st->lastX = st->lastY = -1;
    st->pasteDragging = 0;
}

int ImageEditToggle(EditorContext *ctx) {
    int status = SVR_OK;
    if (ctx->imageEditOpen)
        CloseWindow(ctx);
    else
        status = OpenWindow(ctx);
    UpdateMenus(ctx); // also when the window's close button or Esc closed it
    return status;
}

// Each flag is tested first because a toggle on a closed window would open it.
void CloseImageWindows(EditorContext *ctx) {
    if (ctx->depthMap.open) DepthMapToggle(ctx);
    if (ctx->imageEditOpen) ImageEditToggle(ctx);
    if (ctx->thumbnailsOpen) ThumbnailsToggle(ctx);
}

// An index outside the list is ignored. The selection changes even with the window closed; only
// the redraw at the end needs an open window and a colour plane.
void ImageEditSelect(EditorContext *ctx, int32_t index, int turnView) {
    if (index < 0 || index >= ctx->nImages) return;
    ctx->curImage = index;
    const ImageEntry *e = &ctx->images[index];
    if (turnView && e->type == ELEM_SIDE && ctx->hView) {
        // Sums the angles of the sides ahead of this one. With sides of 30 and 45 before it, the
        // view turns by 75. Going home first makes the turn independent of where the view stood.
        float before = 0.0f;
        for (int32_t i = 0; i < index; i++)
            if (ctx->images[i].type == ELEM_SIDE) before += ctx->images[i].angle;
        SvrViewHome(ctx->hView);
        SvrViewRightLeft(ctx->hView, before);
        RefreshMainView(ctx);
    }
    if (!ctx->imageEditOpen || !Current(ctx)) return;
    EditPane *pane = &ctx->imageEdit.pane;
    DisplayEditImage(ctx);
    PaneResize(ctx, pane, pane->width, pane->height);
}

// Composes the shared edit image once, through the record of whichever pane is open (the image
// edit's when both are), then draws it in each open pane. With neither open there is nothing to do
// and the result is 0.
int DisplayEditImage(EditorContext *ctx) {
    EditPane *edit = ctx->imageEditOpen ? &ctx->imageEdit.pane : nullptr;
    EditPane *depth = ctx->depthMap.open ? &ctx->depthMap.pane : nullptr;
    if (!edit && !depth) return 0;
    EditPane *first = edit ? edit : depth;
    if (ComposeEditImage(ctx, first->win, !edit)) return 1;
    if (edit) PaneDraw(ctx, edit, nullptr);
    if (depth) PaneDraw(ctx, depth, nullptr);
    return 0;
}

void QuickLinkStart(EditorContext *ctx) {
    const ImageEntry *e =
        ctx->curImage >= 0 && ctx->curImage < ctx->nImages ? &ctx->images[ctx->curImage] : nullptr;
    // When the current entry cannot carry painted links, the first side or panorama in the list is
    // taken; if there is none, the selection stays as it was.
    if (!e || !PaintsLinks(e)) {
        for (int32_t i = 0; i < ctx->nImages; i++)
            if (PaintsLinks(&ctx->images[i])) {
                ImageEditSelect(ctx, i, 0);
                break;
            }
    }
    // Opening resets the window state, quickLinkMode included, so the mode may only be set after
    // this call.
    if (!ctx->imageEditOpen && ImageEditToggle(ctx) != SVR_OK) return;
    plat_window_activate(ctx->hImageEdit);
    plat_window_set_title(ctx->hImageEdit,
                          IMAGE_EDIT_TITLE " - Drag with mouse down to set Quick-Link");
    ctx->imageEdit.quickLinkMode = 1;
}

int QuickLinkPaint(EditorContext *ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ImageEntry *e = Current(ctx);
    if (!e || !PaintsLinks(e)) return 1;
    SvrImage *img = e->pImage;
    // Once the link plane has the colour plane's size, picture coordinates index it directly,
    // without scaling.
    if (!ResizeLinkPlane(img, img->nRows, img->rowLength)) {
        EditorWarningBox("malloc failed");
        return 1;
    }
    const int32_t W = img->nRows, H = img->rowLength;
    auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    // Orders the corners, so a drag may go in either direction, and holds them inside the picture.
    // With W = 200, x0 = 250 and x1 = -5 give left 0 and right 199.
    const int32_t left = clamp(x0 < x1 ? x0 : x1, W - 1), right = clamp(x0 < x1 ? x1 : x0, W - 1);
    const int32_t top = clamp(y0 < y1 ? y0 : y1, H - 1), bottom = clamp(y0 < y1 ? y1 : y0, H - 1);
    // Each pass fills one vertical run, as a stored row is a picture column. With a row length of
    // 100, x = 3, top = 10 and bottom = 14, it writes 5 bytes from offset 310. Only the low byte
    // of the link id is stored.
    for (int32_t x = left; x <= right; x++)
        memset(img->pLink + (size_t)x * img->linkRowLength + top, ctx->curLinkId & 255,
               (size_t)(bottom - top + 1));
    e->changeFlags |= CHANGE_LINK;
    DisplayEditImage(ctx);
    // Set before the refresh, which rebuilds the model only when it finds this flag.
    ctx->needsRebuild = 1;
    RefreshMainView(ctx);
    return 0;
}

// Quick-Link mode ends even when there is nothing to erase.
void QuickLinkErase(EditorContext *ctx) {
    ctx->imageEdit.quickLinkMode = ctx->imageEdit.quickLinkPainting = 0;
    ImageEntry *e = Current(ctx);
    if (!e || !PaintsLinks(e) || !e->pImage->pLink) return;
    SvrImage *img = e->pImage;
    // Uses the link plane's own size, which may differ from the colour plane's; ids are compared
    // byte by byte, so no resampling is needed.
    const size_t n = (size_t)img->linkRows * img->linkRowLength;
    for (size_t i = 0; i < n; i++)
        if (img->pLink[i] == (uint8_t)ctx->curLinkId) img->pLink[i] = 0;
    e->changeFlags |= CHANGE_LINK;
    DisplayEditImage(ctx);
    ctx->needsRebuild = 1;
    RefreshMainView(ctx);
}

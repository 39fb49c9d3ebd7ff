// The paste: a clipboard picture floating over the element picture until it is committed.
// The preview is drawn straight into the windows: the edit image around the pasted
// rectangle, the pasted picture inside it, and while it rests an inverted outline. A move
// redraws only the bands that the rectangle uncovered.
#include "windows/paste.h"

#include <stdlib.h>
#include <string.h>

#include "windows/clipboard.h"
#include "windows/edit_pane.h"
#include "windows/image_edit.h"

namespace {

// The pasted picture is stored line by line, so here rowLength is the width and nRows the height,
// the reverse of an element picture. A paste picture must exist.
PlatRect PasteRect(const EditorContext *ctx, int32_t x, int32_t y) {
    const SvrImage *p = ctx->imageEdit.pPasteImage;
    return PlatRect{x, y, x + p->rowLength, y + p->nRows};
}

// The parts of `a` outside `b`: at most four bands.
int Subtract(const PlatRect &a, const PlatRect &b, PlatRect out[4]) {
    const PlatRect i = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                        a.right < b.right ? a.right : b.right,
                        a.bottom < b.bottom ? a.bottom : b.bottom};
    // Without an overlap the whole of `a` remains, as a single band.
    if (i.left >= i.right || i.top >= i.bottom) {
        out[0] = a;
        return 1;
    }
    // The top and bottom bands take the full width and the side bands only the height of the
    // overlap, so no two bands overlap. For a = {0,0,10,10} and b = {3,4,20,8} they are
    // {0,0,10,4}, {0,8,10,10} and {0,4,3,8}. If `b` covers `a`, the count is 0.
    int n = 0;
    if (a.top < i.top) out[n++] = {a.left, a.top, a.right, i.top};
    if (i.bottom < a.bottom) out[n++] = {a.left, i.bottom, a.right, a.bottom};
    if (a.left < i.left) out[n++] = {a.left, i.top, i.left, i.bottom};
    if (i.right < a.right) out[n++] = {i.right, i.top, a.right, i.bottom};
    return n;
}

// Copies the whole edit image, shifted by the scroll position, but lets only the given rectangles
// through the clip. The clip is lifted afterwards so that the paste can be drawn. The record's hDC
// stays set; PastePreview clears it.
void DrawEditImageIn(EditorContext *ctx, EditPane *pane, PlatDC *dc, const PlatRect *rects,
                     int count) {
    if (count == 0 || !ctx->pEditImage) return;
    plat_dc_set_clip(dc, rects, count);
    pane->win->hDC = dc;
    pane->win->x = (int16_t)-pane->hPos;
    pane->win->y = (int16_t)-pane->vPos;
    SvrWinCopy(pane->win, ctx->pEditImage);
    plat_dc_set_clip(dc, nullptr, 0);
}

// 8-bit elements: the colour map entry nearest to a blue, green, red pixel.
uint8_t NearestIndex(const SvrImage *img, const uint8_t *bgr) {
    // Without a colour map the green byte itself serves as the index.
    if (!img->pColorMap || img->nColors <= 0) return bgr[1];
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < img->nColors && i < 256; i++) {
        // A map entry takes 6 bytes, with red, green and blue read at offsets 0, 2 and 4, while
        // the pixel is in blue, green, red order.
        const uint8_t *m = img->pColorMap + i * 6;
        const long dr = m[0] - bgr[2], dg = m[2] - bgr[1], db = m[4] - bgr[0];
        const long d = dr * dr + dg * dg + db * db;
        // Squared distance: differences of 3, 4 and 0 give 25. On a tie the lower index stays.
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
    }
    return (uint8_t)best;
}

} // namespace

// An earlier paste is dropped uncommitted before the clipboard is read, so it is gone even when
// this returns 100 for want of a picture.
int PasteStart(EditorContext *ctx) {
    ImageEditState *st = &ctx->imageEdit;
    if (st->pasteMode) PasteEnd(ctx, false);
    SvrImage *img = ClipboardGetImage();
    if (!img) return 100;
    // The preview may convert its pixels in place for the display; keep the picture apart.
    uint8_t *shown = (uint8_t *)malloc((size_t)img->colorSize);
    // If memory for the copy runs out, the paste still starts, just without a separate display
    // copy.
    if (shown) {
        memcpy(shown, img->pColor, (size_t)img->colorSize);
        img->pColor2 = shown;
    }
    st->pPasteImage = img;
    st->pasteMode = 1;
    st->pasteDragging = 0;
    st->drawnValid = 0;
    const EditPane *pane = &st->pane;
    // Centres the paste in the pane: 100 pixels in a width of 400 start at 150. A paste larger
    // than the pane starts at 0.
    const int32_t x = (pane->width - img->rowLength) / 2, y = (pane->height - img->nRows) / 2;
    st->pasteX = x > 0 ? x : 0;
    st->pasteY = y > 0 ? y : 0;
    if (plat_window_valid(ctx->hImageEdit))
        plat_window_set_title(ctx->hImageEdit, IMAGE_EDIT_TITLE " - Paste in progress");
    return 0;
}

int PasteContains(const EditorContext *ctx, const EditPane *pane, int32_t x, int32_t y) {
    const ImageEditState *st = &ctx->imageEdit;
    if (!st->pasteMode || !st->pPasteImage) return 0;
    // Adding the scroll position turns client into picture coordinates: with hPos 50 and pasteX
    // 60, a press at x = 30 lies 20 pixels into the paste.
    const int32_t px = x + pane->hPos - st->pasteX, py = y + pane->vPos - st->pasteY;
    return px >= 0 && py >= 0 && px < st->pPasteImage->rowLength && py < st->pPasteImage->nRows;
}

void PastePreview(EditorContext *ctx, EditPane *pane, PlatDC *dc, bool full) {
    ImageEditState *st = &ctx->imageEdit;
    PlatWindow *w = PaneWindow(ctx, pane);
    if (!st->pasteMode || !st->pPasteImage || !pane->win || !plat_window_valid(w)) return;
    const int32_t x = st->pasteX - pane->hPos, y = st->pasteY - pane->vPos;
    const bool mine = pane == &st->pane; // the last drawn position is the edit window's
    // Nothing has moved since the last drawing. The depth map pane has no such record, so it is
    // redrawn in full each time.
    if (!full && mine && st->drawnValid && st->drawnX == x && st->drawnY == y) return;
    // Only a dc fetched here is released at the end; one passed in stays the caller's.
    PlatDC *own = dc ? nullptr : plat_dc_get(w);
    if (!dc) dc = own;
    if (!dc) return;

    const PlatRect now = PasteRect(ctx, x, y);
    PlatRect bands[4];
    int count;
    if (full || !mine || !st->drawnValid) {
        count = Subtract(PlatRect{0, 0, pane->width, pane->height}, now, bands);
    } else {
        // Only what the old position uncovers needs repair. A 100 x 50 paste moved from (10,10) to
        // (15,10) leaves the single band {10,10,15,60}.
        count = Subtract(PasteRect(ctx, st->drawnX, st->drawnY), now, bands);
    }
    DrawEditImageIn(ctx, pane, dc, bands, count);

    pane->win->hDC = dc;
    pane->win->x = (int16_t)x;
    pane->win->y = (int16_t)y;
    SvrWinCopy(pane->win, st->pPasteImage);
    if (!st->pasteDragging) {
        // The side strips leave out the corner pixels, since inverting those twice would restore
        // them. In a paste one or two pixels high the side strips are empty and are skipped.
        const PlatRect edges[4] = {{now.left, now.top, now.right, now.top + 1},
                                   {now.left, now.bottom - 1, now.right, now.bottom},
                                   {now.left, now.top + 1, now.left + 1, now.bottom - 1},
                                   {now.right - 1, now.top + 1, now.right, now.bottom - 1}};
        for (const PlatRect &r : edges)
            if (r.left < r.right && r.top < r.bottom) plat_dc_invert_rect(dc, &r);
    }
    // The record goes back to the scrolled origin and drops the dc, which may be released just
    // below.
    pane->win->hDC = nullptr;
    pane->win->x = (int16_t)-pane->hPos;
    pane->win->y = (int16_t)-pane->vPos;
    if (mine) {
        st->drawnX = x;
        st->drawnY = y;
        st->drawnValid = 1;
    }
    if (own) plat_dc_release(w, own);
}

// Takes picture coordinates and does not limit them, so the paste may hang over the picture's
// edge; PasteWrite leaves out what lies outside.
void PasteMoveTo(EditorContext *ctx, int32_t px, int32_t py) {
    ImageEditState *st = &ctx->imageEdit;
    if (!st->pasteMode) return;
    st->pasteX = px;
    st->pasteY = py;
    if (ctx->imageEditOpen) PastePreview(ctx, &st->pane, nullptr, false);
    if (ctx->depthMap.open) PastePreview(ctx, &ctx->depthMap.pane, nullptr, true);
}

// Turns the line-by-line paste into the element's column-by-column layout: x selects the stored
// row and y the pixel within it. Elements with neither 1 nor 4 bytes per pixel stay unchanged.
void PasteWrite(SvrImage *element, const SvrImage *paste, int32_t px, int32_t py) {
    if (!element || !element->pColor || !paste || !paste->pColor) return;
    const int32_t W = element->nRows, H = element->rowLength, bpp = element->bytesPerPixel;
    for (int32_t row = 0; row < paste->nRows; row++) {
        const int32_t y = py + row;
        if (y < 0 || y >= H) continue;
        // The paste is stored bottom-up: of 3 lines, the top one (row 0) is stored row 2.
        const uint8_t *src = paste->pColor + (size_t)(paste->nRows - 1 - row) * paste->stride;
        for (int32_t col = 0; col < paste->rowLength; col++) {
            const int32_t x = px + col;
            if (x < 0 || x >= W) continue;
            uint8_t *dst = element->pColor + (size_t)x * element->stride + (size_t)y * bpp;
            if (bpp == 4)
                memcpy(dst, src + (size_t)col * 4, 4);
            else if (bpp == 1)
                *dst = NearestIndex(element, src + (size_t)col * 4);
        }
    }
}

// The paste state is cleared before any drawing, so that the redraw shows the edit image and not
// the preview. The picture is held in a local until it has been written, and is freed whether
// committed or not. A cancelled paste is not redrawn here; that is left to the caller.
int PasteEnd(EditorContext *ctx, bool commit) {
    ImageEditState *st = &ctx->imageEdit;
    if (!st->pasteMode) return 0;
    SvrImage *paste = st->pPasteImage;
    st->pPasteImage = nullptr;
    st->pasteMode = 0;
    st->pasteDragging = 0;
    st->drawnValid = 0;
    if (plat_window_valid(ctx->hImageEdit))
        plat_window_set_title(ctx->hImageEdit, IMAGE_EDIT_TITLE);
    if (commit && ctx->curImage >= 0 && ctx->curImage < ctx->nImages && paste) {
        ImageEntry *e = &ctx->images[ctx->curImage];
        PasteWrite(e->pImage, paste, st->pasteX, st->pasteY);
        e->changeFlags |= CHANGE_PIXELS;
        if (ctx->pEditImage) ctx->pEditImage->frameDrawn = 1;
        DisplayEditImage(ctx);
        ctx->needsRebuild = 1;
        RefreshMainView(ctx);
    }
    FreeTempImage(paste);
    return 0;
}

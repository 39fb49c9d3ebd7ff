// The behaviour the image edit and depth map windows share. Both show ctx->pEditImage, so an
// edge dragged in one changes the entry that the other shows at its next redraw; each pane
// keeps its own scrolling and press state.
#include "windows/edit_pane.h"

#include <stdlib.h>

#include "dialogs/element_dialogs.h"
#include "windows/depth_map.h"
#include "windows/image_edit.h"
#include "windows/paste.h"
#include "windows/window_record.h"

namespace {

// Smallest client size for a picture that is larger than this; PaneResize lets a smaller picture
// have a smaller window.
constexpr int32_t kMinWidth = 250, kMinHeight = 300;

// A non-null result guarantees a picture with a colour plane, which lets callers use pImage
// without another test.
const ImageEntry *CurrentEntry(const EditorContext *ctx) {
    if (ctx->curImage < 0 || ctx->curImage >= ctx->nImages) return nullptr;
    const ImageEntry *e = &ctx->images[ctx->curImage];
    return e->pImage && e->pImage->pColor ? e : nullptr;
}

/* The current entry's picture size, without a colour plane too; 0 x 0 when it has no picture. */
void PictureSize(const EditorContext *ctx, int32_t *width, int32_t *height) {
    const SvrImage *pic = ctx->curImage >= 0 && ctx->curImage < ctx->nImages
                              ? ctx->images[ctx->curImage].pImage
                              : nullptr;
    *width = pic ? pic->nRows : 0;
    *height = pic ? pic->rowLength : 0;
}

PlatCursor *Cursor(PlatCursor *loaded, PlatSystemCursor fallback) {
    return loaded ? loaded : plat_cursor_system(fallback);
}

void SetTitle(EditorContext *ctx, const char *title) {
    if (plat_window_valid(ctx->hImageEdit)) plat_window_set_title(ctx->hImageEdit, title);
}

// The edge cursor for a hover: size arrows along an edge, diagonal ones at corners.
PlatCursor *HoverCursor(const EditorContext *ctx, int32_t edges) {
    // Clip and crop edges on the same side get the same arrow, so their bits are merged before the
    // cursor is chosen.
    const int32_t left = edges & (EDGE_CLIP_LEFT | EDGE_CROP_LEFT);
    const int32_t right = edges & (EDGE_CLIP_RIGHT | EDGE_CROP_RIGHT);
    const int32_t top = edges & (EDGE_CLIP_TOP | EDGE_CROP_TOP);
    const int32_t bottom = edges & (EDGE_CLIP_BOTTOM | EDGE_CROP_BOTTOM);
    const bool vertical = left || right, horizontal = top || bottom;
    if (vertical && horizontal) {
        // Top-left and bottom-right corners share one diagonal; the two remaining corners use the
        // other.
        if ((left && top) || (right && bottom))
            return Cursor(ctx->cursorSizeNWSE, PLAT_CURSOR_SIZE_NWSE);
        return Cursor(ctx->cursorSizeNESW, PLAT_CURSOR_SIZE_NESW);
    }
    if (vertical) return Cursor(ctx->cursorSizeWE, PLAT_CURSOR_SIZE_WE);
    if (horizontal) return Cursor(ctx->cursorSizeNS, PLAT_CURSOR_SIZE_NS);
    return Cursor(ctx->cursorArrow, PLAT_CURSOR_ARROW);
}

void SetScrollBar(PlatWindow *w, int bar, int32_t max, int32_t page, int32_t pos, bool show) {
    plat_scroll_set_range(w, bar, 0, max);
    plat_scroll_set_page(w, bar, page);
    plat_scroll_set_pos(w, bar, pos);
    plat_scroll_show(w, bar, show ? 1 : 0);
}

// The rubber band of Quick-Link: the edit image drawn again, the rectangle inverted over it.
void DrawRubberBand(EditorContext *ctx, EditPane *pane, int32_t x, int32_t y) {
    ImageEditState *st = &ctx->imageEdit;
    // Drawing the edit image first wipes the previous rectangle, so inversions do not pile up from
    // one move to the next.
    PaneDraw(ctx, pane, nullptr);
    PlatWindow *w = PaneWindow(ctx, pane);
    PlatDC *dc = plat_dc_get(w);
    if (!dc) return;
    // The pointer may be on either side of the anchor, so each pair is sorted. Right and bottom
    // are exclusive, hence the + 1: anchor 50 and pointer 20 give left 20 and right 51.
    PlatRect r = {st->anchorX < x ? st->anchorX : x, st->anchorY < y ? st->anchorY : y,
                  (st->anchorX > x ? st->anchorX : x) + 1, (st->anchorY > y ? st->anchorY : y) + 1};
    plat_dc_invert_rect(dc, &r);
    plat_dc_release(w, dc);
    st->lastX = x;
    st->lastY = y;
}

// Applies an edge drag of (dx, dy) since the press; false when every move was refused.
bool DragEdges(EditorContext *ctx, EditPane *pane, int32_t dx, int32_t dy) {
    // Needs a current entry with a picture; PaneMouseMove checks that before calling.
    ImageEntry *e = &ctx->images[ctx->curImage];
    const int32_t W = e->pImage->nRows, H = e->pImage->rowLength;
    const int32_t hx = dx >> 1, hy = dy >> 1; // clip edges move the opposite edge as well
    bool changed = false;
    auto clip = [&](int32_t clipValue, int32_t shift, int32_t size, int32_t *clipOut,
                    int32_t *shiftOut) {
        // At least 3 pixels must remain between the two clip edges: with size 100, a clip of 48
        // leaves 4 and is taken, 49 leaves 2 and is refused. A refused move keeps the last
        // accepted values.
        if (clipValue < 0 || size - 2 * clipValue < 3) return;
        // Compared before the assignment below, and gathered over all dragged edges, so that the
        // caller can skip the redraw when nothing differs.
        changed |= *clipOut != clipValue || *shiftOut != shift;
        *clipOut = clipValue;
        *shiftOut = shift;
    };
    auto crop = [&](int32_t value, int32_t bound, int32_t *out) {
        // The bound is the clip edge on the same side, so a crop margin cannot reach or pass it.
        if (value < 0 || value >= bound) return;
        changed |= *out != value;
        *out = value;
    };
    const EditPane &p = *pane;
    // Works from the values saved at the press, so rounding does not build up over many moves. A
    // drag of 10 adds 5 to both clip and shift: the left edge at clipX + hShift moves by 10, while
    // the right edge at W - clipX + hShift stays. An odd drag rounds down, so 5 moves the edge by
    // 4.
    if (p.edges & EDGE_CLIP_LEFT)
        clip(p.pressClipX + hx, p.pressHShift + hx, W, &e->clipX, &e->hShift);
    if (p.edges & EDGE_CLIP_RIGHT)
        clip(p.pressClipX - hx, p.pressHShift + hx, W, &e->clipX, &e->hShift);
    if (p.edges & EDGE_CLIP_TOP)
        clip(p.pressClipY + hy, p.pressVShift + hy, H, &e->clipY, &e->vShift);
    if (p.edges & EDGE_CLIP_BOTTOM)
        clip(p.pressClipY - hy, p.pressVShift + hy, H, &e->clipY, &e->vShift);
    if (p.edges & EDGE_CROP_LEFT)
        crop(p.pressCropLeft + dx, p.pressClipX + p.pressHShift, &e->cropLeft);
    // The right margin is counted inward from the picture's border, so a drag to the right shrinks
    // it: 20 with dx 5 becomes 15. The bound is the right clip edge measured the same way.
    if (p.edges & EDGE_CROP_RIGHT)
        crop(p.pressCropRight - dx, p.pressClipX - p.pressHShift, &e->cropRight);
    if (p.edges & EDGE_CROP_TOP)
        crop(p.pressCropTop + dy, p.pressClipY + p.pressVShift, &e->cropTop);
    if (p.edges & EDGE_CROP_BOTTOM)
        crop(p.pressCropBottom - dy, p.pressClipY - p.pressVShift, &e->cropBottom);
    (void)H;
    return changed;
}

} // namespace

// The pane is recognised by its address inside the context, so a copy of the depth map's pane
// would be taken for the image edit pane.
PlatWindow *PaneWindow(const EditorContext *ctx, const EditPane *pane) {
    return pane == &ctx->depthMap.pane ? ctx->hDepthMap : ctx->hImageEdit;
}

void PaneReset(EditPane *pane) {
    SvrWindow *win = pane->win;
    const int32_t width = pane->width, height = pane->height;
    *pane = EditPane{};
    // The output record is still open and is owned through this pointer; losing it in the reset
    // would leak it.
    pane->win = win;
    pane->width = width;
    pane->height = height;
    // Starting values that keep scrolling well defined until PaneResize works out real ones for a
    // picture larger than the window.
    pane->hPage = pane->vPage = 25;
    pane->hLine = pane->vLine = 2;
    pane->hMax = pane->vMax = 2;
}

void PaneOpenAtPictureSize(EditorContext *ctx, EditPane *pane, int32_t width, int32_t height) {
    const int32_t screenW = plat_metric(PLAT_METRIC_SCREEN_WIDTH);
    const int32_t screenH = plat_metric(PLAT_METRIC_SCREEN_HEIGHT);
    // Leaves 40 pixels across and 60 down free on the screen: on a 1920-wide screen a 3000-wide
    // picture asks for 1880. A metric of 0 sets no limit.
    PaneResize(ctx, pane, screenW > 0 && width > screenW - 40 ? screenW - 40 : width,
               screenH > 0 && height > screenH - 60 ? screenH - 60 : height);
}

void RefreshMainView(EditorContext *ctx) {
    if (plat_window_valid(ctx->hMain)) plat_window_invalidate(ctx->hMain, nullptr);
}

void PaneDraw(EditorContext *ctx, EditPane *pane, PlatDC *dc) {
    if (!pane->win) return;
    // While a paste runs, the preview takes the place of the plain edit image for both panes.
    if (ctx->imageEdit.pasteMode) {
        PastePreview(ctx, pane, dc, true);
        return;
    }
    // Without a picture of the current entry the edit image, if any, is another entry's.
    if (!ctx->pEditImage || !CurrentEntry(ctx)) return;
    // The context is lent to the record for this one copy and cleared afterwards, because the one
    // from a paint message is no longer valid once painting ends. Draws outside a paint message
    // pass null.
    pane->win->hDC = dc;
    // Scrolling shifts the image the opposite way: position 30 puts its left edge at -30.
    pane->win->x = (int16_t)-pane->hPos;
    pane->win->y = (int16_t)-pane->vPos;
    SvrWinCopy(pane->win, ctx->pEditImage);
    pane->win->hDC = nullptr;
}

void PaneResize(EditorContext *ctx, EditPane *pane, int32_t width, int32_t height) {
    PlatWindow *w = PaneWindow(ctx, pane);
    if (!pane->win || !plat_window_valid(w)) return;
    int32_t W, H; // a window without a picture to show is sized as an empty one
    PictureSize(ctx, &W, &H);
    // The minimum comes first and the picture's size after it. A 1000-wide picture asked for 100
    // gets 250, while a 200-wide one is never made wider than 200.
    if (width < kMinWidth && W > kMinWidth) width = kMinWidth;
    if (height < kMinHeight && H > kMinHeight) height = kMinHeight;
    width = width < W ? width : W;
    height = height < H ? height : H;
    if (width < 2) width = 2; // the smallest window record
    if (height < 2) height = 2;
    // A picture beyond 2048 pixels therefore gets a scroll bar even if the request would have
    // shown it whole.
    if (width > 2048) width = 2048;
    if (height > 2048) height = 2048;

    // SetClientSize below can bring a size message back to PaneProc, which ignores it while this
    // flag is set; without it the resize could re-enter itself.
    pane->resizing = 1;
    const bool hBar = width < W, vBar = height < H;
    if (hBar) {
        // The furthest position brings the picture's far edge to the window's edge. For a
        // 1000-wide picture in a 400-wide window the maximum is 600 and the page 400 * 600 / 1000
        // = 240.
        pane->hMax = W - width;
        pane->hPage = width * pane->hMax / W;
        // A larger window has a smaller range, so an old position may now lie beyond it.
        if (pane->hPos > pane->hMax) pane->hPos = pane->hMax;
    } else {
        pane->hMax = 2;
        pane->hPos = 0;
    }
    if (vBar) {
        pane->vMax = H - height;
        pane->vPage = height * pane->vMax / H;
        if (pane->vPos > pane->vMax) pane->vPos = pane->vMax;
    } else {
        pane->vMax = 2;
        pane->vPos = 0;
    }
    SetScrollBar(w, PLAT_SB_HORZ, pane->hMax, pane->hPage, pane->hPos, hBar);
    SetScrollBar(w, PLAT_SB_VERT, pane->vMax, pane->vPage, pane->vPos, vBar);

    pane->width = width;
    pane->height = height;
    SvrWinResize(pane->win, width, height);
    SetClientSize(w, width, height);
    // The context remembers the size of the image edit window alone; the depth map's size stays in
    // its own pane.
    if (pane == &ctx->imageEdit.pane) {
        ctx->editWidth = width;
        ctx->editHeight = height;
    }
    // The positions may have been clamped or reset above, so the record's offsets are derived from
    // them again before the repaint.
    pane->win->x = (int16_t)-pane->hPos;
    pane->win->y = (int16_t)-pane->vPos;
    pane->resizing = 0;
    plat_window_invalidate(w, nullptr);
    plat_window_update(w);
    plat_window_show(w, 1);
}

void PaneScroll(EditorContext *ctx, EditPane *pane, int bar, int code, int pos) {
    const bool horz = bar == PLAT_SB_HORZ;
    // A reference, so that the steps below change the chosen axis's position in the pane itself.
    int32_t &at = horz ? pane->hPos : pane->vPos;
    const int32_t max = horz ? pane->hMax : pane->vMax;
    const int32_t line = horz ? pane->hLine : pane->vLine;
    const int32_t page = horz ? pane->hPage : pane->vPage;
    switch (code) {
    // The top and bottom codes move by one line here, not to the ends of the range.
    case PLAT_SB_LINEUP:
    case PLAT_SB_TOP:
        if (at > 0) at -= line;
        break;
    case PLAT_SB_LINEDOWN:
    case PLAT_SB_BOTTOM:
        if (at < max) at += line;
        break;
    case PLAT_SB_PAGEUP:
        if (at > 0) at -= page;
        break;
    case PLAT_SB_PAGEDOWN:
        if (at < max) at += page;
        break;
    case PLAT_SB_THUMBPOSITION:
    case PLAT_SB_THUMBTRACK:
        at = (int16_t)pos; // positions above 32767 come as negative 16-bit values
        break;
    default:
        return;
    }
    // Steps may overshoot, so both ends are clamped afterwards: with a maximum of 600 and a page
    // of 240, going on from 480 gives 720 and then 600.
    if (at > max) at = max;
    if (at < 0) at = 0;
    PlatWindow *w = PaneWindow(ctx, pane);
    plat_scroll_set_pos(w, bar, at);
    if (!pane->win) return;
    if (horz)
        pane->win->x = (int16_t)-at;
    else
        pane->win->y = (int16_t)-at;
    PaneDraw(ctx, pane, nullptr);
}

// Takes picture coordinates, so callers add the scroll position first. At a corner the result
// holds one bit for each of the two edges.
int32_t PaneEdgesAt(const EditorContext *ctx, int32_t px, int32_t py) {
    const ImageEntry *e = CurrentEntry(ctx);
    if (!e) return 0;
    const int32_t W = e->pImage->nRows, H = e->pImage->rowLength;
    // One pixel either side of the edge also counts, which makes a band three pixels wide to grab.
    auto near = [](int32_t p, int32_t edge) { return abs(p - edge) <= 1; };
    int32_t edges = 0;
    if (near(px, e->clipX + e->hShift)) edges |= EDGE_CLIP_LEFT;
    // With W 100, clipX 20 and hShift 5 the left edge lies at 25 and the right one at 85.
    if (near(px, W - e->clipX + e->hShift)) edges |= EDGE_CLIP_RIGHT;
    if (near(py, e->clipY + e->vShift)) edges |= EDGE_CLIP_TOP;
    if (near(py, H - e->clipY + e->vShift)) edges |= EDGE_CLIP_BOTTOM;
    // Clip edges take precedence: a crop edge is considered only where no clip edge is near, so
    // the two kinds are never dragged together.
    if (edges) return edges;
    if (near(px, e->cropLeft)) edges |= EDGE_CROP_LEFT;
    if (near(px, W - e->cropRight)) edges |= EDGE_CROP_RIGHT;
    if (near(py, e->cropTop)) edges |= EDGE_CROP_TOP;
    if (near(py, H - e->cropBottom)) edges |= EDGE_CROP_BOTTOM;
    return edges;
}

void PaneMouseDown(EditorContext *ctx, EditPane *pane, int button, int32_t x, int32_t y) {
    ImageEditState *st = &ctx->imageEdit;
    // Capture keeps moves and the release coming to this window when the pointer leaves it during
    // a drag.
    plat_capture_set(PaneWindow(ctx, pane));
    pane->buttonDown = 1;
    pane->downX = x;
    pane->downY = y;
    // Quick-Link is tested before paste and paste before the edges, so a press serves just one of
    // them.
    if (button == 1 && st->quickLinkMode) {
        st->anchorX = x;
        st->anchorY = y;
        st->lastX = st->lastY = -1;
        SetTitle(ctx, IMAGE_EDIT_TITLE " - Quick-Link in progress");
        const ImageEntry *e = CurrentEntry(ctx);
        // For other element types no rectangle is drawn, and the release ends the mode with a
        // plain redraw.
        st->quickLinkPainting = e && (e->type == ELEM_PANORAMA || e->type == ELEM_SIDE);
        return;
    }
    if (st->pasteMode) {
        if (button != 1) return;
        if (PasteContains(ctx, pane, x, y)) {
            st->pasteDragging = 1;
            // Remembers where inside the pasted picture it was grabbed, so it does not jump to the
            // pointer. With pasteX 30, scroll 10 and a press at 50 the grab is 30; moving to 55
            // then gives 55 + 10 - 30 = 35.
            st->grabX = x + pane->hPos - st->pasteX;
            st->grabY = y + pane->vPos - st->pasteY;
            plat_cursor_set(Cursor(ctx->cursorPoint, PLAT_CURSOR_HAND));
        } else {
            // A press outside the pasted picture ends the paste with the same argument as Enter.
            PasteEnd(ctx, true);
        }
        return;
    }
    const ImageEntry *e = CurrentEntry(ctx);
    if (!e) return;
    pane->edges = PaneEdgesAt(ctx, x + pane->hPos, y + pane->vPos);
    pane->moved = 0;
    pane->lastDx = pane->lastDy = 0;
    // DragEdges adds the whole distance since the press to these saved values, so they must stay
    // unchanged until the release.
    pane->pressClipX = e->clipX;
    pane->pressClipY = e->clipY;
    pane->pressHShift = e->hShift;
    pane->pressVShift = e->vShift;
    pane->pressCropLeft = e->cropLeft;
    pane->pressCropRight = e->cropRight;
    pane->pressCropTop = e->cropTop;
    pane->pressCropBottom = e->cropBottom;
}

void PaneMouseMove(EditorContext *ctx, EditPane *pane, int32_t x, int32_t y) {
    ImageEditState *st = &ctx->imageEdit;
    if (st->quickLinkMode || st->pasteDragging) {
        plat_cursor_set(Cursor(ctx->cursorPoint, PLAT_CURSOR_HAND));
    } else if (st->pasteMode) {
        plat_cursor_set(PasteContains(ctx, pane, x, y)
                            ? Cursor(ctx->cursorHand, PLAT_CURSOR_HAND)
                            : Cursor(ctx->cursorCross, PLAT_CURSOR_CROSS));
    } else if (!pane->buttonDown) {
        // Not done while a button is down, so the cursor chosen for an edge stays during its drag
        // even if the pointer runs ahead of the edge.
        plat_cursor_set(HoverCursor(ctx, PaneEdgesAt(ctx, x + pane->hPos, y + pane->vPos)));
    }
    if (!pane->buttonDown) return;

    if (st->quickLinkPainting) {
        // The band is kept in window coordinates; the scroll position is added when the button is
        // released.
        DrawRubberBand(ctx, pane, x, y);
        return;
    }
    if (st->pasteDragging) {
        PasteMoveTo(ctx, x + pane->hPos - st->grabX, y + pane->vPos - st->grabY);
        return;
    }
    if (!pane->edges || !CurrentEntry(ctx)) return;
    const int32_t dx = x - pane->downX, dy = y - pane->downY;
    // A repeated message at the same distance would cause a needless recomposition.
    if ((int16_t)dx == pane->lastDx && (int16_t)dy == pane->lastDy) return;
    pane->lastDx = (int16_t)dx;
    pane->lastDy = (int16_t)dy;
    if (!DragEdges(ctx, pane, dx, dy)) return;
    // Marks that the entry was altered; the rebuild request and main view refresh wait for the
    // release, so that they happen once per drag.
    pane->moved = 1;
    RefreshElementDialogs(ctx);
    DisplayEditImage(ctx);
}

void PaneMouseUp(EditorContext *ctx, EditPane *pane, int button, int32_t x, int32_t y) {
    ImageEditState *st = &ctx->imageEdit;
    // Saved before it is cleared. A release without a press in this pane must not end Quick-Link,
    // which is still waiting for its first corner.
    const bool wasDown = pane->buttonDown;
    pane->buttonDown = 0;
    plat_capture_release();
    plat_cursor_set(Cursor(ctx->cursorArrow, PLAT_CURSOR_ARROW));
    if (st->quickLinkMode && wasDown && button == 1) {
        const bool painting = st->quickLinkPainting;
        // The mode is switched off before painting, so anything that runs during the paint already
        // sees Quick-Link as finished.
        st->quickLinkMode = st->quickLinkPainting = 0;
        st->lastX = st->lastY = -1;
        SetTitle(ctx, IMAGE_EDIT_TITLE);
        if (painting)
            QuickLinkPaint(ctx, st->anchorX + pane->hPos, st->anchorY + pane->vPos, x + pane->hPos,
                           y + pane->vPos);
        else
            PaneDraw(ctx, pane, nullptr);
        return;
    }
    if (st->pasteMode) {
        if (st->pasteDragging) {
            // Dropping the picture ends the drag and not the paste, so it can be picked up again.
            st->pasteDragging = 0;
            PastePreview(ctx, pane, nullptr, true);
        } else if (button == 4 && PasteContains(ctx, pane, x, y)) {
            PasteEnd(ctx, true);
        }
        return;
    }
    const bool moved = pane->moved;
    pane->edges = 0;
    pane->moved = 0;
    // A plain click on an edge changes nothing and so requests no rebuild.
    if (moved) {
        ctx->needsRebuild = 1;
        RefreshMainView(ctx);
        RefreshElementDialogs(ctx);
    }
}

void PaneEndDrag(EditorContext *ctx, EditPane *pane) {
    pane->buttonDown = 0;
    pane->edges = 0;
    pane->moved = 0;
    ctx->imageEdit.pasteDragging = 0;
    // Releases the capture only when this pane's window holds it, so another window's capture is
    // left alone.
    if (plat_capture() == PaneWindow(ctx, pane)) plat_capture_release();
    plat_cursor_set(Cursor(ctx->cursorArrow, PLAT_CURSOR_ARROW));
}

void PaneKey(EditorContext *ctx, EditPane *pane, int key) {
    ImageEditState *st = &ctx->imageEdit;
    const bool pasting = st->pasteMode != 0;
    switch (key) {
    case PLAT_KEY_ESCAPE:
        if (pasting) {
            // During a paste Escape drops the paste and keeps the window; without one it closes
            // the window.
            PasteEnd(ctx, false);
            DisplayEditImage(ctx);
        } else {
            // The press state and capture are cleared while the window is still open, before the
            // toggle hides it.
            PaneEndDrag(ctx, pane);
            if (pane == &ctx->depthMap.pane)
                DepthMapToggle(ctx);
            else
                ImageEditToggle(ctx);
        }
        return;
    case PLAT_KEY_ENTER:
        if (pasting) PasteEnd(ctx, true);
        return;
    case PLAT_KEY_HOME:
    case PLAT_KEY_LEFT:
    case PLAT_KEY_RIGHT:
    case PLAT_KEY_UP:
    case PLAT_KEY_DOWN:
        if (pasting) {
            int32_t x = st->pasteX, y = st->pasteY;
            // Home sends the pasted picture to the origin and an arrow moves it by one pixel.
            // PasteMoveTo receives the new position as an absolute one.
            if (key == PLAT_KEY_HOME) x = y = 0;
            x += key == PLAT_KEY_LEFT ? -1 : key == PLAT_KEY_RIGHT ? 1 : 0;
            y += key == PLAT_KEY_UP ? -1 : key == PLAT_KEY_DOWN ? 1 : 0;
            PasteMoveTo(ctx, x, y);
            return;
        }
        break; // the main view's own keys
    default:
        break;
    }
    // Without its character: the window's own CHAR message carries that to the main window.
    if (plat_window_valid(ctx->hMain))
        plat_message_post(ctx->hMain, PLAT_MSG_KEYDOWN, (uintptr_t)key, 0);
}

intptr_t PaneProc(EditorContext *ctx, EditPane *pane, PlatWindow *window, uint32_t message,
                  uintptr_t wparam, intptr_t lparam) {
    const int32_t x = PLAT_X(lparam), y = PLAT_Y(lparam);
    switch (message) {
    case PLAT_MSG_SIZE:
        // In a size message the two halves of lparam are the new client width and height, not a
        // point.
        if (!pane->resizing && pane->win) PaneResize(ctx, pane, x, y);
        return 0;
    case PLAT_MSG_PAINT: {
        // Begin and end must be paired even when PaneDraw has nothing to show, or the area would
        // stay marked for painting.
        PlatDC *dc = plat_paint_begin(window, nullptr);
        PaneDraw(ctx, pane, dc);
        plat_paint_end(window, dc);
        return 0;
    }
    case PLAT_MSG_KEYDOWN:
        PaneKey(ctx, pane, (int)wparam);
        return 0;
    case PLAT_MSG_CHAR:
        if (plat_window_valid(ctx->hMain))
            plat_message_post(ctx->hMain, PLAT_MSG_CHAR, wparam, lparam);
        return 0;
    case PLAT_MSG_HSCROLL:
    case PLAT_MSG_VSCROLL:
        // The low 16 bits of wparam hold the scroll code and the next 16 the thumb position.
        PaneScroll(ctx, pane, message == PLAT_MSG_HSCROLL ? PLAT_SB_HORZ : PLAT_SB_VERT,
                   (int)(wparam & 0xFFFF), (int)((wparam >> 16) & 0xFFFF));
        return 0;
    case PLAT_MSG_MOUSEMOVE:
        PaneMouseMove(ctx, pane, x, y);
        return 0;
    // A double click counts as another press, so two quick clicks can still start a drag. The
    // middle button acts as the left one: both are passed as button 1, the right one as 4.
    case PLAT_MSG_LBUTTONDOWN:
    case PLAT_MSG_LBUTTONDBLCLK:
    case PLAT_MSG_MBUTTONDOWN:
    case PLAT_MSG_MBUTTONDBLCLK:
        PaneMouseDown(ctx, pane, 1, x, y);
        return 0;
    case PLAT_MSG_RBUTTONDOWN:
    case PLAT_MSG_RBUTTONDBLCLK:
        PaneMouseDown(ctx, pane, 4, x, y);
        return 0;
    case PLAT_MSG_LBUTTONUP:
    case PLAT_MSG_MBUTTONUP:
        PaneMouseUp(ctx, pane, 1, x, y);
        return 0;
    case PLAT_MSG_RBUTTONUP:
        PaneMouseUp(ctx, pane, 4, x, y);
        return 0;
    default:
        return plat_default_proc(window, message, wparam, lparam);
    }
}

// The thumbnails window. Thumbnails are slots of the strip in a fixed order of element types,
// so a slot's animation and frame stay with it across layouts; swapping two images of one
// kind swaps those values and the undo histories too, so that they follow the images.
#include "windows/thumbnails.h"

#include <stdlib.h>
#include <string.h>

#include <utility>

#include "app/menu_state.h"
#include "app/message_box.h"
#include "windows/edit_pane.h"
#include "windows/image_edit.h"
#include "windows/temp_image.h"
#include "windows/window_record.h"

namespace {

constexpr int32_t kGap = 3;
constexpr int32_t kMaxOpenWidth = 480;
// The strip's left-to-right grouping. ThumbnailsLayout makes one pass over the image table per
// entry, so an element type not listed here gets no slot.
constexpr int32_t kOrder[] = {ELEM_SPRITE, ELEM_TOP, ELEM_BOTTOM, ELEM_PANORAMA, ELEM_SIDE};

// At least 1 in each case, so callers can divide a picture by it even when a sprite has no frame
// count.
int32_t Frames(const ImageEntry *e) {
    return e->type == ELEM_SPRITE && e->frameCount > 0 ? e->frameCount : 1;
}

// The thumbnail picture's width for strip height h (without the gap).
int32_t PictureWidth(const ImageEntry *e, int32_t h) {
    const SvrImage *p = e->pImage;
    if (!p || p->rowLength <= 0 || p->nRows <= 0) return 1;
    // Elements are stored transposed, so nRows is the picture's width and rowLength its height. A
    // sprite of 256 rows in 4 frames with rowLength 128 gives 100 * 64 / 128 = 50 pixels at strip
    // height 100. The product is taken in 64 bits so that large pictures do not overflow it.
    const int64_t w = (int64_t)h * (p->nRows / Frames(e)) / p->rowLength;
    return w > 0 ? (int32_t)w : 1;
}

// Undo restores geometry by table slot and leaves the pictures where they are, so the saved
// states swap too: each picture keeps its own history.
void SwapInHistory(UndoStack *stack, int32_t i, int32_t j) {
    // A saved state with too few images to hold both slots is left untouched.
    for (int32_t s = 0; s < EDITOR_UNDO_SLOTS; s++)
        if (i < stack->states[s].nImages && j < stack->states[s].nImages)
            std::swap(stack->images[s][i], stack->images[s][j]);
}

// Only sides and sprites trade places, and only within their own type. Because the types match,
// both table slots keep their place in the strip's grouping after a swap.
bool Swappable(const ImageEntry *a, const ImageEntry *b) {
    return a->type == b->type && (a->type == ELEM_SIDE || a->type == ELEM_SPRITE);
}

PlatCursor *Normal(const EditorContext *ctx) {
    return ctx->cursorArrow ? ctx->cursorArrow : plat_cursor_system(PLAT_CURSOR_ARROW);
}

void Repaint(EditorContext *ctx) {
    if (plat_window_valid(ctx->hThumbnails)) plat_window_invalidate(ctx->hThumbnails, nullptr);
}

// A thumbnail picture: the element sampled by nearest neighbour into an upright output
// image, a sprite's current frame only. Stored rows of the element are picture columns.
SvrImage *MakeThumbnail(const EditorContext *ctx, const ImageEntry *e, int32_t frame, int32_t h) {
    const SvrImage *p = e->pImage;
    if (!p || !p->pColor || (p->bytesPerPixel != 1 && p->bytesPerPixel != 4)) return nullptr;
    const int32_t w = PictureWidth(e, h);
    // The scratch picture is at least 2 pixels each way, even where PictureWidth gives 1.
    SvrImage *t = NewTempImage(w < 2 ? 2 : w, h < 2 ? 2 : h, p->bytesPerPixel);
    if (!t) return nullptr;
    const int32_t frames = Frames(e), frameRows = p->nRows / frames;
    // The modulo keeps a stored frame number within the sprite even if its frame count has since
    // shrunk. With 256 rows in 4 frames, frame 2 starts at row 128.
    const int32_t first = (frame % frames) * frameRows;
    const int32_t *colorMap = ctx->pThumbWin ? ctx->pThumbWin->colorMap : nullptr;
    const int32_t bpp = p->bytesPerPixel;
    for (int32_t y = 0; y < t->nRows; y++) {
        const int32_t py = (int32_t)((int64_t)y * p->rowLength / t->nRows);
        // Output rows are stored bottom-up, so the top line, y = 0, goes into the last row.
        uint8_t *dst = t->pColor + (size_t)(t->nRows - 1 - y) * t->stride;
        for (int32_t x = 0; x < t->rowLength; x++) {
            // Continuing the 4-frame example at thumbnail width 50, x = 25 reads row 128 + 25 * 64
            // / 50 = 160, the middle of frame 2.
            const int32_t px = first + (int32_t)((int64_t)x * frameRows / t->rowLength);
            const uint8_t *src = p->pColor + (size_t)px * p->stride + (size_t)py * bpp;
            if (bpp == 4)
                memcpy(dst + 4 * x, src, 4);
            else
                dst[x] = (uint8_t)(colorMap ? colorMap[*src] : *src);
        }
    }
    return t;
}

// Closing only hides the window and drops its output record, so the same window can be shown again
// later. Opening needs images and a valid window; if the record cannot be made, the state stays
// closed.
int Toggle(EditorContext *ctx) {
    ThumbnailsState *st = &ctx->thumbnails;
    if (ctx->thumbnailsOpen) {
        if (plat_window_valid(ctx->hThumbnails)) {
            plat_timer_kill(ctx->hThumbnails, THUMBNAILS_TIMER);
            plat_window_show(ctx->hThumbnails, 0);
        }
        FreeOutputWindow(&ctx->pThumbWin);
        ctx->thumbnailsOpen = 0;
        return SVR_OK;
    }
    if (ctx->nImages <= 0 || !plat_window_valid(ctx->hThumbnails)) return SVR_OK;
    const int32_t n = ctx->nImages < THUMB_MAX ? ctx->nImages : THUMB_MAX;
    const SvrStatus status = OpenWindowRecord(ctx, ctx->hThumbnails, 64 * n, 64, &ctx->pThumbWin);
    if (status != SVR_OK) {
        EditorWarningBox("Could not open edit window, status=%d\n", status);
        return status;
    }
    // Must come before the layout: it clears the slots, so after reopening the animations are
    // stopped and sprites start at frame 0.
    ThumbnailsResetState(ctx);
    ThumbnailsLayout(ctx, 100, 0);
    // Selection can be derived only now, because the layout is what assigns an image index to each
    // slot.
    for (int32_t i = 0; i < st->count; i++)
        st->thumbs[i].selected = st->thumbs[i].image == ctx->curImage;
    // Set before the window is sized and shown, because ThumbnailsProc passes messages to the
    // default handler while this is 0.
    ctx->thumbnailsOpen = 1;
    // A strip wider than 480 pixels opens at 480 with a scroll bar; a narrower one gets a window
    // exactly as wide as the strip.
    const bool bar = st->totalWidth > kMaxOpenWidth;
    plat_scroll_show(ctx->hThumbnails, PLAT_SB_HORZ, bar);
    SetClientSize(ctx->hThumbnails, bar ? kMaxOpenWidth : st->totalWidth, 100);
    ThumbnailsResize(ctx, bar ? kMaxOpenWidth : st->totalWidth, 100);
    plat_window_show(ctx->hThumbnails, 1);
    plat_window_update(ctx->hThumbnails);
    plat_timer_set(ctx->hThumbnails, THUMBNAILS_TIMER, 100);
    return SVR_OK;
}

} // namespace

intptr_t ThumbnailsProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx || !ctx->thumbnailsOpen) {
        // A close request for the already closed window is swallowed, so the default handler never
        // acts on it.
        if (ctx && message == PLAT_MSG_CLOSE) return 0;
        return plat_default_proc(window, message, wparam, lparam);
    }
    const int32_t x = PLAT_X(lparam), y = PLAT_Y(lparam);
    switch (message) {
    case PLAT_MSG_SIZE:
        ThumbnailsResize(ctx, x, y);
        return 0;
    case PLAT_MSG_PAINT: {
        PlatDC *dc = plat_paint_begin(window, nullptr);
        ThumbnailsPaint(ctx, dc);
        plat_paint_end(window, dc);
        return 0;
    }
    case PLAT_MSG_CLOSE:
        ThumbnailsToggle(ctx);
        return 0;
    case PLAT_MSG_LBUTTONDOWN:
        ThumbnailsMouseDown(ctx, x);
        return 0;
    case PLAT_MSG_LBUTTONUP:
        ThumbnailsMouseUp(ctx);
        return 0;
    case PLAT_MSG_LBUTTONDBLCLK:
        ThumbnailsDoubleClick(ctx);
        return 0;
    case PLAT_MSG_MOUSEMOVE:
        ThumbnailsMouseMove(ctx, x, y, (wparam & PLAT_MK_LBUTTON) != 0);
        return 0;
    case PLAT_MSG_TIMER:
        if (wparam == THUMBNAILS_TIMER) ThumbnailsTimer(ctx);
        return 0;
    case PLAT_MSG_HSCROLL:
        // The low word of wparam is the scroll code and the high word the thumb position.
        ThumbnailsScroll(ctx, (int)(wparam & 0xFFFF), (int)((wparam >> 16) & 0xFFFF));
        return 0;
    default:
        return plat_default_proc(window, message, wparam, lparam);
    }
}

void ThumbnailsResetState(EditorContext *ctx) {
    ThumbnailsState *st = &ctx->thumbnails;
    *st = ThumbnailsState{};
    st->stripHeight = 100;
    st->pageStep = 80;
    st->lineStep = 10;
}

// Fills the slots type by type, in table order within a type, and accumulates x: widths 53 and 103
// put the second thumbnail at x = 53, or screenX 33 when scrolled by 20. Only position, width and
// image index are written, so selection, animation and frame stay with the slot. At most THUMB_MAX
// images are considered.
void ThumbnailsLayout(EditorContext *ctx, int32_t height, int32_t scroll) {
    ThumbnailsState *st = &ctx->thumbnails;
    const int32_t n = ctx->nImages < THUMB_MAX ? ctx->nImages : THUMB_MAX;
    int32_t slot = 0, x = 0;
    for (int32_t type : kOrder) {
        for (int32_t i = 0; i < n; i++) {
            const ImageEntry *e = &ctx->images[i];
            if (e->type != type) continue;
            Thumbnail *t = &st->thumbs[slot++];
            t->image = i;
            t->x = x;
            t->screenX = x - scroll;
            t->width = PictureWidth(e, height) + kGap;
            x += t->width;
        }
    }
    // Slots past the count are cleared, so a slot used again later does not inherit an old
    // selection or animation.
    for (int32_t i = slot; i < THUMB_MAX; i++) st->thumbs[i] = Thumbnail{};
    st->count = slot;
    st->totalWidth = slot ? st->thumbs[slot - 1].x + st->thumbs[slot - 1].width : 0;
    st->stripHeight = height;
}

int ThumbnailsToggle(EditorContext *ctx) {
    const int status = Toggle(ctx);
    UpdateMenus(ctx); // also when the window's close button closed it
    return status;
}

// Chooses between two results: a strip too wide for the client area gets a scroll bar and a lower
// strip, while one that fits loses the bar and has the window shrunk to its width. Scrolling
// returns to 0 either way.
void ThumbnailsResize(EditorContext *ctx, int32_t width, int32_t height) {
    ThumbnailsState *st = &ctx->thumbnails;
    // Showing the bar or sizing the window below can send another size message into this method;
    // the flag stops that recursion.
    if (st->resizing || !ctx->pThumbWin) return;
    st->resizing = 1;
    st->scrollPos = 0;
    PlatWindow *w = ctx->hThumbnails;
    // The bar is laid out with the height left beside it.
    if (plat_scroll_shown(w, PLAT_SB_HORZ)) height += plat_metric(PLAT_METRIC_HSCROLL_HEIGHT);
    if (height < 2) height = 2;
    if (width < 2) width = 2;
    ThumbnailsLayout(ctx, height, 0);
    if (st->totalWidth > width) {
        height -= plat_metric(PLAT_METRIC_HSCROLL_HEIGHT);
        if (height < 2) height = 2;
        // The lower strip has narrower pictures, so it must be laid out again before the scroll
        // range is taken. It may now even fit the width, in which case the range is 0.
        ThumbnailsLayout(ctx, height, 0);
        st->scrollMax = st->totalWidth - width > 0 ? st->totalWidth - width : 0;
        plat_scroll_set_range(w, PLAT_SB_HORZ, 0, st->scrollMax);
        plat_scroll_set_page(w, PLAT_SB_HORZ, st->pageStep);
        plat_scroll_set_pos(w, PLAT_SB_HORZ, 0);
        plat_scroll_show(w, PLAT_SB_HORZ, 1);
    } else {
        st->scrollMax = 0;
        plat_scroll_show(w, PLAT_SB_HORZ, 0);
        if (st->totalWidth >= 2 && st->totalWidth != width) {
            width = st->totalWidth;
            SetClientSize(w, width, height);
        }
    }
    st->visibleWidth = width;
    SvrWinResize(ctx->pThumbWin, width, height);
    st->resizing = 0;
    Repaint(ctx);
}

// Lays out again first, so the slots match the current image table, then builds, copies and frees
// a scratch picture for each visible thumbnail.
void ThumbnailsPaint(EditorContext *ctx, PlatDC *dc) {
    ThumbnailsState *st = &ctx->thumbnails;
    if (!ctx->pThumbWin || !dc) return;
    ThumbnailsLayout(ctx, st->stripHeight, st->scrollPos);
    const int32_t h = st->stripHeight, right = st->visibleWidth;
    const PlatColor background = PLAT_RGB(255, 255, 255);
    int32_t end = 0;
    for (int32_t i = 0; i < st->count; i++) {
        const Thumbnail *t = &st->thumbs[i];
        if (t->screenX + t->width <= 0) continue;
        // Slots run from left to right, so once one starts past the edge the rest do too.
        if (t->screenX >= right) break;
        const ImageEntry *e = &ctx->images[t->image];
        const int32_t w = t->width - kGap;
        SvrImage *img = MakeThumbnail(ctx, e, t->frame, h);
        if (img) {
            // The paint dc is lent to the record for this one copy and taken back at once, as it
            // is valid only during painting.
            ctx->pThumbWin->hDC = dc;
            // Negative for a thumbnail partly scrolled off the left side.
            ctx->pThumbWin->x = (int16_t)t->screenX;
            ctx->pThumbWin->y = 0;
            SvrWinCopy(ctx->pThumbWin, img);
            ctx->pThumbWin->hDC = nullptr;
            FreeTempImage(img);
        }
        // A red outer frame and a white inner one, drawn over the picture and leaving the gap out.
        if (t->selected) {
            PlatRect outer = {t->screenX, 0, t->screenX + w, h};
            PlatRect inner = {outer.left + 1, 1, outer.right - 1, h - 1};
            plat_dc_frame_rect(dc, &outer, PLAT_RGB(255, 0, 0));
            plat_dc_frame_rect(dc, &inner, PLAT_RGB(255, 255, 255));
        }
        PlatRect gap = {t->screenX + w, 0, t->screenX + t->width, h};
        plat_dc_fill_rect(dc, &gap, background);
        end = t->screenX + t->width;
    }
    // Clears what lies right of the last thumbnail drawn; with none drawn, end is 0 and the whole
    // strip is filled.
    if (end < right) {
        PlatRect rest = {end > 0 ? end : 0, 0, right, h};
        plat_dc_fill_rect(dc, &rest, background);
    }
    ctx->pThumbWin->x = 0;
}

// Compares with screenX, so x is a client coordinate with scrolling already accounted for. The gap
// counts as part of the thumbnail to its left.
int32_t ThumbnailAt(const EditorContext *ctx, int32_t x) {
    const ThumbnailsState *st = &ctx->thumbnails;
    for (int32_t i = 0; i < st->count; i++) {
        const Thumbnail *t = &st->thumbs[i];
        if (x >= t->screenX && x < t->screenX + t->width) return i;
    }
    return -1;
}

void ThumbnailsMouseDown(EditorContext *ctx, int32_t x) {
    ThumbnailsState *st = &ctx->thumbnails;
    st->buttonDown = 1;
    // Capture keeps the mouse messages coming when a drag leaves the window; ThumbnailsMouseUp
    // releases it.
    plat_capture_set(ctx->hThumbnails);
    plat_cursor_set(ctx->cursorHand ? ctx->cursorHand : plat_cursor_system(PLAT_CURSOR_HAND));
    const int32_t hit = ThumbnailAt(ctx, x);
    if (hit < 0) return;
    for (int32_t i = 0; i < st->count; i++) st->thumbs[i].selected = i == hit;
    // Defers the main view's rebuild to the button's release, so the press itself only changes the
    // selection.
    st->selectionChanged = 1;
    ImageEditSelect(ctx, st->thumbs[hit].image, 0);
    Repaint(ctx);
}

void ThumbnailsMouseUp(EditorContext *ctx) {
    ThumbnailsState *st = &ctx->thumbnails;
    st->buttonDown = 0;
    plat_capture_release();
    plat_cursor_set(Normal(ctx));
    if (st->selectionChanged) {
        ctx->needsRebuild = 1;
        RefreshMainView(ctx);
    }
    st->selectionChanged = 0;
}

void ThumbnailsMouseMove(EditorContext *ctx, int32_t x, int32_t y, int buttonDown) {
    ThumbnailsState *st = &ctx->thumbnails;
    const bool inside = x >= 0 && y >= 0 && x < st->visibleWidth && y < st->stripHeight;
    plat_cursor_set(buttonDown && inside
                        ? (ctx->cursorHand ? ctx->cursorHand : plat_cursor_system(PLAT_CURSOR_HAND))
                        : Normal(ctx));
    // Both must hold: the button is down now, and the press was received by this window.
    if (!buttonDown || !st->buttonDown) return;
    const int32_t over = ThumbnailAt(ctx, x);
    int32_t from = -1;
    for (int32_t i = 0; i < st->count; i++)
        if (st->thumbs[i].selected) from = i;
    // Once a swap has moved the selection to the target slot, further moves over that slot end
    // here instead of swapping back.
    if (over < 0 || from < 0 || over == from) return;
    Thumbnail *a = &st->thumbs[from], *b = &st->thumbs[over];
    ImageEntry *ea = &ctx->images[a->image], *eb = &ctx->images[b->image];
    if (!Swappable(ea, eb)) return;
    // The table entries trade contents while the slots keep their image indices. Histories,
    // animation and frame are therefore exchanged separately below, so that they travel with the
    // pictures.
    std::swap(*ea, *eb);
    SwapInHistory(&ctx->undoStack, a->image, b->image);
    SwapInHistory(&ctx->redoStack, a->image, b->image);
    const int32_t animate = a->animate, frame = a->frame;
    a->animate = b->animate;
    a->frame = b->frame;
    b->animate = animate;
    b->frame = frame;
    a->selected = 0;
    b->selected = 1;
    // The current image is a table index, so it must follow the dragged picture to its new entry.
    if (ctx->curImage == a->image) ctx->curImage = b->image;
    ctx->needsRebuild = 1;
    RefreshMainView(ctx);
    Repaint(ctx);
}

// Toggles the selected thumbnail, relying on the preceding press to have selected the one under
// the mouse. The flag may be set for other types, but ThumbnailsTimer steps only sprites.
void ThumbnailsDoubleClick(EditorContext *ctx) {
    ThumbnailsState *st = &ctx->thumbnails;
    for (int32_t i = 0; i < st->count; i++)
        if (st->thumbs[i].selected) {
            st->thumbs[i].animate = !st->thumbs[i].animate;
            return;
        }
}

void ThumbnailsTimer(EditorContext *ctx) {
    ThumbnailsState *st = &ctx->thumbnails;
    for (int32_t i = 0; i < st->count; i++) {
        Thumbnail *t = &st->thumbs[i];
        const ImageEntry *e = &ctx->images[t->image];
        if (e->type != ELEM_SPRITE || !t->animate || e->frameCount <= 0) continue;
        // Wraps after the last frame: with 4 frames, 3 is followed by 0. A frame number beyond a
        // reduced count also returns to 0.
        t->frame = t->frame + 1 >= e->frameCount ? 0 : t->frame + 1;
        // Only this thumbnail's rectangle is invalidated, so an animation does not redraw the
        // whole strip.
        const PlatRect r = {t->screenX, 0, t->screenX + t->width, st->stripHeight};
        if (plat_window_valid(ctx->hThumbnails)) plat_window_invalidate(ctx->hThumbnails, &r);
    }
}

void ThumbnailsScroll(EditorContext *ctx, int code, int pos) {
    ThumbnailsState *st = &ctx->thumbnails;
    int32_t at = st->scrollPos;
    switch (code) {
    case PLAT_SB_LINEUP:
    case PLAT_SB_TOP:
        at -= st->lineStep;
        break;
    case PLAT_SB_LINEDOWN:
    case PLAT_SB_BOTTOM:
        at += st->lineStep;
        break;
    case PLAT_SB_PAGEUP:
        at -= st->pageStep;
        break;
    case PLAT_SB_PAGEDOWN:
        if (at < st->scrollMax) at += st->pageStep;
        break;
    case PLAT_SB_THUMBPOSITION:
    case PLAT_SB_THUMBTRACK:
        // The position arrives as an unsigned 16-bit word and is sign-extended here: 65535 becomes
        // -1, which the limit below turns into 0.
        at = (int16_t)pos;
        break;
    default:
        return;
    }
    // One clamp serves all codes: with scrollMax 100, a page step of 80 from 60 gives 140 and
    // stops at 100.
    if (at > st->scrollMax) at = st->scrollMax;
    if (at < 0) at = 0;
    st->scrollPos = at;
    plat_scroll_set_pos(ctx->hThumbnails, PLAT_SB_HORZ, at);
    ThumbnailsLayout(ctx, st->stripHeight, at);
    Repaint(ctx);
}

// Call this after the image table changes: the timer and mouse handlers use the image indices
// stored in the slots without laying out first. Scroll position and strip height are kept.
void ThumbnailsRefresh(EditorContext *ctx) {
    if (!ctx->thumbnailsOpen) return;
    ThumbnailsLayout(ctx, ctx->thumbnails.stripHeight, ctx->thumbnails.scrollPos);
    Repaint(ctx);
}

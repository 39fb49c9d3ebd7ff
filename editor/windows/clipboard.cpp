// Clipboard exchange as 24-bit device-independent bitmaps: a 40-byte header, then rows of
// blue, green, red bytes from the picture's bottom row up, each padded to 4 bytes. Element
// pictures are stored transposed (a stored row is a picture column); the temporary images
// here are stored by picture rows, so every conversion below says which way it walks.
#include "windows/clipboard.h"

#include <stdlib.h>
#include <string.h>

#include "app/message_box.h"
#include "windows/image_edit.h"
#include "windows/link_plane.h"
#include "windows/paste.h"

namespace {

// Goes through memcpy because p carries no alignment promise. The bytes keep the machine's own
// order, so the little-endian bitmap header relies on a little-endian host.
void Put32(uint8_t *p, uint32_t v) {
    memcpy(p, &v, 4);
}
int32_t Get32(const uint8_t *p) {
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Rounds the row's byte count up to a multiple of 4: width 5 needs 15 bytes and gets 16, while
// width 4 needs 12 and stays at 12.
size_t Stride24(int32_t width) {
    return ((size_t)width * 3 + 3) & ~(size_t)3;
}

// The blue, green, red bytes of an element's pixel at picture (x, y).
void PictureBgr(const SvrImage *pic, int32_t x, int32_t y, uint8_t out[3]) {
    const uint8_t *p = pic->pColor + (size_t)x * pic->stride + (size_t)y * pic->bytesPerPixel;
    if (pic->bytesPerPixel == 4) {
        memcpy(out, p, 3);
        return;
    }
    // Without a usable colour map the pixel byte itself serves as a grey level.
    if (!pic->pColorMap || pic->nColors <= 0) {
        out[0] = out[1] = out[2] = *p;
        return;
    }
    // An index past the end of the map takes the last colour instead of reading outside it: with
    // 16 colours, byte 200 becomes entry 15.
    const int32_t i = *p < pic->nColors ? *p : pic->nColors - 1;
    // A map entry takes six bytes, with red, green and blue at offsets 0, 2 and 4. Reading them
    // backwards gives the blue, green, red order of the bitmap.
    const uint8_t *m = pic->pColorMap + (size_t)i * 6;
    out[0] = m[4];
    out[1] = m[2];
    out[2] = m[0];
}

// The pixel size test matters to PictureBgr, which treats anything other than 4 bytes as a
// one-byte pixel.
bool HasPicture(const SvrImage *pic) {
    return pic && pic->pColor && pic->nRows > 0 && pic->rowLength > 0 &&
           (pic->bytesPerPixel == 4 || pic->bytesPerPixel == 1);
}

} // namespace

int ClipboardPutImage(const SvrImage *img) {
    if (!img || !img->pColor || img->bytesPerPixel != 4) return 100;
    const int32_t w = img->rowLength, h = img->nRows;
    const size_t stride = Stride24(w), size = 40 + stride * (size_t)h;
    // Zeroed memory supplies the header fields not set below, among them the compression field,
    // where 0 means uncompressed, and also the padding at the end of each row.
    uint8_t *dib = (uint8_t *)calloc(1, size);
    if (!dib) {
        EditorWarningBox("alloc problem");
        return 1;
    }
    Put32(dib, 40);
    Put32(dib + 4, (uint32_t)w);
    Put32(dib + 8, (uint32_t)h);
    dib[12] = 1;  // planes
    dib[14] = 24; // bits per pixel
    Put32(dib + 20, (uint32_t)(stride * h));
    for (int32_t r = 0; r < h; r++) { // the picture's bottom row first
        const uint8_t *src = img->pColor + (size_t)(h - 1 - r) * img->stride;
        uint8_t *dst = dib + 40 + (size_t)r * stride;
        for (int32_t x = 0; x < w; x++) memcpy(dst + 3 * x, src + 4 * x, 3);
    }
    const int ok = plat_clipboard_put_dib(dib, size);
    free(dib);
    if (ok != 0) {
        EditorWarningBox("Unable to set Clipboard data");
        return 100;
    }
    return 0;
}

SvrImage *ClipboardGetImage(void) {
    if (!plat_clipboard_has_bitmap()) return nullptr;
    size_t size = 0;
    uint8_t *dib = (uint8_t *)plat_clipboard_get_dib(&size);
    if (!dib) return nullptr;
    SvrImage *img = nullptr;
    // A block shorter than 40 bytes is not read at all. Its header size, width and height stay 0,
    // which the test below refuses.
    const int32_t header = size >= 40 ? Get32(dib) : 0;
    const int32_t w = size >= 40 ? Get32(dib + 4) : 0, h = size >= 40 ? Get32(dib + 8) : 0;
    // Dividing the remaining bytes by the stride avoids a product that could overflow. With a
    // 40-byte header, width 5 and height 3 the stride is 16: 88 bytes give 48 / 16 = 3 rows and
    // pass, 87 give 2 and fail. A negative height, which marks a top-down bitmap, is refused too.
    const bool sane = header >= 40 && (size_t)header <= size && dib[14] == 24 && w > 0 && h > 0 &&
                      (size - (size_t)header) / Stride24(w) >= (size_t)h;
    if (!sane)
        EditorWarningBox("GetDIBits failed");
    else
        img = NewTempImage(w, h, 4);
    // Null here means a refused bitmap or a failed allocation; both still reach the free below.
    if (img) {
        const size_t stride = Stride24(w);
        for (int32_t r = 0; r < h; r++) { // both run bottom-up
            const uint8_t *src = dib + header + (size_t)r * stride;
            uint8_t *dst = img->pColor + (size_t)r * img->stride;
            for (int32_t x = 0; x < w; x++) {
                memcpy(dst + 4 * x, src + 3 * x, 3);
                dst[4 * x + 3] = 0;
            }
        }
        img->frameDrawn = 1;
    }
    free(dib);
    return img;
}

int CopyElementImage(const SvrImage *pic) {
    if (!HasPicture(pic)) return 100;
    // A stored row is a picture column, so the row count is the width and the row length the
    // height.
    const int32_t W = pic->nRows, H = pic->rowLength;
    SvrImage *tmp = NewTempImage(W, H, 4);
    if (!tmp) return 100;
    for (int32_t y = 0; y < H; y++) { // memory row y is picture row y from the top
        uint8_t *dst = tmp->pColor + (size_t)y * tmp->stride;
        for (int32_t x = 0; x < W; x++) PictureBgr(pic, x, y, dst + 4 * x);
    }
    const int status = ClipboardPutImage(tmp);
    FreeTempImage(tmp);
    return status;
}

int EditCopy(EditorContext *ctx) {
    if (!ctx->docLoaded) return 100;
    if (ctx->imageEditOpen) {
        plat_window_activate(ctx->hImageEdit);
        // An index outside the image list gives 100, and the edit image is redrawn below whatever
        // the copy returned.
        const int status = ctx->curImage >= 0 && ctx->curImage < ctx->nImages
                               ? CopyElementImage(ctx->images[ctx->curImage].pImage)
                               : 100;
        DisplayEditImage(ctx);
        return status;
    }
    return ctx->hPanorama ? CopyElementImage(ctx->hPanorama->pPanImage) : 100;
}

int EditPaste(EditorContext *ctx) {
    if (!ctx->imageEditOpen) return 100;
    plat_window_activate(ctx->hImageEdit);
    const int status = PasteStart(ctx);
    if (status == 0) PastePreview(ctx, &ctx->imageEdit.pane, nullptr, true);
    return status;
}

int CopyLinkMap(const SvrImage *pic, int32_t linkId) {
    if (!HasPicture(pic)) return 100;
    if (pic->bytesPerPixel == 1) {
        EditorWarningBox("8 bit source images for hotlinks not supported");
        return 100;
    }
    // With a link plane the bitmap takes that plane's size, so no link pixel is lost or doubled.
    // Without one it takes the picture's size and its red channel is zero throughout, ready to be
    // painted.
    const bool links = pic->pLink && pic->linkRows > 0 && pic->linkRowLength > 0;
    const int32_t W = links ? pic->linkRows : pic->nRows;
    const int32_t H = links ? pic->linkRowLength : pic->rowLength;
    SvrImage *tmp = NewTempImage(W, H, 4);
    if (!tmp) return 100;
    for (int32_t r = 0; r < H; r++) {
        uint8_t *dst = tmp->pColor + (size_t)r * tmp->stride;
        // Nearest neighbour from link row to picture row: with 256 link rows over a height of 512,
        // row 100 reads picture row 200. The 64-bit product keeps large sizes from overflowing.
        const int32_t y = (int32_t)((int64_t)r * pic->rowLength / H);
        for (int32_t c = 0; c < W; c++) {
            const int32_t x = (int32_t)((int64_t)c * pic->nRows / W);
            PictureBgr(pic, x, y, dst + 4 * c);
            const bool hot = links && pic->pLink[(size_t)c * pic->linkRowLength + r] == linkId;
            // Offset 2 is red. Overwriting it after PictureBgr leaves the picture visible in blue
            // and green.
            dst[4 * c + 2] = hot ? 255 : 0;
            dst[4 * c + 3] = 0;
        }
    }
    const int status = ClipboardPutImage(tmp);
    FreeTempImage(tmp);
    return status;
}

int PasteLinkMap(SvrImage *pic, int32_t linkId) {
    if (!pic) return 100;
    SvrImage *clip = ClipboardGetImage();
    if (!clip) return 100;
    const int32_t W = clip->rowLength, H = clip->nRows;
    // The plane must have the clipboard picture's size before the loop, which addresses it as W
    // columns of H bytes.
    if (!ResizeLinkPlane(pic, W, H)) {
        EditorWarningBox("malloc failed");
        FreeTempImage(clip);
        return 1;
    }
    for (int32_t r = 0; r < H; r++) { // picture row r from the top is memory row H - 1 - r
        const uint8_t *src = clip->pColor + (size_t)(H - 1 - r) * clip->stride;
        for (int32_t c = 0; c < W; c++) {
            uint8_t &link = pic->pLink[(size_t)c * H + r];
            // Any non-zero red counts as painted. For id 3, a zero red turns a 3 into 0 but leaves
            // a 5 alone.
            if (src[4 * c + 2])
                link = (uint8_t)linkId;
            else if (link == (uint8_t)linkId)
                link = 0;
        }
    }
    FreeTempImage(clip);
    return 0;
}

int CopyDepthMap(const SvrImage *pic) {
    if (!HasPicture(pic) || !pic->pDepth) return 100;
    const int32_t W = pic->nRows, H = pic->rowLength;
    SvrImage *tmp = NewTempImage(W, H, 4);
    if (!tmp) return 100;
    for (int32_t y = 0; y < H; y++) {
        uint8_t *dst = tmp->pColor + (size_t)y * tmp->stride;
        // Equal blue, green and red make the grey that PasteDepthMap turns back into the same
        // depth byte.
        for (int32_t x = 0; x < W; x++) memset(dst + 4 * x, pic->pDepth[(size_t)x * H + y], 3);
    }
    const int status = ClipboardPutImage(tmp);
    FreeTempImage(tmp);
    return status;
}

int PasteDepthMap(SvrImage *pic) {
    if (!HasPicture(pic)) return 100;
    SvrImage *clip = ClipboardGetImage();
    if (!clip) return 100;
    const int32_t W = pic->nRows, H = pic->rowLength;
    const int32_t cw = clip->rowLength, ch = clip->nRows;
    // The new plane is filled completely before the old one is freed, so a failed allocation
    // leaves the element's depth as it was.
    uint8_t *depth = (uint8_t *)malloc((size_t)W * H);
    if (!depth) {
        EditorWarningBox("malloc failed");
        FreeTempImage(clip);
        return 1;
    }
    for (int32_t x = 0; x < W; x++) {
        const int32_t c = (int32_t)((int64_t)x * cw / W);
        for (int32_t y = 0; y < H; y++) {
            const int32_t r = (int32_t)((int64_t)y * ch / H); // from the top; memory is bottom-up
            const uint8_t *p = clip->pColor + (size_t)(ch - 1 - r) * clip->stride + 4 * (size_t)c;
            // The weights add up to 256, so the shift brings the sum back to 0..255. A grey of 90
            // gives 90 * 256 >> 8 = 90, and pure red gives 255 * 77 >> 8 = 76.
            depth[(size_t)x * H + y] = (uint8_t)((p[2] * 77 + p[1] * 150 + p[0] * 29) >> 8);
        }
    }
    free(pic->pDepth);
    pic->pDepth = depth;
    FreeTempImage(clip);
    return 0;
}

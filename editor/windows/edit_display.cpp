// Composition of the edit image. The element picture is stored transposed (a stored row is a
// picture column); the edit image is an output image, stored by screen rows bottom-up, so
// picture pixel (x, y) lands in memory row H - 1 - y. Guide lines are recoloured pixels, not
// drawn strokes, so that they show on any background and survive a plain window copy.
#include "windows/edit_display.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "app/message_box.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

struct Canvas {
    SvrImage *img;
    int32_t width, height; /* picture size */
    int32_t bpp;
    const int32_t *colorMap; /* 8-bit: logical-palette indices, or null */

    uint8_t *at(int32_t x, int32_t y) const {
        return img->pColor + (size_t)(height - 1 - y) * img->stride + (size_t)x * bpp;
    }
    bool inside(int32_t x, int32_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }

    // A guide-line pixel: dark bytes become light and light ones black, for contrast.
    void guide(int32_t x, int32_t y) const {
        if (!inside(x, y)) return;
        uint8_t *p = at(x, y);
        if (bpp == 1) {
            *p = (uint8_t)(colorMap ? colorMap[0] : 0);
            return;
        }
        for (int i = 0; i < bpp; i++) p[i] = p[i] < 101 ? 190 : 0;
    }
    void column(int32_t x) const {
        for (int32_t y = 0; y < height; y++) guide(x, y);
    }
    // A horizontal guide at `row`, slanted by `skew` picture rows over the width.
    void row(int32_t row, int32_t skew) const {
        for (int32_t x = 0; x < width; x++)
            guide(x, skew ? row + (int32_t)((int64_t)skew * x / width) : row);
    }
};

// Gives the edit image the picture's shape; its planes are then allocated afresh.
bool ShapeEditImage(SvrImage *edit, const SvrImage *pic) {
    const int32_t w = pic->nRows, h = pic->rowLength, bpp = pic->bytesPerPixel;
    const int32_t stride = (w * bpp + 3) & ~3;
    if (edit->rowLength != w || edit->nRows != h || edit->bytesPerPixel != bpp ||
        edit->stride != stride) {
        SvrImageFree(edit); // also drops the colour map
        edit->rowLength = w;
        edit->nRows = h;
        edit->bytesPerPixel = bpp;
        edit->stride = stride;
        edit->rowLength4 = (w + 3) & ~3;
        edit->colorSize = stride * h;
    }
    if (!edit->pColor) {
        edit->pColor = (uint8_t *)calloc(1, (size_t)edit->colorSize);
        if (!edit->pColor) return false;
        edit->pColor2 = edit->pColor;
    }
    if (bpp == 1 && pic->pColorMap && pic->nColors > 0 && !edit->pColorMap) {
        edit->pColorMap = (uint8_t *)malloc((size_t)pic->nColors * 6);
        if (!edit->pColorMap) return false;
        memcpy(edit->pColorMap, pic->pColorMap, (size_t)pic->nColors * 6);
        edit->nColors = pic->nColors;
    }
    return true;
}

void CopyPicture(const Canvas &c, const ImageEntry *e, const SvrImage *pic, int32_t linkId,
                 bool darken) {
    const int32_t x0 = e->cropLeft > 0 ? e->cropLeft : 0;
    const int32_t x1 = c.width - (e->cropRight > 0 ? e->cropRight : 0);
    const int32_t y0 = e->cropTop > 0 ? e->cropTop : 0;
    const int32_t y1 = c.height - (e->cropBottom > 0 ? e->cropBottom : 0);
    const bool links = linkId != 0 && pic->pLink && pic->linkRows > 0 && pic->linkRowLength > 0;
    for (int32_t x = x0; x < x1; x++) {
        const uint8_t *src = pic->pColor + (size_t)x * pic->stride;
        const uint8_t *link = links
                                  ? pic->pLink + (size_t)((int64_t)x * pic->linkRows / pic->nRows) *
                                                     pic->linkRowLength
                                  : nullptr;
        for (int32_t y = y0; y < y1; y++) {
            uint8_t *dst = c.at(x, y);
            const bool hot =
                link && link[(int64_t)y * pic->linkRowLength / pic->rowLength] == linkId;
            if (c.bpp == 1) {
                uint8_t v = src[y];
                if (hot) v = (uint8_t)~v;
                *dst = (uint8_t)(c.colorMap ? c.colorMap[v] : v);
                continue;
            }
            for (int i = 0; i < 4; i++) {
                uint8_t v = src[(size_t)y * 4 + i];
                if (darken) v = (uint8_t)(v - v / 4);
                dst[i] = hot ? (uint8_t)~v : v;
            }
        }
    }
}

void DrawGuides(const Canvas &c, const ImageEntry *e) {
    const int32_t W = c.width, H = c.height;
    const int32_t cx = e->clipX, cy = e->clipY, hs = e->hShift, vs = e->vShift, sk = e->skew;
    const int32_t eo = e->elevationOffset;
    const double R = e->radius;
    if (eo == 0 || R <= 0) {
        if (cx + hs > 0) c.column(cx + hs - 1);
        if (cx - hs > 0) c.column(W - cx + hs);
        c.row(cy + vs, sk);
        c.row(vs + H - cy, sk);
        return;
    }
    // A side tilted by the elevation: its clip edges curve, its top and bottom move.
    const double J = atan2((double)eo, R);
    c.row(vs + H / 2 + eo, sk);
    for (int32_t n = 0; n < H; n++) {
        const double d = 1.0 - ((double)eo / R) * tan(atan2(n - H / 2.0, R) - J);
        const double q = (W / 2.0 - cx) / cos(J) / d;
        if (!isfinite(q) || fabs(q) > 4.0 * W) continue;
        c.guide(hs + (int32_t)(W / 2.0 - q) - 1, n);
        c.guide(hs + (int32_t)(W / 2.0 + q) + 1, n);
    }
    const double limit = fmin(atan2(H / 2.0, R) + fabs(J), 60.0 * kRadPerDeg);
    const double O = (double)(int32_t)(0.5 + 2.0 * R * tan(limit));
    const double top = H / 2.0 + R * tan(J + atan2((2.0 * (cy + vs) - O) / 2.0, R));
    const double bottom = H / 2.0 + R * tan(J + atan2((2.0 * vs + O - 2.0 * cy) / 2.0, R));
    if (isfinite(top) && fabs(top) < 4.0 * H) c.row(vs + (int32_t)top, sk);
    if (isfinite(bottom) && fabs(bottom) < 4.0 * H) c.row(vs + (int32_t)bottom, sk);
}

} // namespace

int ComposeEditImage(EditorContext *ctx, SvrWindow *win, bool depth) {
    if (ctx->curImage < 0 || ctx->curImage >= ctx->nImages || !ctx->images[ctx->curImage].pImage) {
        EditorWarningBox(depth ? "DisplayDepthImage: DepthInfo.pInitImage==NULL\n"
                               : "DisplayEditImage: EditInfo.pInitImage==NULL\n");
        return 1;
    }
    const ImageEntry *e = &ctx->images[ctx->curImage];
    const SvrImage *pic = e->pImage;
    if (!pic->pColor || pic->rowLength < 1 || pic->nRows < 1 ||
        (pic->bytesPerPixel != 1 && pic->bytesPerPixel != 4)) {
        EditorWarningBox(depth ? "DisplayDepthImage: pColorIn==NULL\n"
                               : "DisplayEditImage: pColorIn==NULL\n");
        return 1;
    }
    if (!ctx->pEditImage) {
        ctx->pEditImage = (SvrImage *)calloc(1, sizeof(SvrImage));
        if (!ctx->pEditImage) return 1;
    }
    SvrImage *edit = ctx->pEditImage;
    if (!ShapeEditImage(edit, pic)) return 1;
    memset(edit->pColor, 0, (size_t)edit->colorSize);

    Canvas c{edit, pic->nRows, pic->rowLength, pic->bytesPerPixel, win ? win->colorMap : nullptr};
    const int displayBits = ctx->pDspyInfo ? ctx->pDspyInfo->displayBits : plat_display_bits();
    const int32_t linkId = ctx->imageEdit.highlightLinks ? ctx->curLinkId : 0;
    CopyPicture(c, e, pic, linkId, displayBits <= 8);
    DrawGuides(c, e);
    edit->frameDrawn = 1;
    return 0;
}

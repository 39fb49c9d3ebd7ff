/* Pixel access and plane ownership helpers of the composition subsystem. */
#include "compose/picture.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

namespace {

constexpr double kIndexLimit = 1 << 28; // far beyond any picture, far from overflow

bool MapUsedBy(const SvrImage *img, const uint8_t *map) {
    return img && img->pColorMap == map;
}

} // namespace

PlaneView PictureOf(const SvrImage *img, int kind) {
    PlaneView p;
    if (!img) return p;
    switch (kind) {
    case PLANE_COLOR:
        if (!img->pColor || (img->bytesPerPixel != 1 && img->bytesPerPixel != 4)) return p;
        // Multiplied in 64 bits so that a huge row length cannot wrap and pass; a stride longer
        // than the column is accepted as padding.
        if ((int64_t)img->stride < (int64_t)img->rowLength * img->bytesPerPixel) return p;
        p.data = img->pColor;
        p.rows = img->rowLength;
        p.cols = img->nRows;
        p.pixel = img->bytesPerPixel;
        p.colStep = (size_t)img->stride;
        break;
    case PLANE_DEPTH:
        p.data = img->pDepth;
        p.rows = img->rowLength;
        p.cols = img->nRows;
        // A negative length would turn into an enormous size_t step.
        p.colStep = (size_t)(img->rowLength > 0 ? img->rowLength : 0);
        break;
    case PLANE_LINK:
        p.data = img->pLink;
        p.rows = img->linkRowLength;
        p.cols = img->linkRows;
        p.colStep = (size_t)(img->linkRowLength > 0 ? img->linkRowLength : 0);
        break;
    default:
        break;
    }
    if (p.rows < 1 || p.cols < 1) p.data = nullptr;
    return p;
}

int32_t TruncIndex(double v) {
    // The negated comparison also catches NaN, whose conversion to an integer would be undefined.
    if (!(v > -kIndexLimit)) return (int32_t)-kIndexLimit;
    if (v > kIndexLimit) return (int32_t)kIndexLimit;
    return (int32_t)v;
}

int32_t FloorIndex(double v) {
    // Floor comes first because truncation alone rounds towards zero: -0.5 must give -1, not 0.
    return TruncIndex(floor(v));
}

// For 100 columns, crops of 10 and 20 give left 10 and right 79. The clamps let left reach cols
// and right reach -1, so an oversized crop becomes an empty range.
CropRect CropOf(const ImageEntry *entry, int32_t rows, int32_t cols) {
    CropRect c;
    c.left = ClampInt(entry->cropLeft, 0, cols);
    c.right = ClampInt(cols - 1 - entry->cropRight, -1, cols - 1);
    c.top = ClampInt(entry->cropTop, 0, rows);
    c.bottom = ClampInt(rows - 1 - entry->cropBottom, -1, rows - 1);
    return c;
}

CropRect LevelledCrop(const ImageEntry *e, const PlaneView &lev) {
    const int32_t H = EntryHeight(e);
    const CropRect src = CropOf(e, H, EntryWidth(e));
    CropRect c = CropOf(e, lev.rows, lev.cols);
    c.left = ClampInt(src.left - e->hShift, 0, lev.cols);
    c.right = ClampInt(src.right - e->hShift, -1, lev.cols - 1);
    const double R = e->radius, theta = atan2((double)e->elevationOffset, R);
    // Starts as an empty range, which remains when no levelled row maps into the source crop.
    c.top = lev.rows;
    c.bottom = -1;
    for (int32_t i = 0; i < lev.rows; ++i) {
        // Distance of the pixel's centre from the picture's middle: four rows give -1.5, -0.5,
        // 0.5, 1.5.
        const double y = (2.0 * i - lev.rows + 1) / 2.0;
        // The row's viewing angle plus the tilt theta, projected back onto the flat source picture
        // at distance R.
        const int32_t rho = e->vShift + TruncIndex(H * 0.5 + R * tan(theta + atan2(y, R)));
        if (rho < src.top || rho > src.bottom) continue;
        c.top = std::min(c.top, i);
        c.bottom = std::max(c.bottom, i);
    }
    return c;
}

SideColumn SideColumnAt(const ImageEntry *e, const PlaneView &p, bool levelled, double delta,
                        int32_t panRows) {
    const int32_t H = EntryHeight(e), W = EntryWidth(e);
    SideColumn s;
    // The levelled picture already contains the horizontal shift, so adding it again would move
    // the column twice.
    s.col = TruncIndex(W / 2.0 + e->radius * tan(delta)) + (levelled ? 0 : e->hShift);
    // Off-centre columns lie farther away on the flat picture, so rows spread by 1 / cos(delta). A
    // clipped height of 800 over 400 cylinder rows gives step 2 at the centre and 4 at 60 degrees.
    s.step = (1.0 / cos(delta)) * (H - 2 * e->clipY) / panRows;
    s.centre = levelled ? p.rows / 2.0 : (H + 2.0 * e->vShift) / 2.0;
    return s;
}

void SetColorGeometry(SvrImage *img, int32_t rows, int32_t cols, int32_t pixel) {
    img->rowLength = rows;
    img->nRows = cols;
    img->bytesPerPixel = pixel;
    img->stride = pixel * rows;
    img->colorSize = img->stride * cols;
    // Rounds the height up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    img->rowLength4 = (rows + 3) & ~3;
}

void ReleaseColorPlane(SvrImage *img) {
    // When both pointers name one block, the alias is dropped first so that the block is freed
    // once.
    if (img->pColor2 == img->pColor) img->pColor2 = nullptr;
    free(img->pColor);
    free(img->pColor2);
    img->pColor = img->pColor2 = nullptr;
}

void ReleaseLinkPlane(SvrImage *img) {
    free(img->pLink);
    img->pLink = nullptr;
}

void ReleaseDepthPlane(SvrImage *img) {
    free(img->pDepth);
    img->pDepth = nullptr;
}

void ReleaseColorMap(SvrPanorama *pano, SvrImage *img) {
    uint8_t *map = img->pColorMap;
    // Cleared before the search below, since img may itself be one of the panorama's images and
    // would then count as a remaining user and leak the map.
    img->pColorMap = nullptr;
    img->nColors = 0;
    if (!map) return;
    if (pano) {
        if (pano->pColorMap == map || MapUsedBy(pano->pPanImage, map) ||
            MapUsedBy(pano->pTopImage, map) || MapUsedBy(pano->pBottomImage, map))
            return;
        for (const SvrSprite *s : pano->pSprites)
            if (s && MapUsedBy(s->pFrames, map)) return;
    }
    free(map);
}

int64_t ExposureFactor(float exposure) {
    if (!(exposure > 0) || !isfinite(exposure)) return 65536;
    double f = 65536.0 / exposure;
    // The cap keeps the conversion to an integer defined for tiny exposures; ordinary ones pass
    // through, such as 2 giving 32768.
    return f > 1e12 ? (int64_t)1e12 : (int64_t)f;
}

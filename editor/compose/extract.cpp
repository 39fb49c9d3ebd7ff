/* The extract of an element: the part of its picture that the user's clip, shift, skew,
 * elevation offset and crop select, with the exposure applied; the barrel correction that
 * precedes it, and the levelled picture of a side photographed with an elevation offset.
 *
 * The extract is built column by column. Without an elevation offset a column is one
 * contiguous run of the source column (shifted by the skew), so it is copied whole; with an
 * offset the per-row trigonometry is computed once into tables and the column loops only
 * look the rows up. */
#include "compose/rebuild.h"

#include "compose/picture.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr double kMaxLevelAngle = 1.0471975511965976; // 60 degrees
// Parameters typed or read from files are kept within this, far beyond any picture, so that
// no sum of them overflows; extracts larger than kMaxExtractBytes are not made.
constexpr int32_t kParamLimit = 1 << 24;
constexpr int64_t kMaxExtractBytes = (int64_t)1 << 30;

/* The entry's parameters in pixels of the plane being extracted. */
struct ExtractParams {
    int32_t clipX, clipY, hShift, vShift, offset, skew;
    double radius;
};

/* Link maps may be drawn at another size than the colour picture: positive parameters are
 * rounded half up, signed ones half away from zero. */
int32_t ScaleUnsigned(int32_t p, double factor) {
    return (TruncIndex(2.0 * p * factor) + 1) / 2;
}

int32_t ScaleSigned(int32_t p, double factor) {
    int32_t v = TruncIndex(2.0 * p * factor);
    v += v >= 0 ? 1 : -1;
    return v / 2;
}

/* Parameters and crop of `entry` for its plane of `rows` x `cols` (the picture is H x W). */
void ParamsForPlane(const ImageEntry *e, int plane, int32_t rows, int32_t cols, ExtractParams *p,
                    CropRect *crop) {
    auto bound = [](int32_t v) { return ClampInt(v, -kParamLimit, kParamLimit); };
    ImageEntry scaled = *e;
    for (int32_t *v :
         {&scaled.clipX, &scaled.clipY, &scaled.hShift, &scaled.vShift, &scaled.elevationOffset,
          &scaled.skew, &scaled.cropLeft, &scaled.cropRight, &scaled.cropTop, &scaled.cropBottom})
        *v = bound(*v);
    e = &scaled;
    *p = {e->clipX, e->clipY, e->hShift, e->vShift, e->elevationOffset, e->skew, e->radius};
    if (plane == PLANE_LINK) {
        const int32_t H = EntryHeight(e), W = EntryWidth(e);
        const double h = W > 0 ? (double)cols / W : 1.0; // horizontal parameters
        const double v = H > 0 ? (double)rows / H : 1.0; // vertical parameters
        p->clipX = ScaleUnsigned(e->clipX, h);
        p->hShift = ScaleSigned(e->hShift, h);
        scaled.cropLeft = ScaleUnsigned(e->cropLeft, h);
        scaled.cropRight = ScaleUnsigned(e->cropRight, h);
        p->radius = W > 0 ? (cols * (double)e->radius + 0.5) / W : e->radius;
        p->clipY = ScaleUnsigned(e->clipY, v);
        p->vShift = ScaleSigned(e->vShift, v);
        p->offset = ScaleSigned(e->elevationOffset, v);
        scaled.cropTop = ScaleUnsigned(e->cropTop, v);
        scaled.cropBottom = ScaleUnsigned(e->cropBottom, v);
        p->skew = ScaleSigned(e->skew, v);
    }
    *crop = CropOf(&scaled, rows, cols);
}

/* Half of the vertical field that a levelled picture must hold. */
double LevelledHalfAngle(int32_t H, double R, int32_t t) {
    return std::min(atan2(H * 0.5, R) + fabs(atan2((double)t, R)), kMaxLevelAngle);
}

/* Makes `target`'s plane `plane` rows x cols; 1 when out of memory. */
int PrepareTarget(EditorContext *ctx, SvrImage *target, const SvrImage *src, int plane,
                  int32_t rows, int32_t cols, int32_t pixel) {
    const size_t bytes = (size_t)rows * (size_t)cols * (size_t)pixel;
    if (plane == PLANE_LINK) {
        if (target->linkRowLength != rows || target->linkRows != cols) ReleaseLinkPlane(target);
        target->linkRowLength = rows;
        target->linkRows = cols;
        if (!target->pLink) target->pLink = (uint8_t *)malloc(bytes);
        return target->pLink ? 0 : 1;
    }
    if (target->rowLength != rows || target->nRows != cols || target->bytesPerPixel != pixel) {
        ReleaseColorPlane(target);
        ReleaseDepthPlane(target); // it has the colour plane's geometry
    }
    SetColorGeometry(target, rows, cols, pixel);
    target->paintLevel = src->paintLevel;
    target->chromaKey = src->chromaKey;
    target->redLow = src->redLow;
    target->redHigh = src->redHigh;
    target->greenLow = src->greenLow;
    target->greenHigh = src->greenHigh;
    target->blueLow = src->blueLow;
    target->blueHigh = src->blueHigh;
    if (!target->pColor) target->pColor2 = target->pColor = (uint8_t *)malloc(bytes);
    if (!target->pColor) return 1;
    ReleaseColorMap(ctx->hPanorama, target);
    if (src->nColors > 0 && src->pColorMap) {
        target->pColorMap = (uint8_t *)malloc((size_t)src->nColors * 6);
        if (!target->pColorMap) return 1;
        memcpy(target->pColorMap, src->pColorMap, (size_t)src->nColors * 6);
        target->nColors = src->nColors;
    }
    return 0;
}

/* Output column k of an extract without elevation offset: one run of a source column. */
void ExtractFlat(const PlaneView &in, const PlaneView &out, const ExtractParams &p,
                 const CropRect &crop) {
    const int32_t W = in.cols, px = in.pixel;
    const double shear = p.skew != 0 && W > 1 ? (double)p.skew / (W - 1) : 0.0;
    for (int32_t k = 0; k < out.cols; ++k) {
        uint8_t *dst = out.at(0, k);
        const int32_t c = p.hShift + p.clipX + k;
        if (c < crop.left || c > crop.right) {
            memset(dst, 0, (size_t)out.rows * px);
            continue;
        }
        const int32_t o =
            shear != 0 ? FloorIndex(0.5 + shear * (p.clipX + k + 0.5 - (W - 1) / 2.0)) : 0;
        const int32_t r0 = p.vShift + p.clipY + o;
        const int32_t lo = ClampInt(crop.top - r0, 0, out.rows);
        const int32_t hi = ClampInt(crop.bottom - r0 + 1, lo, out.rows);
        memset(dst, 0, (size_t)lo * px);
        if (hi > lo) memcpy(dst + (size_t)lo * px, in.at(r0 + lo, c), (size_t)(hi - lo) * px);
        memset(dst + (size_t)hi * px, 0, (size_t)(out.rows - hi) * px);
    }
}

/* An extract with elevation offset: every output row is a re-projected source row, magnified
 * horizontally about the picture's centre. */
void ExtractLevelled(const PlaneView &in, const PlaneView &out, const ExtractParams &p,
                     const CropRect &crop) {
    const int32_t H = in.rows, W = in.cols, Hc = out.rows, Wc = out.cols, px = in.pixel;
    const double R = p.radius, theta = atan2((double)p.offset, R);
    const double shear = p.skew != 0 && W > 1 ? (double)p.skew / (W - 1) : 0.0;
    std::vector<int32_t> rho((size_t)Hc);
    std::vector<double> mag((size_t)Hc);
    for (int32_t i = 0; i < Hc; ++i) {
        const int32_t y = i - Hc / 2;
        rho[(size_t)i] = p.vShift + H / 2 + TruncIndex(R * tan(theta + atan2((double)y, R)));
        mag[(size_t)i] = (1.0 / cos(theta)) / (1.0 - (p.offset / R) * (y / R));
    }
    for (int32_t k = 0; k < Wc; ++k) {
        uint8_t *dst = out.at(0, k);
        const double dk = k - Wc * 0.5;
        for (int32_t i = 0; i < Hc; ++i, dst += px) {
            const double e = mag[(size_t)i];
            int32_t row = rho[(size_t)i];
            int32_t col = p.hShift + TruncIndex(W * 0.5 + dk * e);
            if (shear != 0) {
                row += FloorIndex(0.5 + dk * e * shear);
                col = ClampInt(col, crop.left, crop.right);
            }
            if (row < crop.top || row > crop.bottom || col < crop.left || col > crop.right) {
                memset(dst, 0, (size_t)px);
                continue;
            }
            memcpy(dst, in.at(row, col), (size_t)px);
        }
    }
}

/* Divides the colour extract by the exposure: bytes of 4-byte pixels, map entries of 8-bit
 * ones (scaling palette indices would only scramble the colours). */
void ApplyExposure(SvrImage *target, float exposure) {
    const int64_t f = ExposureFactor(exposure);
    if (f == 65536) return;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = (uint8_t)std::min<int64_t>(255, (f * v) >> 16);
    if (target->bytesPerPixel == 4) {
        uint8_t *p = target->pColor;
        const size_t n = (size_t)target->colorSize;
        for (size_t i = 0; i < n; ++i) p[i] = table[p[i]];
        return;
    }
    for (int32_t i = 0; target->pColorMap && i < target->nColors * 3; ++i) {
        uint8_t *entry = target->pColorMap + 2 * i;
        const uint8_t v = table[entry[0]];
        entry[0] = entry[1] = v; // v * 257, little-endian
    }
}

/* A copy of the picture whose colour plane is its barrel-corrected resampling; null when the
 * correction does not apply. The copy shares every other plane with the picture. */
SvrImage *BarrelCorrected(EditorContext *ctx, ImageEntry *entry) {
    const SvrImage *src = entry->pImage;
    if (entry->barrel == 0 || !src->pColor || src->colorSize <= 0) return nullptr;
    SvrImage *copy = (SvrImage *)malloc(sizeof(SvrImage));
    if (!copy) return nullptr;
    *copy = *src;
    copy->pColor = (uint8_t *)malloc((size_t)src->colorSize);
    copy->pColor2 = nullptr;
    if (copy->pColor) {
        memset(copy->pColor, 128, (size_t)src->colorSize);
        if (CorrectBarrel(ctx, entry, copy, PLANE_COLOR) == SVR_OK) return copy;
    }
    free(copy->pColor);
    free(copy);
    return nullptr;
}

} // namespace

void ExtractElement(EditorContext *ctx, ImageEntry *entry, SvrImage *target, int plane) {
    if (!entry || !entry->pImage || !target) return;
    SvrImage *corrected = plane == PLANE_COLOR ? BarrelCorrected(ctx, entry) : nullptr;
    const SvrImage *src = corrected ? corrected : entry->pImage;
    const PlaneView in = PictureOf(src, plane);
    if (!in.data) {
        if (plane == PLANE_LINK) ReleaseLinkPlane(target); // no stale map is warped
    } else {
        ExtractParams p;
        CropRect crop;
        ParamsForPlane(entry, plane, in.rows, in.cols, &p, &crop);
        const bool levelled = p.offset != 0 && p.radius > 0;
        const int32_t Wc = in.cols - 2 * p.clipX;
        int32_t Hc = in.rows - 2 * p.clipY;
        if (levelled) {
            const double m = LevelledHalfAngle(in.rows, p.radius, p.offset);
            Hc = TruncIndex(2 * p.radius * tan(m) + 0.5) - 2 * p.clipY;
        }
        bool ready = Wc >= 1 && Hc >= 1 && (int64_t)Wc * Hc * in.pixel <= kMaxExtractBytes;
        if (ready && plane == PLANE_DEPTH)
            ready = target->pDepth && target->rowLength == Hc && target->nRows == Wc;
        else if (ready)
            ready = PrepareTarget(ctx, target, src, plane, Hc, Wc, in.pixel) == 0;
        if (ready) {
            const PlaneView out = PictureOf(target, plane);
            if (levelled)
                ExtractLevelled(in, out, p, crop);
            else
                ExtractFlat(in, out, p, crop);
            if (plane == PLANE_COLOR) ApplyExposure(target, entry->exposure);
        }
    }
    if (corrected) {
        free(corrected->pColor);
        free(corrected);
    }
}

SvrStatus CorrectBarrel(EditorContext *ctx, ImageEntry *entry, SvrImage *target, int plane) {
    (void)ctx;
    if (!entry || !entry->pImage || !target || entry->barrel == 0) return SVR_ERR_MISSING;
    const PlaneView in = PictureOf(entry->pImage, plane), out = PictureOf(target, plane);
    if (!in.data || !out.data || in.rows != out.rows || in.cols != out.cols ||
        in.pixel != out.pixel)
        return SVR_ERR_MISSING;
    const int32_t H = in.rows, W = in.cols;
    const double size = std::max(H, W);
    const double K = entry->barrel / (size * size);
    std::vector<double> ys((size_t)H);
    for (int32_t r = 0; r < H; ++r) ys[(size_t)r] = 2.0 * (entry->vShift + r) - H;
    for (int32_t c = 0; c < W; ++c) {
        const double X = 2.0 * (entry->hShift + c) - W;
        const double kxx = K * X * X, kx = K * X;
        uint8_t *dst = out.at(0, c);
        for (int32_t r = 0; r < H; ++r, dst += in.pixel) {
            const double Y = ys[(size_t)r];
            const int32_t sr = ClampInt(r - TruncIndex(kxx * Y), 0, H - 1);
            const int32_t sc = ClampInt(c - TruncIndex(kx * Y * Y), 0, W - 1);
            memcpy(dst, in.at(sr, sc), (size_t)in.pixel);
        }
    }
    return SVR_OK;
}

SvrStatus LevelElement(EditorContext *ctx, ImageEntry *entry) {
    (void)ctx;
    if (!entry) return SVR_ERR_MISSING;
    const PlaneView in = PictureOf(entry->pImage, PLANE_COLOR);
    const double R = entry->radius;
    if (!in.data || !(R > 0)) return SVR_ERR_MISSING;
    if (!entry->pWorkImage) entry->pWorkImage = (SvrImage *)calloc(1, sizeof(SvrImage));
    SvrImage *work = entry->pWorkImage;
    if (!work) return SVR_ERR_MEMORY;
    SvrImageFree(work);

    const int32_t H = in.rows, W = in.cols, px = in.pixel, t = entry->elevationOffset;
    const int32_t hs = entry->hShift, vs = entry->vShift;
    const int32_t N = TruncIndex(0.5 + 2 * R * tan(LevelledHalfAngle(H, R, t)));
    if (N < 1 || (int64_t)N * W * px > INT32_MAX) return SVR_ERR_SIZE;
    work->pColor = (uint8_t *)malloc((size_t)N * W * px);
    if (!work->pColor) return SVR_ERR_MEMORY;
    memset(work->pColor, 128, (size_t)N * W * px);
    SetColorGeometry(work, N, W, px);

    const double theta = atan2((double)t, R);
    std::vector<int32_t> rho((size_t)N);
    std::vector<double> mag((size_t)N), base((size_t)N);
    for (int32_t i = 0; i < N; ++i) {
        const double y = (2.0 * i - N + 1) / 2.0;
        rho[(size_t)i] = vs + TruncIndex(H * 0.5 + R * tan(theta + atan2(y, R)));
        const double e = (1.0 / cos(theta)) / (1.0 - (t / R) * (y / R));
        mag[(size_t)i] = e;
        base[(size_t)i] = (W * 0.5 + hs) * (1.0 - e) + 0.5;
    }
    const PlaneView out = PictureOf(work, PLANE_COLOR);
    for (int32_t k = 0; k < W; ++k) {
        uint8_t *dst = out.at(0, k);
        for (int32_t i = 0; i < N; ++i, dst += px) {
            const int32_t row = rho[(size_t)i];
            const int32_t col = hs + TruncIndex(base[(size_t)i] + k * mag[(size_t)i]);
            if (row < 0 || row >= H || col < 0 || col >= W)
                memset(dst, 0, (size_t)px);
            else
                memcpy(dst, in.at(row, col), (size_t)px);
        }
    }
    return SVR_OK;
}

// The side warp: a flat photograph projected onto the panorama's cylinder.
//
// The cylinder is stored by azimuth (one stored row per column around the circle) and
// is isotropic: its radius in pixels is the distance from the centre of projection to
// the photograph's wider edge, both horizontally and vertically. Each panoramic row at
// angle t from the photograph's centre samples the photograph's column f tan t + xc,
// and its positions scale by sec t around the horizon. Above and below the photograph
// the cylinder is filled from the top and bottom caps through their polar mapping, or
// with fixed values where a cap is missing (link ids 123 above and 132 below, so that
// a link map can tell the two unphotographed bands apart).
#include "assembly.h"

#include "core/alloc.h"
#include "core/constants.h"
#include "core/image.h"
#include "core/parallel.h"
#include "core/status.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kLinkAbove = 123;
constexpr uint8_t kLinkBelow = 132;

// A side of a panoramic plane made from one photograph: beyond it a degenerate angle (a
// hair-thin side of a huge focal length) would ask for absurd amounts of memory.
constexpr double kMaxPlaneSide = 1 << 20;
constexpr int64_t kRowsPerBand = 64; // fewer rows are not worth a thread

// One plane of an image, seen as stored rows of pixels.
struct Plane {
    uint8_t *data = nullptr;
    int rowLength = 0; // pixels per stored row
    int nRows = 0;
    int pixelBytes = 1;
    size_t stride = 0;
    uint8_t *at(int row, int pos) const {
        return data + (size_t)row * stride + (size_t)pos * (size_t)pixelBytes;
    }
};

Plane plane_of(const SvrImage *img, int kind) {
    Plane p;
    if (!img) return p;
    switch (kind) {
    case SVR_PLANE_COLOR:
        if (!img->pColor || img->bytesPerPixel < 1 ||
            (size_t)img->stride < (size_t)img->rowLength * (size_t)img->bytesPerPixel)
            return p;
        p = {img->pColor, img->rowLength, img->nRows, img->bytesPerPixel, (size_t)img->stride};
        break;
    case SVR_PLANE_DEPTH:
        if (!img->pDepth) return p;
        p = {img->pDepth, img->rowLength, img->nRows, 1, (size_t)img->rowLength};
        break;
    case SVR_PLANE_LINK:
        if (!img->pLink) return p;
        p = {img->pLink, img->linkRowLength, img->linkRows, 1, (size_t)img->linkRowLength};
        break;
    default:
        return p;
    }
    if (p.rowLength < 1 || p.nRows < 1) p.data = nullptr;
    return p;
}

// Pixels are 1 or 4 bytes; a copy of known size stays inline.
inline void copy_pixel(uint8_t *out, const uint8_t *in, int pixelBytes) {
    if (pixelBytes == 4)
        memcpy(out, in, 4);
    else
        *out = *in;
}

int clamp_index(double v, int count) {
    if (!(v > 0)) return 0; // also NaN
    if (v >= count - 1) return count - 1;
    return (int)v;
}

// A cap as the warp samples it, with a translation of its 8-bit pixels into the
// panorama's merged map.
struct Cap {
    Plane plane;
    double hx = 0, hy = 0; // half sizes: stored rows, positions
    double angle = 0;      // polar offset in radians
    bool translate = false;
    uint8_t table[256] = {};
};

void prepare_cap(Cap &cap, const SvrImage *img, int kind, double capAngle, double l,
                 const SvrPanorama *pano, bool rawIndices) {
    cap.plane = plane_of(img, kind);
    if (!cap.plane.data) return;
    cap.hx = (cap.plane.nRows - 1) / 2.0;
    cap.hy = (cap.plane.rowLength - 1) / 2.0;
    cap.angle = pano->sideAngle * kDegToRad / 2 - l - kPi / 2 + capAngle * kDegToRad;
    if (kind != SVR_PLANE_COLOR || cap.plane.pixelBytes != 1 || rawIndices) return;
    cap.translate = true;
    static const uint8_t kBlack[6] = {};
    const int colors = img->pColorMap ? std::min(img->nColors, 256) : 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t *e = i < colors ? img->pColorMap + (size_t)i * 6 : kBlack;
        cap.table[i] = (uint8_t)svr_color_map_nearest(pano->pColorMap, pano->nColors, e);
    }
}

// The panorama's map has to describe the panoramic plane's indices before a side is
// merged into it: a panoramic image read with a map of its own (a panorama line
// followed by sides) is first translated into the panorama's map.
SvrStatus adopt_panoramic_map(SvrPanorama *pano, SvrImage *pan) {
    if (!pan->pColorMap || pan->pColorMap == pano->pColorMap) return SVR_OK;
    uint8_t table[256];
    uint8_t *merged = nullptr;
    int count = 0;
    if (svr_color_map_merge(pan, pano->pColorMap, pano->nColors, &merged, &count, table))
        return svr_fail(2403, SVR_ERR_COLOR_MERGE);
    for (int32_t row = 0; row < pan->nRows; ++row) {
        uint8_t *p = pan->pColor + (size_t)row * (size_t)pan->stride;
        for (int32_t i = 0; i < pan->rowLength; ++i) p[i] = table[p[i]];
    }
    svr_free(pan->pColorMap);
    svr_free(pano->pColorMap);
    pano->pColorMap = pan->pColorMap = merged;
    pano->nColors = pan->nColors = count;
    return SVR_OK;
}

bool map_in_use(const SvrPanorama *pano, const uint8_t *map) {
    for (const SvrImage *img : {pano->pTopImage, pano->pBottomImage})
        if (img && img->pColorMap == map) return true;
    for (const SvrSprite *s : pano->pSprites)
        if (s && s->pFrames && s->pFrames->pColorMap == map) return true;
    return false;
}

// Creates the panoramic plane of `kind` (zero-filled, so that columns no side reaches
// stay black rather than undefined). Colour and depth planes share the panoramic
// image's geometry: the one made first fixes it.
SvrStatus create_plane(SvrPanorama *pano, SvrImage *pan, const SvrImage *side, int kind,
                       double rowLength, double count, int bytesPerPixel) {
    if (kind != SVR_PLANE_LINK && (pan->pColor || pan->pDepth)) {
        rowLength = pan->rowLength;
        count = pan->nRows;
    }
    if (!(rowLength >= 1 && rowLength <= kMaxPlaneSide)) return svr_fail(2409, SVR_ERR_SIZE);
    if (std::isnan(count) || count > kMaxPlaneSide) return svr_fail(2409, SVR_ERR_SIZE);
    if (count < 1) count = 1;
    if (!svr_plane_fits("Panoramic plane", count, rowLength, rowLength * count * bytesPerPixel))
        return svr_fail(2409, SVR_ERR_SIZE);
    const int32_t len = (int32_t)rowLength, rows = (int32_t)count;

    uint8_t *plane = (uint8_t *)svr_calloc((size_t)len * (size_t)rows, (size_t)bytesPerPixel);
    if (!plane) return svr_fail(2400, SVR_ERR_MEMORY);
    switch (kind) {
    case SVR_PLANE_COLOR: {
        uint8_t *map = nullptr;
        if (bytesPerPixel == 1) {
            map = (uint8_t *)svr_calloc(1, 6); // one black entry
            if (!map) {
                svr_free(plane);
                return svr_fail(2401, SVR_ERR_MEMORY);
            }
        }
        if (pan->pColorMap != pano->pColorMap) svr_free(pan->pColorMap);
        if (pano->pColorMap && !map_in_use(pano, pano->pColorMap)) svr_free(pano->pColorMap);
        svr_free(pan->pColor2);
        pan->pColor2 = nullptr;
        pan->pColor = plane;
        pan->rowLength = len;
        pan->nRows = rows;
        pan->bytesPerPixel = pano->bytesPerPixel = bytesPerPixel;
        pan->stride = len * bytesPerPixel;
        pan->colorSize = pan->stride * rows;
        pan->rowLength4 = (len + 3) & ~3;
        pan->pColorMap = pano->pColorMap = map;
        pan->nColors = pano->nColors = map ? 1 : 0;
        break;
    }
    case SVR_PLANE_DEPTH:
        pan->pDepth = plane;
        pan->rowLength = len;
        pan->nRows = rows;
        pan->depthBase = side->depthBase;
        pan->depthScale = side->depthScale;
        break;
    default:
        pan->pLink = plane;
        pan->linkRowLength = len;
        pan->linkRows = rows;
        break;
    }
    return SVR_OK;
}

// Without translation the indices keep the meaning of the side's own map.
SvrStatus adopt_side_map(SvrPanorama *pano, SvrImage *pan, const SvrImage *side) {
    const size_t bytes = (size_t)std::max(side->nColors, 0) * 6;
    uint8_t *map = (uint8_t *)svr_calloc(bytes ? bytes : 6, 1);
    if (!map) return svr_fail(2401, SVR_ERR_MEMORY);
    if (bytes) memcpy(map, side->pColorMap, bytes);
    if (pan->pColorMap != pano->pColorMap) svr_free(pan->pColorMap);
    svr_free(pano->pColorMap);
    pano->pColorMap = pan->pColorMap = map;
    pano->nColors = pan->nColors = bytes ? side->nColors : 1;
    return SVR_OK;
}

} // namespace

SvrStatus svr_side_warp(SvrImage *side, SvrPanorama *pano, float start, float left, float right,
                        int kind, const SvrWarpOptions &options) {
    if (!side) return svr_fail(2406, SVR_ERR_MISSING);
    if (!pano || !pano->pPanImage) return svr_fail(2407, SVR_ERR_MISSING);
    if (!(left >= 0 && right >= 0 && left + right > 0 && left < 90 && right < 90) ||
        !std::isfinite(start))
        return svr_fail(2408, SVR_ERR_SIZE);
    const Plane src = plane_of(side, kind);
    if (!src.data) return svr_fail(2407, SVR_ERR_MISSING);
    SvrImage *pan = pano->pPanImage;

    const double l = left * kDegToRad, r = right * kDegToRad;
    const int W = src.nRows, H = src.rowLength;
    const double f = W / (std::tan(l) + std::tan(r));
    const double xc = f * std::tan(l);

    // Formats before anything is allocated.
    const Plane existing = plane_of(pan, kind);
    const int pixelBytes = existing.data ? existing.pixelBytes : src.pixelBytes;
    if (kind == SVR_PLANE_COLOR) {
        if (src.pixelBytes != pixelBytes || (pixelBytes == 1 && !side->pColorMap))
            return svr_fail(2402, SVR_ERR_FORMAT);
        const Plane top = plane_of(pano->pTopImage, kind);
        const Plane bottom = plane_of(pano->pBottomImage, kind);
        if (top.data && top.pixelBytes != pixelBytes) return svr_fail(2404, SVR_ERR_FORMAT);
        if (bottom.data && bottom.pixelBytes != pixelBytes) return svr_fail(2405, SVR_ERR_FORMAT);
    }

    if (!existing.data) {
        const double a = std::max(l, r);
        double count = l >= r ? 2 * kPi * xc / std::sin(l) : 2 * kPi * (W - xc) / std::sin(r);
        if (pano->maxAngle > 0) count *= pano->maxAngle / 360.0;
        SvrStatus st = create_plane(pano, pan, side, kind, std::floor(H / std::cos(a) + 0.5),
                                    std::floor(count + 0.5), src.pixelBytes);
        if (st) return st;
        if (kind == SVR_PLANE_COLOR) pano->sideAngle = 2 * left;
        if (kind == SVR_PLANE_COLOR && pixelBytes == 1 && options.rawIndices) {
            st = adopt_side_map(pano, pan, side);
            if (st) return st;
        }
    }
    const Plane dst = plane_of(pan, kind);
    if (!dst.data) return svr_fail(2407, SVR_ERR_MISSING);

    uint8_t table[256];
    if (kind == SVR_PLANE_COLOR) {
        if (pixelBytes == 1 && !options.rawIndices) {
            if (adopt_panoramic_map(pano, pan)) return svr_fail(2403, SVR_ERR_COLOR_MERGE);
            uint8_t *merged = nullptr;
            int count = 0;
            if (svr_color_map_merge(side, pano->pColorMap, pano->nColors, &merged, &count, table))
                return svr_fail(2403, SVR_ERR_COLOR_MERGE);
            svr_free(pano->pColorMap);
            pano->pColorMap = pan->pColorMap = merged;
            pano->nColors = pan->nColors = count;
        }
        pano->validHeight = std::min(pano->validHeight, H);
    }

    // Azimuth range: sides never wrap around.
    const int m = dst.nRows, L = dst.rowLength;
    const double A = (double)left + right;
    const double extent = pano->maxAngle > 0 ? pano->maxAngle : 360.0;
    if (start >= extent) return SVR_OK;
    const bool toEnd = pano->maxAngle > 0 ? start + A >= extent : start + A > extent;
    auto row_at = [m](double v) { return (int)std::max(-(double)m, std::min((double)m, v)); };
    const double roundOff = options.roundEnds ? 0.5 : 0.0;
    const int first = row_at(m * (double)start / extent + roundOff);
    const int last = toEnd ? m : row_at(m * (start + A) / extent + roundOff);
    const double step = extent * kPi / (180.0 * m);

    Cap top, bottom;
    prepare_cap(top, pano->pTopImage, kind, pano->topAngle, l, pano, options.rawIndices);
    prepare_cap(bottom, pano->pBottomImage, kind, pano->bottomAngle, l, pano, options.rawIndices);
    uint8_t fillAbove[4] = {}, fillBelow[4] = {};
    if (kind == SVR_PLANE_LINK) fillAbove[0] = kLinkAbove, fillBelow[0] = kLinkBelow;

    const double s = start * kDegToRad;
    // Every panoramic row depends only on its own angle: bands of rows go to threads.
    auto warp_rows = [&](int64_t from, int64_t to) {
        for (int k = (int)from; k < (int)to; ++k) {
            const double t = -l + (k - first) * step;
            const int x = clamp_index(f * std::tan(t) + xc, W);
            const double sec = 1 / std::cos(t);
            const double y0 = H / 2.0 - H / 2.0 * sec, dy = (double)H / L * sec;
            const double p = s + t;
            const double cosTop = std::cos(p - top.angle), sinTop = std::sin(p - top.angle);
            const double cosBottom = std::cos(p - bottom.angle),
                         sinBottom = std::sin(p - bottom.angle);
            for (int j = 0; j < L; ++j) {
                uint8_t *out = dst.at(k, j);
                const double yf = y0 + j * dy;
                const int y = !(yf > -1) ? -1 : yf >= H ? H : (int)yf; // NaN counts as above
                if (y >= 0 && y <= H - 1) {
                    const uint8_t *in = src.at(x, y);
                    if (kind == SVR_PLANE_COLOR && pixelBytes == 1 && !options.rawIndices)
                        *out = table[*in];
                    else
                        copy_pixel(out, in, pixelBytes);
                    continue;
                }
                const bool above = y < 0;
                const Cap &cap = above ? top : bottom;
                if (!cap.plane.data) {
                    copy_pixel(out, above ? fillAbove : fillBelow, pixelBytes);
                    continue;
                }
                const double q = (double)L / (2.0 * j - L);
                const double c = above ? cosTop : cosBottom, sn = above ? sinTop : sinBottom;
                const double rowF = above ? c * q * cap.hy + cap.hx : cap.hx - c * q * cap.hy;
                const int row = clamp_index(rowF, cap.plane.nRows);
                const int pos = clamp_index(cap.hy * (1 - q * sn), cap.plane.rowLength);
                const uint8_t *in = cap.plane.at(row, pos);
                if (cap.translate)
                    *out = cap.table[*in];
                else
                    copy_pixel(out, in, pixelBytes);
            }
        }
    };
    svr_parallel_bands(std::max(first, 0), last, kRowsPerBand, warp_rows);
    return SVR_OK;
}

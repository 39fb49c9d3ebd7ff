// Sprite composition: places a sprite frame (a picture stored transposed) into a
// rendered view (screen rows, bottom-up) with nearest-neighbour scaling, the depth
// test against the view's depth plane, paint levels and colour keys, converting
// between the pixel formats.
//
// Every sample is clipped against both images, so no size or centre can reach
// outside either plane.
#include "core/image.h"
#include "core/settings.h"
#include "core/status.h"
#include "display/palette.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Rgb {
    int red, green, blue;
};

enum class Conversion {
    TrueToTrue,   // 3- or 4-byte source into a 4-byte view
    MappedToTrue, // 8-bit source into a 4-byte view, darkened
    SameMap,      // 8-bit source sharing the view's colour map: indices copied
    TrueToMapped, // 3- or 4-byte source into an 8-bit view
    OtherMap,     // 8-bit source with a map of its own into an 8-bit view, jittered
};

// The stride a plane is walked with, or 0 when the record does not describe a usable
// plane of its size.
int64_t plane_stride(const SvrImage *img) {
    if (img->rowLength < 1 || img->nRows < 1) return 0;
    int64_t packed = (int64_t)img->rowLength * img->bytesPerPixel;
    int64_t stride = img->stride > 0 ? img->stride : packed;
    if (stride < packed) return 0;
    if (img->colorSize > 0 && stride * (img->nRows - 1) + packed > img->colorSize) return 0;
    return stride;
}

Rgb map_entry(const uint8_t *map, int32_t count, int index) {
    if (!map || count < 1) return {0, 0, 0};
    if (index >= count) index = 0;
    const uint8_t *e = map + index * 6;
    return {e[0], e[2], e[4]};
}

bool in_keys(const SvrImage *img, Rgb c) {
    return c.red >= img->redLow && c.red <= img->redHigh && c.green >= img->greenLow &&
           c.green <= img->greenHigh && c.blue >= img->blueLow && c.blue <= img->blueHigh;
}

// The process-wide jitter bits, from a generator seeded by the clock or, so that tests and
// batch renders can be repeated, by the setting TSV_JITTER_SEED; a change of the setting
// starts its sequence afresh.
uint8_t g_jitter[1024];
bool g_jitterReady;
int64_t g_jitterSeed; // the setting that filled the table; -1: the clock
int g_jitterNext;

void prepare_jitter() {
    const int64_t seed = svr_setting_int("TSV_JITTER_SEED", -1, 0, UINT32_MAX);
    if (g_jitterReady && seed == g_jitterSeed) return;
    const unsigned start =
        seed >= 0 ? (unsigned)seed
                  : (unsigned)std::chrono::steady_clock::now().time_since_epoch().count();
    std::minstd_rand gen(start);
    for (uint8_t &bit : g_jitter) bit = gen() & 1;
    g_jitterReady = true;
    g_jitterSeed = seed;
    g_jitterNext = 0;
}

int next_jitter_bit() {
    int bit = g_jitter[g_jitterNext];
    g_jitterNext = g_jitterNext >= 1023 ? 1 : g_jitterNext + 1;
    return bit;
}

// Half of the scaled extent, truncated; bounded so that positions stay in 64 bits.
int64_t half_extent(double scale, int32_t length) {
    double half = scale * length / 2;
    return half > 1e9 ? (int64_t)1e9 : (int64_t)half;
}

} // namespace

SvrStatus SvrImageAdd(SvrImage *src, SvrImage *dst, int32_t centreX, int32_t centreY, float scale,
                      int32_t, uint8_t depth, SvrWindow *palette, const uint8_t *colorMap) {
    if (!src || !src->pColor || !dst || !dst->pColor) return SVR_ERR_MISSING;
    bool srcTrue = src->bytesPerPixel == 3 || src->bytesPerPixel == 4;
    if ((!srcTrue && src->bytesPerPixel != 1) ||
        (dst->bytesPerPixel != 4 && dst->bytesPerPixel != 1))
        return SVR_ERR_FORMAT;
    int64_t srcStride = plane_stride(src), dstStride = plane_stride(dst);
    if (!srcStride || !dstStride) return SVR_ERR_MISSING;

    // The view's colour map: the one given, else the view image's own.
    const uint8_t *viewMap = colorMap ? colorMap : dst->pColorMap;
    int32_t viewColors = colorMap ? (palette ? palette->numColors : 0) : dst->nColors;
    if (viewColors > 256) viewColors = 256;

    Conversion conv;
    if (dst->bytesPerPixel == 4)
        conv = srcTrue ? Conversion::TrueToTrue : Conversion::MappedToTrue;
    else if (srcTrue)
        conv = Conversion::TrueToMapped;
    else
        conv = src->pColorMap == viewMap ? Conversion::SameMap : Conversion::OtherMap;

    if (conv == Conversion::TrueToMapped && (!palette || !palette->colorMap || viewColors < 1))
        return SVR_ERR_MISSING;
    if (conv == Conversion::OtherMap && (!palette || !palette->hPalette)) return SVR_ERR_MISSING;

    if (!(scale > 0) || !std::isfinite(scale)) return SVR_OK;
    const double s = scale;
    int64_t halfX = half_extent(s, src->nRows), halfY = half_extent(s, src->rowLength);
    int64_t xStart = (int64_t)centreX - halfX, xEnd = (int64_t)centreX + halfX;
    int64_t rowStart = ((int64_t)dst->nRows - centreY) - halfY, rowEnd = rowStart + 2 * halfY;
    int64_t x0 = xStart < 0 ? 0 : xStart, x1 = xEnd > dst->rowLength ? dst->rowLength : xEnd;
    int64_t r0 = rowStart < 0 ? 0 : rowStart, r1 = rowEnd > dst->nRows ? dst->nRows : rowEnd;
    if (x0 >= x1 || r0 >= r1) return SVR_OK;

    uint8_t translate[256] = {};
    if (conv == Conversion::OtherMap) {
        prepare_jitter();
        for (int i = 0; i < 256 && i < src->nColors; ++i) {
            Rgb c = map_entry(src->pColorMap, src->nColors, i);
            translate[i] = (uint8_t)svr_palette_nearest(palette, c.red, c.green, c.blue);
        }
    }

    const int sbpp = src->bytesPerPixel;
    auto src_pixel = [&](int64_t row, int64_t pos) {
        return src->pColor + row * srcStride + pos * sbpp;
    };
    auto src_colour = [&](const uint8_t *p) -> Rgb {
        if (sbpp == 1) return map_entry(src->pColorMap, src->nColors, p[0]);
        return {p[2], p[1], p[0]};
    };
    auto dst_colour = [&](const uint8_t *p) -> Rgb {
        if (dst->bytesPerPixel == 1) return map_entry(viewMap, viewColors, p[0]);
        return {p[2], p[1], p[0]};
    };

    const int above = src->paintLevel > dst->paintLevel;
    const int below = src->paintLevel < dst->paintLevel;
    // The source column of every output column, worked out once: an enlarged sprite repeats
    // each one over many output pixels.
    std::vector<int64_t> srowOf((size_t)(x1 - x0));
    for (int64_t x = x0; x < x1; ++x) {
        int64_t srow = (int64_t)((x - xStart) / s);
        srowOf[(size_t)(x - x0)] = srow >= src->nRows ? src->nRows - 1 : srow;
    }
    for (int64_t row = r0; row < r1; ++row) {
        int64_t pos = src->rowLength - 1 - (int64_t)((row - rowStart) / s);
        if (pos < 0) pos = 0;
        if (pos >= src->rowLength) pos = src->rowLength - 1;
        uint8_t *out = dst->pColor + row * dstStride;
        uint8_t *outDepth = dst->pDepth ? dst->pDepth + row * dst->rowLength : nullptr;
        // What a source pixel gives (colour, key, depth) holds for its whole run of output
        // pixels; only the palette jitter picks anew per pixel.
        int64_t cachedRow = -1;
        Rgb cachedColour{};
        bool cachedKeyed = false;
        for (int64_t x = x0; x < x1; ++x) {
            int64_t srow = srowOf[(size_t)(x - x0)];
            int64_t spos = pos;
            const uint8_t *sp = src_pixel(srow, spos);
            const bool reuse = conv != Conversion::OtherMap && srow == cachedRow;

            if (conv == Conversion::OtherMap) {
                // Jitter breaks up the blockiness of enlarged palette sprites, but not
                // across an edge of the picture.
                int64_t jrow = srow, jpos = spos;
                if (next_jitter_bit())
                    jpos = spos + 1;
                else if (next_jitter_bit())
                    jrow = srow + 1;
                if ((jrow != srow || jpos != spos) && srow < src->nRows - 1 &&
                    jpos < src->rowLength) {
                    const uint8_t *np = src_pixel(jrow, jpos);
                    int dg = src_colour(sp).green - src_colour(np).green;
                    if (dg <= 30 && dg >= -30) sp = np, srow = jrow, spos = jpos;
                }
            }

            if (outDepth) {
                int srcDepth = src->pDepth ? src->pDepth[srow * src->rowLength + spos] : depth;
                if (outDepth[x] >= srcDepth) continue;
                outDepth[x] = (uint8_t)srcDepth;
            }

            if (!reuse) {
                cachedRow = srow;
                cachedColour = src_colour(sp);
                const Rgb &k = cachedColour;
                cachedKeyed = src->chromaKey && in_keys(src, k);
                if (conv == Conversion::SameMap && src->chromaKey && !k.red && !k.green && !k.blue)
                    cachedKeyed = true;
                if (conv == Conversion::OtherMap) cachedRow = -1;
            }
            const Rgb c = cachedColour;
            const bool keyed = cachedKeyed;
            uint8_t *op = out + x * dst->bytesPerPixel;
            if (keyed || !(above || below)) continue;
            if (below && !(dst->chromaKey && in_keys(dst, dst_colour(op)))) continue;

            switch (conv) {
            case Conversion::TrueToTrue:
                op[0] = sp[0], op[1] = sp[1], op[2] = sp[2];
                op[3] = sbpp == 4 ? sp[3] : 0;
                break;
            case Conversion::MappedToTrue:
                op[0] = (uint8_t)(c.blue - c.blue / 4);
                op[1] = (uint8_t)(c.green - c.green / 4);
                op[2] = (uint8_t)(c.red - c.red / 4);
                break;
            case Conversion::SameMap:
                op[0] = sp[0];
                break;
            case Conversion::TrueToMapped: {
                int best = 0;
                long bestDist = -1;
                for (int i = 0; i < viewColors; ++i) {
                    Rgb e = map_entry(viewMap, viewColors, i);
                    long d = (long)(e.red - c.red) * (e.red - c.red) +
                             (long)(e.green - c.green) * (e.green - c.green) +
                             (long)(e.blue - c.blue) * (e.blue - c.blue);
                    if (bestDist < 0 || d < bestDist) best = i, bestDist = d;
                }
                op[0] = (uint8_t)palette->colorMap[best];
                break;
            }
            case Conversion::OtherMap:
                op[0] = translate[sp[0]];
                break;
            }
        }
    }
    return SVR_OK;
}

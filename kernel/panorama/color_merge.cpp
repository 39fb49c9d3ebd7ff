// The one colour map of an 8-bit panorama. Every 8-bit picture that goes into the
// panorama (sides, caps, sprite frames) has its used entries merged into the panorama's
// map, which never grows past 128 entries so that a display palette keeps room for the
// system's own colours; the merge hands back a table that translates the picture's
// indices into the merged map.
#include "assembly.h"

#include "core/alloc.h"
#include "core/status.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kMaxMerged = 128;

const uint8_t *entry(const uint8_t *map, int i) {
    return map + (size_t)i * 6;
}

bool same_entry(const uint8_t *a, const uint8_t *b) {
    return memcmp(a, b, 6) == 0;
}

// Entries compared by their 8-bit intensities divided by 8: near-identical colours that
// differ only in the last bits share one entry.
bool same_coarse(const uint8_t *a, const uint8_t *b) {
    return a[0] / 8 == b[0] / 8 && a[2] / 8 == b[2] / 8 && a[4] / 8 == b[4] / 8;
}

bool has_index_plane(const SvrImage *img) {
    return img->pColor && img->bytesPerPixel == 1 && img->rowLength > 0 && img->nRows > 0 &&
           img->stride >= img->rowLength;
}

} // namespace

int svr_color_map_nearest(const uint8_t *map, int count, const uint8_t *e) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const uint8_t *c = entry(map, i);
        long dr = (long)c[0] - e[0], dg = (long)c[2] - e[2], db = (long)c[4] - e[4];
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

SvrStatus svr_color_map_merge(const SvrImage *src, const uint8_t *map, int count, uint8_t **outMap,
                              int *outCount, uint8_t table[256]) {
    if (count < 0 || !map) count = 0;
    const int srcColors = src->pColorMap ? (src->nColors < 256 ? src->nColors : 256) : 0;

    // Indices past the picture's own map read its entry 0 (black without a map).
    bool used[256] = {};
    if (has_index_plane(src)) {
        for (int32_t row = 0; row < src->nRows; ++row) {
            const uint8_t *p = src->pColor + (size_t)row * (size_t)src->stride;
            for (int32_t i = 0; i < src->rowLength; ++i) used[p[i] < srcColors ? p[i] : 0] = true;
        }
    }
    static const uint8_t kBlack[6] = {};
    auto source_entry = [&](int i) { return i < srcColors ? entry(src->pColorMap, i) : kBlack; };

    int total = count;
    int place[256];
    for (int i = 0; i < 256; ++i) {
        place[i] = -1;
        if (!used[i]) continue;
        const uint8_t *e = source_entry(i);
        for (int k = 0; k < count && place[i] < 0; ++k)
            if (same_entry(e, entry(map, k))) place[i] = k;
        for (int k = 0; k < count && place[i] < 0; ++k)
            if (same_coarse(e, entry(map, k))) place[i] = k;
        if (place[i] < 0 && total < kMaxMerged) place[i] = total++;
    }

    uint8_t *merged = (uint8_t *)svr_malloc((size_t)(total > 0 ? total : 1) * 6);
    if (!merged) return svr_fail(2500, SVR_ERR_MEMORY);
    if (count > 0) memcpy(merged, map, (size_t)count * 6);
    for (int i = 0; i < 256; ++i)
        if (place[i] >= count) memcpy(merged + (size_t)place[i] * 6, source_entry(i), 6);
    for (int i = 0; i < 256; ++i) {
        if (used[i] && place[i] < 0)
            place[i] = svr_color_map_nearest(merged, total, source_entry(i));
        table[i] = (uint8_t)(place[i] < 0 ? 0 : place[i]);
    }
    for (int i = srcColors; i < 256; ++i) table[i] = table[0];

    *outMap = merged;
    *outCount = total;
    return SVR_OK;
}

namespace {

void translate(SvrImage *img, const uint8_t table[256]) {
    if (!has_index_plane(img)) return;
    for (int32_t row = 0; row < img->nRows; ++row) {
        uint8_t *p = img->pColor + (size_t)row * (size_t)img->stride;
        for (int32_t i = 0; i < img->rowLength; ++i) p[i] = table[p[i]];
    }
}

} // namespace

SvrStatus svr_color_map_unify(SvrPanorama *pano, int flag) {
    SvrImage *pan = pano->pPanImage;
    if (!pan || !pan->pColorMap) return svr_fail(2600, SVR_ERR_MISSING);

    SvrImage *others[2 + SVR_MAX_SPRITES];
    int nOthers = 0;
    for (SvrImage *img : {pano->pTopImage, pano->pBottomImage})
        if (img && img->pColor) others[nOthers++] = img;
    for (SvrSprite *s : pano->pSprites)
        if (s && s->pFrames && s->pFrames->pColor) others[nOthers++] = s->pFrames;
    // A picture still referring to the panorama's map would be left dangling by the
    // first merge below; its pixels were never translated into that map anyway.
    for (int i = 0; i < nOthers; ++i) {
        SvrImage *img = others[i];
        if (img->pColorMap &&
            (img->pColorMap == pano->pColorMap || img->pColorMap == pan->pColorMap)) {
            img->pColorMap = nullptr;
            img->nColors = 0;
        }
    }

    // The pictures merged so far: they all refer to the panorama's current map.
    SvrImage *sharing[3 + SVR_MAX_SPRITES] = {pan};
    int nSharing = 1;
    auto adopt = [&](uint8_t *merged, int mergedCount) {
        pano->pColorMap = merged;
        pano->nColors = mergedCount;
        for (int i = 0; i < nSharing; ++i) {
            sharing[i]->pColorMap = merged;
            sharing[i]->nColors = mergedCount;
        }
    };

    uint8_t table[256];
    uint8_t *merged = nullptr;
    int mergedCount = 0;
    // Sides merged while warping already index the panorama's map; a panoramic image
    // with a map of its own (a single image, or a panorama line) is compacted first.
    if (flag == 0 || pan->pColorMap != pano->pColorMap) {
        if (svr_color_map_merge(pan, nullptr, 0, &merged, &mergedCount, table))
            return svr_fail(2600, SVR_ERR_COLOR_MERGE);
        translate(pan, table);
        if (pano->pColorMap != pan->pColorMap) svr_free(pano->pColorMap);
        svr_free(pan->pColorMap);
        adopt(merged, mergedCount);
        pano->bytesPerPixel = 1;
    }

    for (int i = 0; i < nOthers; ++i) {
        SvrImage *img = others[i];
        if (img->bytesPerPixel != 1 || !img->pColorMap) return svr_fail(2600, SVR_ERR_FORMAT);
        if (svr_color_map_merge(img, pano->pColorMap, pano->nColors, &merged, &mergedCount, table))
            return svr_fail(2600, SVR_ERR_COLOR_MERGE);
        translate(img, table);
        svr_free(img->pColorMap);
        svr_free(pano->pColorMap);
        sharing[nSharing++] = img;
        adopt(merged, mergedCount);
    }
    return SVR_OK;
}

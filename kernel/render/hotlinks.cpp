// Hot links: the link value in a view's direction, the text of a link value, and the
// highlight of hot areas in the panoramic colour plane.
//
// The link plane is stored like the colour plane (stored row = azimuth, position =
// height, 0 at the top) but may have its own resolution; both walks below map colour
// samples onto link samples with integer accumulators.
#include "core/constants.h"
#include "core/status.h"

#include <cmath>
#include <cstring>

namespace {

bool has_link_plane(const SvrImage *img) {
    return img && img->pLink && img->linkRowLength > 0 && img->linkRows > 0;
}

// The whole cap is one hot area: its link plane's first byte.
uint8_t cap_link(const SvrImage *cap) {
    return has_link_plane(cap) ? cap->pLink[0] : 0;
}

bool link_matches(uint8_t entry, uint8_t value) {
    return value == 0 ? entry != 0 : entry == value;
}

} // namespace

SvrStatus SvrGetPickMask(SvrPanorama *pano, SvrView *view, uint8_t *linkId) {
    if (linkId) *linkId = 0;
    if (!pano || !view) return SVR_ERR_NULL_RECORD;
    if (!linkId) return SVR_ERR_LINK;
    const SvrImage *img = pano->pPanImage;
    if (!img || !img->pLink) {
        *linkId = pano->lastLinkId;
        return SVR_OK;
    }
    if (!has_link_plane(img)) return SVR_OK;
    const int64_t wl = img->linkRowLength, hl = img->linkRows;
    double k = pano->maxAngle > 0 ? 360.0 / pano->maxAngle : 1.0;
    double v = (wl + hl * std::tan(view->elevation * kDegToRad) * kInvPi * k) / 2;
    if (std::isnan(v)) return SVR_OK;
    if (v <= -1) { // truncates below 0: above the panorama
        *linkId = cap_link(pano->pTopImage);
        return SVR_OK;
    }
    if (v >= wl) {
        *linkId = cap_link(pano->pBottomImage);
        return SVR_OK;
    }
    int64_t iv = (int64_t)v;

    double az = view->azimuth;
    if (!std::isfinite(az)) return SVR_OK;
    double span = pano->maxAngle > 0 ? pano->maxAngle : 360.0;
    if (pano->maxAngle <= 0) { // a full circle wraps
        az = std::fmod(az, 360.0);
        if (az < 0) az += 360.0;
    }
    double a = (hl - 1) * az / span;
    int64_t ia = a <= 0 ? 0 : a >= hl ? hl - 1 : (int64_t)a;
    *linkId = img->pLink[ia * wl + iv];
    return SVR_OK;
}

SvrStatus SvrGetPickInfo(SvrPanorama *pano, int32_t linkId, int32_t *found, char *text) {
    if (!found || !text) return SVR_ERR_LINK;
    *found = 0;
    text[0] = '\0';
    if (!pano) return SVR_ERR_NULL_RECORD;
    const char *value = pano->linkValues[(uint8_t)linkId];
    if (!value) return SVR_OK;
    // Callers pass 256 bytes; a longer text is cut rather than overrunning them.
    size_t n = strnlen(value, 255);
    memcpy(text, value, n);
    text[n] = '\0';
    *found = 1;
    return SVR_OK;
}

SvrStatus SvrPreviewHot(SvrPanorama *pano, int32_t linkId) {
    if (!pano) return SVR_ERR_NULL_RECORD;
    if (pano->pSphere) return SVR_ERR_ARGUMENT;
    SvrImage *img = pano->pPanImage;
    if (!img) return SVR_ERR_NO_SPRITE;
    const int bpp = img->bytesPerPixel;
    if (bpp != 1 && bpp != 4) return SVR_ERR_ARGUMENT;
    if (!has_link_plane(img)) return SVR_ERR_NO_SPRITE;
    if (!img->pColor || img->rowLength < 1 || img->nRows < 1) return SVR_ERR_MISSING;

    const uint8_t value = (uint8_t)linkId;
    const int64_t w = img->rowLength, h = img->nRows;
    const int64_t wl = img->linkRowLength, hl = img->linkRows;
    // Padded 8-bit planes are walked by their stride so that every row lines up.
    const int64_t rowBytes = img->stride > w * bpp ? img->stride : w * bpp;
    if (img->colorSize > 0 && rowBytes * (h - 1) + w * bpp > img->colorSize) return SVR_ERR_MISSING;
    const int toggled = bpp == 4 ? 1 : 0; // the green byte, or the palette index

    int64_t rowAcc = h, linkRow = -1;
    int64_t start = 0, end = 0, first = 0;
    const uint8_t *links = nullptr;
    uint8_t cachedValue = 0;
    bool cachedHasText = false, cacheValid = false;
    for (int64_t y = 0; y < h; ++y) {
        bool advanced = false;
        while (rowAcc >= h && linkRow + 1 < hl) rowAcc -= h, ++linkRow, advanced = true;
        if (advanced) {
            links = img->pLink + linkRow * wl;
            int64_t last = -1;
            first = -1;
            for (int64_t i = 0; i < wl; ++i)
                if (link_matches(links[i], value)) {
                    if (first < 0) first = i;
                    last = i;
                }
            // The span ends after the last matching entry so that it is highlighted too.
            start = first < 0 ? 0 : first * w / wl;
            end = first < 0 ? 0 : (last + 1) * w / wl;
            cacheValid = false;
        }
        rowAcc += hl;

        uint8_t *row = img->pColor + y * rowBytes;
        int64_t colAcc = start * wl - first * w, entry = first;
        for (int64_t x = start; x < end; ++x) {
            while (colAcc >= w && entry + 1 < wl) colAcc -= w, ++entry;
            colAcc += wl;
            uint8_t e = links[entry];
            if (!link_matches(e, value)) continue;
            if (value == 0) {
                if (!cacheValid || e != cachedValue) {
                    int32_t found = 0;
                    char text[256];
                    SvrGetPickInfo(pano, e, &found, text);
                    cachedValue = e, cachedHasText = found != 0, cacheValid = true;
                }
                if (!cachedHasText) continue;
            }
            row[x * bpp + toggled] = (uint8_t)(row[x * bpp + toggled] + 128);
        }
    }
    return SVR_OK;
}

// Sprite queries and the placement of a direction in a cylinder view's window. The
// kernel does not animate sprites: callers fetch each slot, place it with
// SvrXYFromAEView and compose its current frame with SvrImageAdd.
#include "core/constants.h"
#include "core/status.h"
#include "window_coordinate.h"

#include <cmath>
#include <cstdint>

namespace {

// The usable slots: nSprites bounded by the slot table.
int32_t sprite_count(const SvrPanorama *pano) {
    int32_t n = pano->nSprites;
    return n < 0 ? 0 : n > SVR_MAX_SPRITES ? SVR_MAX_SPRITES : n;
}

bool usable(const SvrSprite *sprite) {
    return sprite && ((sprite->pFrames && sprite->pFrames->pColor) || sprite->isVideo);
}

SvrStatus find_sprite(const SvrPanorama *pano, bool selfAnimated) {
    if (!pano) return SVR_ERR_ARGUMENT;
    for (int32_t i = 0; i < sprite_count(pano); ++i) {
        const SvrSprite *sprite = pano->pSprites[i];
        if (usable(sprite) && (!selfAnimated || sprite->rate != 0)) return SVR_OK;
    }
    return SVR_ERR_NO_SPRITE;
}

// A coordinate of no number has no direction: it is placed where points behind the
// viewer go.
int32_t to_coordinate(double v) {
    return std::isnan(v) ? -10000 : svr_window_coordinate(v);
}

} // namespace

SvrStatus SvrHaveSprite(SvrPanorama *pano) {
    return find_sprite(pano, false);
}

SvrStatus SvrSelfAnimatedSprite(SvrPanorama *pano) {
    return find_sprite(pano, true);
}

SvrStatus SvrSpritePointer(SvrPanorama *pano, int32_t index, SvrSprite **out) {
    if (out) *out = nullptr;
    if (!pano) return SVR_ERR_ARGUMENT;
    if (!out) return SVR_ERR_MISSING;
    if (index < 0 || index >= sprite_count(pano) || !pano->pSprites[index])
        return SVR_ERR_NO_SPRITE;
    *out = pano->pSprites[index];
    return SVR_OK;
}

SvrStatus SvrXYFromAEView(int32_t *x, int32_t *y, float *dAzimuth, float *dElevation, float azimuth,
                          float elevation, SvrView *view, SvrWindow *win) {
    if (!win) return SVR_ERR_MISSING;
    if (!view) return SVR_ERR_NULL_RECORD;
    if (!x || !y) return SVR_ERR_MISSING;
    float d = azimuth - view->azimuth;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    if (dAzimuth) *dAzimuth = d;
    if (dElevation) *dElevation = elevation - view->elevation;
    if (!(std::fabs(d) < 91)) { // behind the viewer (or no direction at all)
        *x = *y = -10000;
        return SVR_OK;
    }
    double fpx = (win->width / 2.0) / std::tan(view->fov * kPi / 360);
    double dr = d * kDegToRad;
    *x = to_coordinate(win->width / 2.0 + fpx * std::tan(dr));
    *y = to_coordinate(win->height / 2.0 + fpx * (std::tan(elevation * kDegToRad) / std::cos(dr) -
                                                  std::tan(view->elevation * kDegToRad)));
    return SVR_OK;
}

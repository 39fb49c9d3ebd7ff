// Sprite composition for tsvrender: the frame each sprite shows at a given time, its
// place in the view and its size, then SvrImageAdd. Behaviour numbers follow the
// viewer: below 100 the sprite stands at its azimuth and elevation and keeps its size
// on the cylinder, from 100 on its two angles are window coordinates, from 200 on its
// size is relative to the window height.
#include "compose.h"

#include "core/constants.h"
#include "render/window_coordinate.h"

#include <cmath>

int sprite_frame_at(const SvrSprite &sprite, double timeMs) {
    const int n = sprite.nFrames > 1 ? sprite.nFrames : 1;
    int group = sprite.tSteps > 0 ? sprite.tSteps : sprite.xSteps;
    if (group < 1 || group > n) group = n;
    double elapsed = std::floor(timeMs * sprite.rate * 0.001);
    long e = std::isfinite(elapsed) && std::fabs(elapsed) < 1e9 ? (long)elapsed : -1;
    int start = sprite.curFrame >= 0 && sprite.curFrame < n ? sprite.curFrame / group * group : 0;
    if (e >= group || e < 0) {
        switch (sprite.behavior % 100) {
        case 0:
            break;
        case 1:
            e = group - 1;
            break;
        case 2:
            e = e < 0 ? 0 : e % group;
            break;
        case 3: {
            long period = 2L * group - 2;
            e = period > 0 && e >= 0 ? e % period : 0;
            if (e >= group) e = period - e;
            break;
        }
        default:
            e = 0;
            break;
        }
    }
    long frame = start + (e < 0 ? 0 : e);
    return frame > n - 1 ? n - 1 : (int)frame;
}

SvrStatus compose_sprites(SvrPanorama *pano, SvrView *view, SvrWindow *win, SvrImage *img,
                          double timeMs) {
    if (!img->pColor) return SVR_ERR_MISSING;
    const double pixelsPerDegree = img->nRows * 0.5 / view->fov;
    for (int32_t i = 0; i < SVR_MAX_SPRITES; ++i) {
        SvrSprite *sprite = nullptr;
        if (SvrSpritePointer(pano, i, &sprite) != SVR_OK) continue;
        const SvrImage *frames = sprite->pFrames;
        if (!frames || !frames->pColor || sprite->dist < 0) continue;
        const int n = sprite->nFrames > 1 ? sprite->nFrames : 1;
        const int32_t frameRows = frames->nRows / n;
        if (frameRows < 1) continue;

        int32_t x = 0, y = 0;
        float dAz = 0, dEl = 0;
        if (sprite->behavior >= 100) {
            x = svr_window_coordinate(sprite->azim), y = svr_window_coordinate(sprite->negElev);
        } else {
            SvrXYFromAEView(&x, &y, &dAz, &dEl, sprite->azim, sprite->negElev, view, win);
            if (x == -10000 && y == -10000) continue; // behind the viewer
        }
        double scale = sprite->behavior < 200 ? sprite->size * pixelsPerDegree
                                              : sprite->size * img->nRows / 120.0;
        if (sprite->behavior < 100) scale /= std::cos(dAz * kDegToRad);

        // The frames stand side by side in the picture: consecutive blocks of stored rows.
        const int frame = sprite_frame_at(*sprite, timeMs);
        const int32_t stride =
            frames->stride > 0 ? frames->stride : frames->rowLength * frames->bytesPerPixel;
        SvrImage one = *frames;
        one.nRows = frameRows;
        one.stride = stride;
        one.pColor = frames->pColor + (size_t)frame * frameRows * stride;
        one.colorSize = frameRows * stride;
        one.pColor2 = nullptr;
        one.pLink = nullptr;
        if (frames->pDepth)
            one.pDepth = frames->pDepth + (size_t)frame * frameRows * frames->rowLength;
        double dist = sprite->dist > 255 ? 255 : sprite->dist;
        SvrStatus status =
            SvrImageAdd(&one, img, x, y, (float)scale, 0, (uint8_t)dist, win, pano->pColorMap);
        if (status != SVR_OK) return status;
    }
    return SVR_OK;
}

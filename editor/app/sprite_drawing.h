#ifndef TSVEDIT_APP_SPRITE_DRAWING_H
#define TSVEDIT_APP_SPRITE_DRAWING_H
/* The editor's own sprite drawing into a rendered view: the flock of twelve birds for the
 * sprites without behaviour, and the sprites with a behaviour at the frame for the time. */

#include <stdint.h>

#include "app/document.h"

/* Composes the sprites of the panorama into the rendered image of the view. */
void DrawSprites(SvrPanorama *pano, SvrWindow *win, SvrView *view, SvrImage *img);
/* The frame a sprite with a behaviour shows at the animation clock's time now (milliseconds,
 * above 0); a time field of 0 starts the sprite's clock at now. */
int32_t SpriteFrameForTime(SvrSprite *sprite, uint32_t now);
/* Where bird i (0..11) of the flock flies now, in degrees: the process keeps the flock from
 * frame to frame. */
void FlockBirdPlace(int bird, float *azimuth, float *elevation);
/* The animation clock: milliseconds since the first sprite drawing of the process, from 1. */
uint32_t AnimationClock(void);

#endif

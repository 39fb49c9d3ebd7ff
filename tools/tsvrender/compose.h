// Sprites and hot-area highlights for tsvrender render.
#ifndef TSVRENDER_COMPOSE_H
#define TSVRENDER_COMPOSE_H

#include "tsv32.h"

// Composes the current frame of every sprite of the panorama into a rendered view of
// `win`'s size, at `timeMs` milliseconds after the sprites were loaded: each frame is
// placed with SvrXYFromAEView and added with SvrImageAdd at the sprite's distance.
// Returns the first failing status, else 0.
SvrStatus compose_sprites(SvrPanorama *pano, SvrView *view, SvrWindow *win, SvrImage *img,
                          double timeMs);

// The frame a sprite shows `timeMs` milliseconds after its clock started.
int sprite_frame_at(const SvrSprite &sprite, double timeMs);

#endif

// Internal operations on panorama records.
#ifndef KERNEL_PANORAMA_H
#define KERNEL_PANORAMA_H

#include "tsv32.h"

// Frees the eight colour and depth tables of a sphere record (not the record).
void svr_sphere_free_tables(SvrSphereMap *sphere);

// Releases one sprite slot (frame image, name, record) and nulls it. The frame image's
// colour map is not freed when it is `sharedMap`.
void svr_sprite_release(SvrSprite **slot, const uint8_t *sharedMap);

// Releases an image record whose colour map may be shared: the map is left alone
// when it equals one of the given blocks.
void svr_image_release_shared(SvrImage *img, const uint8_t *map1, const uint8_t *map2,
                              const uint8_t *map3);

#endif

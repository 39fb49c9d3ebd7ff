// Assembly of element images into the panoramic image: the side warp onto the
// cylinder with caps filling above and below, and the 8-bit colour-map merge.
#ifndef KERNEL_ASSEMBLY_H
#define KERNEL_ASSEMBLY_H

#include "tsv32.h"

// Where the editor's composition departs from the reader's warp: it rounds the first and
// last panoramic rows of a side instead of truncating them, and copies 8-bit pixels (of
// sides and caps) as they are; the panorama then takes the first side's colour map.
struct SvrWarpOptions {
    bool roundEnds = false;
    bool rawIndices = false;
};

// Warps the plane `kind` of a side photograph into the panorama from azimuth `start`
// (degrees) with left and right half-angles l and r (degrees). Composites, base 2400.
SvrStatus svr_side_warp(SvrImage *side, SvrPanorama *pano, float start, float l, float r, int kind,
                        const SvrWarpOptions &options = {});

// Merges the colour map of the entries that `src`'s pixels use into `map` (`count`
// entries). On success *outMap is a new block with *outCount entries (at most 128; the
// caller frees the old map) and table[i] is the new index of source index i.
// Allocation failure: 2500/1.
SvrStatus svr_color_map_merge(const SvrImage *src, const uint8_t *map, int count, uint8_t **outMap,
                              int *outCount, uint8_t table[256]);

// The entry of `map` (`count` entries) nearest to the 6-byte entry `e` by squared
// distance over the 8-bit intensities; the first of equal distances wins.
int svr_color_map_nearest(const uint8_t *map, int count, const uint8_t *e);

// Unifies the colour maps of a loaded 8-bit panorama (flag 0: a single panoramic image
// whose own map is compacted first; flag 1: sides already merged). Base 2600.
SvrStatus svr_color_map_unify(SvrPanorama *pano, int flag);

#endif

// Loading the panorama that a subcommand works on.
#ifndef TSVRENDER_PANORAMA_LOAD_H
#define TSVRENDER_PANORAMA_LOAD_H

#include "tsv32.h"

// Creates a panorama (mode 0 cylinder, 1 sphere) and reads the control file or single
// picture into it, its pictures as 24-bit colour when read24, else 8-bit colour-mapped.
// On failure *pano may hold a partly built record for SvrDestroyPanorama.
SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano);

#endif

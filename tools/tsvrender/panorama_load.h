// Loading the panorama that a subcommand works on, and aiming views at it.
#ifndef TSVRENDER_PANORAMA_LOAD_H
#define TSVRENDER_PANORAMA_LOAD_H

#include "tsv32.h"

// Creates a panorama (mode 0 cylinder, 1 sphere) and reads the control file or single
// picture into it, its pictures as 24-bit colour when read24, else 8-bit colour-mapped.
// On failure *pano may hold a partly built record for SvrDestroyPanorama.
SvrStatus open_panorama(const char *file, int mode, bool read24, SvrPanorama **pano);

// The kernel reads a path as a control file when its extension holds ".pan".
bool is_control_file(const char *file);

// Loads the file as open_panorama does (24-bit) with the kernel's warnings held back,
// and releases it: the kernel's verdict alone.
SvrStatus load_quietly(const char *file, int mode);

// Reports a failed open_panorama on stderr, naming the file that failed with the reason;
// for a control file also the lines that the checker finds at fault.
void report_load_failure(const char *file, SvrStatus status, int mode);

// Sets the view to look at azimuth and elevation (degrees, positive below the horizon)
// with the field of view. Sphere views turn their frame as well (so that an elevation
// of 90 looks straight down) and roll by `twist`.
void aim_view(SvrView *view, double azimuth, double elevation, double twist, double fov,
              bool sphere);

#endif

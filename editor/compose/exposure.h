#ifndef TSVEDIT_COMPOSE_EXPOSURE_H
#define TSVEDIT_COMPOSE_EXPOSURE_H
/* Exposure balance: every entry's exposure factor E (its colour extract is divided by E)
 * computed so that neighbouring sides agree in brightness where they overlap on the cylinder,
 * and top and bottom agree with the sides around them. Only pixels of nearly the same colour
 * are compared, so that parallax, moving objects and misalignment do not count. */

#include "app/document.h"

/* Sets the exposure of every side after the first from its overlap with its predecessor, and
 * of top and bottom from the sides. Needs the composed panorama; status as RebuildPanorama. */
SvrStatus CompareExposures(EditorContext *ctx);

/* The dialog's commands. Balance changes only the entry `index`: a side keeps its exposure
 * ratio to the side before it as the comparison finds it. Each ends in a rebuild. */
void BalanceImage(EditorContext *ctx, int index);
void BalanceAll(EditorContext *ctx);
void ResetExposures(EditorContext *ctx);

/* The exposure change in per cent that the dialog shows for E, and E for a typed change
 * (clamped into -95 .. 1000 per cent). */
double ExposureChange(float exposure);
float ExposureForChange(double percent);
double ClampExposureChange(double percent);

#endif

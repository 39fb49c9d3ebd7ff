#ifndef TSVEDIT_DIALOGS_SMALL_DIALOGS_H
#define TSVEDIT_DIALOGS_SMALL_DIALOGS_H
/* The small settings dialogs: Maximum Azimuth (106), Resolution (107), Camera Properties (115),
 * Depth Maps (120) and the Panorama Wizard (121). Each toggle opens a closed dialog and closes
 * an open one. */

#include "app/document.h"

void ToggleMaxAzimuth(EditorContext *ctx);
void ApplyMaxAzimuth(EditorContext *ctx, int control);

void ToggleResolution(EditorContext *ctx);
void ApplyResolution(EditorContext *ctx, int control);

/* The dialog edits a copy of ctx->camera; "OK" stores it. */
void ToggleCamera(EditorContext *ctx);
void ApplyCamera(EditorContext *ctx, int control);
/* Gives every side, top and bottom the angle, radius and barrel coefficient of the camera. */
void ApplyCameraToImages(EditorContext *ctx, const CameraProperties *camera);

void ToggleDepthMaps(EditorContext *ctx);
void FillDepthMaps(EditorContext *ctx);
void ApplyDepthMaps(EditorContext *ctx, int control);

void ToggleWizard(EditorContext *ctx);
void ApplyWizard(EditorContext *ctx, int control);

#endif

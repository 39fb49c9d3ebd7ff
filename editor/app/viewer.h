#ifndef TSVEDIT_APP_VIEWER_H
#define TSVEDIT_APP_VIEWER_H
/* The main window as a live viewer: the render step with its self-tuning turn step, the keys
 * and characters, mouse drags (looking, zooming, moving the Edit Sprite dialog's sprite,
 * scrubbing a control sprite), double clicks and the animation timer. Buttons: 1 left,
 * 2 middle, 4 right. */

#include "app/document.h"

/* One frame: project, draw the sprites when they animate, copy to the window; the measured
 * time retunes stepAngle. */
void RenderView(EditorContext *ctx, SvrView *view, int32_t flags, SvrWindow *win, SvrImage *img);
void RenderMainView(EditorContext *ctx);
/* The second (stereoscopic) view, with the stereo flag added; nothing while stereo is off. */
void RenderStereoView(EditorContext *ctx);
/* The main view and, with stereo on, the second view. */
void RenderViews(EditorContext *ctx);

void ViewerSampleKeys(EditorContext *ctx); /* the Ctrl and Shift states */
void ViewerKey(EditorContext *ctx, int key);
void ViewerChar(EditorContext *ctx, int character);
void ViewerButtonDown(EditorContext *ctx, int x, int y, int button);
void ViewerMouseMove(EditorContext *ctx, int x, int y, int buttons);
void ViewerButtonUp(EditorContext *ctx, int button);
void ViewerDoubleClick(EditorContext *ctx, int x, int y, int button);
void ViewerTimerTick(EditorContext *ctx);
/* The mouse wheel zooms as Shift+Up and Shift+Down do: in when turned up, a zoom step a notch. */
void ViewerWheel(EditorContext *ctx, int turn);

/* Steps the current image by step (wrapping) when there are at least two; with turn, a side
 * that becomes current is looked at (home, then right by the angles of the sides before it). */
void MoveToImage(EditorContext *ctx, int step, int turn);
/* The eye offset of the stereo view: smaller (-1) or larger (+1). */
void ChangeEyeOffset(EditorContext *ctx, int direction);

#endif

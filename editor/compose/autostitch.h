#ifndef TSVEDIT_COMPOSE_AUTOSTITCH_H
#define TSVEDIT_COMPOSE_AUTOSTITCH_H
/* AutoStitch: shifts of neighbouring sides, the closing of a full circle and the placing of
 * the caps found by searching for the best colour match.
 *
 * A search step tries every shift of a window around the present one and keeps the best;
 * the commands repeat steps until the best shift is no longer on the window's border. Each
 * command is one undo step. A running command shows its progress in the AutoStitch dialog
 * after every candidate and keeps the windows answering; Escape or the dialog's Close ends it
 * between candidates, keeping every alignment it had completed. Commands that would change
 * the pictures under it stop it and run after it (compose/search_guard.h). */

#include "app/document.h"

/* Resets the per-image table and the shared values to their initial state. */
void InitStitchTable(EditorContext *ctx);

/* The pattern size that a search of entry `index` uses: the table's value, or its default
 * when below 1, capped to the usable size; and the usable sizes (picture less its crops). */
struct StitchPattern {
    int32_t width, height;
    int32_t usableWidth, usableHeight;
};
StitchPattern StitchPatternOf(const EditorContext *ctx, int index);

/* One search step of side `index` against the nearest side before it (the last side for the
 * first). Returns 1 / 2 when the best vertical shift is the lowest / highest candidate and
 * moved, plus 4 / 8 likewise for the horizontal shift; 0 when nothing is to be done. */
int MatchSide(EditorContext *ctx, int index, int vRange, int hRange, int patternWidth,
              int patternHeight);

/* One search step of a top or bottom entry: shifts and rotation against the composed
 * panorama, comparing the cap's band of patternHeight rows across its middle. 1234 when the best
 * value lies on the border of a range of at least 3, else 0. */
int MatchCap(EditorContext *ctx, ImageEntry *entry, int vRange, int hRange, int patternHeight,
             int rotationRange);

/* The dialog's commands, on the current AutoStitch image. */
void AlignImage(EditorContext *ctx);
void AlignAll(EditorContext *ctx);
void AlignEnds(EditorContext *ctx);

/* Shows a moved element: rebuild, main view and dialog. */
void ShowStitchResult(EditorContext *ctx);

/* Called after every candidate of a running search with its percentage: moves the dialog's
 * progress bar and lets pending messages run. True when the search is to stop. */
bool StitchProgress(EditorContext *ctx, int percent);

#endif

#ifndef TSVEDIT_COMPOSE_AUTOSTITCH_DIALOG_H
#define TSVEDIT_COMPOSE_AUTOSTITCH_DIALOG_H
/* The modeless "AutoStitch" dialog (template 116). */

#include "app/document.h"

enum {
    kStitchDialog = 116,
    kStitchImage = 1126,
    kStitchImageSpin = 1127,
    kStitchType = 1128,
    kStitchName = 1129,
    kStitchAlign = 1130,
    kStitchDiff = 1131,
    kStitchAlignAll = 1132,
    kStitchVRange = 1133,
    kStitchVRangeSpin = 1134,
    kStitchHRange = 1135,
    kStitchHRangeSpin = 1136,
    kStitchPatternWidth = 1137,
    kStitchPatternWidthSpin = 1138,
    kStitchCycles = 1139,
    kStitchCyclesSpin = 1140,
    kStitchPatternHeight = 1141,
    kStitchPatternHeightSpin = 1142,
    kStitchAlignEnds = 1143,
    kStitchPatternWidthLabel = 1148,
    kStitchPatternHeightLabel = 1149,
    kStitchProgressBar = 1150,
    kStitchProgressLabel = 1151,
};

/* The menu command: opens the dialog, or closes it when open. */
void ToggleAutoStitch(EditorContext *ctx);
/* Shows the current AutoStitch image's values; nothing while the dialog is closed. */
void FillAutoStitchDialog(EditorContext *ctx);
/* The dialog procedure. */
intptr_t AutoStitchDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                              intptr_t lparam);

#endif

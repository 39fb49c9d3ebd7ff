/* The unsaved-changes question. */
#include "app/unsaved_changes.h"

#include <stdio.h>

#include "tsvplat.h"

bool ConfirmDiscardChanges(EditorContext *ctx) {
    if (!ctx->docLoaded || !ctx->app.modified) return true;
    char text[PLAT_MESSAGE_MAX + 1];
    /* A long path is cut to keep the question readable. */
    snprintf(text, sizeof text, "The panorama %.200s has changed.\nDiscard the changes?",
             ctx->controlPath[0] ? ctx->controlPath : "(not saved yet)");
    return plat_message_box(text, "TsvEdit", PLAT_MB_YESNO) == PLAT_ID_YES;
}

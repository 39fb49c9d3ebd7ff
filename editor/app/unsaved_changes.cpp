/* The unsaved-changes question, and saving that clears the changed state. */
#include "app/unsaved_changes.h"

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "files/control_write.h"
#include "tsvplat.h"

void SaveMarkingSaved(EditorContext *ctx, int mode) {
    std::string before = ctx->controlPath;
    struct stat old = {};
    bool existed = stat(ctx->controlPath, &old) == 0;
    SaveDocument(ctx, mode);
    struct stat now = {};
    if (stat(ctx->controlPath, &now) != 0) return;
    bool written = before != ctx->controlPath || !existed || now.st_ino != old.st_ino ||
                   now.st_mtim.tv_sec != old.st_mtim.tv_sec ||
                   now.st_mtim.tv_nsec != old.st_mtim.tv_nsec;
    if (written) ctx->app.modified = 0;
}

bool ConfirmDiscardChanges(EditorContext *ctx) {
    if (!ctx->docLoaded || !ctx->app.modified) return true;
    char text[PLAT_MESSAGE_MAX + 1];
    /* A long path is cut to keep the question readable. */
    snprintf(text, sizeof text, "The panorama %.200s has changed.\nSave the changes?",
             ctx->controlPath[0] ? ctx->controlPath : "(not saved yet)");
    switch (plat_message_box(text, "TsvEdit", PLAT_MB_YESNOCANCEL | PLAT_MB_ICON_QUESTION)) {
    case PLAT_ID_YES:
        // A save that was cancelled or failed keeps the document and its changes.
        SaveMarkingSaved(ctx, WRITE_SAVE);
        return !ctx->app.modified;
    case PLAT_ID_NO:
        return true;
    default:
        return false;
    }
}

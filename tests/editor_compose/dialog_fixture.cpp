/*
 * Fills and empties the one process-wide context, so a test has to release one document before it
 * starts the next.
 */
#include "dialog_fixture.h"

#include "app/resources.h"
#include "dialogs/element_dialogs.h"

#include <gtest/gtest.h>

void RegisterComposeDialogs() {
    editor_register_resources();
}

EditorContext *ProcessDocument(const std::vector<SideTruth> &truths) {
    EditorResetContext();
    EditorContext *ctx = EditorGetContext();
    EXPECT_EQ(SvrCreatePanorama(&ctx->hPanorama, 0), 0);
    FillScene(ctx, truths);
    ctx->docLoaded = 1;
    return ctx;
}

// Windows go before the panorama and the context they show. The handles are cleared, so TearDown
// can call this again after a test's own release.
void ReleaseProcessDocument() {
    EditorContext *ctx = EditorGetContext();
    CloseDocumentDialogs(ctx);
    if (ctx->hDlgStitch) plat_window_destroy(ctx->hDlgStitch);
    if (ctx->hDlgBalance) plat_window_destroy(ctx->hDlgBalance);
    ctx->hDlgStitch = ctx->hDlgBalance = nullptr;
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    EditorResetContext();
}

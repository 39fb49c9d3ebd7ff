// Output records of the image windows. Each window owns its record, its bitmap header and
// its colour translation; only the display settings come from the main view's record.
#include "windows/window_record.h"

#include <stdlib.h>

SvrStatus OpenWindowRecord(EditorContext *ctx, PlatWindow *window, int32_t width, int32_t height,
                           SvrWindow **out) {
    *out = nullptr;
    SvrWindow *rec = (SvrWindow *)calloc(1, sizeof(SvrWindow));
    if (!rec) return SVR_ERR_MEMORY;
    if (ctx->pDspyInfo) {
        rec->displayBits = ctx->pDspyInfo->displayBits;
        rec->numColors = ctx->pDspyInfo->numColors;
    } else {
        rec->displayBits = plat_display_bits();
    }
    rec->hWnd = window;
    const uint8_t *palette = ctx->pPanWin ? ctx->pPanWin->palette : nullptr;
    const int32_t count =
        palette && !(ctx->pPanWin && ctx->pPanWin->noPalette) ? rec->numColors : 0;
    if (!palette) rec->numColors = 0;
    SvrStatus status = SvrWinOpen(rec, width, height, count, palette);
    if (status == SVR_OK) status = SvrWinPalette(rec, count, palette);
    if (status != SVR_OK) {
        FreeOutputWindow(&rec);
        return status;
    }
    if (ctx->hPanorama) SvrSetColors(ctx->hPanorama, rec);
    *out = rec;
    return SVR_OK;
}

void SetClientSize(PlatWindow *window, int32_t width, int32_t height) {
    const PlatRect at = plat_window_rect(window);
    int clientW = 0, clientH = 0;
    plat_window_client_size(window, &clientW, &clientH);
    // What the window adds around its client area, measured rather than assumed.
    const int32_t extraW = at.right - at.left - clientW, extraH = at.bottom - at.top - clientH;
    plat_window_move(window, at.left, at.top, width + extraW, height + extraH);
}

/* Output records owned by the editor. */
#include "app/output_window.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Copies and releases kernel records together with the heap blocks they own, using Duplicate to
// give a copied record blocks of its own so that freeing one record leaves the other intact.
template <typename T> T *Duplicate(const T *block, size_t bytes) {
    if (!block) return nullptr;
    T *copy = (T *)malloc(bytes);
    if (copy) memcpy(copy, block, bytes);
    return copy;
}

} // namespace

void CopyOutputWindow(SvrWindow *dst, const SvrWindow *src, int keepPalette) {
    PlatWindow *window = dst->hWnd;
    PlatPalette *palette = dst->hPalette;
    // The old blocks go before the assignment overwrites their pointers. dst and src must be
    // different records, since src's blocks are still read below.
    free(dst->bmi);
    free(dst->colorMap);
    *dst = *src;
    dst->hWnd = window;
    // The source's device context stays with the source; the copy starts without one.
    dst->hDC = nullptr;
    dst->hPalette = keepPalette ? palette : nullptr;
    if (!keepPalette && palette) plat_palette_delete(palette);
    dst->bmi = Duplicate(src->bmi, SVR_BMI_SIZE);
    dst->colorMap = Duplicate(src->colorMap, 256 * sizeof(int32_t));
}

void FreeOutputWindow(SvrWindow **win) {
    if (!*win) return;
    // The kernel closes the window while the record and its blocks still exist; only then are they
    // freed.
    SvrWinClose(*win);
    free((*win)->bmi);
    free((*win)->colorMap);
    free(*win);
    *win = nullptr;
}

void FreeImageRecord(SvrImage **img) {
    if (!*img) return;
    SvrImageFree(*img);
    free(*img);
    *img = nullptr;
}

void BusyCursor(EditorContext *ctx, int busy) {
    if (ctx->pDspyInfo) SvrWinCursor(ctx->pDspyInfo, busy ? 1 : 0);
}

// The stereo shift table: for the second view of a stereoscopic pair, near samples
// (large depth values) are taken from stored rows further on, in proportion to the
// depth and the shift amount.
//
// The table is built on demand into the panorama's pShiftPlane and kept until a
// different amount is asked for. The block starts with the panorama geometry it was
// built for, so a panorama reloaded at another size never reads a stale table.
#include "cylinder.h"

#include "core/alloc.h"

#include <cmath>
#include <cstring>

namespace {

struct ShiftHeader {
    int32_t M, N;
    int32_t reserved[2];
};

uint8_t *table_of(uint8_t *block) {
    return block + sizeof(ShiftHeader);
}

// Builds the table for shift s; status 17 for an amount out of range, 1 when the
// table cannot be allocated.
SvrStatus build(SvrPanorama *pano, int M, int N, int s) {
    if (s < 0 || s >= 256) return SVR_ERR_MISSING;
    const SvrImage *src = pano->pPanImage;
    uint8_t *block = pano->pShiftPlane;
    if (s == pano->shiftAmount && (s == 0 || block)) {
        const ShiftHeader *h = (const ShiftHeader *)block;
        if (s == 0 || (h->M == M && h->N == N)) return SVR_OK;
    }
    svr_free(block);
    pano->pShiftPlane = nullptr;
    pano->shiftAmount = 0;
    if (s == 0 || !src->pDepth) return SVR_OK;
    size_t size = (size_t)M * N;
    block = (uint8_t *)svr_calloc(1, sizeof(ShiftHeader) + size);
    if (!block) return SVR_ERR_MEMORY;
    ShiftHeader header{M, N, {0, 0}};
    memcpy(block, &header, sizeof header);
    pano->pShiftPlane = block;
    pano->shiftAmount = (uint8_t)s;
    uint8_t *table = table_of(block);
    const uint8_t *depth = src->pDepth;
    for (int64_t i = 0; i < N; ++i) {
        for (int64_t m = 0; m < M; ++m) {
            int k = (depth[i * M + m] * s) >> 8;
            if (k <= 0) continue;
            bool was = table[i * M + m] != 0;
            int64_t row = i;
            for (int t = 0; t <= k; ++t) {
                if (!was) table[row * M + m] = (uint8_t)(t + 1);
                if (t < k && --row < 0) row += N;
            }
            table[row * M + m] = (uint8_t)k;
        }
    }
    return SVR_OK;
}

} // namespace

SvrStatus cyl_shift_table(const CylView &g, const SvrView *view, const uint8_t **table) {
    *table = nullptr;
    double amount = (double)view->offset[0] * g.r;
    if (!(amount > -1 && amount < 256)) return SVR_ERR_FORMAT;
    if (build(g.pano, g.M, g.N, (int)amount)) return SVR_ERR_FORMAT;
    if (g.pano->pShiftPlane) *table = table_of(g.pano->pShiftPlane);
    return SVR_OK;
}

// The walk shared by the fast path, the general and 8-bit renderers and the depth
// projection: mirrored column pairs, rendered through a small tile.
//
// A column is a walk along one stored row of the panorama, but the output is stored
// by rows: writing it column by column touches one cache line per pixel and, at
// power-of-two widths, evicts them all again before the neighbouring column comes.
// So a band of pairs is first rendered column by column into two tiles (the band's
// left and right columns, 64 bytes per tile row), then each tile row is copied into
// its output row.
#ifndef KERNEL_CYLINDER_WALK_H
#define KERNEL_CYLINDER_WALK_H

#include "cylinder.h"

#include "core/alloc.h"

#include <cmath>
#include <cstring>

// One pair of the walk: the k-th column from the left and the k-th from the right.
struct CylPair {
    double c;          // cosine shared by the pair
    double phiL, phiR; // azimuths, radians
    int64_t iL, iR;    // stored rows
    CylColumn col;     // the shared vertical walk
};

// Walks every pair of the view into `plane` (P bytes per pixel, stride bytes per row,
// bottom-up). ops.pair(pair, left, right, tileStride) writes picture rows 0 .. H-1 of
// both columns, row j at left + j * tileStride (and right likewise). With kCopyIn
// the tiles start out holding the output's pixels (for renderers that blend).
// Returns 1 when the tiles cannot be allocated.
template <int P, bool kCopyIn, class Ops>
SvrStatus cyl_walk(const CylView &g, uint8_t *plane, int64_t stride, Ops &ops) {
    constexpr int kTile = 128 / P; // pairs per band
    const int pairs = ((g.W - 1) >> 1) + 1;
    uint8_t *tiles = (uint8_t *)svr_malloc((size_t)2 * kTile * P * g.H);
    if (!tiles) return SVR_ERR_MEMORY;
    uint8_t *tileL = tiles, *tileR = tiles + (size_t)kTile * P * g.H;
    for (int k0 = 0; k0 < pairs; k0 += kTile) {
        const int n = pairs - k0 < kTile ? pairs - k0 : kTile;
        const int64_t ts = (int64_t)n * P;
        const int64_t xl = (int64_t)k0 * P, xr = (int64_t)(g.W - k0 - n) * P;
        if (kCopyIn) {
            const uint8_t *row = plane + (int64_t)(g.H - 1) * stride;
            for (int j = 0; j < g.H; ++j, row -= stride) {
                memcpy(tileL + j * ts, row + xl, (size_t)ts);
                memcpy(tileR + j * ts, row + xr, (size_t)ts);
            }
        }
        for (int e = 0; e < n; ++e) {
            int k = k0 + e;
            double theta = atan(cyl_column_tangent(g, k));
            CylPair p;
            p.c = cos(theta);
            p.phiL = g.azimuth + theta;
            // The middle column of an odd width belongs to one pair: the right
            // half repeats the left one.
            p.phiR = g.W - 1 - k == k ? p.phiL : g.azimuth - theta;
            p.iL = cyl_stored_row(g, p.phiL);
            p.iR = cyl_stored_row(g, p.phiR);
            p.col = cyl_column(g, p.c);
            ops.pair(p, tileL + (int64_t)e * P, tileR + (int64_t)(n - 1 - e) * P, ts);
            // Ask for the output lines of a slice of the rows now, while the walks
            // compute, so the copy below does not wait for each line.
            for (int j = e * g.H / n, to = (e + 1) * g.H / n; j < to; ++j) {
                uint8_t *row = plane + (int64_t)(g.H - 1 - j) * stride;
                for (int64_t x = 0; x < ts; x += 64) {
                    __builtin_prefetch(row + xl + x, 1);
                    __builtin_prefetch(row + xr + x, 1);
                }
            }
        }
        uint8_t *row = plane + (int64_t)(g.H - 1) * stride;
        for (int j = 0; j < g.H; ++j, row -= stride) {
            memcpy(row + xl, tileL + j * ts, (size_t)ts);
            memcpy(row + xr, tileR + j * ts, (size_t)ts);
        }
    }
    svr_free(tiles);
    return SVR_OK;
}

// The same tiling for renderers that produce single columns left to right:
// ops.column(k, dst, tileStride) writes picture rows 0 .. H-1 of output column k.
template <int P, class Ops>
SvrStatus cyl_walk_columns(const CylView &g, uint8_t *plane, int64_t stride, Ops &ops) {
    constexpr int kTile = 128 / P;
    uint8_t *tile = (uint8_t *)svr_malloc((size_t)kTile * P * g.H);
    if (!tile) return SVR_ERR_MEMORY;
    for (int k0 = 0; k0 < g.W; k0 += kTile) {
        const int n = g.W - k0 < kTile ? g.W - k0 : kTile;
        const int64_t ts = (int64_t)n * P, x = (int64_t)k0 * P;
        for (int e = 0; e < n; ++e) ops.column(k0 + e, tile + (int64_t)e * P, ts);
        uint8_t *row = plane + (int64_t)(g.H - 1) * stride;
        for (int j = 0; j < g.H; ++j, row -= stride) memcpy(row + x, tile + j * ts, (size_t)ts);
    }
    svr_free(tile);
    return SVR_OK;
}

#endif

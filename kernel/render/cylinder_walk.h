// The walk shared by the fast path, the general and 8-bit renderers and the depth
// projection: mirrored column pairs, rendered through small tiles.
//
// A column is a walk along one stored row of the panorama, but the output is stored
// by rows: writing it column by column touches one cache line per pixel and, at
// power-of-two widths, evicts them all again before the neighbouring column comes.
// So a band of pairs is rendered a chunk of rows at a time, column by column, into
// two tiles (the band's left and right columns, 128 bytes per tile row) that stay in
// the first-level cache, and each tile row is then copied into its output row.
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

// n rows of a pair outside the panorama, from picture row j on, sampled from a cap's
// byte plane (palette indices or depth, stride bytes per stored row); 0 without a cap.
inline void cyl_pair_cap_bytes(const CylView &g, const CylPair &p, const SvrImage *cap,
                               const uint8_t *plane, int64_t stride, bool below, uint8_t *l,
                               uint8_t *r, int64_t ts, int j, int n) {
    if (!cap) {
        for (; n > 0; --n, l += ts, r += ts) *l = *r = 0;
        return;
    }
    CylCap cl = cyl_cap(g, cap, p.phiL, below), cr = cyl_cap(g, cap, p.phiR, below);
    for (; n > 0; --n, ++j, l += ts, r += ts) {
        double y = -g.a + j * g.dr;
        *l = plane[cyl_cap_offset(g, cl, p.c, y, 1, stride)];
        *r = plane[cyl_cap_offset(g, cr, p.c, y, 1, stride)];
    }
}

// Walks every pair of the view into `plane` (P bytes per pixel, stride bytes per row,
// bottom-up). For each pair and chunk of rows the walk calls
//   ops.outside(pair, l, r, ts, j, n, below)  n rows from picture row j lying above
//                                             (below false) or below the panorama;
//   ops.inside(pair, l, r, ts, v, n)          n rows sampling positions v, v + dv, ...
// where l and r point to the first of the rows in the left and right column and the
// next row is ts bytes further on. With kCopyIn the tiles start out holding the
// output's pixels (for renderers that blend). Returns 1 when the tiles cannot be
// allocated.
template <int P, bool kCopyIn, class Ops>
SvrStatus cyl_walk(const CylView &g, uint8_t *plane, int64_t stride, Ops &ops) {
    constexpr int kTile = 128 / P; // pairs per band: 128 bytes a tile row
    constexpr int kChunk = 64;     // rows per turn: both tiles stay in the first-level cache
    const int pairs = ((g.W - 1) >> 1) + 1;
    uint8_t *tiles = (uint8_t *)svr_malloc((size_t)2 * kTile * P * kChunk);
    if (!tiles) return SVR_ERR_MEMORY;
    uint8_t *tileL = tiles, *tileR = tiles + (size_t)kTile * P * kChunk;
    CylPair band[kTile];
    for (int k0 = 0; k0 < pairs; k0 += kTile) {
        const int n = pairs - k0 < kTile ? pairs - k0 : kTile;
        const int64_t ts = (int64_t)n * P;
        const int64_t xl = (int64_t)k0 * P, xr = (int64_t)(g.W - k0 - n) * P;
        for (int e = 0; e < n; ++e) {
            int k = k0 + e;
            double theta = atan(cyl_column_tangent(g, k));
            CylPair &p = band[e];
            p.c = cos(theta);
            p.phiL = g.azimuth + theta;
            // The middle column of an odd width belongs to one pair: the right
            // half repeats the left one.
            p.phiR = g.W - 1 - k == k ? p.phiL : g.azimuth - theta;
            p.iL = cyl_stored_row(g, p.phiL);
            p.iR = cyl_stored_row(g, p.phiR);
            p.col = cyl_column(g, p.c);
        }
        for (int j0 = 0; j0 < g.H; j0 += kChunk) {
            const int j1 = j0 + kChunk < g.H ? j0 + kChunk : g.H;
            if (kCopyIn) {
                const uint8_t *row = plane + (int64_t)(g.H - 1 - j0) * stride;
                for (int j = 0; j < j1 - j0; ++j, row -= stride) {
                    memcpy(tileL + j * ts, row + xl, (size_t)ts);
                    memcpy(tileR + j * ts, row + xr, (size_t)ts);
                }
            }
            // The output lines of the next chunk are requested ahead, as in
            // cyl_walk_columns, a few rows of both sides after each pair of this one.
            const int nextJ = j1 < g.H ? j1 : 0, nextK = j1 < g.H ? k0 : k0 + kTile;
            const int nextRows = nextK < pairs ? (g.H - nextJ < kChunk ? g.H - nextJ : kChunk) : 0;
            const int nextN = pairs - nextK < kTile ? pairs - nextK : kTile;
            const int64_t nextBytes = (int64_t)nextN * P;
            const int64_t nextL = (int64_t)nextK * P, nextR = (int64_t)(g.W - nextK - nextN) * P;
            const int perPair = (nextRows + n - 1) / n;
            for (int e = 0; e < n; ++e) {
                for (int j = e * perPair; j < (e + 1) * perPair && j < nextRows; ++j) {
                    const uint8_t *row = plane + (int64_t)(g.H - 1 - nextJ - j) * stride;
                    for (int64_t b = 0; b < nextBytes; b += 64) {
                        __builtin_prefetch(row + nextL + b, 1);
                        __builtin_prefetch(row + nextR + b, 1);
                    }
                    __builtin_prefetch(row + nextL + nextBytes - 1, 1);
                    __builtin_prefetch(row + nextR + nextBytes - 1, 1);
                }
                const CylPair &p = band[e];
                uint8_t *l = tileL + (int64_t)e * P, *r = tileR + (int64_t)(n - 1 - e) * P;
                const int above = p.col.above, end = p.col.above + p.col.count;
                int j = j0;
                if (j < above) {
                    int m = (above < j1 ? above : j1) - j;
                    ops.outside(p, l, r, ts, j, m, false);
                    j += m, l += m * ts, r += m * ts;
                }
                if (j < j1 && j < end) {
                    int m = (end < j1 ? end : j1) - j;
                    ops.inside(p, l, r, ts, p.col.v + (int64_t)(j - above) * p.col.dv, m);
                    j += m, l += m * ts, r += m * ts;
                }
                if (j < j1) ops.outside(p, l, r, ts, j, j1 - j, true);
            }
            uint8_t *row = plane + (int64_t)(g.H - 1 - j0) * stride;
            if (n == kTile) { // whole bands: a copy of known size, inlined
                for (int j = 0; j < j1 - j0; ++j, row -= stride) {
                    memcpy(row + xl, tileL + j * ts, kTile * P);
                    memcpy(row + xr, tileR + j * ts, kTile * P);
                }
            } else {
                for (int j = 0; j < j1 - j0; ++j, row -= stride) {
                    memcpy(row + xl, tileL + j * ts, (size_t)ts);
                    memcpy(row + xr, tileR + j * ts, (size_t)ts);
                }
            }
        }
    }
    svr_free(tiles);
    return SVR_OK;
}

// The same tiling for renderers that produce single columns left to right:
// ops.prepare(k, state) sets up output column k of a band, ops.rows(states, count,
// dst, ts, j0, j1) writes picture rows j0 .. j1-1 of `count` (1 or 2) neighbouring
// columns, row j of the c-th at dst + (j - j0) * ts + c * P.
//
// A tile row covers only a few cache lines of its output row, so copying it out
// waits for each line to arrive; the lines of the next chunk are therefore
// requested ahead, a few rows after each column of this one.
template <int P, class State, class Ops>
SvrStatus cyl_walk_columns(const CylView &g, uint8_t *plane, int64_t stride, Ops &ops) {
    constexpr int kTile = 128 / P, kChunk = 64;
    uint8_t *tile = (uint8_t *)svr_malloc((size_t)kTile * P * kChunk);
    if (!tile) return SVR_ERR_MEMORY;
    State band[kTile];
    for (int k0 = 0; k0 < g.W; k0 += kTile) {
        const int n = g.W - k0 < kTile ? g.W - k0 : kTile;
        const int64_t ts = (int64_t)n * P, x = (int64_t)k0 * P;
        for (int e = 0; e < n; ++e) ops.prepare(k0 + e, band[e]);
        for (int j0 = 0; j0 < g.H; j0 += kChunk) {
            const int j1 = j0 + kChunk < g.H ? j0 + kChunk : g.H;
            // The next chunk: further down this band, else the top of the next band.
            const int nextJ = j1 < g.H ? j1 : 0, nextK = j1 < g.H ? k0 : k0 + kTile;
            const int nextRows = nextK < g.W ? (g.H - nextJ < kChunk ? g.H - nextJ : kChunk) : 0;
            const int64_t nextBytes = (int64_t)(g.W - nextK < kTile ? g.W - nextK : kTile) * P;
            const int perColumn = (nextRows + n - 1) / n;
            for (int e = 0; e < n; e += 2) {
                const int count = n - e < 2 ? 1 : 2;
                ops.rows(band + e, count, tile + (int64_t)e * P, ts, j0, j1);
                for (int j = e * perColumn; j < (e + count) * perColumn && j < nextRows; ++j) {
                    const uint8_t *row =
                        plane + (int64_t)(g.H - 1 - nextJ - j) * stride + nextK * P;
                    for (int64_t b = 0; b < nextBytes; b += 64) __builtin_prefetch(row + b, 1);
                    __builtin_prefetch(row + nextBytes - 1, 1);
                }
            }
            uint8_t *row = plane + (int64_t)(g.H - 1 - j0) * stride;
            if (n == kTile) { // whole bands: a copy of known size, inlined
                for (int j = 0; j < j1 - j0; ++j, row -= stride)
                    memcpy(row + x, tile + j * ts, kTile * P);
            } else {
                for (int j = 0; j < j1 - j0; ++j, row -= stride)
                    memcpy(row + x, tile + j * ts, (size_t)ts);
            }
        }
    }
    svr_free(tile);
    return SVR_OK;
}

#endif

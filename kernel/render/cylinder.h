// The cylinder renderers and the geometry they share.
//
// A view of a cylinder is rendered column by column: an output column is one ray
// azimuth, hence one stored row of the panoramic image (stored transposed), and
// along it the source position grows linearly, so the inner loops are fixed-point
// walks without trigonometry. Columns come in mirrored pairs (k-th from the left,
// k-th from the right) that share the cosine and so the whole vertical walk.
//
// cyl_setup validates the records, applies the horizontal, vertical and
// field-of-view clamps (writing the clamped angles back into the view) and fills a
// CylView that every renderer and the depth projection read.
#ifndef KERNEL_CYLINDER_H
#define KERNEL_CYLINDER_H

#include "render_path.h"
#include "core/constants.h"
#include "tsv32.h"

#include <cstdint>

struct CylView {
    SvrPanorama *pano;
    SvrImage *out;
    const SvrImage *src; // the panoramic image
    const SvrImage *top; // caps with a colour plane, else null
    const SvrImage *bottom;
    int W, H;                 // output size
    int M, N;                 // source positions per stored row, stored rows
    double r;                 // cylinder radius in source pixels
    double T;                 // tangent of half the field of view
    double d;                 // one output column in tangent units
    double dr;                // one output row in source pixels at the cylinder wall
    double azimuth;           // radians
    double a;                 // extent of the view above the horizon, source pixels
    double psiTop, psiBottom; // cap rotations, radians
    bool allocatedColor;      // the output colour plane was allocated by this call
};

// The rows of one output column: `above` rows over the panorama, then `count` rows
// sampling source position v >> kFixedShift (v += dv per row, always within 0..M-1), the
// rest below it.
struct CylColumn {
    int above, count;
    int64_t v, dv;
};

// Validation, allocation and clamps shared by all cylinder renderers. On a source
// without pixels the output is filled with mid grey and 17 returned.
SvrStatus cyl_setup(SvrPanorama *pano, SvrView *view, SvrImage *out, CylView *g);

// Tangent of column k from the left (k < W).
inline double cyl_column_tangent(const CylView &g, int k) {
    return -g.T + k * g.d;
}

// Stored row of azimuth phi (radians), always within 0..N-1.
int cyl_stored_row(const CylView &g, double phi);

// Vertical walk of a column of cosine c: source position M / 2 - c a at picture row
// 0, growing by c dr per row.
CylColumn cyl_column(const CylView &g, double c);

// Cap sampling for the output rows outside the panorama. The plane coordinate of
// picture row j is -a + j dr (source pixels, negative above the horizon).
struct CylCap {
    const SvrImage *img;
    double cx, cy, sinp, cosp; // half size, and the column azimuth against the rotation
    bool bottom;
};
CylCap cyl_cap(const CylView &g, const SvrImage *cap, double phi, bool bottom);
// Byte offset in a cap plane (bpp bytes per pixel, stride bytes per stored row) of
// the sample for plane coordinate y (source pixels) in a column of cosine c.
size_t cyl_cap_offset(const CylView &g, const CylCap &cap, double c, double y, int bpp,
                      int64_t stride);

// Converts a real number to an integer within [lo, hi]; NaN gives lo.
inline int64_t cyl_clamp_int(double x, int64_t lo, int64_t hi) {
    if (!(x >= (double)lo)) return lo;
    if (x >= (double)hi) return hi;
    return (int64_t)x;
}

// The renderers. Each expects a successful cyl_setup.
// Sets *declined (and draws nothing) when the view needs the general renderer; a non-zero
// status is a failure of its own, such as memory.
SvrStatus cyl_render_fast(const CylView &g, int32_t flags, bool *declined);
SvrStatus cyl_render_general(const CylView &g, SvrView *view, int32_t flags);
SvrStatus cyl_render_antialias(const CylView &g, SvrView *view, int32_t flags);
// The antialiased renderer on a given path (AVX2 only where the processor has it): the
// scalar one samples pixel by pixel, SSE2 takes two output rows at once, AVX2 four rows
// of a sub-column with one load; all give the same pixels.
SvrStatus cyl_render_antialias_path(const CylView &g, SvrView *view, int32_t flags,
                                    RenderPath path);
SvrStatus cyl_render_8bit(const CylView &g);
SvrStatus cyl_project_depth(const CylView &g, SvrView *view, int32_t flags);

// The stereo shift table for the view's offset: null when no shift applies, else
// M x N bytes of whole stored rows to move each sample by. Status 10 when it
// cannot be built.
SvrStatus cyl_shift_table(const CylView &g, const SvrView *view, const uint8_t **table);

#endif

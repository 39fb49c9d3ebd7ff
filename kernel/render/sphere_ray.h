// Rays of the spherical renderers and the octant cell that each one reads.
//
// Output pixel (c, r), row 0 at the top, casts the ray dir + (c - (W-1)/2) R + (r - (H-1)/2) D,
// R and D being the view's right and down vectors scaled to one pixel. Every renderer
// (colour, antialiased, 8-bit, depth) evaluates it the same way in float, as
// (start + r D) + c R from the top-left ray, so they all read the same cells; the
// evaluation does not depend on the order of the pixels, which lets four rays be
// folded at once.
//
// A ray (x, y, z) folds onto the octahedron: its signs pick the octant (0 counts as
// non-negative), and with s = |x| + |y|, L = s + |z| and k = (n-1) / L it reads row
// i = trunc(s k), entry j = trunc(|y| k), at index i(i+1)/2 + j of the octant's table.
// Since |y| <= s <= L, always 0 <= j <= i <= n-1; a degenerate ray (zero length, or
// overflowed) reads the pole of its octant.
#ifndef KERNEL_SPHERE_RAY_H
#define KERNEL_SPHERE_RAY_H

#include "render_path.h"
#include "tsv32.h"

#include <algorithm>
#include <cmath>

struct SphereRays {
    float start[3]; // top-left ray
    float right[3]; // one column
    float down[3];  // one row
};

// The sphere record's tables, checked for sampling.
struct SphereTables {
    const uint8_t *color[8];
    const uint8_t *depth[8]; // null when the record has no depth
    int32_t n1;              // faceSize - 1
    int32_t bpp;             // bytes per colour cell: 1 or 4
};

// Checks the records of a spherical render (status 17 when anything is missing or
// unusable: panorama, sphere tables, output image, view, fov, non-finite view vectors)
// and sets up the rays and tables.
SvrStatus svr_sphere_setup(const SvrPanorama *pano, const SvrView *view, const SvrImage *out,
                           SphereRays *rays, SphereTables *tables);

// The octant table of a ray.
inline int svr_sphere_octant(float x, float y, float z) {
    static constexpr int kQuadrant[4] = {0, 1, 3, 2}; // by (x < 0) + 2 (y < 0)
    return kQuadrant[(x < 0.0f) | ((y < 0.0f) << 1)] + ((z < 0.0f) << 2);
}

// The index within its octant table of the cell that a ray reads.
inline int32_t svr_sphere_cell(float x, float y, float z, int32_t n1) {
    const float ay = std::fabs(y);
    const float s = std::fabs(x) + ay;
    const float L = s + std::fabs(z);
    const float n1f = (float)n1;
    const float k = n1f / L;
    const float fi = s * k;
    if (!(fi < n1f + 1.0f)) return 0; // degenerate ray: NaN or infinite
    const int32_t i = (int32_t)fi, j = (int32_t)(ay * k);
    return ((i * (i + 1)) >> 1) + j;
}

// The three cells whose directions surround a ray, and their weights (in 256ths, summing
// to 256), for renderers that blend neighbouring cells. Cell (i, j) stands for the lattice
// point (i, j) of its octant; a ray at (fi, fj) = (s k, |y| k) lies in one of the two
// triangles of the square from (i, j) to (i + 1, j + 1) and takes barycentric weights.
// The horizon row clamps to itself (its weights there are 0); a degenerate ray reads
// the pole.
struct SphereCorners {
    int32_t cell[3];
    int32_t weight[3];
};

inline int32_t svr_sphere_lattice(int32_t row, int32_t entry) {
    return ((row * (row + 1)) >> 1) + (entry < row ? entry : row);
}

inline void svr_sphere_corners(float x, float y, float z, int32_t n1, SphereCorners *out) {
    const float ay = std::fabs(y);
    const float s = std::fabs(x) + ay;
    const float L = s + std::fabs(z);
    const float n1f = (float)n1;
    const float k = n1f / L;
    float fi = s * k, fj = ay * k;
    if (!(fi < n1f + 1.0f)) fi = fj = 0.0f;
    const int32_t i = (int32_t)fi, fjInt = (int32_t)fj, j = fjInt < i ? fjInt : i;
    const int32_t i1 = i + 1 < n1 ? i + 1 : n1;
    const int32_t u = (int32_t)((fi - (float)i) * 256.0f);
    const int32_t vRaw = (int32_t)((fj - (float)j) * 256.0f), v = vRaw < 256 ? vRaw : 256;
    const bool lower = u >= v;
    out->cell[0] = svr_sphere_lattice(i, j);
    out->cell[1] = lower ? svr_sphere_lattice(i1, j) : svr_sphere_lattice(i, j + 1);
    out->cell[2] = svr_sphere_lattice(i1, j + 1);
    out->weight[0] = 256 - (lower ? u : v);
    out->weight[1] = lower ? u - v : v - u;
    out->weight[2] = lower ? v : u;
}

typedef float SphereV4f __attribute__((vector_size(16)));
typedef int32_t SphereV4i __attribute__((vector_size(16)));
typedef float SphereV8f __attribute__((vector_size(32)));
typedef int32_t SphereV8i __attribute__((vector_size(32)));

// Octants and cell indices of several rays at once (SphereV4f / SphereV8f lanes), with
// exactly the arithmetic of the scalar functions above. Vectors pass by reference so
// that wide ones never cross a call boundary.
template <typename VF, typename VI>
inline __attribute__((always_inline)) void svr_sphere_cells(const VF &x, const VF &y, const VF &z,
                                                            int32_t n1, VI *octant, VI *cell) {
    const VI magnitude = VI{} + 0x7fffffff;
    const VF ay = (VF)((VI)y & magnitude);
    const VF s = (VF)((VI)x & magnitude) + ay;
    const VF L = s + (VF)((VI)z & magnitude);
    const float n1f = (float)n1;
    const VF k = n1f / L;
    const VF fi = s * k, fj = ay * k;
    const VI usable = fi < n1f + 1.0f; // all bits set, or 0 (also for NaN)
    const VI i = __builtin_convertvector((VF)((VI)fi & usable), VI);
    const VI j = __builtin_convertvector((VF)((VI)fj & usable), VI);
    *cell = ((i * (i + 1)) >> 1) + j;
    *octant = (((y < 0.0f) & 3) ^ ((x < 0.0f) & 1)) | ((z < 0.0f) & 4);
}

// svr_sphere_corners for several rays at once, with exactly its arithmetic, but its cells
// arranged for loading: two of the three lie side by side in one row of the table (row i1
// below the square's diagonal, row i above it), so `pair` is the first of two adjacent
// cells and `single` the third. Their weights are those of svr_sphere_corners for the
// same cells. Needs n1 >= 1; a pair that would end past the table (the horizon's last
// cell, where both its weights are 0) starts one cell earlier.
struct SphereCornerLimits {
    int32_t n1;       // faceSize - 1, at least 1
    float n1f, n1f1;  // n1 and n1 + 1 in float
    int32_t lastPair; // the last cell that starts a pair
};

inline SphereCornerLimits svr_sphere_corner_limits(int32_t n1) {
    return {n1, (float)n1, (float)n1 + 1.0f, (int32_t)(((int64_t)(n1 + 1) * (n1 + 2)) >> 1) - 2};
}

template <typename VF, typename VI>
inline __attribute__((always_inline)) void
svr_sphere_corners_v(const VF &x, const VF &y, const VF &z, const SphereCornerLimits &limits,
                     VI *pair, VI *single, VI weight[3]) {
    const int32_t n1 = limits.n1, lastPair = limits.lastPair;
    const VI magnitude = VI{} + 0x7fffffff;
    const VF ay = (VF)((VI)y & magnitude);
    const VF s = (VF)((VI)x & magnitude) + ay;
    const VF L = s + (VF)((VI)z & magnitude);
    const VF k = limits.n1f / L;
    const VI usable = (s * k) < limits.n1f1;
    const VF fi = (VF)((VI)(s * k) & usable), fj = (VF)((VI)(ay * k) & usable);
    // fi and fj are below 2^15, so their 256-fold values are exact and carry the row or
    // entry above the lowest 8 bits and the weight below them. fj <= fi, so j <= i.
    const VI fi256 = __builtin_convertvector(fi * 256.0f, VI);
    const VI fj256 = __builtin_convertvector(fj * 256.0f, VI);
    const VI i = fi256 >> 8, j = fj256 >> 8, u = fi256 & 255, v = fj256 & 255;
    const VI i1 = i + 1 < n1 ? i + 1 : VI{} + n1;
    const VI lower = u >= v;
    const VI rowI = (i * (i + 1)) >> 1, rowI1 = (i1 * (i1 + 1)) >> 1;
    const VI start = (lower ? rowI1 : rowI) + j;
    *pair = start < lastPair ? start : VI{} + lastPair;
    *single = lower ? rowI + j : rowI1 + (j + 1 < i1 ? j + 1 : i1);
    weight[0] = lower ? u - v : 256 - v;
    weight[1] = lower ? v : v - u;
    weight[2] = lower ? 256 - u : u;
}

// The path of the spherical renderers (four rays at a time on SSE2, eight on AVX2): the
// widest this processor runs, unless a test has chosen one.
RenderPath svr_sphere_path();
void svr_test_set_sphere_path(int path); // -1: the processor's choice

// Expands 8-bit cells through the panorama's colour map to blue, green, red, 0; indices
// past the map read entry 0.
void svr_sphere_palette(const SvrPanorama *pano, uint32_t palette[256]);

// The ray of column c on a row whose first ray is `row`.
inline float svr_sphere_along(float row, float step, int32_t c) {
    return row + (float)c * step;
}

// The renderers, after svr_sphere_setup. They allocate what they draw into (status 1).
SvrStatus svr_sphere_render_standard(const SvrPanorama *pano, const SphereRays &rays,
                                     const SphereTables &tables, SvrImage *out, int32_t flags);
SvrStatus svr_sphere_render_antialiased(const SvrPanorama *pano, const SphereRays &rays,
                                        const SphereTables &tables, SvrImage *out);
SvrStatus svr_sphere_render_8bit(const SphereRays &rays, const SphereTables &tables, SvrImage *out);
SvrStatus svr_sphere_render_depth(const SphereRays &rays, const SphereTables &tables,
                                  SvrImage *out);

#endif

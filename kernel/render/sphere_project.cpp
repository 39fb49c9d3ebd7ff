// Spherical rendering: the checks and ray set-up shared by every spherical renderer,
// the choice of renderer and of code path, and the standard and antialiased colour
// renderers. The 8-bit
// renderer and the depth projection are in sphere_8bit.cpp and sphere_depth.cpp.
#include "sphere_project.h"

#include "core/alloc.h"
#include "core/constants.h"
#include "sphere_ray.h"

#include <cstring>

namespace {

// Previous-frame-valid flag of the spherical motion blur, for the whole process and
// independent of the cylindrical one.
int g_blurFrameValid;

// Rejects infinities as well as NaN; one such component would spread to every ray computed from
// the vector.
bool finite3(const float v[3]) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The renderers write without bounds checks and rely on this test. The products are taken in 64
// bits so that large sizes cannot wrap and pass: 100 columns of 4 bytes need a stride of at least
// 400, and 50 such rows a colorSize of at least 20000. A negative stride fails the first
// comparison.
bool output_usable(const SvrImage *out) {
    if (out->rowLength < 1 || out->nRows < 1) return false;
    if (out->bytesPerPixel != 1 && out->bytesPerPixel != 4) return false;
    return out->stride >= (int64_t)out->rowLength * out->bytesPerPixel &&
           (int64_t)out->stride * out->nRows <= out->colorSize;
}

// Allocates the output colour plane when missing; true when it was allocated.
bool ensure_color(SvrImage *out, SvrStatus *status) {
    *status = SVR_OK;
    // A plane that is already there is kept with its contents, which the motion blur needs as the
    // previous frame.
    if (out->pColor) return false;
    out->pColor = (uint8_t *)svr_malloc((size_t)out->colorSize);
    if (!out->pColor) *status = SVR_ERR_MEMORY;
    return out->pColor != nullptr;
}

// Copies through memcpy because a row address need not be a multiple of 4.
inline void store(uint8_t *dst, uint32_t pixel) {
    memcpy(dst, &pixel, 4);
}

// Per byte (old + new) >> 1.
inline uint32_t blend(uint32_t old, uint32_t pixel) {
    // Halving each byte first keeps the sum within 8 bits, and the 0x7f masks drop the bit shifted
    // in from the neighbouring byte. The last term gives back the 1 lost when both bytes are odd:
    // 5 and 7 give 2 + 3 + 1 = 6, while 5 and 8 give 2 + 4 + 0 = 6.
    return ((old >> 1) & 0x7f7f7f7fu) + ((pixel >> 1) & 0x7f7f7f7fu) + (old & pixel & 0x01010101u);
}

// BPP is the size of a table cell, not of the output pixel: 1-byte cells go through the palette,
// 4-byte cells are copied as they are. The palette is not read for BPP 4, so it may be left
// unfilled.
template <int BPP>
inline uint32_t cell_pixel(const SphereTables &t, const uint32_t *palette, int32_t octant,
                           int32_t cell) {
    // The index is widened before the multiplication: the largest table has 536887296 cells, and
    // four times that no longer fits in 32 signed bits.
    const uint8_t *p = t.color[octant] + (size_t)cell * BPP;
    if (BPP == 1) return palette[*p];
    uint32_t pixel;
    memcpy(&pixel, p, 4);
    return pixel;
}

// Nearest-cell lookup for one ray. The scalar renderer and the leftover columns of standard_rows
// share it.
template <int BPP>
inline uint32_t sample(const SphereTables &t, const uint32_t *palette, float x, float y, float z) {
    return cell_pixel<BPP>(t, palette, svr_sphere_octant(x, y, z), svr_sphere_cell(x, y, z, t.n1));
}

// With BLEND the destination is an input, so the plane must hold the previous frame and each pixel
// may be written only once per frame; a second write would blend the new pixel with itself.
template <bool BLEND> inline void put(uint8_t *dst, uint32_t pixel) {
    if (BLEND) {
        uint32_t old;
        memcpy(&old, dst, 4);
        pixel = blend(old, pixel);
    }
    store(dst, pixel);
}

// The first ray of picture row r.
inline void row_ray(const SphereRays &rays, int32_t r, float row[3]) {
    // Computed from r afresh instead of adding `down` row after row, so rounding errors do not
    // build up and every strip gets the same ray for a given row.
    for (int a = 0; a < 3; ++a) row[a] = rays.start[a] + (float)r * rays.down[a];
}

// A vector of columns at a time, then the rest one by one. The picture is drawn in
// strips of columns so that the cells read by one row are still cached for the next.
constexpr int32_t kStripColumns = 64;

// Always inlined so that standard_sse2 and standard_avx2 each compile the body for their own
// instruction set; VF and VI must have the same number of lanes.
template <int BPP, bool BLEND, typename VF, typename VI>
inline __attribute__((always_inline)) void standard_rows(const SphereRays &rays,
                                                         const SphereTables &t,
                                                         const uint32_t *palette, SvrImage *out) {
    constexpr int kLanes = sizeof(VF) / sizeof(float);
    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    VF lanes;
    for (int k = 0; k < kLanes; ++k) lanes[k] = (float)k;
    for (int32_t c0 = 0; c0 < W; c0 += kStripColumns) {
        // Compares the remaining width instead of c0 + 64, so the sum is formed only when it is
        // within W. For W = 100 the strips end at 64 and 100.
        const int32_t c1 = W - c0 < kStripColumns ? W : c0 + kStripColumns;
        for (int32_t r = 0; r < H; ++r) {
            uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
            float row[3];
            row_ray(rays, r, row);
            int32_t c = c0;
            for (; c + kLanes <= c1; c += kLanes) {
                const VF column = (float)c + lanes;
                const VF x = row[0] + column * R[0], y = row[1] + column * R[1],
                         z = row[2] + column * R[2];
                VI octantV, cellV;
                svr_sphere_cells(x, y, z, t.n1, &octantV, &cellV);
                // The lanes are copied to plain arrays because the table lookups below are done
                // one at a time.
                int32_t octant[kLanes], cell[kLanes];
                memcpy(octant, &octantV, sizeof octant);
                memcpy(cell, &cellV, sizeof cell);
                for (int k = 0; k < kLanes; ++k)
                    put<BLEND>(dst + 4 * (c + k), cell_pixel<BPP>(t, palette, octant[k], cell[k]));
            }
            // Columns that do not fill a vector: a last strip of 36 columns leaves 4 with eight
            // lanes and none with four.
            for (; c < c1; ++c)
                put<BLEND>(dst + 4 * c, sample<BPP>(t, palette, svr_sphere_along(row[0], R[0], c),
                                                    svr_sphere_along(row[1], R[1], c),
                                                    svr_sphere_along(row[2], R[2], c)));
        }
    }
}

// The scalar reference: one ray at a time.
template <int BPP, bool BLEND>
void standard_scalar(const SphereRays &rays, const SphereTables &t, const uint32_t *palette,
                     SvrImage *out) {
    // Needs no strips: it visits each pixel once, row by row, and since no pixel depends on
    // another the order does not change the picture.
    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    for (int32_t r = 0; r < H; ++r) {
        uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
        float row[3];
        row_ray(rays, r, row);
        for (int32_t c = 0; c < W; ++c)
            put<BLEND>(dst + 4 * c, sample<BPP>(t, palette, svr_sphere_along(row[0], R[0], c),
                                                svr_sphere_along(row[1], R[1], c),
                                                svr_sphere_along(row[2], R[2], c)));
    }
}

using SphereRows = void (*)(const SphereRays &, const SphereTables &, const uint32_t *, SvrImage *);

template <int BPP, bool BLEND>
void standard_sse2(const SphereRays &rays, const SphereTables &t, const uint32_t *palette,
                   SvrImage *out) {
    standard_rows<BPP, BLEND, SphereV4f, SphereV4i>(rays, t, palette, out);
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute allows AVX2 instructions in this function alone, so the rest of the file
// still runs on processors without them. standard_path hands it out only for kPathAvx2.
template <int BPP, bool BLEND>
__attribute__((target("avx2"))) void standard_avx2(const SphereRays &rays, const SphereTables &t,
                                                   const uint32_t *palette, SvrImage *out) {
    standard_rows<BPP, BLEND, SphereV8f, SphereV8i>(rays, t, palette, out);
}
#endif

// Turns the path chosen at run time into a function with cell size and blending fixed at compile
// time, so the pixel loops carry no such tests. Where AVX2 is not compiled, kPathAvx2 falls
// through to the four-lane version.
template <int BPP, bool BLEND> SphereRows standard_path(RenderPath path) {
#if defined(__x86_64__) || defined(__i386__)
    if (path == kPathAvx2) return standard_avx2<BPP, BLEND>;
#endif
    return path == kPathScalar ? standard_scalar<BPP, BLEND> : standard_sse2<BPP, BLEND>;
}

// Path set by svr_test_set_sphere_path; a value outside the enum, such as -1, leaves the choice to
// the processor test.
int g_forcedPath = -1;

// The antialiased renderer: each pixel's ray blends the three cells around it with
// barycentric weights, so that an edge runs smoothly across the diagonal cell grid.
// Bytes are weighted two at a time in 16-bit lanes (weights sum to 256), then rounded.
template <int BPP>
inline uint32_t blend_corners(const SphereTables &t, const uint32_t *palette, int32_t octant,
                              const int32_t cell[3], const int32_t weight[3]) {
    // Bytes 0 and 2 are summed in `even`, 1 and 3 in `odd`. The starting 0x80 in each half rounds
    // to nearest: bytes 255, 0, 0 with weights 128, 64, 64 give 32640 + 128 = 32768, which is 128
    // after the shift. The largest sum, 255 * 256 + 128 = 65408, still fits, so nothing carries
    // into the other half.
    uint32_t even = 0x00800080u, odd = 0x00800080u;
    for (int e = 0; e < 3; ++e) {
        const uint32_t pixel = cell_pixel<BPP>(t, palette, octant, cell[e]);
        even += (pixel & 0x00ff00ffu) * (uint32_t)weight[e];
        odd += ((pixel >> 8) & 0x00ff00ffu) * (uint32_t)weight[e];
    }
    // The results sit in the upper byte of each half. For `odd` that is already their place in the
    // pixel, so only `even` is shifted.
    return ((even >> 8) & 0x00ff00ffu) | (odd & 0xff00ff00u);
}

// The reference for the vector version: svr_sphere_corners gives three cells and their weights,
// all taken from the one table of the ray's octant.
template <int BPP>
void antialiased_scalar(const SphereRays &rays, const SphereTables &t, const uint32_t *palette,
                        SvrImage *out) {
    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    for (int32_t r = 0; r < H; ++r) {
        uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
        float row[3];
        row_ray(rays, r, row);
        for (int32_t c = 0; c < W; ++c) {
            const float x = svr_sphere_along(row[0], R[0], c),
                        y = svr_sphere_along(row[1], R[1], c),
                        z = svr_sphere_along(row[2], R[2], c);
            SphereCorners corners;
            svr_sphere_corners(x, y, z, t.n1, &corners);
            store(dst + 4 * c, blend_corners<BPP>(t, palette, svr_sphere_octant(x, y, z),
                                                  corners.cell, corners.weight));
        }
    }
}

// The colours of the rays' three cells: the two side by side (`pair`, `pair` + 1) and the
// third. 4-byte cells take one 8-byte load per pair; the lanes go into the halves of the
// vectors so that a single shuffle per 128 bits sorts the pairs' first and second cells.
template <int BPP, typename VI>
inline __attribute__((always_inline)) void gather_corners(const uint8_t *const table[],
                                                          const uint32_t *palette, const VI &pair,
                                                          const VI &single, VI pixels[3]) {
    constexpr int kLanes = sizeof(VI) / sizeof(int32_t);
    // Serves as a staging buffer: it is filled lane by lane, then copied whole into a vector.
    alignas(sizeof(VI)) uint32_t loaded[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        const uint8_t *cellAt = table[k] + (size_t)single[k] * BPP;
        if (BPP == 1)
            loaded[k] = palette[*cellAt];
        else
            memcpy(&loaded[k], cellAt, 4);
    }
    memcpy(&pixels[2], loaded, sizeof loaded);
    // Palette cells need a lookup for each index, so the two neighbours are fetched in separate
    // passes and no shuffle is needed.
    if constexpr (BPP == 1) {
        for (int e = 0; e < 2; ++e) {
            for (int k = 0; k < kLanes; ++k) loaded[k] = palette[table[k][pair[k] + e]];
            memcpy(&pixels[e], loaded, sizeof loaded);
        }
    } else {
        typedef int64_t VQ __attribute__((vector_size(sizeof(VI))));
        // Reads cells `pair` and `pair` + 1 together, so `pair` must not be the last cell of the
        // table.
        const auto two = [&](int k) {
            int64_t both;
            memcpy(&both, table[k] + (size_t)pair[k] * 4, 8);
            return both;
        };
        // The loads are ordered 0, 1, 4, 5 and 2, 3, 6, 7 so that each 128-bit half already holds
        // the right rays. With a and b for a pair's two cells, p0 is 0a 0b 1a 1b 4a 4b 5a 5b and
        // p1 is 2a 2b 3a 3b 6a 6b 7a 7b; picking 0, 2, 8, 10, 4, 6, 12, 14 yields 0a to 7a in
        // order.
        if constexpr (kLanes == 8) {
            const VI p0 = (VI)VQ{two(0), two(1), two(4), two(5)};
            const VI p1 = (VI)VQ{two(2), two(3), two(6), two(7)};
            pixels[0] = __builtin_shufflevector(p0, p1, 0, 2, 8, 10, 4, 6, 12, 14);
            pixels[1] = __builtin_shufflevector(p0, p1, 1, 3, 9, 11, 5, 7, 13, 15);
        } else {
            // The same sorting with one half: p0 is 0a 0b 1a 1b and p1 is 2a 2b 3a 3b, so the even
            // positions are the first cells and the odd ones the second.
            const VI p0 = (VI)VQ{two(0), two(1)}, p1 = (VI)VQ{two(2), two(3)};
            pixels[0] = __builtin_shufflevector(p0, p1, 0, 2, 4, 6);
            pixels[1] = __builtin_shufflevector(p0, p1, 1, 3, 5, 7);
        }
    }
}

// Draws in the same strips as standard_rows, but writes whole vectors of finished pixels. Tables
// must have at least two cells, as gather_corners loads them in pairs.
template <int BPP, typename VF, typename VI>
inline __attribute__((always_inline)) void
antialiased_rows(const SphereRays &rays, const SphereTables &t, const uint32_t *palette,
                 SvrImage *out) {
    constexpr int kLanes = sizeof(VF) / sizeof(float);
    const int32_t W = out->rowLength, H = out->nRows;
    // Locals, so that the stores into the picture do not make the compiler reload them.
    const float R0 = rays.right[0], R1 = rays.right[1], R2 = rays.right[2];
    // Depends only on the table size, so it is worked out once per picture and not for each
    // vector.
    const SphereCornerLimits limits = svr_sphere_corner_limits(t.n1);
    VF lanes;
    for (int k = 0; k < kLanes; ++k) lanes[k] = (float)k;
    for (int32_t c0 = 0; c0 < W; c0 += kStripColumns) {
        const int32_t c1 = W - c0 < kStripColumns ? W : c0 + kStripColumns;
        for (int32_t r = 0; r < H; ++r) {
            uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
            float row[3];
            row_ray(rays, r, row);
            int32_t c = c0;
            // Whole numbers below 2^24: stepping the columns in float is exact.
            VF column = (float)c + lanes;
            for (; c + kLanes <= c1; c += kLanes, column += (float)kLanes) {
                const VF x = row[0] + column * R0, y = row[1] + column * R1,
                         z = row[2] + column * R2;
                // Comparisons give all ones or zero per lane, so the masks build the octant
                // without branches: x < 0 gives 1, both x and y < 0 give 3 ^ 1 = 2, y < 0 alone
                // gives 3, and z < 0 adds 4. The numbering has to agree with svr_sphere_octant,
                // which the leftover columns use on the same tables.
                const VI octantV = (((y < 0.0f) & 3) ^ ((x < 0.0f) & 1)) | ((z < 0.0f) & 4);
                VI pairV, singleV, weightV[3];
                svr_sphere_corners_v(x, y, z, limits, &pairV, &singleV, weightV);
                const uint8_t *table[kLanes];
                for (int k = 0; k < kLanes; ++k) table[k] = t.color[octantV[k]];
                VI pixels[3];
                gather_corners<BPP, VI>(table, palette, pairV, singleV, pixels);
                // The same blend as blend_corners, all lanes at once. A byte times a weight
                // (at most 256) and their sums stay below 2^16, so the 16-bit halves multiply
                // on their own.
                typedef uint16_t VH __attribute__((vector_size(sizeof(VI))));
                VH even = (VH)(VI{} + 0x00800080), odd = even;
                for (int e = 0; e < 3; ++e) {
                    // The weight is copied into both 16-bit halves, because each half of a lane
                    // carries a different byte of the pixel: 100 becomes 0x00640064.
                    const VH weight = (VH)(weightV[e] | (weightV[e] << 16));
                    even += (VH)(pixels[e] & 0x00ff00ff) * weight;
                    odd += (VH)((pixels[e] >> 8) & 0x00ff00ff) * weight;
                }
                // The shift works on signed lanes and may bring in copies of the sign bit; the
                // mask removes them along with the low bytes of the sums.
                const VI blended =
                    (((VI)even >> 8) & 0x00ff00ff) | ((VI)odd & (int32_t)0xff00ff00u);
                memcpy(dst + 4 * c, &blended, sizeof blended);
            }
            // Leftover columns take the scalar route, so its rounding and weights must stay equal
            // to the vector code or seams would show at the strip ends.
            for (; c < c1; ++c) {
                const float x = svr_sphere_along(row[0], R0, c),
                            y = svr_sphere_along(row[1], R1, c),
                            z = svr_sphere_along(row[2], R2, c);
                SphereCorners corners;
                svr_sphere_corners(x, y, z, t.n1, &corners);
                store(dst + 4 * c, blend_corners<BPP>(t, palette, svr_sphere_octant(x, y, z),
                                                      corners.cell, corners.weight));
            }
        }
    }
}

template <int BPP>
void antialiased_sse2(const SphereRays &rays, const SphereTables &t, const uint32_t *palette,
                      SvrImage *out) {
    antialiased_rows<BPP, SphereV4f, SphereV4i>(rays, t, palette, out);
}

#if defined(__x86_64__) || defined(__i386__)
// Relies on antialiased_rows being inlined here, as the vector body gets its AVX2 code from this
// function's target.
template <int BPP>
__attribute__((target("avx2"))) void antialiased_avx2(const SphereRays &rays, const SphereTables &t,
                                                      const uint32_t *palette, SvrImage *out) {
    antialiased_rows<BPP, SphereV8f, SphereV8i>(rays, t, palette, out);
}
#endif

// Has no blending variant: this renderer overwrites the destination and takes no part in motion
// blur.
template <int BPP> SphereRows antialiased_path(RenderPath path) {
#if defined(__x86_64__) || defined(__i386__)
    if (path == kPathAvx2) return antialiased_avx2<BPP>;
#endif
    return path == kPathScalar ? antialiased_scalar<BPP> : antialiased_sse2<BPP>;
}

} // namespace

// Checks everything the renderers later take for granted, then fills `rays` and `tables`. On
// failure either may be partly filled, so they may be used only after SVR_OK.
SvrStatus svr_sphere_setup(const SvrPanorama *pano, const SvrView *view, const SvrImage *out,
                           SphereRays *rays, SphereTables *tables) {
    if (!pano || !pano->pSphere || !view || !out) return SVR_ERR_MISSING;
    // Written as a negated range so that a NaN angle, for which every comparison is false, is
    // refused too.
    if (!(view->fov > 0.0f && view->fov < 180.0f)) return SVR_ERR_MISSING;
    if (!finite3(view->dir) || !finite3(view->down) || !finite3(view->right))
        return SVR_ERR_MISSING;
    if (!output_usable(out)) return SVR_ERR_MISSING;

    const SvrSphereMap *sphere = pano->pSphere;
    const int32_t n = sphere->faceSize;
    // A face is a triangle of cells, so size 3 has 3 * 4 / 2 = 6 of them. The upper limit is
    // tested before the product is formed and keeps n * (n + 1) within 32 bits.
    if (n < 1 || n > 32768 || sphere->faceCells != n * (n + 1) / 2) return SVR_ERR_MISSING;
    if (pano->bytesPerPixel != 1 && pano->bytesPerPixel != 4) return SVR_ERR_MISSING;
    // A ray can fall in any octant, so one missing table refuses the whole picture. Depth pointers
    // are required only when the map claims depth, and are null otherwise.
    for (int k = 0; k < 8; ++k) {
        if (!sphere->pFaceColor[k]) return SVR_ERR_MISSING;
        if (sphere->hasDepth && !sphere->pFaceDepth[k]) return SVR_ERR_MISSING;
        tables->color[k] = sphere->pFaceColor[k];
        tables->depth[k] = sphere->hasDepth ? sphere->pFaceDepth[k] : nullptr;
    }
    tables->n1 = n - 1;
    tables->bpp = pano->bytesPerPixel;

    // One pixel in tangent units; a single column is the centre ray.
    const int32_t W = out->rowLength, H = out->nRows;
    // W columns have W - 1 gaps between them, so 641 columns split the full width into 640 steps.
    // The same step scales `down`, so the angle governs the width and the height follows from the
    // number of rows. With W = 1 the divisor is 1, which avoids dividing by zero.
    const double step = 2.0 * tan(view->fov * kHalfDegToRad) / (W > 1 ? W - 1 : 1);
    for (int a = 0; a < 3; ++a) {
        rays->right[a] = (float)(view->right[a] * step);
        rays->down[a] = (float)(view->down[a] * step);
        // Steps back half the picture from the view direction, so the middle pixel looks along
        // `dir`: with W = 5 and H = 5, two steps right and two down from the start return to it.
        rays->start[a] = view->dir[a] - ((W - 1) * rays->right[a] + (H - 1) * rays->down[a]) * 0.5f;
    }
    // Finite inputs can still overflow when scaled and converted to float, so the results are
    // tested again.
    if (!finite3(rays->right) || !finite3(rays->down) || !finite3(rays->start))
        return SVR_ERR_MISSING;
    return SVR_OK;
}

// Asked anew for each picture, so a change of the forced path takes effect at the next one.
RenderPath svr_sphere_path() {
    if (g_forcedPath >= kPathScalar && g_forcedPath <= kPathAvx2) return (RenderPath)g_forcedPath;
    return svr_best_render_path();
}

void svr_test_set_sphere_path(int path) {
    g_forcedPath = path;
}

// Entries are 6 bytes long, and bytes 4, 2 and 0 become blue, green and red: values 10, 20, 30 at
// bytes 0, 2, 4 give 0x000A141E. Indices past the end of the map take the colour of entry 0,
// unlike px_palette, which leaves them black; without a map all 256 are 0.
void svr_sphere_palette(const SvrPanorama *pano, uint32_t palette[256]) {
    const int32_t count = pano->pColorMap ? (pano->nColors < 256 ? pano->nColors : 256) : 0;
    for (int i = 0; i < 256; ++i) {
        const int e = i < count ? i : 0;
        if (count == 0) {
            palette[i] = 0;
            continue;
        }
        const uint8_t *entry = pano->pColorMap + (size_t)e * 6;
        palette[i] = (uint32_t)entry[4] | (uint32_t)entry[2] << 8 | (uint32_t)entry[0] << 16;
    }
}

// Blending goes by the flag kept from the previous call, not by `flags`: the first frame with
// motion blur is drawn plainly and leaves the flag set for the next one to blend with it in place.
SvrStatus svr_sphere_render_standard(const SvrPanorama *pano, const SphereRays &rays,
                                     const SphereTables &tables, SvrImage *out, int32_t flags) {
    SvrStatus st;
    // A plane allocated just now holds no earlier frame, so blending with it must be prevented.
    if (ensure_color(out, &st)) g_blurFrameValid = 0;
    if (st != SVR_OK) return st;
    // Motion blur gives the second plane memory of its own, replacing a pointer that merely
    // aliased pColor; without blur the alias is enough. A separate plane from an earlier call is
    // kept.
    if (!out->pColor2 || out->pColor2 == out->pColor) {
        if (flags & SVR_PROJECT_MOTION_BLUR) {
            out->pColor2 = (uint8_t *)svr_malloc((size_t)out->colorSize);
            if (!out->pColor2) return SVR_ERR_MEMORY;
        } else {
            out->pColor2 = out->pColor;
        }
    }
    uint32_t palette[256];
    if (tables.bpp == 1) svr_sphere_palette(pano, palette);
    const RenderPath path = svr_sphere_path();
    const bool blend = g_blurFrameValid != 0;
    const SphereRows rows =
        tables.bpp == 1 ? (blend ? standard_path<1, true>(path) : standard_path<1, false>(path))
                        : (blend ? standard_path<4, true>(path) : standard_path<4, false>(path));
    rows(rays, tables, palette, out);
    // Set only after the rows are drawn, since the choice of `rows` above needs the old value.
    g_blurFrameValid = flags & SVR_PROJECT_MOTION_BLUR;
    out->frameDrawn = 1;
    return SVR_OK;
}

SvrStatus svr_sphere_render_antialiased(const SvrPanorama *pano, const SphereRays &rays,
                                        const SphereTables &tables, SvrImage *out) {
    SvrStatus st;
    // The result is ignored because g_blurFrameValid belongs to the standard renderer and is not
    // touched here; failure is reported through `st`.
    ensure_color(out, &st);
    if (st != SVR_OK) return st;
    if (!out->pColor2) out->pColor2 = out->pColor;
    uint32_t palette[256];
    if (tables.bpp == 1) svr_sphere_palette(pano, palette);
    // The vector paths load cells in pairs, which a table of one cell does not have.
    const RenderPath path = tables.n1 >= 1 ? svr_sphere_path() : kPathScalar;
    (tables.bpp == 1 ? antialiased_path<1>(path) : antialiased_path<4>(path))(rays, tables, palette,
                                                                              out);
    out->frameDrawn = 1;
    return SVR_OK;
}

// Runs set-up, then one colour renderer, then depth, and stops at the first failure. The cell size
// of the panorama and the pixel size of the output are separate: 1-byte cells can feed either
// output, 4-byte cells only a 4-byte one.
SvrStatus svr_project_sphere(SvrPanorama *pano, SvrView *view, SvrImage *out, int32_t flags) {
    SphereRays rays;
    SphereTables tables;
    SvrStatus st = svr_sphere_setup(pano, view, out, &rays, &tables);
    if (st != SVR_OK) return st;
    if (out->bytesPerPixel == 1) {
        // Palette indices can be copied only from a panorama that stores them; 4-byte colours are
        // not converted back.
        if (tables.bpp != 1) return SVR_ERR_FORMAT;
        st = svr_sphere_render_8bit(rays, tables, out);
    } else {
        // Indices drawn to a 4-byte output need a colour map to become colours.
        if (tables.bpp == 1 && !pano->pColorMap) return SVR_ERR_FORMAT;
        if (flags & SVR_PROJECT_ANTIALIAS)
            st = svr_sphere_render_antialiased(pano, rays, tables, out);
        else
            st = svr_sphere_render_standard(pano, rays, tables, out, flags);
    }
    // Depth reuses the same rays, so it lines up with the colour pixel for pixel. If it fails, the
    // colour plane is already drawn and frameDrawn is set.
    if (st != SVR_OK || !pano->pSphere->hasDepth) return st;
    return svr_sphere_render_depth(rays, tables, out);
}

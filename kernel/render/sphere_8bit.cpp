// The 8-bit spherical renderer: palette indices copied from 1-byte tables, with the
// cells of the standard renderer (the same rays, the same folding), several rays at a
// time on the vector paths.
#include "core/alloc.h"
#include "sphere_ray.h"

#include <cstring>

namespace {

constexpr int32_t kStripColumns = 64; // as the standard renderer, for the same reasons

// Goes row by row with one ray per pixel: svr_sphere_octant picks the table and svr_sphere_cell
// the byte in it, which is copied without passing through a palette.
void rows_scalar(const SphereRays &rays, const SphereTables &t, SvrImage *out) {
    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    for (int32_t r = 0; r < H; ++r) {
        // Ray row 0 goes into the last stored row, as the picture is kept bottom-up: with H = 3,
        // rows 0, 1, 2 land in 2, 1, 0.
        uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
        float row[3];
        for (int a = 0; a < 3; ++a) row[a] = rays.start[a] + (float)r * rays.down[a];
        for (int32_t c = 0; c < W; ++c) {
            const float x = svr_sphere_along(row[0], R[0], c),
                        y = svr_sphere_along(row[1], R[1], c),
                        z = svr_sphere_along(row[2], R[2], c);
            dst[c] = t.color[svr_sphere_octant(x, y, z)][svr_sphere_cell(x, y, z, t.n1)];
        }
    }
}

// Must stay always_inline: the body then takes on the instruction set of its caller, so the same
// text serves four lanes in rows_sse2 and eight in rows_avx2.
template <typename VF, typename VI>
inline __attribute__((always_inline)) void rows_vector(const SphereRays &rays,
                                                       const SphereTables &t, SvrImage *out) {
    constexpr int kLanes = sizeof(VF) / sizeof(float);
    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    VF lanes;
    for (int k = 0; k < kLanes; ++k) lanes[k] = (float)k;
    for (int32_t c0 = 0; c0 < W; c0 += kStripColumns) {
        // The last strip may be narrower: W = 150 gives columns 0-63, 64-127 and 128-149.
        const int32_t c1 = W - c0 < kStripColumns ? W : c0 + kStripColumns;
        for (int32_t r = 0; r < H; ++r) {
            uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
            float row[3];
            for (int a = 0; a < 3; ++a) row[a] = rays.start[a] + (float)r * rays.down[a];
            int32_t c = c0;
            // Only whole vectors that end inside the strip run here; of a 22-column strip eight
            // lanes take 16 and leave 6 to the loop below, so nothing is written past the row.
            for (; c + kLanes <= c1; c += kLanes) {
                const VF column = (float)c + lanes;
                const VF x = row[0] + column * R[0], y = row[1] + column * R[1],
                         z = row[2] + column * R[2];
                VI octant, cell;
                svr_sphere_cells(x, y, z, t.n1, &octant, &cell);
                for (int k = 0; k < kLanes; ++k) dst[c + k] = t.color[octant[k]][cell[k]];
            }
            for (; c < c1; ++c) {
                const float x = svr_sphere_along(row[0], R[0], c),
                            y = svr_sphere_along(row[1], R[1], c),
                            z = svr_sphere_along(row[2], R[2], c);
                dst[c] = t.color[svr_sphere_octant(x, y, z)][svr_sphere_cell(x, y, z, t.n1)];
            }
        }
    }
}

void rows_sse2(const SphereRays &rays, const SphereTables &t, SvrImage *out) {
    rows_vector<SphereV4f, SphereV4i>(rays, t, out);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void rows_avx2(const SphereRays &rays, const SphereTables &t,
                                               SvrImage *out) {
    rows_vector<SphereV8f, SphereV8i>(rays, t, out);
}
#endif

} // namespace

// Expects rays and tables that svr_sphere_setup accepted, with 1-byte tables and a 1-byte output;
// sizes are not checked again here. A plane allocated here stays in `out` for later frames.
SvrStatus svr_sphere_render_8bit(const SphereRays &rays, const SphereTables &t, SvrImage *out) {
    if (!out->pColor) {
        out->pColor = (uint8_t *)svr_malloc((size_t)out->colorSize);
        if (!out->pColor) return SVR_ERR_MEMORY;
    }
    // Without a second plane both pointers name the same memory, so it must be released only once.
    if (!out->pColor2) out->pColor2 = out->pColor;
    switch (svr_sphere_path()) {
    case kPathScalar:
        rows_scalar(rays, t, out);
        break;
#if defined(__x86_64__) || defined(__i386__)
    case kPathAvx2:
        rows_avx2(rays, t, out);
        break;
#endif
    // Takes a forced kPathAvx2 too on processors other than x86, where that case is not compiled.
    default:
        rows_sse2(rays, t, out);
        break;
    }
    out->frameDrawn = 1;
    return SVR_OK;
}

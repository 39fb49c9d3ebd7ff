// The 8-bit spherical renderer: palette indices copied from 1-byte tables.
//
// Within a run of pixels that stay in one octant it keeps k ~ 1/L up to date with one
// Newton step per pixel, k = k (2 - L k), instead of dividing. The result must read the
// same cells as the direct formula (sphere_ray.h), so the approximation is only trusted
// when the residual r = 1 - L k bounds its error well inside the truncation steps:
// with q = (n-1) s / L <= n-1 the approximate s (n-1) k differs from the direct value by
// at most (n-1) (|r| + 6 * 2^-24); the tolerance below doubles that. Pixels near a
// truncation step take the direct formula.
#include "core/alloc.h"
#include "sphere_ray.h"

namespace {

// Row offsets i(i+1)/2 for i = 0..n, for the whole process; rebuilt when n changes.
int32_t *g_rowOffset;
int32_t g_rowOffsetN = -1;

bool ensure_row_offsets(int32_t n) {
    if (g_rowOffsetN == n) return true;
    int32_t *table = (int32_t *)svr_malloc(sizeof(int32_t) * ((size_t)n + 1));
    if (!table) return false;
    for (int32_t i = 0; i <= n; ++i) table[i] = i * (i + 1) / 2;
    svr_free(g_rowOffset);
    g_rowOffset = table;
    g_rowOffsetN = n;
    return true;
}

constexpr float kResetResidual = 0x1p-8f; // divide again beyond this error
constexpr float kTolerance = 0x1p-20f;

// Cell of a ray from an approximate reciprocal k of L (updated when it drifted).
inline int32_t cell_from_reciprocal(float x, float y, float z, float s, float ay, float L, float &k,
                                    int32_t n1) {
    float residual = std::fabs(1.0f - L * k);
    if (!(residual < kResetResidual)) {
        k = 1.0f / L;
        residual = std::fabs(1.0f - L * k);
    }
    const float n1f = (float)n1;
    const float scaled = n1f * k;
    const float fi = s * scaled, fj = ay * scaled;
    const float tol = n1f * (residual + kTolerance);
    if (fi < n1f + 1.0f) { // false for NaN
        const int32_t i = (int32_t)fi, j = (int32_t)fj;
        const float di = fi - (float)i, dj = fj - (float)j;
        if (di > tol && di < 1.0f - tol && dj > tol && dj < 1.0f - tol) return g_rowOffset[i] + j;
    }
    return svr_sphere_cell(x, y, z, n1);
}

} // namespace

SvrStatus svr_sphere_render_8bit(const SphereRays &rays, const SphereTables &t, SvrImage *out) {
    if (!ensure_row_offsets(t.n1 + 1)) return SVR_ERR_MEMORY;
    if (!out->pColor) {
        out->pColor = (uint8_t *)svr_malloc((size_t)out->colorSize);
        if (!out->pColor) return SVR_ERR_MEMORY;
    }
    if (!out->pColor2) out->pColor2 = out->pColor;

    const int32_t W = out->rowLength, H = out->nRows;
    const float *R = rays.right;
    for (int32_t r = 0; r < H; ++r) {
        uint8_t *dst = out->pColor + (size_t)(H - 1 - r) * out->stride;
        float row[3];
        for (int a = 0; a < 3; ++a) row[a] = rays.start[a] + (float)r * rays.down[a];
        int32_t c = 0;
        while (c < W) {
            // A run in one octant: start from the direct formula.
            float x = svr_sphere_along(row[0], R[0], c), y = svr_sphere_along(row[1], R[1], c),
                  z = svr_sphere_along(row[2], R[2], c);
            const int octant = svr_sphere_octant(x, y, z);
            const uint8_t *table = t.color[octant];
            dst[c] = table[svr_sphere_cell(x, y, z, t.n1)];
            float k = 1.0f / (std::fabs(x) + std::fabs(y) + std::fabs(z));
            for (++c; c < W; ++c) {
                x = svr_sphere_along(row[0], R[0], c);
                y = svr_sphere_along(row[1], R[1], c);
                z = svr_sphere_along(row[2], R[2], c);
                if (svr_sphere_octant(x, y, z) != octant) break;
                const float ay = std::fabs(y);
                const float s = std::fabs(x) + ay;
                const float L = s + std::fabs(z);
                k = k * (2.0f - L * k);
                dst[c] = table[cell_from_reciprocal(x, y, z, s, ay, L, k, t.n1)];
            }
        }
    }
    out->frameDrawn = 1;
    return SVR_OK;
}

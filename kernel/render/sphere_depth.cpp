// The spherical depth projection: the colour renderers' rays read the eight depth
// tables into the output's depth plane (W bytes per row, bottom-up like the colour).
#include "core/alloc.h"
#include "sphere_ray.h"

SvrStatus svr_sphere_render_depth(const SphereRays &rays, const SphereTables &t, SvrImage *out) {
    // svr_sphere_setup sets either all eight depth pointers or none, so testing the first is
    // enough.
    if (!t.depth[0]) return SVR_ERR_MISSING;
    const int32_t W = out->rowLength, H = out->nRows;
    if (!out->pDepth) {
        out->pDepth = (uint8_t *)svr_malloc((size_t)W * (size_t)H);
        if (!out->pDepth) return SVR_ERR_MEMORY;
    }
    const float *R = rays.right;
    const SphereV4f lanes = {0.0f, 1.0f, 2.0f, 3.0f};
    for (int32_t r = 0; r < H; ++r) {
        // Depth rows are packed W bytes apart and ignore the colour plane's stride: W = 10, H = 4
        // takes 40 bytes.
        uint8_t *dst = out->pDepth + (size_t)(H - 1 - r) * W;
        float row[3];
        for (int a = 0; a < 3; ++a) row[a] = rays.start[a] + (float)r * rays.down[a];
        int32_t c = 0;
        // Four lanes on every processor, whatever svr_sphere_path says; W = 10 takes columns 0-7
        // in two steps and leaves 8 and 9 to the single-ray loop.
        for (; c + 4 <= W; c += 4) {
            const SphereV4f column = (float)c + lanes;
            SphereV4i octant, cell;
            const SphereV4f x = row[0] + column * R[0], y = row[1] + column * R[1],
                            z = row[2] + column * R[2];
            svr_sphere_cells(x, y, z, t.n1, &octant, &cell);
            // The rays of one vector may fall in different octants, so the tables are read lane by
            // lane.
            for (int k = 0; k < 4; ++k) dst[c + k] = t.depth[octant[k]][cell[k]];
        }
        for (; c < W; ++c) {
            const float x = svr_sphere_along(row[0], R[0], c),
                        y = svr_sphere_along(row[1], R[1], c),
                        z = svr_sphere_along(row[2], R[2], c);
            dst[c] = t.depth[svr_sphere_octant(x, y, z)][svr_sphere_cell(x, y, z, t.n1)];
        }
    }
    return SVR_OK;
}

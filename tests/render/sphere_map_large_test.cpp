// The sphere map built from a cylinder of close to 2^31 bytes (zero pages): marks painted
// far along and far down its stored rows land in the octant and cell of their direction.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"
#include "panorama/sphere_build.h"

namespace {

// A mark: a square of 128 x 128 pixels, several cells wide, around a stored row (a
// fraction of the circle) and a height (the tangent of its elevation, positive below).
struct Mark {
    double turn, slope;
    uint8_t grey;
};

// The octant and cell that the spherical renderer reads for direction (x, y, z).
void cell_of(double x, double y, double z, int n, int *octant, int64_t *cell) {
    const int quadrant = y >= 0 ? (x >= 0 ? 0 : 1) : (x < 0 ? 2 : 3);
    *octant = quadrant + (z >= 0 ? 0 : 4);
    const double L = std::fabs(x) + std::fabs(y) + std::fabs(z);
    const int64_t i = (int64_t)((std::fabs(x) + std::fabs(y)) / L * (n - 1));
    const int64_t j = (int64_t)(std::fabs(y) / L * (n - 1));
    *cell = i * (i + 1) / 2 + j;
}

uint8_t cell_grey(const SvrPanorama *pano, int octant, int64_t cell) {
    const uint8_t *c = pano->pSphere->pFaceColor[octant];
    if (pano->bytesPerPixel == 4) return c[cell * 4 + 1]; // green
    return pano->pColorMap[c[cell] * 6];
}

} // namespace

TEST(SphereMapLarge, MarksOnANearLimitCylinderLandInTheirCells) {
    const Mark marks[] = {
        {0.97, 0.5, 60}, {0.62, -0.6, 90}, {0.35, 0.3, 120}, {0.85, -0.2, 150}, {0.15, -0.4, 180},
    };
    struct Plane {
        int M, N, bpp;
    } planes[] = {{23000, 23000, 4}, {46000, 46000, 1}}; // 2 116 000 000 bytes each
    for (const Plane &pl : planes) {
        SCOPED_TRACE(pl.bpp);
        SvrPanorama *pano = nullptr;
        ASSERT_EQ(SvrCreatePanorama(&pano, 1), 0);
        SvrImage *pan = zero_plane(pl.M, pl.N, pl.bpp);
        ASSERT_NE(pan->pColor, nullptr);
        pano->pPanImage = pan;
        pano->bytesPerPixel = pl.bpp;
        pano->sideAngle = 30; // the sphere's azimuth 0 lies 15 degrees into the cylinder
        const double r = pl.N / (2 * kTestPi);
        const int64_t X = (int64_t)(r * 30 * kTestPi / 360);
        for (const Mark &k : marks) {
            const int64_t row = (int64_t)(k.turn * pl.N), pos = (int64_t)(pl.M / 2 + k.slope * r);
            for (int64_t i = row - 64; i < row + 64; ++i)
                for (int64_t m = pos - 64; m < pos + 64; ++m) {
                    uint8_t *p = pan->pColor + i * pan->stride + m * pl.bpp;
                    if (pl.bpp == 4)
                        p[0] = p[1] = p[2] = k.grey;
                    else
                        p[0] = k.grey;
                }
        }
        ASSERT_EQ(svr_sphere_from_cylinder(pano), 0);
        const int n = pano->pSphere->faceSize;
        for (const Mark &k : marks) {
            SCOPED_TRACE(k.grey);
            // The direction of the mark's centre, from the sphere's azimuth 0.
            const double phi = ((int64_t)(k.turn * pl.N) + 0.5 - X) / r;
            int octant;
            int64_t cell;
            cell_of(cos(phi), sin(phi), k.slope, n, &octant, &cell);
            EXPECT_EQ(cell_grey(pano, octant, cell), k.grey) << "octant " << octant;
            for (int other = 0; other < 8; ++other)
                if (other != octant) {
                    EXPECT_NE(cell_grey(pano, other, cell), k.grey) << other;
                }
        }
        SvrDestroyPanorama(pano);
    }
}

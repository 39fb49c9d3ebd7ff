// Spherical rendering, checked against the directions the rays must see: every cell of
// the "id" sphere holds its own octant and index, so a rendered pixel tells which cell
// its ray read.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "render/sphere_project.h"
#include "test_support.h"
#include "tsv32.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr double kDegree = 0.017453292519943295;

struct Cell {
    int octant, i, j;
};

// n(n+1)/2 cells per table; 4-byte cell = octant << 24 | index.
SvrPanorama *id_sphere(int n) {
    SvrPanorama *pano = nullptr;
    EXPECT_EQ(SvrCreatePanorama(&pano, 1), 0);
    SvrSphereMap *s = pano->pSphere;
    s->faceSize = n;
    s->faceCells = n * (n + 1) / 2;
    for (int k = 0; k < 8; ++k) {
        uint32_t *t = (uint32_t *)svr_malloc((size_t)s->faceCells * 4);
        for (int c = 0; c < s->faceCells; ++c) t[c] = (uint32_t)k << 24 | (uint32_t)c;
        s->pFaceColor[k] = (uint8_t *)t;
    }
    pano->bytesPerPixel = 4;
    return pano;
}

Cell decode(uint32_t id) {
    Cell cell{(int)(id >> 24), 0, 0};
    int index = (int)(id & 0xffffff);
    while ((cell.i + 1) * (cell.i + 2) / 2 <= index) ++cell.i;
    cell.j = index - cell.i * (cell.i + 1) / 2;
    return cell;
}

// Picture pixel (c, r), row 0 at the top, of a bottom-up output.
uint32_t pixel(const SvrImage &img, int c, int r) {
    uint32_t v;
    memcpy(&v, img.pColor + (size_t)(img.nRows - 1 - r) * img.stride + 4 * c, 4);
    return v;
}

SvrView view_at(double azimuth, double elevation, float fov = 60) {
    SvrView v{};
    SvrViewHome(&v);
    v.sphereMode = 1;
    v.fov = fov;
    const double a = azimuth * kDegree, e = elevation * kDegree;
    const float dir[3] = {(float)(cos(e) * cos(a)), (float)(cos(e) * sin(a)), (float)sin(e)};
    const float down[3] = {(float)(-sin(e) * cos(a)), (float)(-sin(e) * sin(a)), (float)cos(e)};
    const float right[3] = {(float)-sin(a), (float)cos(a), 0.0f};
    memcpy(v.dir, dir, sizeof dir);
    memcpy(v.down, down, sizeof down);
    memcpy(v.right, right, sizeof right);
    return v;
}

struct Sphere {
    SvrPanorama *pano;
    explicit Sphere(SvrPanorama *p) : pano(p) {}
    ~Sphere() { SvrDestroyPanorama(pano); }
};

struct Output {
    SvrImage img;
    Output(int w, int h, int bpp) : img(output_image(w, h, bpp)) {}
    ~Output() { SvrImageFree(&img); }
};

} // namespace

TEST(SphereProject, AxisRaysReadTheNamedCells) {
    const int n = 300;
    Sphere s(id_sphere(n));
    struct Case {
        const char *what;
        double azimuth, elevation;
        Cell want;
    } cases[] = {
        {"straight down: the pole of octant 0", 0, 90, {0, 0, 0}},
        {"straight up: the pole of octant 4", 0, -90, {4, 0, 0}},
        {"+x on the horizon", 0, 0, {0, n - 1, 0}},
        {"+y on the horizon", 90, 0, {0, n - 1, n - 1}},
    };
    for (const Case &c : cases) {
        SvrView v = view_at(c.azimuth, c.elevation);
        Output out(33, 33, 4);
        ASSERT_EQ(svr_project_sphere(s.pano, &v, &out.img, 0), 0) << c.what;
        const Cell got = decode(pixel(out.img, 16, 16));
        EXPECT_EQ(got.octant, c.want.octant) << c.what;
        EXPECT_EQ(got.i, c.want.i) << c.what;
        EXPECT_EQ(got.j, c.want.j) << c.what;
        EXPECT_EQ(out.img.frameDrawn, 1);
        EXPECT_EQ(out.img.pColor2, out.img.pColor);
    }
}

// Every pixel's cell must stand for the direction of the pixel's ray.
TEST(SphereProject, EveryPixelSeesItsOwnDirection) {
    const int n = 256, W = 64, H = 48;
    Sphere s(id_sphere(n));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> az(0, 360), el(-90, 90), fov(20, 120), tw(-180, 180);
    for (int trial = 0; trial < 40; ++trial) {
        SvrView v = view_at(az(rng), el(rng), (float)fov(rng));
        SvrViewTwist(&v, (float)tw(rng));
        Output out(W, H, 4);
        ASSERT_EQ(svr_project_sphere(s.pano, &v, &out.img, 0), 0);
        const double step = 2 * tan(v.fov * kDegree / 2) / (W - 1);
        for (int r = 0; r < H; r += 5) {
            for (int c = 0; c < W; c += 5) {
                double ray[3], L = 0;
                for (int a = 0; a < 3; ++a) {
                    ray[a] = v.dir[a] + (c - (W - 1) / 2.0) * step * v.right[a] +
                             (r - (H - 1) / 2.0) * step * v.down[a];
                    L += fabs(ray[a]);
                }
                const Cell cell = decode(pixel(out.img, c, r));
                const int quadrant = ray[1] >= 0 ? (ray[0] >= 0 ? 0 : 1) : (ray[0] < 0 ? 2 : 3);
                const int want = quadrant + (ray[2] < 0 ? 4 : 0);
                ASSERT_EQ(cell.octant, want) << "trial " << trial;
                // The cell's direction (L1-normalised) lies within one cell of the ray's.
                EXPECT_NEAR((double)(cell.i - cell.j) / (n - 1), fabs(ray[0]) / L, 2.5 / (n - 1));
                EXPECT_NEAR((double)cell.j / (n - 1), fabs(ray[1]) / L, 1.5 / (n - 1));
                EXPECT_NEAR((double)(n - 1 - cell.i) / (n - 1), fabs(ray[2]) / L, 1.5 / (n - 1));
            }
        }
    }
}

TEST(SphereProject, PictureIsBottomUpWithRightTowardsTheViewsRight) {
    Sphere s(id_sphere(256));
    SvrView v = view_at(0, 0, 90); // facing +x: right is +y, down is +z
    Output out(40, 30, 4);
    ASSERT_EQ(svr_project_sphere(s.pano, &v, &out.img, 0), 0);
    EXPECT_EQ(decode(pixel(out.img, 39, 29)).octant, 0); // bottom right: +y, +z
    EXPECT_EQ(decode(pixel(out.img, 0, 29)).octant, 3);  // bottom left: -y, +z
    EXPECT_EQ(decode(pixel(out.img, 39, 0)).octant, 4);  // top right: +y, -z
    EXPECT_EQ(decode(pixel(out.img, 0, 0)).octant, 7);   // top left: -y, -z
}

TEST(SphereProject, TwistOfNinetyDegreesRotatesThePicture) {
    Sphere s(id_sphere(400));
    const int N = 41, m = N / 2;
    SvrView plain = view_at(40, -25, 70);
    SvrView twisted = plain;
    SvrViewTwist(&twisted, 90);
    Output a(N, N, 4), b(N, N, 4);
    ASSERT_EQ(svr_project_sphere(s.pano, &plain, &a.img, 0), 0);
    ASSERT_EQ(svr_project_sphere(s.pano, &twisted, &b.img, 0), 0);
    // Rolling by 90 degrees turns down into right: the twisted pixel (c, r) sees what the
    // plain view shows at column r, row 2m - c.
    int same = 0, near = 0;
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            const Cell x = decode(pixel(b.img, c, r)), y = decode(pixel(a.img, r, 2 * m - c));
            same += x.octant == y.octant && x.i == y.i && x.j == y.j;
            near += x.octant == y.octant && abs(x.i - y.i) <= 1 && abs(x.j - y.j) <= 1;
        }
    }
    EXPECT_GE(same, N * N * 95 / 100); // rounding may move a ray across a cell edge
    EXPECT_EQ(near, N * N);
    int unrotated = 0; // the picture itself is not symmetric under the rotation
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) unrotated += pixel(a.img, c, r) == pixel(b.img, c, r);
    EXPECT_LT(unrotated, N * N / 10);
}

// Through SvrProjectImage: the spherical motion blur keeps its own previous-frame flag.
TEST(SphereProject, MotionBlurIsIndependentOfTheCylinder) {
    SvrPanorama *sphere = nullptr, *cylinder = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&sphere, 1), 0);
    ASSERT_EQ(SvrCreatePanorama(&cylinder, 0), 0);
    SvrSphereMap *s = sphere->pSphere;
    s->faceSize = 256;
    s->faceCells = 256 * 257 / 2;
    for (uint8_t *&t : s->pFaceColor) t = (uint8_t *)svr_calloc((size_t)s->faceCells, 4);
    sphere->bytesPerPixel = 4;
    SvrImage *pan = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    *pan = output_image(64, 256, 4); // stored rows around the cylinder
    pan->pColor = (uint8_t *)svr_calloc((size_t)pan->colorSize, 1);
    cylinder->pPanImage = pan;
    auto paint = [](SvrPanorama *p, uint8_t v) {
        if (p->pSphere)
            for (uint8_t *t : p->pSphere->pFaceColor)
                memset(t, v, (size_t)p->pSphere->faceCells * 4);
        else
            memset(p->pPanImage->pColor, v, (size_t)p->pPanImage->colorSize);
    };
    SvrView v{};
    SvrViewHome(&v);
    Output a(16, 12, 4), b(16, 12, 4);
    auto centre = [](const Output &o) { return o.img.pColor[(size_t)6 * o.img.stride + 32]; };

    paint(sphere, 0x40);
    ASSERT_EQ(SvrProjectImage(sphere, &v, &a.img, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(v.sphereMode, 1);
    EXPECT_EQ(centre(a), 0x40);
    paint(cylinder, 0x10);
    ASSERT_EQ(SvrProjectImage(cylinder, &v, &b.img, 0), 0); // clears the cylinder's flag only
    EXPECT_EQ(v.sphereMode, 0);
    paint(sphere, 0xc0);
    ASSERT_EQ(SvrProjectImage(sphere, &v, &a.img, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(centre(a), 0x80); // still blended with the previous spherical frame

    ASSERT_EQ(SvrProjectImage(cylinder, &v, &b.img, SVR_PROJECT_MOTION_BLUR), 0);
    ASSERT_EQ(SvrProjectImage(sphere, &v, &a.img, 0), 0); // clears the sphere's flag only
    paint(cylinder, 0x30);
    ASSERT_EQ(SvrProjectImage(cylinder, &v, &b.img, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(centre(b), 0x20);
    SvrDestroyPanorama(sphere);
    SvrDestroyPanorama(cylinder);
}

/*
 * Paints side and cap pictures whose correct alignment is known in advance, so that a search's
 * answer can be compared with the numbers that made them. FillScene turns each SideTruth into one
 * picture by working out which azimuth and height on the cylinder a pixel sees, and takes the
 * colour there from Texture or the caller's function. PhotographTop goes the other way, from the
 * panorama picture the context already holds, so it has to run after the composing.
 */
#include "scene_fixture.h"

#include <math.h>
#include <string.h>

namespace {

// Value noise on a lattice of about three pixels that wraps around the circle, so that the
// last side meets the first and no shift within a search window looks like another.
constexpr int kCellsAround = 150;
// Four default sides give a radius of 70 and a circumference of about 440 pixels, so the 150 cells
// are about 2.9 pixels wide, close to this height.
constexpr double kCellHeight = 3.0;

// Hashes a lattice point to a fixed value from 30 to 221.25. The double remainder brings i into
// 0..149 even when it is negative, so -1 and 149 give the same value.
double Lattice(int i, int j, int channel) {
    uint32_t h = (uint32_t)(((i % kCellsAround) + kCellsAround) % kCellsAround) * 73856093u ^
                 (uint32_t)(j + 4096) * 19349663u ^ (uint32_t)channel * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return 30 + (h & 0xff) * 0.75;
}

std::array<uint8_t, 3> Texture(double phi, double y) {
    const double u = phi / (2 * M_PI) * kCellsAround, v = y / kCellHeight;
    // floor, unlike a cast, keeps the fractions from 0 up to 1 for negative heights too: v = -0.5
    // gives j = -1 and fv = 0.5.
    const int i = (int)floor(u), j = (int)floor(v);
    const double fu = u - i, fv = v - j;
    std::array<uint8_t, 3> out;
    for (int ch = 0; ch < 3; ++ch) {
        const double top = Lattice(i, j, ch) * (1 - fu) + Lattice(i + 1, j, ch) * fu;
        const double low = Lattice(i, j + 1, ch) * (1 - fu) + Lattice(i + 1, j + 1, ch) * fu;
        out[(size_t)ch] = (uint8_t)(top * (1 - fv) + low * fv);
    }
    return out;
}

// The extract's row offset of picture column `col` (less the shift) under a skew.
double SkewRows(int skew, int width, double col) {
    if (skew == 0) return 0;
    // With skew 5 and width 200 the offset runs from -2 at column 0 to 3 at column 199.
    return floor(0.5 + (double)skew / (width - 1) * (col + 0.5 - (width - 1) / 2.0));
}

} // namespace

double SceneRadius(int sides, const SceneOptions &o) {
    // The unclipped part of a side has to span 2 pi / sides: four default sides give 70 / tan(45
    // degrees) = 70.
    return (o.width - 2.0 * o.clipX) / 2.0 / tan(M_PI / sides);
}

ContextPtr SceneDocument(const std::vector<SideTruth> &truths, const SceneOptions &o) {
    ContextPtr ctx = DocumentWithPanorama();
    FillScene(ctx.get(), truths, o);
    return ctx;
}

void FillScene(EditorContext *ctx, const std::vector<SideTruth> &truths, const SceneOptions &o) {
    const int n = (int)truths.size();
    const double R = SceneRadius(n, o), half = M_PI / n;
    auto colour = o.colour ? o.colour : Texture;
    for (int k = 0; k < n; ++k) {
        const SideTruth &t = truths[(size_t)k];
        const double centre = half + 2 * half * k;
        SvrImage *img = MakePicture(o.width, o.height, [&](int r, int c) {
            // A pinhole camera at the cylinder's axis looking at azimuth `centre`.
            const double u = c + 0.5 - (o.width / 2.0 + t.hShift);
            const double a = atan2(u, R);
            const double v =
                r + 0.5 - (o.height / 2.0 + t.vShift) - SkewRows(t.skew, o.width, c - t.hShift);
            // A point at height v on the picture plane lies R / cos(a) from the axis, so its ray
            // meets the cylinder at height v x cos(a).
            const std::array<uint8_t, 3> s = colour(centre + a, v * cos(a));
            std::array<uint8_t, 4> p = {0, 0, 0, 0};
            for (int ch = 0; ch < 3; ++ch) p[ch] = (uint8_t)fmin(255, s[ch] * t.brightness);
            return p;
        });
        ImageEntry *e = AddEntry(ctx, ELEM_SIDE, img, 0);
        e->clipX = o.clipX;
        e->radius = (float)R;
        e->angle = (float)(2 * half * 180 / M_PI);
        e->skew = t.skew;
    }
}

void PhotographTop(EditorContext *ctx, ImageEntry *top, const CapTruth &t) {
    const SvrPanorama *pano = ctx->hPanorama;
    const SvrImage *pan = pano->pPanImage;
    const int Hp = pan->rowLength, Wp = pan->nRows;
    const double colsPerRad = Wp / (2 * M_PI);
    const double r = (EntryHeight(top) - 2.0 * top->clipY) / 2.0;
    const int m = (int)lround((top->tilt + pano->sideAngle / 2.0) * Wp / 360.0) + t.columns;
    SvrImage *img = top->pImage;
    const int W = img->nRows, H = img->rowLength;
    for (int c = 0; c < W; ++c)
        for (int row = 0; row < H; ++row) {
            uint8_t *p = img->pColor + (size_t)c * img->stride + (size_t)row * 4;
            const double dx = c + 0.5 - (W / 2.0 + t.hShift), dy = row + 0.5 - (H / 2.0 + t.vShift);
            const double rho = hypot(dx, dy);
            // j is 0 on the cap's circle, where rho = r, and grows outwards: rho = 1.25 r gives Hp
            // / 10.
            const double j = Hp * (1 - r / rho) / 2;
            p[0] = p[1] = p[2] = 128;
            p[3] = 0;
            // Inside the circle j would be negative, and from about rho = 2 r it leaves the upper
            // quarter; such pixels keep the grey written just above.
            if (rho < r || 4 * lround(j) >= Hp) continue;
            // The cylinder's column x and row j are the directions x / colsPerRad and j
            // themselves: the nearest ones are taken.
            const double x = atan2(dx, dy) * colsPerRad + m;
            const int col = (((int)lround(x) % Wp) + Wp) % Wp;
            const uint8_t *q = pan->pColor + (size_t)col * pan->stride + (size_t)lround(j) * 4;
            for (int ch = 0; ch < 3; ++ch) p[ch] = (uint8_t)fmin(255, q[ch] * t.brightness);
        }
}

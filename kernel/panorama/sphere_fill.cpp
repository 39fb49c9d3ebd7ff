// The cell loops of the sphere-map assembly: from the cylinder with its caps, and from
// six cube faces. See sphere_fill.h for the cell layout.
#include "sphere_fill.h"

#include "core/constants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Float to index by truncation, clamped to 0..last; NaN gives 0.
inline int32_t clamp_index(float v, int32_t last) {
    if (!(v > 0.0f)) return 0;
    if (v >= (float)last) return last;
    return (int32_t)v;
}

// Quadrant signs in octant order: (+x,+y), (-x,+y), (-x,-y), (+x,-y).
constexpr float kSignX[4] = {1.0f, -1.0f, -1.0f, 1.0f};
constexpr float kSignY[4] = {1.0f, 1.0f, -1.0f, -1.0f};

template <int BPP> struct Cells {
    const SphereTarget &target;

    void color(int octant, int32_t cell, const SpherePicture &pic, int32_t row, int32_t pos) const {
        uint8_t *dst = target.color[octant] + (size_t)cell * BPP;
        if (!pic.color) {
            memset(dst, 0, BPP);
            return;
        }
        const uint8_t *src = pic.color + (size_t)row * pic.stride + (size_t)pos * BPP;
        if (BPP == 4)
            memcpy(dst, src, 4);
        else
            *dst = pic.table ? pic.table[*src] : *src;
    }
    void black(int octant, int32_t cell) const {
        memset(target.color[octant] + (size_t)cell * BPP, 0, BPP);
    }
    void depth(int octant, int32_t cell, uint8_t value) const {
        if (target.depth[octant]) target.depth[octant][cell] = value;
    }
    void depth_of(int octant, int32_t cell, const SpherePicture &pic, int32_t row,
                  int32_t pos) const {
        depth(octant, cell, pic.depth ? pic.depth[(size_t)row * pic.rowLength + pos] : 255);
    }
};

// The colour of a 4-byte panoramic image around a point given in pixel-centre units
// (stored row, position), averaged over a box of `taps` x `taps` bilinear samples `spread`
// pixels apart, so that a cell coarser than the pixels takes the mean of what it covers.
// Stored rows wrap around a full circle and are clamped otherwise; positions are clamped.
struct Smooth {
    const SpherePicture &pic;
    bool wraps;
    int taps;
    float spread;

    void add(float row, float pos, float sum[4]) const {
        const float fr = floorf(row), fp = floorf(pos);
        const float wr = row - fr, wp = pos - fp;
        int64_t r0 = (int64_t)fr, r1 = r0 + 1;
        const int64_t n = pic.nRows, last = pic.rowLength - 1;
        if (wraps) {
            r0 = ((r0 % n) + n) % n, r1 = ((r1 % n) + n) % n;
        } else {
            r0 = r0 < 0 ? 0 : r0 >= n ? n - 1 : r0, r1 = r1 < 0 ? 0 : r1 >= n ? n - 1 : r1;
        }
        int64_t p0 = (int64_t)fp, p1 = p0 + 1;
        p0 = p0 < 0 ? 0 : p0 > last ? last : p0, p1 = p1 < 0 ? 0 : p1 > last ? last : p1;
        const float w[4] = {(1 - wr) * (1 - wp), (1 - wr) * wp, wr * (1 - wp), wr * wp};
        const int64_t rows[4] = {r0, r0, r1, r1}, poss[4] = {p0, p1, p0, p1};
        for (int k = 0; k < 4; ++k) {
            const uint8_t *px = pic.color + rows[k] * pic.stride + poss[k] * 4;
            for (int c = 0; c < 4; ++c) sum[c] += w[k] * px[c];
        }
    }

    void color(uint8_t *dst, float row, float pos) const {
        float sum[4] = {};
        for (int a = 0; a < taps; ++a)
            for (int b = 0; b < taps; ++b)
                add(row + spread * ((a + 0.5f) / taps - 0.5f),
                    pos + spread * ((b + 0.5f) / taps - 0.5f), sum);
        const float scale = 1.0f / (float)(taps * taps);
        for (int c = 0; c < 4; ++c) dst[c] = (uint8_t)std::min(255.0f, sum[c] * scale + 0.5f);
    }
};

// A cap picture seen along the vertical axis. The bottom picture is seen from above
// and the top one from below, so their positions run in opposite senses.
struct Cap {
    const SpherePicture *pic;
    float cosA, sinA; // rotation
    float hw, hn;     // half sizes: (rowLength - 1) / 2, (nRows - 1) / 2
    float sense;      // -1 bottom, +1 top
    int32_t lastPos, lastRow;

    Cap(const SpherePicture &p, float degrees, float s)
        : pic(&p), cosA((float)cos(degrees * kDegToRad)), sinA((float)sin(degrees * kDegToRad)),
          hw((p.rowLength - 1) * 0.5f), hn((p.nRows - 1) * 0.5f), sense(s),
          lastPos(p.rowLength - 1), lastRow(p.nRows - 1) {}

    // Stored row and position for plane coordinates (sx, sy); the rim lies on the unit
    // circle.
    void locate(float sx, float sy, int32_t *row, int32_t *pos) const {
        float rowF, posF;
        point(sx, sy, &rowF, &posF);
        *pos = clamp_index(posF, lastPos);
        *row = clamp_index(rowF, lastRow);
    }
    void point(float sx, float sy, float *row, float *pos) const {
        const float u = cosA * sx + sinA * sy;
        const float v = cosA * sy - sinA * sx;
        *pos = (1.0f + sense * u) * hw;
        *row = hn + v * hw;
    }
};

// A cell's colour from a cap or a face: 4-byte pictures blend the pixels around the point
// (in these pictures' coordinates the rims fall on the outer pixels' centres), 8-bit
// ones keep the nearest index.
template <int BPP>
void smooth_or_nearest(const Cells<BPP> &cells, int octant, int32_t cell, const SpherePicture &pic,
                       float row, float pos, int32_t nearRow, int32_t nearPos) {
    if (BPP == 4 && pic.color)
        Smooth{pic, false, 1, 0.0f}.color(cells.target.color[octant] + (size_t)cell * 4, row, pos);
    else
        cells.color(octant, cell, pic, nearRow, nearPos);
}

template <int BPP>
void fill_cylinder(const SphereTarget &t, const SpherePicture &pan, const SpherePicture &top,
                   const SpherePicture &bottom, const SphereCylinder &g) {
    const Cells<BPP> cells{t};
    const Cap caps[2] = {Cap(bottom, g.bottomAngle, -1.0f), Cap(top, g.topAngle, 1.0f)};
    const int32_t n1 = t.n - 1;
    const float step = 1.0f / (float)n1;
    const float r = g.radius, h = g.halfHeight, capScale = h / r;
    const int64_t m1 = (int64_t)g.halfRows, m2 = (int64_t)(2.0f * g.halfRows);
    const int64_t x0 = g.offset;
    const int32_t lastPos = pan.rowLength - 1;
    // 4-byte colour is resampled smoothly: a cell spans about r (pi / 2) / n1 pixels.
    const float cellPixels = r * (float)(kPi / 2) / (float)n1;
    const Smooth smooth{pan, m2 == pan.nRows, std::clamp((int)ceilf(cellPixels), 1, 4),
                        std::max(cellPixels, 1.0f) - 1.0f};

    int32_t cell = 0;
    for (int32_t i = 0; i <= n1; ++i) {
        const float z = (float)(n1 - i) * step;
        for (int32_t j = 0; j <= i; ++j, ++cell) {
            const float x = (float)(i - j) * step, y = (float)j * step;
            const float planar = sqrtf(x * x + y * y);
            if (z * r > h * planar) { // over or under the panoramic image: z > 0 here
                const float cx = x * capScale / z, cy = y * capScale / z;
                for (int q = 0; q < 4; ++q) {
                    for (int up = 0; up < 2; ++up) {
                        const Cap &cap = caps[up];
                        const int octant = q + 4 * up;
                        int32_t row, pos;
                        float rowF, posF;
                        cap.locate(kSignX[q] * cx, kSignY[q] * cy, &row, &pos);
                        cap.point(kSignX[q] * cx, kSignY[q] * cy, &rowF, &posF);
                        smooth_or_nearest(cells, octant, cell, *cap.pic, rowF, posF, row, pos);
                        cells.depth(octant, cell, 255);
                    }
                }
                continue;
            }
            if (!pan.color) continue;
            // planar > 0 here, and the wall distance z r / planar is at most h.
            const float wall = z * r / planar;
            const int32_t down = clamp_index(h + wall, lastPos);
            const int32_t up = lastPos - down;
            const float arcF = atan2f(y, x) * r;
            const int64_t arc = (int64_t)arcF;
            // The same points in pixel-centre units, for the smooth resampling.
            const float rowsF[4] = {arcF + (float)x0 - 0.5f, (float)(m1 + x0) - arcF - 0.5f,
                                    (float)(m2 - m1 + x0) + arcF - 0.5f,
                                    (float)(m2 + x0) - arcF - 0.5f};
            const float downF = h + wall - 0.5f, upF = (float)pan.rowLength - h - wall - 0.5f;
            const int64_t rows[4] = {arc + x0, m1 - arc - 1 + x0, m2 - m1 + arc + x0,
                                     m2 - arc - 1 + x0};
            for (int q = 0; q < 4; ++q) {
                int64_t row = rows[q];
                if (row >= m2)
                    row -= m2;
                else if (row < 0)
                    row += m2;
                if (row < 0 || row >= pan.nRows) { // beyond the covered angle
                    cells.black(q, cell);
                    cells.black(q + 4, cell);
                    cells.depth(q, cell, 255);
                    cells.depth(q + 4, cell, 255);
                    continue;
                }
                if (BPP == 4) {
                    smooth.color(t.color[q] + (size_t)cell * 4, rowsF[q], downF);
                    smooth.color(t.color[q + 4] + (size_t)cell * 4, rowsF[q], upF);
                } else {
                    cells.color(q, cell, pan, (int32_t)row, down);
                    cells.color(q + 4, cell, pan, (int32_t)row, up);
                }
                cells.depth_of(q, cell, pan, (int32_t)row, down);
                cells.depth_of(q + 4, cell, pan, (int32_t)row, up);
            }
        }
    }
}

template <int BPP>
void fill_faces(const SphereTarget &t, const SpherePicture faces[6], float k, float topAngle,
                float bottomAngle) {
    const Cells<BPP> cells{t};
    const Cap caps[2] = {Cap(faces[5], bottomAngle, -1.0f), Cap(faces[4], topAngle, 1.0f)};
    const int32_t n1 = t.n - 1;
    const float step = 1.0f / (float)n1;
    // Side faces of the quadrants: the x-axis face and the y-axis face.
    constexpr int kFaceX[4] = {0, 2, 2, 0};
    constexpr int kFaceY[4] = {1, 1, 3, 3};

    int32_t cell = 0;
    for (int32_t i = 0; i <= n1; ++i) {
        const float z = (float)(n1 - i) * step;
        for (int32_t j = 0; j <= i; ++j, ++cell) {
            const float x = (float)(i - j) * step, y = (float)j * step;
            const bool onX = y < x;
            const float a = onX ? x : y, b = onX ? y : x;
            if (z > a * k) { // over or under the side faces
                const float cx = x * k / z, cy = y * k / z;
                for (int q = 0; q < 4; ++q) {
                    for (int up = 0; up < 2; ++up) {
                        const Cap &cap = caps[up];
                        const int octant = q + 4 * up;
                        int32_t row, pos;
                        float rowF, posF;
                        cap.locate(kSignX[q] * cx, kSignY[q] * cy, &row, &pos);
                        cap.point(kSignX[q] * cx, kSignY[q] * cy, &rowF, &posF);
                        smooth_or_nearest(cells, octant, cell, *cap.pic, rowF, posF, row, pos);
                        cells.depth_of(octant, cell, *cap.pic, row, pos);
                    }
                }
                continue;
            }
            // a > 0 here: only the pole has a = 0, and it lies over the faces.
            const float tangent = b / a, s = z / (a * k);
            for (int q = 0; q < 4; ++q) {
                const int f = onX ? kFaceX[q] : kFaceY[q];
                const SpherePicture &face = faces[f];
                // Positive towards larger azimuths than the face centre.
                const float tq = f == q ? tangent : -tangent;
                const float hw = (face.rowLength - 1) * 0.5f, hn = (face.nRows - 1) * 0.5f;
                const float rowF = (tq + 1.0f) * hn, downF = (1.0f + s) * hw, upF = (1.0f - s) * hw;
                const int32_t row = clamp_index(rowF, face.nRows - 1);
                const int32_t down = clamp_index(downF, face.rowLength - 1);
                const int32_t up = clamp_index(upF, face.rowLength - 1);
                smooth_or_nearest(cells, q, cell, face, rowF, downF, row, down);
                smooth_or_nearest(cells, q + 4, cell, face, rowF, upF, row, up);
                cells.depth_of(q, cell, face, row, down);
                cells.depth_of(q + 4, cell, face, row, up);
            }
        }
    }
}

} // namespace

void svr_sphere_fill_cylinder(const SphereTarget &target, const SpherePicture &pan,
                              const SpherePicture &top, const SpherePicture &bottom,
                              const SphereCylinder &geometry) {
    if (target.bpp == 4)
        fill_cylinder<4>(target, pan, top, bottom, geometry);
    else
        fill_cylinder<1>(target, pan, top, bottom, geometry);
}

void svr_sphere_fill_faces(const SphereTarget &target, const SpherePicture faces[6], float aspect,
                           float topAngle, float bottomAngle) {
    if (target.bpp == 4)
        fill_faces<4>(target, faces, aspect, topAngle, bottomAngle);
    else
        fill_faces<1>(target, faces, aspect, topAngle, bottomAngle);
}

/* BlendPanorama: the panoramic colour plane recomputed as a feathered mix of every source
 * that covers a column.
 *
 * Each panorama column is rebuilt from scratch in five float accumulators (four channels and
 * the weight). A source pixel weighs the product of its distances to its picture's crop
 * edges, so a seam fades over the whole overlap instead of cutting at the warp's boundary,
 * and each channel is divided by the source's exposure factor. Sides reach over their
 * unclipped width, so neighbours overlap where the user's clips would have cut them. Every
 * visited source adds at least 1 to a row's weight, so a row no source reaches ends black
 * instead of dividing by zero. */
#include "compose/rebuild.h"

#include "compose/picture.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadPerDeg = 0.017453292519943295;

enum SourceKind { SOURCE_SIDE, SOURCE_TOP, SOURCE_BOTTOM, SOURCE_PANORAMA };

// What the column loop needs to know about one entry, worked out once per blend. The picture is a
// view of the entry's pixels, so those must stay in place until the last column is done.
struct Source {
    SourceKind kind;
    const ImageEntry *entry;
    PlaneView picture;
    CropRect crop;
    bool levelled;      // sampled in its levelled picture: shifts already applied
    double gain;        // 1 / exposure
    int32_t first, end; // inclusive column range; first > end wraps; -1 covers every column
    double azimuth;     // side centre in radians
    double centreRow, centreCol, radius; // caps
    double barrelK;                      // 0 without barrel correction
};

// A range that crosses column 0 has first above end: 900 to 50 covers 950 and 20 but not 500. The
// negative test must come first, as -1 in both fields would otherwise read as an ordinary range.
bool Covers(const Source &s, int32_t x) {
    if (s.first < 0) return true;
    return s.first <= s.end ? x >= s.first && x <= s.end : x >= s.first || x <= s.end;
}

// The added 1 in each factor keeps edge pixels from weighing nothing. In a crop from 0 to 100 both
// ways the centre weighs 2501 * 2501, the middle of an edge 2501 and a corner 1.
double Weight(const CropRect &c, int32_t row, int32_t col) {
    return ((double)(row - c.top) * (c.bottom - row) + 1) *
           ((double)(col - c.left) * (c.right - col) + 1);
}

bool Inside(const CropRect &c, int32_t row, int32_t col) {
    return row >= c.top && row <= c.bottom && col >= c.left && col <= c.right;
}

// An exposure of zero, infinity or NaN leaves the colours as they are rather than spoiling the
// sums.
double Gain(float exposure) {
    return exposure != 0 && isfinite(exposure) ? 1.0 / exposure : 1.0;
}

// Sums for one panorama column, indexed by row. BlendPanorama makes a single set and clears it for
// each column, which avoids an allocation per column.
struct Accumulators {
    std::vector<float> channel[4];
    std::vector<float> weight;
    explicit Accumulators(int32_t rows) {
        for (auto &c : channel) c.assign((size_t)rows, 0.0f);
        weight.assign((size_t)rows, 0.0f);
    }
    void Clear() {
        for (auto &c : channel) std::fill(c.begin(), c.end(), 0.0f);
        std::fill(weight.begin(), weight.end(), 0.0f);
    }
    void Add(int32_t j, const uint8_t *px, int32_t bytes, double w) {
        if (bytes == 4) {
            for (int ch = 0; ch < 4; ++ch) channel[ch][(size_t)j] += (float)(px[ch] * w);
        } else {
            channel[0][(size_t)j] += (float)(px[0] * w);
        }
    }
    // A miss counts as weight 1 with no colour. Next to a source weighing 2501 it darkens the row
    // by one part in 2502, too little to matter, while a row with misses alone divides 0 by a
    // positive weight.
    void AddWeight(int32_t j, double w) { weight[(size_t)j] += w != 0 ? (float)w : 1.0f; }
};

void BlendSide(const Source &s, double angle, int32_t Hp, Accumulators *acc) {
    const ImageEntry *e = s.entry;
    const PlaneView &p = s.picture;
    // One panorama column falls on one picture column, so the column is found once and only the
    // row changes down the loop.
    const SideColumn at = SideColumnAt(e, p, s.levelled, angle - s.azimuth, Hp);
    const int32_t H = EntryHeight(e), W = EntryWidth(e), col = at.col;
    // X, and Y below, are twice the distance from the picture's centre with the shifts included,
    // which keeps them whole for odd sizes.
    const double X = 2.0 * (e->hShift + col) - W;
    for (int32_t j = 0; j < Hp; ++j) {
        const int32_t row = at.RowAt(j, Hp);
        double w = 0;
        if (Inside(s.crop, row, col)) {
            int32_t sr = row, sc = col;
            // The barrel correction moves only the place a pixel is read from; crop test and
            // weight use the uncorrected position. With a 1000 by 1000 picture and a barrel of
            // 0.01, barrelK is 1e-8, and at X = Y = 1000 both row and column move 10 pixels back
            // towards the centre. On either centre line one factor is 0 and nothing moves. The
            // clamp keeps the moved position inside the picture.
            if (s.barrelK != 0) {
                const double Y = 2.0 * (e->vShift + row) - H;
                sr = ClampInt(row - TruncIndex(s.barrelK * X * X * Y), 0, p.rows - 1);
                sc = ClampInt(col - TruncIndex(s.barrelK * X * Y * Y), 0, p.cols - 1);
            }
            w = Weight(s.crop, row, col);
            // The gain goes into the colour sum but not into the weight, so dividing the two at
            // the end leaves the exposure correction in the result.
            acc->Add(j, p.at(sr, sc), p.pixel, w * s.gain);
        }
        acc->AddWeight(j, w);
    }
}

void BlendCap(const Source &s, double angle, double sideAngle, double capAngle, int32_t Hp,
              Accumulators *acc) {
    const bool top = s.kind == SOURCE_TOP;
    const double psi = angle - sideAngle * kPi / 360.0 - capAngle * kRadPerDeg;
    const double sinPsi = sin(psi), cosPsi = cos(psi);
    // A cap fills only the outer quarter of the rows. For ten rows the top takes 0 to 2 and the
    // bottom starts at 8, the first row with 4j above 30.
    const int32_t from = top ? 0 : (3 * Hp) / 4 + 1;
    const int32_t to = top ? (Hp + 3) / 4 : Hp; // rows with 4j < Hp, or with 4j > 3Hp
    for (int32_t j = from; j < to; ++j) {
        if (top ? 4 * j >= Hp : 4 * j <= 3 * Hp) continue;
        // S scales the distance from the cap's centre: its size is 1 at row 0 and grows to 2 at a
        // quarter of the height, where the crop test usually has the last word. It is negative for
        // the top and positive for the bottom, hence the two signs for the column. The outer
        // quarters never include 2j = Hp, so the division is by a non-zero number.
        const double S = (double)Hp / (2.0 * j - Hp);
        const double dc = sinPsi * S * s.radius;
        const int32_t col = TruncIndex(top ? s.centreCol - dc : s.centreCol + dc);
        const int32_t row = TruncIndex(s.centreRow - cosPsi * S * s.radius);
        double w = 0;
        if (Inside(s.crop, row, col)) {
            w = Weight(s.crop, row, col) * s.gain;
            acc->Add(j, s.picture.at(row, col), s.picture.pixel, w);
        }
        acc->AddWeight(j, w);
    }
}

void BlendPanoramaEntry(const Source &s, int32_t x, int32_t Wp, int32_t Hp, Accumulators *acc) {
    const ImageEntry *e = s.entry;
    const PlaneView &p = s.picture;
    // Spreads the skew evenly over the width. A skew of 10 over 101 columns is 0.1 row per column,
    // giving offsets from -5 at the left edge to 5 at the right.
    const double shear = e->skew != 0 && p.cols > 1 ? (double)e->skew / (p.cols - 1) : 0.0;
    for (int32_t j = 0; j < Hp; ++j) {
        double sum = 0;
        // Tries the column one panorama width to either side as well, so a shifted picture wraps
        // round. With 1000 columns and a shift of -100, column 20 looks at -80, 920 and -1080, and
        // 920 hits. The weights are summed first so that a row gets the substitute weight of 1 at
        // most once.
        for (int32_t wrap : {0, Wp, -Wp}) {
            const int32_t col = x + wrap + e->clipX + e->hShift;
            const int32_t o =
                shear != 0 ? FloorIndex(0.5 + shear * (col + 0.5 - (p.cols - 1) / 2.0)) : 0;
            const int32_t row = j + e->clipY + e->vShift + o;
            if (!Inside(s.crop, row, col)) continue;
            const double w = Weight(s.crop, row, col);
            acc->Add(j, p.at(row, col), p.pixel, w * s.gain);
            sum += w;
        }
        acc->AddWeight(j, sum);
    }
}

/* The sources of the blend, in table order, with their column ranges. */
std::vector<Source> CollectSources(EditorContext *ctx, SvrPanorama *pano, double colsPerRad,
                                   int32_t Wp, bool fullCircle) {
    std::vector<Source> sources;
    // The angle where the next side begins. Sides are laid edge to edge in table order by their
    // clipped width, so reordering entries moves them all.
    double a = 0;
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        Source s = {};
        s.entry = e;
        s.gain = Gain(e->exposure);
        s.first = s.end = -1;
        const int32_t H = EntryHeight(e), W = EntryWidth(e);
        if (e->type == ELEM_SIDE) {
            // h is half the angle the clipped side takes up, g half the angle of the whole
            // picture. A side 2000 wide with radius 1000 and a clip of 500 takes up 2 * 26.57
            // degrees but is blended over 2 * 45.
            const double h = atan2((double)(W - 2 * e->clipX), 2.0 * e->radius);
            const double g = atan2((double)W, 2.0 * e->radius);
            const double c = a + h;
            e->azimuth = (float)(c / kRadPerDeg);
            a = c + h;
            double from = c - g, to = c + g;
            // On a full circle an end beyond the seam is moved to the other side. In the example
            // above, placed first over 1000 columns, the range starts at -0.32 radians, becomes
            // 5.96 and yields columns 948 to 198, which Covers reads as wrapping.
            if (fullCircle && from < 0) from += 2 * kPi;
            if (fullCircle && to > 2 * kPi) to -= 2 * kPi;
            s.kind = SOURCE_SIDE;
            s.azimuth = c;
            // Holding first at 0 or above matters beyond the range itself: a negative first would
            // tell Covers that the source reaches every column.
            s.first = std::max(0, TruncIndex(colsPerRad * from));
            s.end = std::min(Wp - 1, TruncIndex(colsPerRad * to));
            // If levelling fails, the side is blended from its plain picture with its own shifts
            // and crop.
            s.levelled = e->elevationOffset != 0 && LevelElement(ctx, e) == SVR_OK;
            s.picture = PictureOf(s.levelled ? e->pWorkImage : e->pImage, PLANE_COLOR);
            s.crop = s.levelled ? LevelledCrop(e, s.picture) : CropOf(e, H, W);
            if (e->barrel != 0 && !s.levelled) {
                const double size = std::max(H, W);
                s.barrelK = e->barrel / (size * size);
            }
        } else if (e->type == ELEM_TOP || e->type == ELEM_BOTTOM) {
            const bool top = e->type == ELEM_TOP;
            ExtractElement(ctx, e, top ? pano->pTopImage : pano->pBottomImage, PLANE_COLOR);
            s.kind = top ? SOURCE_TOP : SOURCE_BOTTOM;
            s.levelled = !top && e->elevationOffset != 0 && LevelElement(ctx, e) == SVR_OK;
            s.picture = PictureOf(s.levelled ? e->pWorkImage : e->pImage, PLANE_COLOR);
            const PlaneView &p = s.picture;
            // A levelled picture already contains the shifts, so adding them again would move the
            // centre twice.
            s.centreCol = p.cols / 2.0 + (s.levelled ? 0 : e->hShift);
            s.centreRow = p.rows / 2.0 + (s.levelled ? 0 : e->vShift);
            s.radius = (H - 2.0 * e->clipY) / 2.0;
            s.crop = CropOf(e, p.rows, p.cols);
        } else if (e->type == ELEM_PANORAMA) {
            s.kind = SOURCE_PANORAMA;
            s.picture = PictureOf(e->pImage, PLANE_COLOR);
            s.crop = CropOf(e, H, W);
        } else {
            continue;
        }
        // Entries without a four-byte colour picture drop out here, which is why the blending
        // functions read pixels without testing for data. A dropped side has still advanced the
        // angle, so its neighbours keep their places.
        if (s.picture.data && s.picture.pixel == 4) sources.push_back(s);
    }
    return sources;
}

} // namespace

SvrStatus BlendPanorama(EditorContext *ctx) {
    SvrPanorama *pano = nullptr;
    SvrStatus st = _SvrHandleToPanorama(ctx->hPanorama, &pano);
    if (st) return st & 255;
    if (!pano || !pano->pPanImage) return SVR_OK;
    const PlaneView out = PictureOf(pano->pPanImage, PLANE_COLOR);
    if (!out.data || out.pixel != 4) return SVR_OK;
    const int32_t Hp = out.rows, Wp = out.cols;
    const bool fullCircle = !(pano->maxAngle > 0);
    const double extent = fullCircle ? 2 * kPi : pano->maxAngle * kRadPerDeg;
    const double colsPerRad = Wp / extent;

    // Collecting comes before the output loop because it levels sides, extracts caps and writes
    // each side's azimuth back to its entry.
    const std::vector<Source> sources = CollectSources(ctx, pano, colsPerRad, Wp, fullCircle);
    Accumulators acc(Hp);
    for (int32_t x = 0; x < Wp; ++x) {
        acc.Clear();
        const double angle = x / colsPerRad;
        for (const Source &s : sources) {
            if (!Covers(s, x)) continue;
            switch (s.kind) {
            case SOURCE_SIDE:
                BlendSide(s, angle, Hp, &acc);
                break;
            case SOURCE_TOP:
                BlendCap(s, angle, pano->sideAngle, pano->topAngle, Hp, &acc);
                break;
            case SOURCE_BOTTOM:
                BlendCap(s, angle, pano->sideAngle, pano->bottomAngle, Hp, &acc);
                break;
            case SOURCE_PANORAMA:
                BlendPanoramaEntry(s, x, Wp, Hp, &acc);
                break;
            }
        }
        // The plane keeps the rows of one column next to each other, so stepping four bytes goes
        // down the column.
        uint8_t *dst = out.at(0, x);
        for (int32_t j = 0; j < Hp; ++j, dst += 4) {
            const float w = acc.weight[(size_t)j];
            for (int ch = 0; ch < 4; ++ch) {
                // The gain can lift a value past a byte: 200 at an exposure of 0.5 gives 400 and
                // is stored as 255.
                const float v = w > 0 ? acc.channel[ch][(size_t)j] / w : 0.0f;
                dst[ch] = (uint8_t)(v >= 255.0f ? 255 : (int)v);
            }
        }
    }
    return SVR_OK;
}

/* CompareExposures and the balance commands.
 *
 * Each panorama column of the overlap of two neighbouring sides is a direction both saw; down
 * that column the two pictures are sampled as the blend samples them. A pair of pixels counts
 * only when their chromaticities (each colour byte over their sum) lie within 0.04 of each
 * other, and then adds its two brightnesses to the sums whose ratio is the exposure ratio. */
#include "compose/exposure.h"

#include "app/main_window.h"
#include "compose/balance_dialog.h"
#include "compose/picture.h"
#include "compose/rebuild.h"

#include <math.h>

#include <vector>

namespace {

// The square of the 0.04 limit, so that SameColour can compare squared distances without taking a
// root.
constexpr double kMaxChromaDistance2 = 0.0016;
constexpr double kPi = 3.141592653589793;
constexpr double kDegPerRad = 57.29577951308232;

struct Chroma {
    double c[3];
};

/* Brightness of a pixel's colour bytes; its chromaticity in *out ((1/3, 1/3, 1/3) for 0). */
int32_t Brightness(const uint8_t *px, Chroma *out) {
    const int32_t m = px[0] + px[1] + px[2];
    for (int ch = 0; ch < 3; ++ch) out->c[ch] = m ? (double)px[ch] / m : 1.0 / 3.0;
    return m;
}

// Ignores brightness, which is the quantity being measured: grey 100 and grey 50 match with
// distance 0. Against grey, (120, 100, 80) has shares of 0.4, 0.333 and 0.267, a squared distance
// of about 0.0089, and is rejected.
bool SameColour(const Chroma &a, const Chroma &b) {
    double d = 0;
    for (int ch = 0; ch < 3; ++ch) d += (a.c[ch] - b.c[ch]) * (a.c[ch] - b.c[ch]);
    return d <= kMaxChromaDistance2;
}

// One side prepared for the comparison. The column range is left unclamped and may start below 0;
// the pair loop limits it.
struct SideView {
    ImageEntry *entry;
    PlaneView picture;
    CropRect crop;
    bool levelled;
    double azimuth;     /* radians */
    int32_t first, end; /* covered panorama columns */
};

/* A cap as the comparison samples it: its extract, centre and radius. */
struct CapView {
    PlaneView picture;
    double cx, cy, radius, reference;
    double sum = 0, sideSum = 0; /* cap brightness, and side brightness over the side's E */
    bool present = false;
};

CapView CapOf(EditorContext *ctx, ImageEntry *entry, SvrImage *slot, double reference) {
    CapView cap;
    if (!entry || !slot) return cap;
    // The cap's old exposure is dropped at once, and it stays 1 unless matching pairs are found
    // later.
    entry->exposure = 1;
    ExtractElement(ctx, entry, slot, PLANE_COLOR);
    cap.picture = PictureOf(slot, PLANE_COLOR);
    if (!cap.picture.data || cap.picture.pixel != 4) return cap;
    cap.cx = (cap.picture.cols - 1) / 2.0;
    cap.cy = (cap.picture.rows - 1) / 2.0;
    cap.radius = (cap.picture.rows - 1) / 2.0;
    cap.reference = reference;
    cap.present = true;
    return cap;
}

/* The cap pixel that the cylinder shows at (phi, row j), or null. */
const uint8_t *CapPixel(const CapView &cap, bool top, double phi, int32_t j, int32_t Hp) {
    // Callers pass only rows of the outer quarters, so 2j - Hp is not zero here.
    const double psi = phi - cap.reference, s = (double)Hp / (2.0 * j - Hp);
    const double dc = cos(psi) * s * cap.radius;
    int32_t col = TruncIndex(top ? cap.cx + dc : cap.cx - dc);
    int32_t row = TruncIndex((1 - sin(psi) * s) * cap.radius);
    const PlaneView &p = cap.picture;
    // Rounding may put a position just past the edge, so up to two pixels outside are pulled onto
    // the border. With 100 columns, 101 reads column 99 and 102 gives null.
    if (col < -2 || col > p.cols + 1 || row < -2 || row > p.rows + 1) return nullptr;
    col = ClampInt(col, 0, p.cols - 1);
    row = ClampInt(row, 0, p.rows - 1);
    return p.at(row, col);
}

/* The side's pixel down panorama column `phi` at row j, or null outside its crop. */
struct ColumnSampler {
    // Column, skew offset and column crop test are the same for every row, so the constructor
    // settles them and Pixel works out just the row.
    const SideView *side;
    SideColumn at;
    double skew;
    bool inside;
    ColumnSampler(const SideView &s, double phi, int32_t Hp) : side(&s) {
        const ImageEntry *e = s.entry;
        at = SideColumnAt(e, s.picture, s.levelled, phi - s.azimuth, Hp);
        const int32_t W = s.picture.cols;
        skew = 0;
        // Levelled pictures take no skew offset here, just as SideColumnAt is told that they are
        // levelled.
        if (!s.levelled && e->skew != 0 && W > 1)
            skew =
                floor(0.5 + (double)e->skew / (W - 1) * (at.col - e->hShift + 0.5 - (W - 1) / 2.0));
        inside = at.col >= s.crop.left && at.col <= s.crop.right;
    }
    const uint8_t *Pixel(int32_t j, int32_t Hp) const {
        if (!inside) return nullptr;
        const int32_t row = at.RowAt(j, Hp) + (int32_t)skew;
        if (row < side->crop.top || row > side->crop.bottom) return nullptr;
        return side->picture.at(row, at.col);
    }
};

} // namespace

// Sets exposures along the chain of sides: the first keeps its value and each later one is scaled
// to the side before it. The caps follow from the sides they share pixels with. The last side is
// not compared with the first, so a full circle may keep a step at its seam. The entries'
// exposures are overwritten, and BalanceImage must save them beforehand.
SvrStatus CompareExposures(EditorContext *ctx) {
    SvrPanorama *pano = nullptr;
    const SvrStatus st = _SvrHandleToPanorama(ctx->hPanorama, &pano);
    if (st) return st & 255;
    if (!pano) return SVR_OK;
    const PlaneView pan = PictureOf(pano->pPanImage, PLANE_COLOR);
    if (!pan.data) return SVR_OK;
    const int32_t Wp = pan.cols, Hp = pan.rows;
    const double k = Wp / (pano->maxAngle > 0 ? pano->maxAngle / kDegPerRad : 2 * kPi);

    std::vector<SideView> sides;
    ImageEntry *topEntry = nullptr, *bottomEntry = nullptr;
    double a = 0;
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        if (e->type == ELEM_TOP) topEntry = e;
        if (e->type == ELEM_BOTTOM) bottomEntry = e;
        if (e->type != ELEM_SIDE) continue;
        const int32_t W = EntryWidth(e), H = EntryHeight(e);
        // The placing must agree with CollectSources in the blend; otherwise the compared columns
        // would not be the directions the panorama shows.
        const double h = atan2((double)(W - 2 * e->clipX), 2.0 * e->radius);
        const double c = a + h, g = atan2((double)W, 2.0 * e->radius);
        e->azimuth = (float)(c * kDegPerRad);
        a = c + h;
        SideView s;
        s.entry = e;
        s.azimuth = c;
        s.first = TruncIndex(k * (c - g));
        s.end = TruncIndex(k * (c + g));
        s.levelled = e->elevationOffset != 0 && LevelElement(ctx, e) == SVR_OK;
        s.picture = PictureOf(s.levelled ? e->pWorkImage : e->pImage, PLANE_COLOR);
        // A side without a usable picture is left out after the angle has moved on, so the sides
        // around it become neighbours at their right places.
        if (!s.picture.data || s.picture.pixel != 4) continue;
        s.crop = s.levelled ? LevelledCrop(e, s.picture) : CropOf(e, H, W);
        sides.push_back(s);
    }
    const double base = pano->sideAngle * kPi / 360.0 - kPi / 2;
    CapView top = CapOf(ctx, topEntry, pano->pTopImage, base + pano->topAngle * kPi / 180.0);
    CapView bottom =
        CapOf(ctx, bottomEntry, pano->pBottomImage, base + pano->bottomAngle * kPi / 180.0);

    for (size_t n = 1; n < sides.size(); ++n) {
        const SideView &S = sides[n], &P = sides[n - 1];
        // Read inside the loop because the previous pass may have just changed it; each ratio
        // builds on the corrected value.
        const double e = P.entry->exposure;
        double sumS = 0, sumP = 0, capS[2] = {0, 0}, capT[2] = {0, 0};
        // Neighbours overlap from the start of the later side to the end of the earlier one.
        // Nothing is compared when that span is empty.
        for (int32_t x = S.first > 0 ? S.first : 0; x < P.end && x < Wp; ++x) {
            const double phi = x / k;
            const ColumnSampler s(S, phi, Hp), p(P, phi, Hp);
            if (!s.inside || !p.inside) continue;
            for (int32_t j = 0; j < Hp; ++j) {
                const uint8_t *sp = s.Pixel(j, Hp);
                if (!sp) continue;
                Chroma cs, cp;
                const int32_t m = Brightness(sp, &cs);
                // Black has no chromaticity of its own and no brightness to add, so such side
                // pixels are skipped for the neighbour and the cap alike.
                if (m == 0) continue;
                if (const uint8_t *pp = p.Pixel(j, Hp)) {
                    const int32_t mp = Brightness(pp, &cp);
                    if (SameColour(cs, cp)) {
                        sumP += mp;
                        sumS += m;
                    }
                }
                CapView *cap = top.present && 4 * j < Hp
                                   ? &top
                                   : (bottom.present && 4 * j > 3 * Hp ? &bottom : nullptr);
                if (!cap) continue;
                const int which = cap == &top ? 0 : 1;
                if (const uint8_t *cpx = CapPixel(*cap, cap == &top, phi, j, Hp)) {
                    Chroma cc;
                    const int32_t mc = Brightness(cpx, &cc);
                    if (SameColour(cs, cc)) {
                        capT[which] += mc;
                        capS[which] += m;
                    }
                }
            }
        }
        ImageEntry *se = S.entry;
        // If the previous exposure is 1.2 and the sums are 900 for this side and 1000 for the
        // previous one, the result is 1.2 * 0.9 = 1.08; then 900 / 1.08 and 1000 / 1.2 both give
        // 833. With no matching pair the old exposure stays.
        if (sumP > 0) se->exposure = (float)(e * (sumS / sumP));
        // This has to follow the update above, since the cap is measured against side brightness
        // with the new exposure divided out. Side pixels summing to 1000 at an exposure of 1.25
        // count as 800, so a cap sum of 800 gives the cap an exposure of 1.
        if (se->exposure != 0) {
            top.sum += capT[0];
            top.sideSum += capS[0] / se->exposure;
            bottom.sum += capT[1];
            bottom.sideSum += capS[1] / se->exposure;
        }
    }
    // When only one cap found matching pixels, the other is set to 1; a zero sum is tested before
    // dividing, as its sideSum would be zero too.
    if (top.sum > 0 || bottom.sum > 0) {
        if (topEntry) topEntry->exposure = top.sum > 0 ? (float)(top.sum / top.sideSum) : 1;
        if (bottomEntry)
            bottomEntry->exposure = bottom.sum > 0 ? (float)(bottom.sum / bottom.sideSum) : 1;
    }
    return SVR_OK;
}

namespace {

void Rebuild(EditorContext *ctx) {
    // The flag is raised before the refresh so that the refresh sees that the panorama is out of
    // date.
    ctx->needsRebuild = 1;
    RefreshPanorama(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
}

} // namespace

void BalanceImage(EditorContext *ctx, int index) {
    if (index < 0 || index >= ctx->nImages) return;
    PlatCursor *cursor = plat_cursor_set(ctx->cursorWait);
    float before[EDITOR_MAX_IMAGES];
    // The copy must be taken before CompareExposures, which rewrites sides and caps alike.
    for (int i = 0; i < ctx->nImages; ++i) before[i] = ctx->images[i].exposure;
    CompareExposures(ctx);
    ImageEntry *e = &ctx->images[index];
    int prev = -1;
    if (e->type == ELEM_SIDE)
        for (int i = index - 1; i >= 0 && prev < 0; --i)
            if (ctx->images[i].type == ELEM_SIDE) prev = i;
    // The comparison rescaled every side after the first; keep only this side's ratio to
    // the side before it.
    const float found = e->exposure;
    // If the comparison gave 1.5 here and 1.2 to the previous side, whose exposure was 1.0 before,
    // the result is 1.5 * 1.0 / 1.2 = 1.25. The first side and the caps have no previous side and
    // keep the value found.
    if (prev >= 0 && ctx->images[prev].exposure != 0)
        e->exposure = found * before[prev] / ctx->images[prev].exposure;
    // Restores every other entry, including caps that CapOf had reset to 1.
    for (int i = 0; i < ctx->nImages; ++i)
        if (i != index) ctx->images[i].exposure = before[i];
    FillBalanceDialog(ctx);
    Rebuild(ctx);
    plat_cursor_set(cursor);
}

// Keeps all the exposures the comparison finds, with the first side as the reference for the rest.
// The dialog is filled before the rebuild because filling rounds the shown entry's exposure.
void BalanceAll(EditorContext *ctx) {
    PlatCursor *cursor = plat_cursor_set(ctx->cursorWait);
    CompareExposures(ctx);
    FillBalanceDialog(ctx);
    Rebuild(ctx);
    plat_cursor_set(cursor);
}

void ResetExposures(EditorContext *ctx) {
    for (int i = 0; i < ctx->nImages; ++i) ctx->images[i].exposure = 1;
    FillBalanceDialog(ctx);
    Rebuild(ctx);
}

// The change in brightness that dividing by the exposure brings: 0.8 gives 25 per cent, 2 gives
// -50. Zero has no reciprocal and shows as no change.
double ExposureChange(float exposure) {
    return exposure != 0 ? (1.0 / exposure - 1) * 100 : 0;
}

// The inverse of ExposureChange within the limits: 25 gives 0.8. After clamping, the divisor lies
// between 0.05 and 11, so the result runs from about 0.09 to 20.
float ExposureForChange(double percent) {
    return (float)(1.0 / (1 + ClampExposureChange(percent) * 0.01));
}

double ClampExposureChange(double percent) {
    // Written as a negated comparison because every comparison with NaN is false; percent < -95
    // would let NaN through.
    if (!(percent >= -95)) return -95; // NaN too
    return percent > 1000 ? 1000 : percent;
}

/* MatchCap: the shift and rotation of a top or bottom picture found against the sides.
 *
 * The cap is laid over the cylinder with the polar mapping the blend uses: panorama column x
 * is a direction around the cap's centre, and the rows of the cylinder's upper (lower)
 * quarter are rings at growing distance from it. Each candidate compares every such panorama
 * pixel with the cap pixel of its direction when that pixel lies in the pattern: the band of
 * pattern-height rows across the cap's middle, inside its crop. The cap's own pixels are marked
 * with 254 in their unused byte and the panorama rebuilt once, so that a panorama that already
 * shows the cap (a blend) is not compared with itself. */
#include "compose/autostitch.h"

#include "compose/picture.h"
#include "compose/rebuild.h"
#include "compose/search_guard.h"
#include "dialogs/element_dialogs.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kCapMarker = 254;
constexpr double kDegPerRad = 57.29577951308232;

/* Sets the marker on every pixel; true when it was already set everywhere. */
bool MarkPicture(const PlaneView &p) {
    bool marked = true;
    for (int32_t c = 0; c < p.cols; ++c) {
        uint8_t *px = p.at(0, c);
        for (int32_t r = 0; r < p.rows; ++r, px += 4) {
            marked &= px[3] == kCapMarker;
            px[3] = kCapMarker;
        }
    }
    return marked;
}

} // namespace

int MatchCap(EditorContext *ctx, ImageEntry *entry, int vRange, int hRange, int patternHeight,
             int rotationRange) {
    if (!entry || (entry->type != ELEM_TOP && entry->type != ELEM_BOTTOM)) return 0;
    if (vRange < 1 || hRange < 1 || patternHeight < 1 || rotationRange < 1) return 0;
    SvrPanorama *pano = nullptr;
    if (_SvrHandleToPanorama(ctx->hPanorama, &pano) || !pano) return 0;
    const bool top = entry->type == ELEM_TOP;
    const PlaneView source = PictureOf(entry->pImage, PLANE_COLOR);
    if (!source.data || source.pixel != 4) return 0;
    if (!MarkPicture(source)) {
        ctx->needsRebuild = 1;
        const int32_t depth = EditorSuppressUndo(ctx);
        RebuildPanorama(ctx);
        EditorRestoreUndo(ctx, depth);
    }
    const PlaneView pan = PictureOf(pano->pPanImage, PLANE_COLOR);
    if (!pan.data || pan.pixel != 4) return 0;
    const bool levelled = entry->elevationOffset != 0 && LevelElement(ctx, entry) == SVR_OK;
    if (entry->elevationOffset != 0 && !levelled) return 0;
    const PlaneView cap = levelled ? PictureOf(entry->pWorkImage, PLANE_COLOR) : source;
    if (!cap.data || cap.pixel != 4) return 0;
    CropRect crop = levelled ? LevelledCrop(entry, cap) : CropOf(entry, cap.rows, cap.cols);
    // The pattern: the band of pattern-height rows across the cap's middle, as for a side.
    crop.top = std::max(crop.top, (cap.rows - patternHeight) / 2);
    crop.bottom = std::min(crop.bottom, (cap.rows - patternHeight) / 2 + patternHeight - 1);
    if (crop.top > crop.bottom) return 0;

    const int32_t Hp = pan.rows, Wp = pan.cols;
    const double maxAngle = pano->maxAngle > 0 ? pano->maxAngle : 360.0;
    const double colsPerRad = Wp / (maxAngle / kDegPerRad);
    const double radius = (EntryHeight(entry) - 2.0 * entry->clipY) / 2.0;
    // One full turn of directions, one per panorama column.
    std::vector<double> sinT((size_t)Wp), cosT((size_t)Wp);
    for (int32_t d = 0; d < Wp; ++d) {
        sinT[(size_t)d] = sin(d / colsPerRad);
        cosT[(size_t)d] = cos(d / colsPerRad);
    }
    // The rings: panorama rows of the cap's quarter and their distance from the centre.
    std::vector<int32_t> rows;
    std::vector<double> ring;
    for (int32_t j = 0; j < Hp; ++j) {
        if (top ? 4 * j >= Hp : 4 * j <= 3 * Hp) continue;
        rows.push_back(j);
        ring.push_back((double)Hp / (2.0 * j - Hp) * radius);
    }
    const int32_t k = (int32_t)trunc(256.0 / (entry->exposure != 0 ? entry->exposure : 1) - 256);
    uint8_t scaled[256];
    for (int v = 0; v < 256; ++v) {
        const int32_t s = v + ((k * v) >> 8);
        scaled[v] = (uint8_t)(s < 0 ? 0 : (s > 255 ? 255 : s));
    }

    const int32_t m = (int32_t)lround((entry->tilt + pano->sideAngle / 2.0) * Wp / maxAngle);
    const int32_t v0 = entry->vShift - vRange / 2, h0 = entry->hShift - hRange / 2;
    const int32_t m0 = m - rotationRange / 2;
    const int32_t vBase = levelled ? entry->vShift : 0, hBase = levelled ? entry->hShift : 0;
    const int total = vRange * hRange * rotationRange;
    double best = 256;
    int32_t bestV = entry->vShift, bestH = entry->hShift, bestM = m;
    int done = 0;
    bool stopped = false;
    SearchScope search(ctx);
    for (int32_t vi = 0; vi < vRange && !stopped; ++vi) {
        const double cr = cap.rows / 2.0 + (v0 + vi - vBase);
        for (int32_t hi = 0; hi < hRange && !stopped; ++hi) {
            const double cc = cap.cols / 2.0 + (h0 + hi - hBase);
            for (int32_t ri = 0; ri < rotationRange; ++ri) {
                const int32_t mc = m0 + ri;
                int64_t sum = 0, count = 0;
                for (int32_t x = 0; x < Wp; ++x) {
                    const int32_t d = (((x - mc) % Wp) + Wp) % Wp;
                    const double s = sinT[(size_t)d], c = cosT[(size_t)d];
                    const uint8_t *column = pan.at(0, x);
                    for (size_t q = 0; q < rows.size(); ++q) {
                        const uint8_t *p = column + (size_t)rows[q] * 4;
                        if (p[3] == kCapMarker) continue;
                        const double dc = s * ring[q];
                        const int32_t col = FloorIndex(top ? cc - dc : cc + dc);
                        const int32_t row = FloorIndex(cr - c * ring[q]);
                        if (row < crop.top || row > crop.bottom || col < crop.left ||
                            col > crop.right)
                            continue;
                        const uint8_t *e = cap.at(row, col);
                        sum += abs(scaled[e[0]] - p[0]) + abs(scaled[e[1]] - p[1]) +
                               abs(scaled[e[2]] - p[2]);
                        ++count;
                    }
                }
                const int32_t v = v0 + vi, h = h0 + hi;
                if (count > 0) {
                    const double score = (double)sum / (3.0 * (double)count);
                    const bool present = v == entry->vShift && h == entry->hShift && mc == m;
                    if (score < best || (score == best && present)) {
                        best = score;
                        bestV = v;
                        bestH = h;
                        bestM = mc;
                    }
                }
                ++done;
                if (StitchProgress(ctx, 100 * done / total)) {
                    stopped = true;
                    break;
                }
            }
        }
    }
    if (stopped) return 0;

    const float diff = (float)(trunc(best * 100 + 0.5) * 0.01);
    ctx->stitch.lastDifference = diff;
    const int index = (int)(entry - ctx->images);
    if (index >= 0 && index < EDITOR_MAX_IMAGES) ctx->stitch.table[index].difference = diff;
    const bool moved = bestV != entry->vShift || bestH != entry->hShift || bestM != m;
    entry->vShift = bestV;
    entry->hShift = bestH;
    if (bestM != m) entry->tilt = (float)(bestM * maxAngle / Wp - pano->sideAngle / 2.0);
    if (moved) {
        ShowStitchResult(ctx);
        FillEditCap(ctx, entry->type);
    }
    const auto onBorder = [](int range, int32_t value, int32_t first) {
        return range >= 3 && (value == first || value == first + range - 1);
    };
    if (onBorder(vRange, bestV, v0) || onBorder(hRange, bestH, h0) ||
        onBorder(rotationRange, bestM, m0))
        return 1234;
    return 0;
}

/* AutoStitch search steps and the Align commands.
 *
 * A side's pixels are compared with its predecessor's through the geometry the composition
 * gives them: both pictures are planes tangent to the cylinder, the predecessor's centre lies
 * half its clipped field of view before the seam and the side's half its own after it. The
 * search therefore recovers exactly the shifts that make the composed seam continuous. */
#include "compose/autostitch.h"

#include "app/main_window.h"
#include "compose/autostitch_dialog.h"
#include "compose/match_score.h"
#include "compose/picture.h"
#include "compose/rebuild.h"
#include "compose/search_guard.h"
#include "dialogs/element_dialogs.h"
#include "windows/image_edit.h"
#include "windows/thumbnails.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

static_assert(sizeof(StitchState::table) / sizeof(StitchImage) == EDITOR_MAX_IMAGES,
              "one table row per element");

namespace {

constexpr int kUnlimitedCycles = 1000;
constexpr int64_t kPumpPeriodMs = 10;

/* A side's picture as a search sees it: levelled when it has an elevation offset, barrel
 * corrected when it has a coefficient. Owns the corrected copy. */
struct MatchPicture {
    PlaneView view;
    CropRect crop = {0, -1, 0, -1};
    bool levelled = false;
    SvrImage *corrected = nullptr;
    bool own = false;

    /* The picture compared is the entry's own, which the windows show. */
    bool Shown() const { return own; }

    MatchPicture(EditorContext *ctx, ImageEntry *e) {
        levelled = e->elevationOffset != 0 && LevelElement(ctx, e) == SVR_OK;
        const SvrImage *src = levelled ? e->pWorkImage : e->pImage;
        view = PictureOf(src, PLANE_COLOR);
        if (!view.data || view.pixel != 4) {
            view.data = nullptr;
            return;
        }
        crop = levelled ? LevelledCrop(e, view) : CropOf(e, view.rows, view.cols);
        own = !levelled;
        if (levelled || e->barrel == 0) return;
        corrected = (SvrImage *)calloc(1, sizeof(SvrImage));
        if (!corrected) return;
        *corrected = *src;
        corrected->pColor2 = corrected->pDepth = corrected->pLink = nullptr;
        corrected->pColorMap = nullptr;
        corrected->pColor = (uint8_t *)malloc((size_t)src->colorSize);
        if (corrected->pColor && CorrectBarrel(ctx, e, corrected, PLANE_COLOR) == SVR_OK) {
            view = PictureOf(corrected, PLANE_COLOR);
            own = false;
        }
    }
    ~MatchPicture() {
        if (!corrected) return;
        free(corrected->pColor);
        free(corrected);
    }
    MatchPicture(const MatchPicture &) = delete;
    MatchPicture &operator=(const MatchPicture &) = delete;
};

/* The nearest side before `index`, wrapping to the table's end; -1 when there is none. */
int PreviousSide(const EditorContext *ctx, int index) {
    for (int k = 1; k < ctx->nImages; ++k) {
        const int i = ((index - k) % ctx->nImages + ctx->nImages) % ctx->nImages;
        if (ctx->images[i].type == ELEM_SIDE) return i;
    }
    return -1;
}

/* The row offset a skew gives the extract's pixels of picture column `col`. */
double SkewRows(int32_t skew, int32_t cols, double col) {
    if (skew == 0 || cols < 2) return 0;
    return floor(0.5 + (double)skew / (cols - 1) * (col + 0.5 - (cols - 1) / 2.0));
}

void FreeLevelledPictures(EditorContext *ctx) {
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        if (e->type == ELEM_SIDE && e->elevationOffset != 0 && e->pWorkImage)
            SvrImageFree(e->pWorkImage);
    }
}

void InvertPixels(const std::vector<uint8_t *> &pixels) {
    for (uint8_t *p : pixels)
        for (int b = 0; b < 4; ++b) p[b] = (uint8_t)~p[b];
}

int CycleLimit(const EditorContext *ctx) {
    return ctx->stitch.maxCycles > 0 ? ctx->stitch.maxCycles : kUnlimitedCycles;
}

/* Side i becomes the Edit Sides side and is selected in the image edit window. */
void VisitSide(EditorContext *ctx, int i) {
    ctx->curSide = i;
    FillEditSides(ctx);
    ImageEditSelect(ctx, i, 0);
}

struct StepResult {
    int border = 0;
    bool moved = false;
    bool stopped = false;
};

/* Geometry of one pattern column for one horizontal candidate. */
struct ColumnMap {
    int32_t otherCol; /* -1: outside the predecessor */
    double scale;     /* predecessor rows per pattern row */
    double rowOffset; /* predecessor row of the horizon plus its skew at that column */
    double skewN;     /* the pattern column's own skew rows */
};

StepResult MatchSideStep(EditorContext *ctx, int index, int vRange, int hRange, int patternWidth,
                         int patternHeight) {
    StepResult out;
    if (vRange < 1 || hRange < 1 || patternWidth < 1 || patternHeight < 1) return out;
    if (index < 0 || index >= ctx->nImages || ctx->images[index].type != ELEM_SIDE) return out;
    const int prev = PreviousSide(ctx, index);
    if (prev < 0 || prev == index) return out;
    ImageEntry *N = &ctx->images[index], *P = &ctx->images[prev];
    if (!(N->radius > 0) || !(P->radius > 0)) return out;
    MatchPicture np(ctx, N), pp(ctx, P);
    if (!np.view.data || !pp.view.data) return out;

    // The predecessor: its centre, usable rows and half field of view.
    const int32_t B = pp.view.cols, Hp = pp.view.rows;
    const double x = P->radius;
    const int32_t hsP = pp.levelled ? 0 : P->hShift, vsP = pp.levelled ? 0 : P->vShift;
    const double tp = B / 2.0 + hsP, up = (Hp + 2.0 * vsP) / 2.0;
    const int32_t top = std::max(pp.crop.top, 0), bottom = std::min(pp.crop.bottom, Hp - 1);
    const double halfP = atan2((B - 2.0 * P->clipX) / 2.0, x);

    // The pattern: a band of the side's rows straddling its left seam.
    const int32_t W = np.view.cols, H = np.view.rows;
    const double R = N->radius, halfN = atan2((W - 2.0 * N->clipX) / 2.0, R);
    const int32_t seam = N->clipX + (np.levelled ? 0 : N->hShift);
    const int32_t c0 = std::max(np.crop.left, seam - patternWidth / 2);
    const int32_t c1 = std::min(c0 + patternWidth, np.crop.right + 1);
    const int32_t r0 = std::max((H - patternHeight) / 2, np.crop.top);
    const int32_t r1 = std::min((H - patternHeight) / 2 + patternHeight, np.crop.bottom + 1);
    if (c1 <= c0 || r1 <= r0 || top > bottom) return out;

    // A levelled picture already holds the present shifts: candidates move relative to them.
    const int32_t vsBase = np.levelled ? N->vShift : 0, hsBase = np.levelled ? N->hShift : 0;
    const int32_t i0 = N->vShift - vRange / 2, j0 = N->hShift - hRange / 2;
    const int32_t cols = c1 - c0;
    std::vector<ColumnMap> maps((size_t)hRange * cols);
    for (int32_t jj = 0; jj < hRange; ++jj) {
        const double j = j0 + jj - hsBase;
        for (int32_t k = c0; k < c1; ++k) {
            ColumnMap &m = maps[(size_t)jj * cols + (k - c0)];
            const double a = atan2(k + 0.5 - (W / 2.0 + j), R);
            const double b = halfP + halfN + a;
            m.otherCol = -1;
            if (!(cos(b) > 0)) continue;
            const int32_t pc = FloorIndex(tp + x * tan(b));
            if (pc < 0 || pc >= B) continue;
            m.otherCol = pc;
            m.scale = cos(a) / cos(b);
            m.rowOffset = up + (pp.levelled ? 0 : SkewRows(P->skew, B, pc - hsP));
            m.skewN = np.levelled ? 0 : SkewRows(N->skew, W, k - (j + hsBase));
        }
    }

    // The predecessor's rows that pattern column k meets for candidate (ii, jj).
    const auto ColumnAt = [&](int32_t ii, int32_t jj, int32_t k, ScoreColumn *col) {
        const ColumnMap &m = maps[(size_t)jj * cols + (k - c0)];
        if (m.otherCol < 0) return false;
        const double y0 = r0 + 0.5 - (H / 2.0 + (i0 + ii - vsBase)) - m.skewN;
        col->pattern = np.view.at(r0, k);
        col->count = r1 - r0;
        col->other = pp.view.at(0, m.otherCol);
        col->start = (int64_t)floor((m.rowOffset + y0 * m.scale) * 65536.0);
        col->step = (int64_t)llround(m.scale * 65536.0);
        col->top = top;
        col->bottom = bottom;
        return col->step > 0;
    };

    const ScoreGains gains = MakeScoreGains(N->exposure, P->exposure);
    const int total = vRange * hRange;
    double best = 256;
    int32_t bestV = N->vShift, bestH = N->hShift;
    int done = 0;
    SearchScope search(ctx);
    for (int32_t ii = 0; ii < vRange && !out.stopped; ++ii) {
        for (int32_t jj = 0; jj < hRange; ++jj) {
            ScoreSum sum;
            for (int32_t k = c0; k < c1; ++k) {
                ScoreColumn col;
                if (ColumnAt(ii, jj, k, &col)) AddColumnScore(col, gains, &sum);
            }
            // A candidate that compares nothing proves nothing: it never wins.
            const int32_t v = i0 + ii, h = j0 + jj;
            if (sum.count > 0) {
                const double score = (double)sum.sum / (3.0 * (double)sum.count);
                const bool present = v == N->vShift && h == N->hShift;
                if (score < best || (score == best && present)) {
                    best = score;
                    bestV = v;
                    bestH = h;
                }
            }
            ++done;
            if (StitchProgress(ctx, 100 * done / total)) {
                out.stopped = true;
                break;
            }
        }
    }
    if (out.stopped) return out;

    const float diff = (float)(trunc(best * 100 + 0.5) * 0.01);
    ctx->stitch.lastDifference = diff;
    ctx->stitch.table[index].difference = diff;
    const bool movedV = bestV != N->vShift, movedH = bestH != N->hShift;
    if (movedV && bestV == i0) out.border |= 1;
    if (movedV && bestV == i0 + vRange - 1) out.border |= 2;
    if (movedH && bestH == j0) out.border |= 4;
    if (movedH && bestH == j0 + hRange - 1) out.border |= 8;
    out.moved = movedV || movedH;
    if (vRange == 1 && hRange == 1) {
        // The one position compared shows inverted on screen; the pictures keep their pixels.
        std::vector<uint8_t *> compared;
        for (int32_t k = c0; k < c1; ++k) {
            ScoreColumn col;
            if (!ColumnAt(0, 0, k, &col)) continue;
            const int32_t pc = maps[(size_t)(k - c0)].otherCol;
            int32_t first = 0, end = 0;
            ComparedRun(col, &first, &end);
            for (int32_t r = first; r < end; ++r) {
                if (np.Shown()) compared.push_back(np.view.at(r0 + r, k));
                if (pp.Shown()) compared.push_back(pp.view.at(OtherRow(col, r), pc));
            }
        }
        // A predecessor pixel that several pattern rows meet is inverted once.
        std::sort(compared.begin(), compared.end());
        compared.erase(std::unique(compared.begin(), compared.end()), compared.end());
        InvertPixels(compared);
        ShowStitchResult(ctx);
        InvertPixels(compared);
    }
    if (out.moved) {
        N->vShift = bestV;
        N->hShift = bestH;
        ShowStitchResult(ctx);
        FillEditSides(ctx);
    } else {
        FillAutoStitchDialog(ctx);
    }
    return out;
}

/* One search step of the entry at `index` with its own table values. */
StepResult MatchStep(EditorContext *ctx, int index) {
    const StitchImage &t = ctx->stitch.table[index];
    const StitchPattern p = StitchPatternOf(ctx, index);
    ImageEntry *e = &ctx->images[index];
    if (e->type == ELEM_SIDE)
        return MatchSideStep(ctx, index, t.vRange, t.hRange, p.width, p.height);
    StepResult r;
    if (e->type != ELEM_TOP && e->type != ELEM_BOTTOM) return r;
    const int32_t vs = e->vShift, hs = e->hShift;
    const float tilt = e->tilt;
    r.border = MatchCap(ctx, e, t.vRange, t.hRange, p.height, t.patternWidth);
    r.moved = vs != e->vShift || hs != e->hShift || tilt != e->tilt;
    r.stopped = ctx->stitch.stop != 0;
    return r;
}

/* Repeats steps on one entry until the best value is inside the window. */
StepResult AlignEntry(EditorContext *ctx, int index) {
    StepResult total;
    const int limit = CycleLimit(ctx);
    for (int cycle = 0; cycle < limit; ++cycle) {
        const StepResult r = MatchStep(ctx, index);
        total.moved |= r.moved;
        total.stopped = r.stopped;
        if (r.stopped || r.border == 0) break;
    }
    return total;
}

/* The first side at or after `index`, wrapping; -1 without sides. */
int SideFrom(const EditorContext *ctx, int index) {
    for (int k = 0; k < ctx->nImages; ++k) {
        const int i = (index + k) % ctx->nImages;
        if (ctx->images[i].type == ELEM_SIDE) return i;
    }
    return -1;
}

/* The propagation switches of Edit Sides: a command's own changes must not spread. */
std::array<int32_t *, 11> PropagationSwitches(EditorContext *ctx) {
    return {&ctx->propClipWidthNext, &ctx->propClipHeightAll, &ctx->propHShiftNext,
            &ctx->propVShiftAll,     &ctx->propCropLeftAll,   &ctx->propCropRightAll,
            &ctx->propCropTopAll,    &ctx->propCropBottomAll, &ctx->propRadiusAll,
            &ctx->propElevationAll,  &ctx->propSkewAll};
}

/* Runs a command as one undo step, with the switches cleared and the busy cursor: the
 * rebuilds inside it record nothing and the end records the result once, so undo returns to
 * the state before the command. */
struct CommandScope {
    EditorContext *ctx;
    SearchScope search; /* the whole command: messages held now wait for its end */
    int32_t savedDepth;
    std::array<int32_t, 11> switches;
    PlatCursor *cursor;
    explicit CommandScope(EditorContext *c) : ctx(c), search(c) {
        const auto p = PropagationSwitches(ctx);
        for (size_t i = 0; i < p.size(); ++i) {
            switches[i] = *p[i];
            *p[i] = 0;
        }
        cursor = plat_cursor_set(ctx->cursorWait);
        ctx->stitch.stop = 0;
        ctx->stitch.pumpedAt = 0;
        savedDepth = EditorSuppressUndo(ctx);
    }
    void Finish(bool moved) {
        EditorRestoreUndo(ctx, savedDepth);
        if (moved) EditorPushUndo(ctx);
    }
    ~CommandScope() {
        const auto p = PropagationSwitches(ctx);
        for (size_t i = 0; i < p.size(); ++i) *p[i] = switches[i];
        plat_cursor_set(cursor);
        ctx->stitch.stop = 0;
    }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
};

float ClippedAngle(const ImageEntry *e) {
    return (float)(2 * atan2((EntryWidth(e) - 2.0 * e->clipX) / 2.0, (double)e->radius) *
                   57.29577951308232);
}

/* Spreads the misfit found at side a's seam over the whole circle. */
StepResult AlignEndsAt(EditorContext *ctx, int a) {
    ImageEntry *side = &ctx->images[a];
    const int32_t oldV = side->vShift, oldH = side->hShift;
    const int savedSide = ctx->curSide, savedImage = ctx->curImage;
    FreeLevelledPictures(ctx);
    StepResult r = AlignEntry(ctx, a);
    if (r.stopped || (side->vShift == oldV && side->hShift == oldH)) return r;
    const int32_t dh = side->hShift - oldH, dv = side->vShift - oldV;
    side->vShift = oldV;
    side->hShift = oldH;
    const int first = SideFrom(ctx, a);
    auto forEachSide = [&](auto &&visit) {
        for (int k = 0; k < ctx->nImages; ++k) {
            const int i = (first + k) % ctx->nImages;
            if (ctx->images[i].type == ELEM_SIDE) visit(i, &ctx->images[i]);
        }
    };
    if (abs(dh) > 1) {
        double b = 0;
        int32_t s = 0;
        double angleSum = 0;
        forEachSide([&](int i, ImageEntry *e) {
            b += e->angle * dh / 360.0;
            const int32_t f = b > 0 ? (int32_t)(b + 0.4) : (int32_t)(b - 0.4);
            if (f != 0) {
                e->clipX += f;
                e->hShift -= s;
                s += f;
                b -= f;
                VisitSide(ctx, i);
            }
            angleSum += ClippedAngle(e);
        });
        for (int i = 0; i < ctx->nImages; ++i) {
            ImageEntry *e = &ctx->images[i];
            if (e->type == ELEM_SPRITE || !(e->radius > 0)) continue;
            e->radius = (float)(e->radius * (angleSum / 360.0));
            e->angle = ClippedAngle(e);
        }
    }
    if (abs(dv) > 1) {
        const int32_t dv2 = dv > 1 ? dv + 1 : dv - 1;
        double totalWidth = 0;
        forEachSide([&](int, ImageEntry *e) { totalWidth += EntryWidth(e) - 2.0 * e->clipX; });
        double y = 0, ramp = 0;
        forEachSide([&](int i, ImageEntry *e) {
            const double q = (EntryWidth(e) - 2.0 * e->clipX) / totalWidth * (-2.0 * dv2);
            e->skew = (int32_t)trunc(q) + (int32_t)trunc(y);
            e->vShift = (int32_t)trunc(e->vShift + ramp * 0.5);
            y = y - trunc(y) + (q - trunc(q));
            ramp += q;
            VisitSide(ctx, i);
        });
    }
    ShowStitchResult(ctx);
    ctx->curSide = savedSide;
    FillEditSides(ctx);
    ImageEditSelect(ctx, savedImage, 0);
    r.moved = true;
    return r;
}

} // namespace

void InitStitchTable(EditorContext *ctx) {
    StitchState &s = ctx->stitch;
    for (int i = 0; i < EDITOR_MAX_IMAGES; ++i) {
        const int type = i < ctx->nImages ? ctx->images[i].type : ELEM_SIDE;
        s.table[i] = {-1.0f, 11, 11, type == ELEM_TOP || type == ELEM_BOTTOM ? 11 : -1, -1};
    }
    s.lastDifference = -1;
    s.maxCycles = 1;
    s.stop = 0;
}

StitchPattern StitchPatternOf(const EditorContext *ctx, int index) {
    StitchPattern p = {1, 1, 1, 1};
    if (index < 0 || index >= ctx->nImages) return p;
    const ImageEntry *e = &ctx->images[index];
    const StitchImage &t = ctx->stitch.table[index];
    const int32_t W = EntryWidth(e), H = EntryHeight(e);
    p.usableWidth = std::max(1, W - e->cropLeft - e->cropRight);
    p.usableHeight = std::max(1, H - e->cropTop - e->cropBottom);
    p.height = t.patternHeight >= 1 ? t.patternHeight : H / 3;
    p.width = t.patternWidth >= 1 ? t.patternWidth : p.height / 2;
    p.height = ClampInt(p.height, 1, p.usableHeight);
    p.width = ClampInt(p.width, 1, p.usableWidth);
    return p;
}

int MatchSide(EditorContext *ctx, int index, int vRange, int hRange, int patternWidth,
              int patternHeight) {
    return MatchSideStep(ctx, index, vRange, hRange, patternWidth, patternHeight).border;
}

void AlignImage(EditorContext *ctx) {
    const int index = ctx->stitch.current;
    if (index < 0 || index >= ctx->nImages) return;
    CommandScope scope(ctx);
    if (ctx->images[index].type == ELEM_SIDE) FreeLevelledPictures(ctx);
    scope.Finish(AlignEntry(ctx, index).moved);
}

void AlignAll(EditorContext *ctx) {
    const int start = SideFrom(ctx, std::max(0, ctx->stitch.current));
    if (start < 0) return;
    CommandScope scope(ctx);
    const int savedCurrent = ctx->stitch.current, savedSide = ctx->curSide;
    FreeLevelledPictures(ctx);
    ctx->stitch.current = start;
    FillAutoStitchDialog(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    ImageEditSelect(ctx, start, 0);
    bool movedAny = false, stopped = false;
    const int limit = CycleLimit(ctx);
    for (int cycle = 0; cycle < limit && !stopped; ++cycle) {
        bool moved = false;
        double angleSum = 0;
        for (int k = 0; k < ctx->nImages && !stopped; ++k) {
            const int i = (start + k) % ctx->nImages;
            if (ctx->images[i].type != ELEM_SIDE) continue;
            ctx->stitch.current = i;
            FillAutoStitchDialog(ctx);
            VisitSide(ctx, i);
            if (i != start) {
                const StepResult r = MatchStep(ctx, i);
                moved |= r.moved;
                stopped = r.stopped;
            }
            angleSum += ctx->images[i].angle;
        }
        if (!stopped && angleSum > 359) {
            const StepResult r = AlignEndsAt(ctx, start);
            movedAny |= r.moved;
            stopped = r.stopped;
        }
        movedAny |= moved;
        if (!moved) break;
    }
    ctx->stitch.current = savedCurrent;
    ctx->curSide = savedSide;
    FillAutoStitchDialog(ctx);
    FillEditSides(ctx);
    scope.Finish(movedAny);
}

void AlignEnds(EditorContext *ctx) {
    const int a = ctx->stitch.current;
    if (a < 0 || a >= ctx->nImages || ctx->images[a].type != ELEM_SIDE) return;
    CommandScope scope(ctx);
    const int savedCurrent = ctx->stitch.current, savedSide = ctx->curSide;
    const StepResult r = AlignEndsAt(ctx, a);
    ctx->stitch.current = savedCurrent;
    ctx->curSide = savedSide;
    FillAutoStitchDialog(ctx);
    FillEditSides(ctx);
    scope.Finish(r.moved);
}

void ShowStitchResult(EditorContext *ctx) {
    ctx->needsRebuild = 1;
    RefreshPanorama(ctx); // redisplays the image edit window too
    ThumbnailsRefresh(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    FillAutoStitchDialog(ctx);
}

bool StitchProgress(EditorContext *ctx, int percent) {
    if (ctx->hDlgStitch) plat_progress_set(ctx->hDlgStitch, CTL_STITCH_PROGRESS, percent);
    // Candidates can take microseconds: messages run every few milliseconds, which keeps
    // the windows answering without the queue's cost on every candidate.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (ctx->stitch.pumpedAt == 0 || now - ctx->stitch.pumpedAt >= kPumpPeriodMs) {
        ctx->stitch.pumpedAt = now;
        PumpDuringSearch(ctx);
    }
    return ctx->stitch.stop != 0;
}

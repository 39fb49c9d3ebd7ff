/* Edit Sides (dialog 108): the clip, shift, crop, skew, elevation, field of view and radius of
 * the current side, with the switches that carry a change to the neighbouring sides or to all
 * of them. */
#include <math.h>

#include "app/dialog_templates.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/element_internal.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

// Rounds down also below zero, where C++ division would round towards zero: 5 gives 2, -4 gives -2
// and -3 gives -2, not -1.
int FloorHalf(int d) {
    return d >= 0 ? d / 2 : -((1 - d) / 2);
}

// Propagate can take more off a neighbour's clip than it has, so the clip is brought back to 0
// first: ClippedAngle reads it. There is no upper limit here.
void RecomputeAngle(ImageEntry *e) {
    if (e->clipX < 0) e->clipX = 0;
    e->angle = ClippedAngle(e);
}

/* Carries a change of the clip (clip) or of the shift to the next and the previous side: the
 * next side takes n = floor(d / 2) + (v mod 2) of the change d, the previous one the rest, so
 * that the seams stay where they were. */
void Propagate(EditorContext *ctx, int index, int d, int v, bool clip) {
    // Without this test an odd v would still give n = 1 and p = -1, and the neighbours would move
    // although nothing changed.
    if (d == 0) return;
    // With d = 5 and v = 7 the next side takes 2 + 1 = 3 and the previous one 2. In single steps
    // the odd unit goes to the next side when v is odd and to the previous one when v is even. A
    // step from 6 to 7 and back therefore touches the same neighbour twice and cancels out, unless
    // RecomputeAngle had to limit the clip.
    int n = FloorHalf(d) + (v & 1), p = d - n;
    // FindElement goes round the end of the list and comes back to index when there is no other
    // side, hence the tests against index below. With just two sides, next and prev are the same
    // entry, which then takes both parts.
    int next = FindElement(ctx, ELEM_SIDE, index, 1);
    int prev = FindElement(ctx, ELEM_SIDE, index, -1);
    if (next >= 0 && next != index) {
        ImageEntry *e = &ctx->images[next];
        e->hShift -= n;
        e->clipX -= n;
        RecomputeAngle(e);
    }
    if (prev >= 0 && prev != index) {
        ImageEntry *e = &ctx->images[prev];
        // A clip change pushes the two neighbours' shifts in opposite directions and lowers both
        // clips when d is positive. A shift change moves both shifts the same way, and one clip
        // grows while the other shrinks. If the current shift rises by 4, d is -4 and n = p = -2
        // for an even v: both neighbours shift by +2, the next clip grows by 2 and the previous
        // one shrinks by 2.
        if (clip) {
            e->hShift += p;
            e->clipX -= p;
        } else {
            e->hShift -= p;
            e->clipX += p;
        }
        RecomputeAngle(e);
    }
}

/* Each side takes the value within its own limits; all keeps the current side only otherwise. */
template <typename Set> void ForSides(EditorContext *ctx, int index, bool all, Set set) {
    // The entries are visited in list order, which matters to a set that keeps state between
    // calls, as the one for the clipped height does.
    for (int i = 0; i < ctx->nImages; i++)
        if (i == index || (all && ctx->images[i].type == ELEM_SIDE)) set(&ctx->images[i]);
}

void ApplyCrop(EditorContext *ctx, PlatWindow *dlg, int index, int control, bool all) {
    ImageEntry *e = &ctx->images[index];
    bool horizontal = control == CTL_CROP_LEFT || control == CTL_CROP_RIGHT;
    // Gives the address of the crop this control stands for, so that one body can write it in each
    // side.
    auto field = [control](ImageEntry *s) -> int32_t * {
        switch (control) {
        case CTL_CROP_LEFT:
            return &s->cropLeft;
        case CTL_CROP_RIGHT:
            return &s->cropRight;
        case CTL_CROP_TOP:
            return &s->cropTop;
        default:
            return &s->cropBottom;
        }
    };
    // The highest crop that leaves 8 between it and the opposite crop: with a width of 100 and a
    // right crop of 20, the left one can reach 72. The result is negative when the opposite crop
    // has used up the room, so both callers raise it to 0.
    auto limit = [control, horizontal](const ImageEntry *s) {
        int size = horizontal ? EntryWidth(s) : EntryHeight(s);
        int other = control == CTL_CROP_LEFT    ? s->cropRight
                    : control == CTL_CROP_RIGHT ? s->cropLeft
                    : control == CTL_CROP_TOP   ? s->cropBottom
                                                : s->cropTop;
        return size - other - 8;
    };
    // The typed value is first held to the current side's limit, then to that of each side that
    // takes it: 90 becomes 72 here if that is the limit, and 50 in a side whose own limit is 50.
    int v = DlgReadIntIn(ctx, dlg, control, 0, limit(e) < 0 ? 0 : limit(e));
    ForSides(ctx, index, all, [&](ImageEntry *s) {
        int hi = limit(s);
        *field(s) = ClampInt(v, 0, hi < 0 ? 0 : hi);
    });
}

} // namespace

void FillEditSides(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgSides;
    int index = ElementIndex(ctx, ELEM_SIDE);
    if (!dlg || index < 0) return;
    const ImageEntry *e = &ctx->images[index];
    FillElementNames(ctx, dlg, e);
    // The box shows what is left after the clip is taken from both edges: a width of 800 with a
    // clip of 10 reads 780. ApplyEditSides turns the number back into a clip.
    DlgShowNumber(ctx, dlg, CTL_CLIPPED_WIDTH, EntryWidth(e) - 2 * e->clipX);
    DlgShowNumber(ctx, dlg, CTL_CLIPPED_HEIGHT, EntryHeight(e) - 2 * e->clipY);
    DlgShowNumber(ctx, dlg, CTL_HSHIFT, e->hShift);
    DlgShowNumber(ctx, dlg, CTL_VSHIFT, e->vShift);
    DlgShowNumber(ctx, dlg, CTL_CROP_LEFT, e->cropLeft);
    DlgShowNumber(ctx, dlg, CTL_CROP_RIGHT, e->cropRight);
    DlgShowNumber(ctx, dlg, CTL_CROP_TOP, e->cropTop);
    DlgShowNumber(ctx, dlg, CTL_CROP_BOTTOM, e->cropBottom);
    DlgShowNumber(ctx, dlg, CTL_SKEW, e->skew);
    // The entry holds an offset, not an angle, so the degrees shown depend on the radius as well.
    DlgShowFloat(ctx, dlg, CTL_ELEVATION, ElevationDegrees(e->elevationOffset, e->radius));
    DlgShowFloat(ctx, dlg, CTL_FIELD_OF_VIEW, e->angle);
    DlgShowFloat(ctx, dlg, CTL_RADIUS, e->radius);
    const struct {
        int control;
        int32_t value;
    } switches[] = {
        {CTL_CLIPPED_WIDTH_NEXT, ctx->propClipWidthNext},
        {CTL_CLIPPED_HEIGHT_ALL, ctx->propClipHeightAll},
        {CTL_HSHIFT_NEXT, ctx->propHShiftNext},
        {CTL_VSHIFT_ALL, ctx->propVShiftAll},
        {CTL_CROP_LEFT_ALL, ctx->propCropLeftAll},
        {CTL_CROP_RIGHT_ALL, ctx->propCropRightAll},
        {CTL_CROP_TOP_ALL, ctx->propCropTopAll},
        {CTL_CROP_BOTTOM_ALL, ctx->propCropBottomAll},
        {CTL_RADIUS_ALL, ctx->propRadiusAll},
        {CTL_ELEVATION_ALL, ctx->propElevationAll},
        {CTL_SKEW_ALL, ctx->propSkewAll},
        {CTL_SYNCHRONIZE, ctx->dialogs.synchronize},
    };
    for (const auto &s : switches) DlgSetCheck(dlg, s.control, s.value);
}

void ApplyEditSides(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgSides;
    // A nonzero result means the control is dealt with, and the dialog may be closed or the
    // current side a different one by then. That is why the handle is read from ctx again and the
    // index looked up anew, instead of using dlg.
    if (ApplyElementCommon(ctx, ELEM_SIDE, control)) {
        if (ctx->hDlgSides && ctx->dialogs.synchronize)
            SelectInImageEdit(ctx, ElementIndex(ctx, ELEM_SIDE));
        return;
    }
    int index = ElementIndex(ctx, ELEM_SIDE);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    int W = EntryWidth(e), H = EntryHeight(e);
    float f = 0;
    switch (control) {
    case CTL_CLIPPED_WIDTH: {
        int v = DlgReadInt(dlg, control), old = e->clipX;
        // Half of the difference goes to each edge, so an odd difference cannot be met exactly:
        // 781 typed for a width of 800 gives a clip of 9, and the box is corrected to 782. A
        // number above the width gives a clip of 0.
        e->clipX = ClampInt((W - v) / 2, 0, W / 2 + 2);
        if (W - 2 * e->clipX != v) DlgSetNumber(ctx, dlg, control, W - 2 * e->clipX);
        // Only the box gets the new angle here; e->angle is assigned in the case for
        // CTL_FIELD_OF_VIEW.
        if (e->clipX != old) DlgSetFormat(ctx, dlg, CTL_FIELD_OF_VIEW, "%8.2f", ClippedAngle(e));
        if (ctx->propClipWidthNext) Propagate(ctx, index, e->clipX - old, e->clipX, true);
        break;
    }
    case CTL_CLIPPED_HEIGHT: {
        int v = DlgReadIntIn(ctx, dlg, control, 1, INT32_MAX);
        int c = ClampInt((H - v) / 2, 0, H / 2 + 2);
        // c is captured by reference, so a low side's limit carries on to the sides after it in
        // the list, not to those before. A clip of 60 over heights of 200, 100 and 300 ends as 60,
        // 52 and 52.
        ForSides(ctx, index, ctx->propClipHeightAll, [&c](ImageEntry *s) {
            c = ClampInt(c, 0, EntryHeight(s) / 2 + 2);
            s->clipY = c;
        });
        // Compared with the clip the current side really got, which can be less than the one first
        // worked out from v.
        if (H - 2 * e->clipY != v) DlgSetNumber(ctx, dlg, control, H - 2 * e->clipY);
        break;
    }
    case CTL_HSHIFT: {
        int v = DlgReadInt(dlg, control), old = e->hShift;
        e->hShift = v;
        // The change is passed as old minus new, the reverse of the clip case; the signs in
        // Propagate's shift branch count on that.
        if (ctx->propHShiftNext) Propagate(ctx, index, old - v, v, false);
        break;
    }
    case CTL_VSHIFT: {
        int v = DlgReadInt(dlg, control);
        ForSides(ctx, index, ctx->propVShiftAll, [v](ImageEntry *s) { s->vShift = v; });
        break;
    }
    case CTL_CROP_LEFT:
        ApplyCrop(ctx, dlg, index, control, ctx->propCropLeftAll);
        break;
    case CTL_CROP_RIGHT:
        ApplyCrop(ctx, dlg, index, control, ctx->propCropRightAll);
        break;
    case CTL_CROP_TOP:
        ApplyCrop(ctx, dlg, index, control, ctx->propCropTopAll);
        break;
    case CTL_CROP_BOTTOM:
        ApplyCrop(ctx, dlg, index, control, ctx->propCropBottomAll);
        break;
    case CTL_SKEW: {
        int v = DlgReadIntIn(ctx, dlg, control, -100, 100);
        ForSides(ctx, index, ctx->propSkewAll, [v](ImageEntry *s) { s->skew = v; });
        break;
    }
    case CTL_ELEVATION:
        if (DlgReadFloatIn(ctx, dlg, control, -60, 60, "%8.2f", &f)) {
            // At 45 degrees and a radius of 500 the offset is 500. It is worked out once, from the
            // current side's radius, and copied as it is, so sides with another radius get the
            // same offset but a different angle. The range of 60 degrees either way keeps the
            // tangent below 1.74.
            int32_t offset = RoundAway(tan(f * kRadPerDeg) * e->radius);
            ForSides(ctx, index, ctx->propElevationAll,
                     [offset](ImageEntry *s) { s->elevationOffset = offset; });
        }
        break;
    case CTL_FIELD_OF_VIEW:
        // A typed angle leaves clip and radius alone. It lasts until a change carried over from a
        // neighbour makes RecomputeAngle work it out afresh.
        if (DlgReadFloatIn(ctx, dlg, control, 1, 150, "%8.2f", &f)) e->angle = f;
        break;
    case CTL_RADIUS:
        if (DlgReadFloatIn(ctx, dlg, control, 1, 1000, "%8.2f", &f)) {
            // Does not go through ForSides: with the switch on, the radius goes to every entry,
            // whatever its type.
            for (int i = 0; i < ctx->nImages; i++)
                if (i == index || ctx->propRadiusAll) ctx->images[i].radius = f;
        }
        break;
    // The switches only record their state. Turning one on copies nothing by itself; the next
    // change of the value it belongs to is carried over.
    case CTL_CLIPPED_WIDTH_NEXT:
        ctx->propClipWidthNext = DlgGetCheck(dlg, control);
        break;
    case CTL_CLIPPED_HEIGHT_ALL:
        ctx->propClipHeightAll = DlgGetCheck(dlg, control);
        break;
    case CTL_HSHIFT_NEXT:
        ctx->propHShiftNext = DlgGetCheck(dlg, control);
        break;
    case CTL_VSHIFT_ALL:
        ctx->propVShiftAll = DlgGetCheck(dlg, control);
        break;
    case CTL_CROP_LEFT_ALL:
        ctx->propCropLeftAll = DlgGetCheck(dlg, control);
        break;
    case CTL_CROP_RIGHT_ALL:
        ctx->propCropRightAll = DlgGetCheck(dlg, control);
        break;
    case CTL_CROP_TOP_ALL:
        ctx->propCropTopAll = DlgGetCheck(dlg, control);
        break;
    case CTL_CROP_BOTTOM_ALL:
        ctx->propCropBottomAll = DlgGetCheck(dlg, control);
        break;
    case CTL_RADIUS_ALL:
        ctx->propRadiusAll = DlgGetCheck(dlg, control);
        break;
    case CTL_ELEVATION_ALL:
        ctx->propElevationAll = DlgGetCheck(dlg, control);
        break;
    case CTL_SKEW_ALL:
        ctx->propSkewAll = DlgGetCheck(dlg, control);
        break;
    case CTL_SYNCHRONIZE:
        ctx->dialogs.synchronize = DlgGetCheck(dlg, control);
        break;
    default:
        return;
    }
    if (ctx->dialogs.synchronize) SelectInImageEdit(ctx, index);
}

// Starts from the value stored in the entry, not from the text in the box. A positive delta lowers
// the number. Apart from the elevation, the entry is not changed here: the result goes into the
// box, and the limits are applied in ApplyEditSides.
void SpinEditSides(EditorContext *ctx, int box, int delta) {
    PlatWindow *dlg = ctx->hDlgSides;
    int index = ElementIndex(ctx, ELEM_SIDE);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    int value;
    switch (box) {
    case CTL_CLIPPED_WIDTH:
        value = EntryWidth(e) - 2 * e->clipX;
        break;
    case CTL_CLIPPED_HEIGHT:
        value = EntryHeight(e) - 2 * e->clipY;
        break;
    case CTL_HSHIFT:
        value = e->hShift;
        break;
    case CTL_VSHIFT:
        value = e->vShift;
        break;
    case CTL_CROP_LEFT:
        value = e->cropLeft;
        break;
    case CTL_CROP_RIGHT:
        value = e->cropRight;
        break;
    case CTL_CROP_TOP:
        value = e->cropTop;
        break;
    case CTL_CROP_BOTTOM:
        value = e->cropBottom;
        break;
    case CTL_SKEW:
        value = e->skew;
        break;
    case CTL_RADIUS:
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->radius - delta);
        return;
    case CTL_ELEVATION: {
        // Elevation steps by units of the offset, not by degrees, and is stored at once. With a
        // height of 600 and a clip of 100 the offset stays within -250 and 250.
        int limit = (EntryHeight(e) - e->clipY) / 2;
        e->elevationOffset = ClampInt(e->elevationOffset - delta, -limit, limit);
        DlgSetFormat(ctx, dlg, box, "%8.2f", ElevationDegrees(e->elevationOffset, e->radius));
        return;
    }
    default:
        return;
    }
    DlgSetNumber(ctx, dlg, box, value - delta);
}

/* Edit Top and Edit Bottom (dialogs 110 and 111, twins) and Edit Panorama (113). */
#include <math.h>

#include "app/dialog_templates.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/element_internal.h"

namespace {

// Carries values between the boxes of three element dialogs and the image entry each one shows.
// The Fill functions write the entry into the boxes without applying anything, and the Apply
// functions read one changed box back into it. The Spin functions mostly just write the stepped
// number into the box, whose change notice then leads to Apply, so limits and wrapping are kept
// there. Each of these looks up its dialog and entry anew and does nothing when either is gone.
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

/* Clipped width and height as for a side, without carrying anything to other entries. A cap's
 * Clipped Height box shows the diameter the composition gives the cap, which it keeps. */
bool ApplyClip(EditorContext *ctx, PlatWindow *dlg, ImageEntry *e, int control, bool cap) {
    int W = EntryWidth(e), H = EntryHeight(e);
    if (control == CTL_CLIPPED_WIDTH) {
        int v = DlgReadInt(dlg, control), old = e->clipX;
        // The clip is taken from both edges, so odd differences are rounded: with W 640, 500 gives
        // clip 70, while 501 gives 69 and a real width of 502, which is written back. Typing 700
        // gives clip 0 and width 640.
        e->clipX = ClampInt((W - v) / 2, 0, W / 2 + 2);
        if (W - 2 * e->clipX != v) DlgSetNumber(ctx, dlg, control, W - 2 * e->clipX);
        // The write applies at once, and for a cap that stores the new angle in the entry. The
        // nested run started by the width written back above finds the clip unchanged and skips
        // this.
        if (e->clipX != old) DlgSetFormat(ctx, dlg, CTL_FIELD_OF_VIEW, "%8.2f", ClippedAngle(e));
        return true;
    }
    if (control == CTL_CLIPPED_HEIGHT) {
        int v = DlgReadIntIn(ctx, dlg, control, 1, INT32_MAX);
        // A cap's new diameter arrives here too: with H 400, 300 gives clip 50, while 500 gives
        // clip 0 and the box keeps 500.
        e->clipY = ClampInt((H - v) / 2, 0, H / 2 + 2);
        if (!cap && H - 2 * e->clipY != v) DlgSetNumber(ctx, dlg, control, H - 2 * e->clipY);
        return true;
    }
    return false;
}

// Returns the field itself, so callers can read or store through it; null tells them that the
// control is no crop box.
int32_t *CropField(ImageEntry *e, int control) {
    switch (control) {
    case CTL_CROP_LEFT:
        return &e->cropLeft;
    case CTL_CROP_RIGHT:
        return &e->cropRight;
    case CTL_CROP_TOP:
        return &e->cropTop;
    case CTL_CROP_BOTTOM:
        return &e->cropBottom;
    default:
        return nullptr;
    }
}

/* The spin value of the boxes that the three dialogs share; false for others. */
bool CommonSpinValue(const ImageEntry *e, int box, int *value) {
    // Values come from the entry, not the box, so a number still waiting for the pause does not
    // count: with 10 stored and "50" just typed, one step up gives 11.
    switch (box) {
    case CTL_CLIPPED_WIDTH:
        *value = EntryWidth(e) - 2 * e->clipX;
        return true;
    case CTL_CLIPPED_HEIGHT:
        *value = EntryHeight(e) - 2 * e->clipY;
        return true;
    case CTL_HSHIFT:
        *value = e->hShift;
        return true;
    case CTL_VSHIFT:
        *value = e->vShift;
        return true;
    case CTL_CROP_LEFT:
        *value = e->cropLeft;
        return true;
    case CTL_CROP_RIGHT:
        *value = e->cropRight;
        return true;
    case CTL_CROP_TOP:
        *value = e->cropTop;
        return true;
    case CTL_CROP_BOTTOM:
        *value = e->cropBottom;
        return true;
    case CTL_SKEW:
        *value = e->skew;
        return true;
    default:
        return false;
    }
}

// Clips are shown as the remaining size, the reverse of what ApplyClip computes. Boxes with a
// typed change still waiting are left alone.
void FillCommon(EditorContext *ctx, PlatWindow *dlg, const ImageEntry *e) {
    FillElementNames(ctx, dlg, e);
    DlgShowNumber(ctx, dlg, CTL_CLIPPED_WIDTH, EntryWidth(e) - 2 * e->clipX);
    DlgShowNumber(ctx, dlg, CTL_CLIPPED_HEIGHT, EntryHeight(e) - 2 * e->clipY);
    DlgShowNumber(ctx, dlg, CTL_HSHIFT, e->hShift);
    DlgShowNumber(ctx, dlg, CTL_VSHIFT, e->vShift);
    DlgShowNumber(ctx, dlg, CTL_CROP_LEFT, e->cropLeft);
    DlgShowNumber(ctx, dlg, CTL_CROP_RIGHT, e->cropRight);
    DlgShowNumber(ctx, dlg, CTL_CROP_TOP, e->cropTop);
    DlgShowNumber(ctx, dlg, CTL_CROP_BOTTOM, e->cropBottom);
    DlgShowFloat(ctx, dlg, CTL_FIELD_OF_VIEW, e->angle);
    DlgShowFloat(ctx, dlg, CTL_RADIUS, e->radius);
}

/* The diameter that the composition gives a cap of this radius: twice the radius times the
 * cotangent of the first side's upper half-angle. */
bool CapDiameter(const EditorContext *ctx, float radius, int *diameter) {
    int first = FindElement(ctx, ELEM_SIDE, -1, 1);
    if (first < 0) return false;
    const ImageEntry *s = &ctx->images[first];
    // Half the side's clipped height against its radius. Height 200 and radius 200 give about 26.6
    // degrees, whose cotangent is 2, so a cap of radius 150 gets a diameter of 600.
    double half = atan2((EntryHeight(s) - 2 * s->clipY) / 2.0, s->radius);
    *diameter = (int)(0.5 + 2.0 * radius * tan(kPi / 2 - half));
    return true;
}

} // namespace

/* ---- Edit Top and Edit Bottom ---------------------------------------------------------------- */

void FillEditCap(EditorContext *ctx, int type) {
    PlatWindow *dlg = *ElementDialogHandle(ctx, type);
    int index = ElementIndex(ctx, type);
    if (!dlg || index < 0) return;
    const ImageEntry *e = &ctx->images[index];
    FillCommon(ctx, dlg, e);
    // Mind the names: the tilt box shows elevationOffset as an angle, while the rotation box shows
    // the field called tilt.
    DlgShowFloat(ctx, dlg, CTL_TILT_ANGLE, ElevationDegrees(e->elevationOffset, e->radius));
    DlgShowFloat(ctx, dlg, CTL_ROTATION, e->tilt);
    DlgSetCheck(dlg, CTL_RADIUS_ALL, ctx->propRadiusAll);
}

void ApplyEditCap(EditorContext *ctx, int type, int control) {
    if (ApplyElementCommon(ctx, type, control)) return;
    PlatWindow *dlg = *ElementDialogHandle(ctx, type);
    int index = ElementIndex(ctx, type);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    if (ApplyClip(ctx, dlg, e, control, true)) return;
    float f = 0;
    // A cap's crops have fixed limits and ignore the opposite edge, unlike those of the panorama.
    if (int32_t *crop = CropField(e, control)) {
        *crop = DlgReadIntIn(ctx, dlg, control, 0, 100);
        return;
    }
    switch (control) {
    case CTL_HSHIFT:
        e->hShift = DlgReadInt(dlg, control);
        break;
    case CTL_VSHIFT:
        e->vShift = DlgReadInt(dlg, control);
        break;
    case CTL_FIELD_OF_VIEW:
        if (DlgReadFloatIn(ctx, dlg, control, 1, 150, "%8.2f", &f)) e->angle = f;
        break;
    case CTL_RADIUS:
        if (DlgReadFloatIn(ctx, dlg, control, 1, 1000, "%8.2f", &f)) {
            // Compared before the loop overwrites the radius. When a typed 5000 is written back as
            // 1000, the nested run has already stored 1000, so the outer run sees no change and
            // leaves the height alone.
            bool changed = f != e->radius;
            // With the switch on, all entries take the radius, not just the caps. This comes
            // before CapDiameter, which reads the first side's radius.
            for (int i = 0; i < ctx->nImages; i++)
                if (i == index || ctx->propRadiusAll) ctx->images[i].radius = f;
            int diameter;
            if (changed && CapDiameter(ctx, f, &diameter))
                DlgSetNumber(ctx, dlg, CTL_CLIPPED_HEIGHT, diameter);
        }
        break;
    case CTL_TILT_ANGLE:
        // The angle is stored as an offset at the distance of the radius: 30 degrees at radius 200
        // gives 115. The limit of 60 keeps the tangent well away from its pole at 90.
        if (DlgReadFloatIn(ctx, dlg, control, -60, 60, "%8.2f", &f))
            e->elevationOffset = RoundAway(tan(f * kRadPerDeg) * e->radius);
        break;
    case CTL_ROTATION:
        if (DlgReadFloat(dlg, control, &f)) {
            // Takes off one turn at most: 200 becomes -160. For 600 it gives 240, and the write
            // below runs this case again, which gives -120. The field must therefore be stored
            // before the write, or the outer run would put 240 back.
            float turned = f < -180 ? f + 360 : (f > 180 ? f - 360 : f);
            e->tilt = turned;
            if (turned != f) DlgSetFormat(ctx, dlg, control, "%8.2f", turned);
        }
        break;
    case CTL_RADIUS_ALL:
        // Changes no radius by itself; the switch counts when a radius is next applied.
        ctx->propRadiusAll = DlgGetCheck(dlg, control);
        break;
    default:
        break;
    }
}

void SpinEditCap(EditorContext *ctx, int type, int box, int delta) {
    PlatWindow *dlg = *ElementDialogHandle(ctx, type);
    int index = ElementIndex(ctx, type);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    int value;
    if (box == CTL_CLIPPED_HEIGHT) return; // read-only here
    if (CommonSpinValue(e, box, &value)) {
        // The up arrow sends -1, so subtracting the delta raises the value.
        DlgSetNumber(ctx, dlg, box, value - delta);
    } else if (box == CTL_RADIUS) {
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->radius - delta);
    } else if (box == CTL_ROTATION) {
        // ApplyEditCap wraps the result: a step up from 180 writes 181, which becomes -179.
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->tilt - delta);
    } else if (box == CTL_TILT_ANGLE) {
        // A step here moves the offset, not the angle, by the delta. The angle written afterwards
        // still passes through ApplyEditCap and its limit of 60 degrees.
        int limit = (EntryHeight(e) - e->clipY) / 2;
        e->elevationOffset = ClampInt(e->elevationOffset - delta, -limit, limit);
        DlgSetFormat(ctx, dlg, box, "%8.2f", ElevationDegrees(e->elevationOffset, e->radius));
    }
}

/* ---- Edit Panorama --------------------------------------------------------------------------- */

void FillEditPanorama(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgPanorama;
    int index = ElementIndex(ctx, ELEM_PANORAMA);
    if (!dlg || index < 0) return;
    const ImageEntry *e = &ctx->images[index];
    FillCommon(ctx, dlg, e);
    DlgShowNumber(ctx, dlg, CTL_SKEW, e->skew);
    // Kept directly as an angle, with no offset to convert as for the caps.
    DlgShowFloat(ctx, dlg, CTL_ELEVATION, e->elevationAngle);
}

void ApplyEditPanorama(EditorContext *ctx, int control) {
    if (ApplyElementCommon(ctx, ELEM_PANORAMA, control)) return;
    PlatWindow *dlg = ctx->hDlgPanorama;
    int index = ElementIndex(ctx, ELEM_PANORAMA);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    if (ApplyClip(ctx, dlg, e, control, false)) return;
    float f = 0;
    if (int32_t *crop = CropField(e, control)) {
        bool horizontal = control == CTL_CROP_LEFT || control == CTL_CROP_RIGHT;
        int size = horizontal ? EntryWidth(e) : EntryHeight(e);
        int other = *CropField(e, control == CTL_CROP_LEFT    ? CTL_CROP_RIGHT
                                  : control == CTL_CROP_RIGHT ? CTL_CROP_LEFT
                                  : control == CTL_CROP_TOP   ? CTL_CROP_BOTTOM
                                                              : CTL_CROP_TOP);
        // At least 8 pixels must remain between opposite crops: width 1000 with 100 cropped on the
        // right allows up to 892 on the left. An image too small for that allows only 0.
        int hi = size - other - 8;
        *crop = DlgReadIntIn(ctx, dlg, control, 0, hi < 0 ? 0 : hi);
        return;
    }
    switch (control) {
    case CTL_HSHIFT:
        // The shift may use only what the clip has freed: clip 70 allows -70..70, and clip 0
        // allows no shift.
        e->hShift = DlgReadIntIn(ctx, dlg, control, -e->clipX, e->clipX);
        break;
    case CTL_VSHIFT:
        e->vShift = DlgReadIntIn(ctx, dlg, control, -e->clipY, e->clipY);
        break;
    case CTL_SKEW:
        e->skew = DlgReadIntIn(ctx, dlg, control, -100, 100);
        break;
    case CTL_ELEVATION:
        if (DlgReadFloatIn(ctx, dlg, control, -90, 90, "%8.2f", &f)) e->elevationAngle = f;
        break;
    // The field of view that ApplyClip writes after a change of width also ends here, so the
    // panorama's stored angle stays as it is.
    default:
        break; // field of view and radius are shown only
    }
}

void SpinEditPanorama(EditorContext *ctx, int box, int delta) {
    PlatWindow *dlg = ctx->hDlgPanorama;
    int index = ElementIndex(ctx, ELEM_PANORAMA);
    int value;
    // Boxes that CommonSpinValue does not know, such as the elevation, ignore their spin. The
    // limits are applied by ApplyEditPanorama when the write reaches it.
    if (dlg && index >= 0 && CommonSpinValue(&ctx->images[index], box, &value))
        DlgSetNumber(ctx, dlg, box, value - delta);
}

/* Edit Sprite (dialog 112): where the current sprite stands, its scale, rate, frame layout,
 * behaviour and depth. The kernel's record of the sprite follows every spin and fill, so that
 * the animation shows a change before the next rebuild. */
#include <initializer_list>

#include "app/dialog_templates.h"
#include "compose/rebuild.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/element_internal.h"

namespace {

/* The behaviours a sprite can have, in the order the spin steps through them. */
constexpr int32_t kBehaviors[] = {1, 2, 3, 101, 102, 103, 201, 202, 203};

// Numbers in a gap fall back to the end of the group below: 50 becomes 3, 150 becomes 103 and 999
// becomes 203, while 0 and negative ones become 1. The result is always one of kBehaviors, which
// the search in SpinEditSprite needs.
int32_t LimitBehavior(int32_t v) {
    if (v <= 0) return 1;
    if (v >= 4 && v <= 100) return 3;
    if (v >= 104 && v <= 200) return 103;
    if (v > 203) return 203;
    return v;
}

// A count of 0 means that the dimension is not used: 8, 4 and 2 steps make 64 frames, 8, 4 and 0
// make 32, and 8, 0 and 0 make 8. frameCount is derived, so this has to follow each change of a
// step count.
void UpdateFrameCount(ImageEntry *e) {
    if (e->tSteps != 0)
        e->frameCount = e->xSteps * e->ySteps * e->tSteps;
    else if (e->ySteps != 0)
        e->frameCount = e->xSteps * e->ySteps;
    else
        e->frameCount = e->xSteps;
}

} // namespace

// index counts all entries of the document. Without a panorama, or when the kernel gives no record
// for the sprite, nothing is copied and no window is redrawn.
void UpdateKernelSprite(EditorContext *ctx, int index) {
    if (index < 0 || index >= ctx->nImages || ctx->images[index].type != ELEM_SPRITE) return;
    int place = 0;
    // The kernel is asked by the sprite's place among the sprites alone. In a list of side,
    // sprite, side, sprite, the entry at 3 has place 1.
    for (int i = 0; i < index; i++) place += ctx->images[i].type == ELEM_SPRITE;
    SvrSprite *s = nullptr;
    if (!ctx->hPanorama || SvrSpritePointer(ctx->hPanorama, place, &s) != 0 || !s) return;
    const ImageEntry *e = &ctx->images[index];
    CopySpriteSettings(s, e);
    // Comes after the copy, so that it holds whatever the copy has written.
    s->isVideo = 0;
    for (PlatWindow *w : {ctx->hImageEdit, ctx->hThumbnails})
        if (plat_window_valid(w)) plat_window_invalidate(w, nullptr);
}

void FillEditSprite(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgSprite;
    int index = ElementIndex(ctx, ELEM_SPRITE);
    if (!dlg || index < 0) return;
    const ImageEntry *e = &ctx->images[index];
    FillElementNames(ctx, dlg, e);
    DlgShowFloat(ctx, dlg, CTL_SPRITE_AZIMUTH, e->azimuth);
    DlgShowFloat(ctx, dlg, CTL_SPRITE_ELEVATION, e->elevationAngle);
    // The entry keeps the scale as a factor and the box shows percent: 0.5 reads 50.
    // ApplyEditSprite multiplies by 0.01 on the way back.
    DlgShowFloat(ctx, dlg, CTL_SPRITE_SCALE, e->size * 100.0);
    DlgShowFloat(ctx, dlg, CTL_SPRITE_RATE, e->rate);
    DlgShowNumber(ctx, dlg, CTL_SPRITE_X_STEPS, e->xSteps);
    DlgShowNumber(ctx, dlg, CTL_SPRITE_Y_STEPS, e->ySteps);
    DlgShowNumber(ctx, dlg, CTL_SPRITE_T_STEPS, e->tSteps);
    DlgShowNumber(ctx, dlg, CTL_SPRITE_BEHAVIOR, e->behavior);
    DlgShowFloat(ctx, dlg, CTL_SPRITE_DEPTH, e->distance);
    // The dialog is filled again whenever it is painted, so invalidating it also brings the
    // kernel's record up to date.
    UpdateKernelSprite(ctx, index);
}

// Writes to the entry only. The kernel's record gets the values when FillEditSprite or
// SpinEditSprite next calls UpdateKernelSprite.
void ApplyEditSprite(EditorContext *ctx, int control) {
    if (ApplyElementCommon(ctx, ELEM_SPRITE, control)) return;
    PlatWindow *dlg = ctx->hDlgSprite;
    int index = ElementIndex(ctx, ELEM_SPRITE);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    float f = 0;
    switch (control) {
    case CTL_SPRITE_AZIMUTH:
        if (DlgReadFloat(dlg, control, &f)) {
            // Adds or takes off a single turn: -30 becomes 330 and 400 becomes 40, while 360 stays
            // as it is. The box is rewritten only if the number changed.
            float turned = f < 0 ? f + 360 : (f > 360 ? f - 360 : f);
            e->azimuth = turned;
            if (turned != f) DlgSetFormat(ctx, dlg, control, "%8.2f", turned);
        }
        break;
    case CTL_SPRITE_ELEVATION:
        if (DlgReadFloatIn(ctx, dlg, control, -90, 90, "%8.2f", &f)) e->elevationAngle = f;
        break;
    case CTL_SPRITE_SCALE:
        if (DlgReadFloatIn(ctx, dlg, control, 1, 10000, "%8.2f", &f)) e->size = f * 0.01f;
        break;
    case CTL_SPRITE_RATE:
        // The lower limit keeps the rate above zero and is the smallest step that two decimals can
        // show.
        if (DlgReadFloatIn(ctx, dlg, control, 0.01f, 100, "%8.2f", &f)) e->rate = f;
        break;
    case CTL_SPRITE_DEPTH:
        if (DlgReadFloat(dlg, control, &f)) e->distance = f;
        break;
    case CTL_SPRITE_X_STEPS:
        // At least 1, because xSteps is a factor in each form of the frame count; the other two
        // counts may be 0.
        e->xSteps = DlgReadIntIn(ctx, dlg, control, 1, INT32_MAX);
        UpdateFrameCount(e);
        break;
    case CTL_SPRITE_Y_STEPS:
        e->ySteps = DlgReadIntIn(ctx, dlg, control, 0, INT32_MAX);
        if (e->ySteps == 0 && e->tSteps != 0) DlgSetNumber(ctx, dlg, CTL_SPRITE_T_STEPS, 0);
        UpdateFrameCount(e);
        break;
    case CTL_SPRITE_T_STEPS: {
        int v = DlgReadIntIn(ctx, dlg, control, 0, INT32_MAX);
        // T steps need Y steps: with ySteps at 0 the product in UpdateFrameCount would be 0
        // frames, so a typed T count is turned back to 0 in the box and in the entry.
        if (e->ySteps == 0 && v != 0) {
            v = 0;
            DlgSetNumber(ctx, dlg, control, 0);
        }
        e->tSteps = v;
        UpdateFrameCount(e);
        break;
    }
    case CTL_SPRITE_BEHAVIOR: {
        int v = DlgReadInt(dlg, control);
        e->behavior = LimitBehavior(v);
        if (e->behavior != v) DlgSetNumber(ctx, dlg, control, e->behavior);
        break;
    }
    default:
        break;
    }
}

// Puts the stored value less delta into the box and leaves the limits to ApplyEditSprite. Scale
// and depth move by 10 for each unit of delta, the other numbers by 1, and the behaviour by one
// place in its table.
void SpinEditSprite(EditorContext *ctx, int box, int delta) {
    PlatWindow *dlg = ctx->hDlgSprite;
    int index = ElementIndex(ctx, ELEM_SPRITE);
    if (!dlg || index < 0) return;
    ImageEntry *e = &ctx->images[index];
    switch (box) {
    case CTL_SPRITE_AZIMUTH:
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->azimuth - delta);
        break;
    case CTL_SPRITE_ELEVATION:
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->elevationAngle - delta);
        break;
    case CTL_SPRITE_SCALE:
        DlgSetFormat(ctx, dlg, box, "%7.2f", e->size * 100 - 10 * delta);
        break;
    case CTL_SPRITE_RATE:
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->rate - delta);
        break;
    case CTL_SPRITE_DEPTH:
        DlgSetFormat(ctx, dlg, box, "%8.2f", e->distance - 10 * delta);
        break;
    case CTL_SPRITE_X_STEPS:
        DlgSetNumber(ctx, dlg, box, e->xSteps - delta);
        break;
    case CTL_SPRITE_Y_STEPS:
        DlgSetNumber(ctx, dlg, box, e->ySteps - delta);
        break;
    case CTL_SPRITE_T_STEPS:
        DlgSetNumber(ctx, dlg, box, e->tSteps - delta);
        break;
    case CTL_SPRITE_BEHAVIOR: {
        const int n = (int)(sizeof kBehaviors / sizeof kBehaviors[0]);
        int at = 0;
        while (at < n - 1 && kBehaviors[at] < LimitBehavior(e->behavior)) at++;
        // The loop above stops at the entry's own behaviour, so the step goes from one valid
        // number to the next: from 3 a delta of -1 leads to 101, not to 4. At either end of the
        // table the number stays where it is.
        at = ClampInt(at - delta, 0, n - 1);
        DlgSetNumber(ctx, dlg, box, kBehaviors[at]);
        break;
    }
    default:
        // Leaves before the kernel's record is touched, as nothing has changed for a box that is
        // not known here.
        return;
    }
    UpdateKernelSprite(ctx, index);
}

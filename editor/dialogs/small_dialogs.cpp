/* Maximum Azimuth (106), Resolution (107), Camera Properties (115), Depth Maps (120) and the
 * Panorama Wizard (121). */
#include "dialogs/small_dialogs.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "app/dialog_templates.h"
#include "app/resources.h"
#include "app/viewer.h"
#include "dialogs/dialog_framework.h"
#include "windows/clipboard.h"
#include "windows/depth_map.h"

namespace {

// Degrees in one radian. atan2 returns radians, while the camera's fov and the entries' angle are
// kept in degrees.
constexpr double kDegPerRad = 57.29577951308232;

void NoSpin(EditorContext *, int, int) {}
void NoFill(EditorContext *) {}

/* The procedure of a small dialog: boxes and buttons go to its apply, spins to its spin. */
template <PlatWindow *EditorContext::*Handle, void (*ApplyOp)(EditorContext *, int),
          void (*SpinOp)(EditorContext *, int, int), void (*FillOp)(EditorContext *)>
intptr_t SmallProc(PlatWindow *dlg, uint32_t msg, uintptr_t wp, intptr_t lp) {
    // The procedure is not handed a context, so it asks for the global one. Each set of template
    // arguments makes a separate function tied to one handle member of the context.
    EditorContext *ctx = EditorGetContext();
    int control = 0, delta = 0;
    if (msg == PLAT_MSG_INITDIALOG) return 1;
    if (ctx && msg == PLAT_MSG_DESTROY) {
        DlgDestroyed(ctx, dlg, &(ctx->*Handle));
        // The Close, Cancel and OK paths just destroy the dialog and leave the release to this
        // point. Code that still needs the copy must read it before calling DlgDestroy.
        if (Handle == &EditorContext::hDlgCamera) { // the copy lives as long as its dialog
            free(ctx->dialogs.cameraCopy);
            ctx->dialogs.cameraCopy = nullptr;
        }
        return 0;
    }
    if (!ctx || dlg != ctx->*Handle) return 0;
    if (msg == PLAT_MSG_PAINT) {
        FillOp(ctx);
        return 0;
    }
    if (DlgSpinNotice(msg, lp, &control, &delta)) {
        SpinOp(ctx, control, delta);
        return 0;
    }
    if (DlgCommand(ctx, dlg, msg, wp, &control)) ApplyOp(ctx, control);
    return 0;
}

/* ---- Maximum Azimuth ------------------------------------------------------------------------- */

SvrPanorama *Panorama(EditorContext *ctx) {
    // Looks up the kernel's own panorama through its handle; null when there is no handle or the
    // lookup reports an error. The caller does not own the result, and ApplyMaxAzimuth writes the
    // angle straight into it.
    SvrPanorama *pano = nullptr;
    if (!ctx->hPanorama || _SvrHandleToPanorama(ctx->hPanorama, &pano) != 0) return nullptr;
    return pano;
}

// Steps from the value last read from the box: 180 with the up arrow (delta -1) gives 181. The
// range is not checked here; ApplyMaxAzimuth does that when it reads the box.
void SpinMaxAzimuth(EditorContext *ctx, int spin, int delta) {
    if (spin == CTL_MAX_AZIMUTH_SPIN)
        DlgSetNumber(ctx, ctx->hDlgMaxAzimuth, CTL_MAX_AZIMUTH,
                     ctx->dialogs.maxAzimuthShown - delta);
}

// Draws the views again without a rebuild. That is enough for the maximum azimuth, which is set
// directly in the kernel's panorama and not in the element table.
void Render(EditorContext *ctx) {
    if (ctx->docLoaded) RenderViews(ctx);
    PlatWindow *main = ctx->hMainWindow ? ctx->hMainWindow : ctx->hMain;
    if (plat_window_valid(main)) plat_window_invalidate(main, nullptr);
}

/* ---- Resolution ------------------------------------------------------------------------------ */

void SpinResolution(EditorContext *ctx, int spin, int delta) {
    // Works like SpinMaxAzimuth: 100 with the up arrow becomes 101, and ApplyResolution holds the
    // result to 10 to 200.
    if (spin == CTL_RESOLUTION_SPIN)
        DlgSetNumber(ctx, ctx->hDlgResolution, CTL_RESOLUTION,
                     ctx->dialogs.resolutionShown - delta);
}

/* ---- Camera Properties ----------------------------------------------------------------------- */

void CameraFieldOfView(EditorContext *ctx) {
    // Needs an open dialog and its copy, which ApplyCamera has checked before calling. The
    // orientation picks the film side that lies across the picture.
    CameraProperties *c = ctx->dialogs.cameraCopy;
    float film = c->orientation ? c->filmHeight : c->filmWidth;
    // Half the film over the focal length is the tangent of half the angle: 36 wide at a focal
    // length of 18 gives 2 atan(18 / 18) = 90 degrees.
    c->fov = (float)(2.0 * atan2(film / 2.0, c->focalLength) * kDegPerRad);
    DlgSetFormat(ctx, ctx->hDlgCamera, CTL_CAMERA_FOV, "%8.2f", c->fov);
}

// The range ApplyCamera accepts for the focal length. Setting it does not check the length already
// entered, so a caller that narrows the range must do so itself, as the DC40 case does.
void SetFocalLimits(EditorContext *ctx, int lo, int hi) {
    ctx->dialogs.focalMin = lo;
    ctx->dialogs.focalMax = hi;
}

void SpinCamera(EditorContext *ctx, int spin, int delta) {
    if (spin == CTL_CAMERA_FOCAL_SPIN)
        DlgSetFormat(ctx, ctx->hDlgCamera, CTL_CAMERA_FOCAL, "%g",
                     ctx->dialogs.cameraCopy->focalLength - delta);
}

/* ---- Depth Maps ------------------------------------------------------------------------------ */

ImageEntry *CurrentEntry(EditorContext *ctx) {
    // Null when no image is current or the index lies outside the table.
    return ctx->curImage >= 0 && ctx->curImage < ctx->nImages ? &ctx->images[ctx->curImage]
                                                              : nullptr;
}

void PasteDepth(EditorContext *ctx) {
    ImageEntry *e = CurrentEntry(ctx);
    // A paste that reports failure leaves without marking the entry or rebuilding. The flag below
    // is set before the rebuild, so that the rebuild finds it.
    if (!e || PasteDepthMap(e->pImage) != 0) return;
    e->changeFlags |= CHANGE_PIXELS;
    DlgRebuild(ctx);
    DlgRedisplayEditImage(ctx);
}

/* ---- Panorama Wizard ------------------------------------------------------------------------- */

void ShowWizardStep(EditorContext *ctx, int step) {
    PlatWindow *dlg = ctx->hDlgWizard;
    // One row per step, with 0 filling the places a shorter row does not use. The controls of the
    // four steps share one window, so showing a step means hiding the other three rows.
    const int steps[4][4] = {
        {CTL_WIZARD_STEP1, CTL_WIZARD_NEW, CTL_WIZARD_PREVIOUS, 0},
        {CTL_WIZARD_STEP1 + 1, CTL_WIZARD_PHOTOGRAPHS, CTL_WIZARD_COMPUTER, 0},
        {CTL_WIZARD_STEP1 + 2, CTL_WIZARD_FLAT_SIDES, CTL_WIZARD_PANORAMIC, 0},
        {CTL_WIZARD_STEP1 + 3, CTL_WIZARD_TOP, CTL_WIZARD_BOTTOM, CTL_WIZARD_SPRITES},
    };
    // Steps count from 1 and rows from 0, hence step - 1.
    for (int s = 0; s < 4; s++)
        for (int c : steps[s])
            if (c) DlgShow(dlg, c, s == step - 1);
    DlgShow(dlg, CTL_WIZARD_BACK, step > 1);
    ctx->dialogs.wizardStep = step;
}

/* The wizard drives the editor as the menu would: its commands run one after another from the
 * main window's queue, after the wizard has closed. */
void RunCommand(EditorContext *ctx, int command) {
    PlatWindow *main = ctx->hMainWindow ? ctx->hMainWindow : ctx->hMain;
    // Posting returns at once, so the caller can go on to close the wizard before the command
    // runs. Without a valid main window the command is dropped.
    if (plat_window_valid(main)) plat_message_post(main, PLAT_MSG_COMMAND, (uintptr_t)command, 0);
}

void FinishWizard(EditorContext *ctx) {
    DialogState &s = ctx->dialogs;
    // A ready panoramic image needs no camera settings. For photographs the Camera dialog is
    // opened, with a test first because the toggle would close one that is already open.
    if (!s.wizardPanoramic) {
        if (!s.wizardComputer) {
            if (!ctx->hDlgCamera) ToggleCamera(ctx);
        } else {
            // Computer-generated sides: square 90-degree views.
            CameraProperties &c = ctx->camera;
            // The numbers belong together: film 36 by 36 and a focal length of 18 give 2 atan(18 /
            // 18) = 90 degrees. Changing one of them means recalculating fov.
            c.body = 0;
            c.body2 = 0;
            c.orientation = 0;
            c.filmWidth = 36;
            c.filmHeight = 36;
            c.focalLength = 18;
            c.fov = 90;
            c.barrel = 0;
        }
    }
    // The posts fix the order of the imports: the sides or the panorama, then top, bottom and
    // sprite. The wizard closes last, after its choices have been read.
    RunCommand(ctx, s.wizardPanoramic ? CMD_IMPORT_PANORAMA : CMD_IMPORT_SIDES);
    if (s.wizardTop) RunCommand(ctx, CMD_IMPORT_TOP);
    if (s.wizardBottom) RunCommand(ctx, CMD_IMPORT_BOTTOM);
    if (s.wizardSprites) RunCommand(ctx, CMD_IMPORT_SPRITE);
    ToggleWizard(ctx);
}

} // namespace

/* ---- Maximum Azimuth ------------------------------------------------------------------------- */

void ToggleMaxAzimuth(EditorContext *ctx) {
    if (ctx->hDlgMaxAzimuth) {
        DlgDestroy(ctx, &ctx->hDlgMaxAzimuth);
        return;
    }
    PlatWindow *dlg = DlgCreate(
        ctx, &ctx->hDlgMaxAzimuth, DLG_MAX_AZIMUTH,
        SmallProc<&EditorContext::hDlgMaxAzimuth, ApplyMaxAzimuth, SpinMaxAzimuth, NoFill>, 0);
    if (!dlg) return;
    plat_updown_set_pos(dlg, CTL_MAX_AZIMUTH_SPIN, 50);
    SvrPanorama *pano = Panorama(ctx);
    // The kernel stores a full turn as 0, so that and other values outside 1 to 359 show as 360.
    int value = pano ? (int)pano->maxAngle : 0;
    if (value <= 0 || value >= 360) value = 360;
    // Both start equal, so the first "Apply" changes the angle by just what the user changed.
    ctx->dialogs.maxAzimuthShown = ctx->dialogs.maxAzimuthApplied = value;
    DlgShowNumber(ctx, dlg, CTL_MAX_AZIMUTH, value);
}

void ApplyMaxAzimuth(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgMaxAzimuth;
    DialogState &s = ctx->dialogs;
    if (!dlg) return;
    switch (control) {
    case CTL_MAX_AZIMUTH:
        s.maxAzimuthShown = DlgReadIntIn(ctx, dlg, control, 1, 360);
        return;
    case CTL_APPLY:
    case CTL_OK: {
        int value = ClampInt(s.maxAzimuthShown, 1, 360);
        if (SvrPanorama *pano = Panorama(ctx)) {
            // The change since the last "Apply" is added to the kernel's angle, so a fraction the
            // box cannot show survives: 180.5 shows as 180, and entering 200 gives 200.5. A stored
            // 0 counts as 360.
            float angle =
                (pano->maxAngle > 0 ? pano->maxAngle : 360) + (value - s.maxAzimuthApplied);
            // An angle under 10 is raised to 10. From 359 up the limit is dropped by storing 0,
            // the kernel's full turn.
            if (angle < 10) angle = 10;
            pano->maxAngle = angle >= 359 ? 0 : angle;
        }
        // The value just applied is the base for the next difference; otherwise a second "Apply"
        // would add the same change again.
        s.maxAzimuthApplied = value;
        Render(ctx);
        if (control == CTL_OK) ToggleMaxAzimuth(ctx);
        return;
    }
    case CTL_CLOSE:
    case CTL_CANCEL:
        ToggleMaxAzimuth(ctx);
        return;
    default:
        return;
    }
}

/* ---- Resolution ------------------------------------------------------------------------------ */

void ToggleResolution(EditorContext *ctx) {
    if (ctx->hDlgResolution) {
        DlgDestroy(ctx, &ctx->hDlgResolution);
        return;
    }
    PlatWindow *dlg = DlgCreate(
        ctx, &ctx->hDlgResolution, DLG_RESOLUTION,
        SmallProc<&EditorContext::hDlgResolution, ApplyResolution, SpinResolution, NoFill>, 0);
    if (!dlg) return;
    plat_updown_set_pos(dlg, CTL_RESOLUTION_SPIN, 50);
    // The context stores the distance from 100 percent: a change of -25 shows as 75.
    // ApplyResolution subtracts the 100 again, so what it stores lies between -90 and 100.
    ctx->dialogs.resolutionShown = ClampInt(ctx->resolutionChange + 100, 10, 200);
    DlgShowNumber(ctx, dlg, CTL_RESOLUTION, ctx->dialogs.resolutionShown);
}

void ApplyResolution(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgResolution;
    DialogState &s = ctx->dialogs;
    if (!dlg) return;
    switch (control) {
    case CTL_RESOLUTION:
        s.resolutionShown = DlgReadIntIn(ctx, dlg, control, 10, 200);
        return;
    case CTL_APPLY:
    case CTL_OK:
        s.resolutionShown = ClampInt(s.resolutionShown, 10, 200);
        ctx->resolutionChange = s.resolutionShown - 100;
        // The new resolution takes effect through a rebuild of the model, unlike the maximum
        // azimuth, for which a redraw will do.
        DlgRebuild(ctx);
        if (control == CTL_OK) ToggleResolution(ctx);
        return;
    case CTL_CLOSE:
    case CTL_CANCEL:
        ToggleResolution(ctx);
        return;
    default:
        return;
    }
}

/* ---- Camera Properties ----------------------------------------------------------------------- */

void ToggleCamera(EditorContext *ctx) {
    if (ctx->hDlgCamera) {
        DlgDestroy(ctx, &ctx->hDlgCamera);
        return;
    }
    // The dialog edits a copy of the camera. "OK" writes it back to the context, while "Cancel"
    // and "Close" drop it. It is allocated first, so a failure leaves things as they were.
    CameraProperties *copy = (CameraProperties *)malloc(sizeof(CameraProperties));
    if (!copy) return;
    *copy = ctx->camera;
    free(ctx->dialogs.cameraCopy);
    ctx->dialogs.cameraCopy = copy;
    PlatWindow *dlg =
        DlgCreate(ctx, &ctx->hDlgCamera, DLG_CAMERA,
                  SmallProc<&EditorContext::hDlgCamera, ApplyCamera, SpinCamera, NoFill>,
                  (intptr_t)&ctx->camera);
    if (!dlg) {
        free(copy);
        ctx->dialogs.cameraCopy = nullptr;
        return;
    }
    plat_updown_set_pos(dlg, CTL_CAMERA_FOCAL_SPIN, 50);
    SetFocalLimits(ctx, 10, 100);
    // The two body fields together encode four choices: 1 and 0 is film, 1 and nonzero is digital,
    // body2 of 1 without body is the DC40, and the rest is "Other". ApplyCamera stores the same
    // pairs, so both places must change together.
    int body = copy->body == 1    ? (copy->body2 ? CTL_CAMERA_DIGITAL : CTL_CAMERA_FILM)
               : copy->body2 == 1 ? CTL_CAMERA_DC40
                                  : CTL_CAMERA_OTHER;
    if (body == CTL_CAMERA_DC40) SetFocalLimits(ctx, 42, 50);
    DlgSetCheck(dlg, body, 1);
    DlgSetCheck(dlg, copy->orientation ? CTL_CAMERA_PORTRAIT : CTL_CAMERA_LANDSCAPE, 1);
    DlgFillBegin(ctx);
    DlgSetFormat(ctx, dlg, CTL_CAMERA_FOCAL, "%g", copy->focalLength);
    DlgSetFormat(ctx, dlg, CTL_CAMERA_FOV, "%8.2f", copy->fov);
    // Barrel is stored as a fraction and shown in percent: 0.05 appears as 5. ApplyCamera
    // multiplies by 0.01 on the way back.
    DlgSetFormat(ctx, dlg, CTL_CAMERA_BARREL, "%g", copy->barrel * 100.0);
    DlgFillEnd(ctx);
}

void ApplyCameraToImages(EditorContext *ctx, const CameraProperties *camera) {
    for (int i = 0; i < ctx->nImages; i++) {
        ImageEntry *e = &ctx->images[i];
        // Sides, tops and bottoms are taken with the camera; sprites and panoramas keep their own
        // geometry.
        if (e->type != ELEM_SIDE && e->type != ELEM_TOP && e->type != ELEM_BOTTOM) continue;
        int W = EntryWidth(e), H = EntryHeight(e);
        // The film side comes from the picture's own shape, not from the camera's orientation: 36
        // when it is wider than high, else 24.
        float d = W > H ? 36.0f : 24.0f;
        e->angle = (float)(2.0 * atan2(d / 2.0, camera->focalLength) * kDegPerRad);
        // Radius is the focal length in pixels. A picture of 1024 by 768 at focal length 18 gets
        // 1024 * 18 / 36 = 512, which agrees with its angle: 2 atan(512 / 512) = 90 degrees.
        e->radius = W * camera->focalLength / d;
        e->barrel = camera->barrel;
    }
}

void ApplyCamera(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgCamera;
    CameraProperties *c = ctx->dialogs.cameraCopy;
    DialogState &s = ctx->dialogs;
    if (!dlg || !c) return;
    float f = 0;
    // The boxes and buttons change the copy. "Apply" carries the copy over to the images, and "OK"
    // stores it as the context's camera; the two do different things.
    switch (control) {
    case CTL_CAMERA_FILM:
    case CTL_CAMERA_DIGITAL:
    case CTL_CAMERA_OTHER:
        c->body = control == CTL_CAMERA_OTHER ? 0 : 1;
        c->body2 = control == CTL_CAMERA_DIGITAL ? 1 : 0;
        SetFocalLimits(ctx, 10, 100);
        return;
    case CTL_CAMERA_DC40:
        c->body = 0;
        c->body2 = 1;
        SetFocalLimits(ctx, 42, 50);
        // The DC40's range is narrower, so a focal length outside it moves to the nearer end: 35
        // becomes 42, and 60 becomes 50.
        if (c->focalLength < 42 || c->focalLength > 50)
            DlgSetFormat(ctx, dlg, CTL_CAMERA_FOCAL, "%g", c->focalLength < 42 ? 42.0 : 50.0);
        return;
    case CTL_CAMERA_PORTRAIT:
    case CTL_CAMERA_LANDSCAPE:
        c->orientation = control == CTL_CAMERA_PORTRAIT;
        // The other film side now counts, so the angle has to be worked out again although the
        // focal length is the same.
        CameraFieldOfView(ctx);
        return;
    case CTL_CAMERA_FOCAL:
        if (DlgReadFloatIn(ctx, dlg, control, (float)s.focalMin, (float)s.focalMax, "%g", &f)) {
            c->focalLength = f;
            CameraFieldOfView(ctx);
        }
        return;
    case CTL_CAMERA_FOV:
        // A field of view typed here does not alter the focal length. It holds until the focal
        // length or the orientation changes, when CameraFieldOfView replaces it.
        if (DlgReadFloatIn(ctx, dlg, control, 1, 150, "%8.2f", &f)) c->fov = f;
        return;
    case CTL_CAMERA_BARREL:
        if (DlgReadFloatIn(ctx, dlg, control, -50, 50, "%g", &f)) c->barrel = f * 0.01f;
        return;
    case CTL_APPLY:
        ApplyCameraToImages(ctx, c);
        DlgRebuild(ctx);
        return;
    case CTL_OK:
        // Must come before DlgDestroy, because destroying the dialog frees the copy c points to.
        ctx->camera = *c;
        DlgDestroy(ctx, &ctx->hDlgCamera);
        return;
    case CTL_CANCEL:
    case CTL_CLOSE:
        DlgDestroy(ctx, &ctx->hDlgCamera);
        return;
    default:
        return;
    }
}

/* ---- Depth Maps ------------------------------------------------------------------------------ */

void ToggleDepthMaps(EditorContext *ctx) {
    if (ctx->hDlgDepthMaps) {
        DlgDestroy(ctx, &ctx->hDlgDepthMaps);
        return;
    }
    if (DlgCreate(ctx, &ctx->hDlgDepthMaps, DLG_DEPTH_MAPS,
                  SmallProc<&EditorContext::hDlgDepthMaps, ApplyDepthMaps, NoSpin, FillDepthMaps>,
                  0))
        FillDepthMaps(ctx);
}

void FillDepthMaps(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgDepthMaps;
    if (!dlg) return;
    const ImageEntry *pano = nullptr;
    // Stops at the first panorama in the table. The names belong to that entry, whereas copy and
    // paste work on the image that is current.
    for (int i = 0; i < ctx->nImages && !pano; i++)
        if (ctx->images[i].type == ELEM_PANORAMA) pano = &ctx->images[i];
    const char *color = pano && pano->fileNameColor ? pano->fileNameColor : "Huh??";
    const char *depth = pano && pano->fileNameDepth ? pano->fileNameDepth : "no name";
    DlgShowText(ctx, dlg, CTL_DEPTH_COLOR_NAME, color);
    DlgShowText(ctx, dlg, CTL_DEPTH_DEPTH_NAME, depth);
}

void ApplyDepthMaps(EditorContext *ctx, int control) {
    if (control == CTL_DEPTH_SHOW) DepthMapToggle(ctx); // reports a window it cannot open
    if (control == CTL_DEPTH_COPY && CurrentEntry(ctx)) CopyDepthMap(CurrentEntry(ctx)->pImage);
    if (control == CTL_DEPTH_PASTE) PasteDepth(ctx);
    // Closing stays last, after the commands that may still work with the dialog's state.
    if (control == CTL_OK || control == CTL_CANCEL || control == CTL_CLOSE) ToggleDepthMaps(ctx);
}

/* ---- Panorama Wizard ------------------------------------------------------------------------- */

void ToggleWizard(EditorContext *ctx) {
    if (ctx->hDlgWizard) {
        DlgDestroy(ctx, &ctx->hDlgWizard);
        return;
    }
    PlatWindow *dlg =
        DlgCreate(ctx, &ctx->hDlgWizard, DLG_WIZARD,
                  SmallProc<&EditorContext::hDlgWizard, ApplyWizard, NoSpin, NoFill>, 0);
    if (!dlg) return;
    DialogState &s = ctx->dialogs;
    // Zero stands for the first button of each pair, so these resets have to agree with the three
    // buttons checked below.
    s.wizardPrevious = s.wizardComputer = s.wizardPanoramic = 0;
    s.wizardTop = s.wizardBottom = s.wizardSprites = 0;
    DlgSetCheck(dlg, CTL_WIZARD_NEW, 1);
    DlgSetCheck(dlg, CTL_WIZARD_PHOTOGRAPHS, 1);
    DlgSetCheck(dlg, CTL_WIZARD_FLAT_SIDES, 1);
    ShowWizardStep(ctx, 1);
}

void ApplyWizard(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgWizard;
    DialogState &s = ctx->dialogs;
    if (!dlg) return;
    switch (control) {
    case CTL_WIZARD_NEW:
    case CTL_WIZARD_PREVIOUS:
        // Both buttons of the pair come here, and reading the second one tells which is chosen.
        // The next two pairs work the same way.
        s.wizardPrevious = DlgGetCheck(dlg, CTL_WIZARD_PREVIOUS);
        return;
    case CTL_WIZARD_PHOTOGRAPHS:
    case CTL_WIZARD_COMPUTER:
        s.wizardComputer = DlgGetCheck(dlg, CTL_WIZARD_COMPUTER);
        return;
    case CTL_WIZARD_FLAT_SIDES:
    case CTL_WIZARD_PANORAMIC:
        s.wizardPanoramic = DlgGetCheck(dlg, CTL_WIZARD_PANORAMIC);
        return;
    case CTL_WIZARD_TOP:
        s.wizardTop = DlgGetCheck(dlg, control);
        return;
    case CTL_WIZARD_BOTTOM:
        s.wizardBottom = DlgGetCheck(dlg, control);
        return;
    case CTL_WIZARD_SPRITES:
        s.wizardSprites = DlgGetCheck(dlg, control);
        return;
    case CTL_WIZARD_BACK:
        if (s.wizardStep > 1) ShowWizardStep(ctx, s.wizardStep - 1);
        return;
    case CTL_WIZARD_NEXT:
        // An existing panorama needs none of the later steps: the open command is posted and the
        // wizard closes.
        if (s.wizardStep == 1 && s.wizardPrevious) {
            RunCommand(ctx, CMD_OPEN);
            ToggleWizard(ctx);
        } else if (s.wizardStep == 2) {
            // Entering step 3 from step 2 resets the choice to flat sides, button and flag
            // together, so going back and forward again drops an earlier "panoramic".
            DlgSetCheck(dlg, CTL_WIZARD_FLAT_SIDES, 1);
            s.wizardPanoramic = 0;
            ShowWizardStep(ctx, 3);
        } else if (s.wizardStep < 4) {
            // Reached from step 1 with a new panorama and from step 3; step 4 goes to FinishWizard
            // instead.
            ShowWizardStep(ctx, s.wizardStep + 1);
        } else {
            FinishWizard(ctx);
        }
        return;
    case CTL_CANCEL:
    case CTL_CLOSE:
        ToggleWizard(ctx);
        return;
    default:
        return;
    }
}

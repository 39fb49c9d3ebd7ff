/* The viewer interaction of the main window. */
#include "app/viewer.h"

#include <math.h>
#include <stdlib.h>

#include <chrono>

#include "app/commands.h"
#include "app/menu_state.h"
#include "app/message_box.h"
#include "app/resources.h"
#include "app/sprite_drawing.h"
#include "app/stereo.h"
#include "dialogs/element_dialogs.h"
#include "files/link_actions.h"

namespace {

/* The frame stopwatch of the turn step: a real clock with sub-millisecond resolution, so that
 * a fast frame still measures above zero. */
double NowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its zero point is arbitrary, so
    // only the difference of two readings means something.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Retune(EditorContext *ctx, double elapsed) {
    ctx->lastFrameTime = elapsed;
    // Small changes in frame time leave the key step alone. After 10 ms, a frame of 11 ms differs
    // by 1, within 2.2, and changes nothing; one of 13 ms differs by 3, above 2.6, and sets a new
    // step.
    if (fabs(elapsed - ctx->stepFrameTime) <= 0.2 * elapsed) return;
    double f = elapsed * 2e-8;
    f = f < 0.001 ? 0.001 : (f > 2 ? 2 : f);
    ctx->zoomStep = 0.05f;
    ctx->stepFrameTime = elapsed;
    ctx->stepAngle = (float)(ctx->stepScale * f * 2000);
}

// Messages can arrive before the kernel objects are complete or after a failure to create them, so
// the entry points that draw ask this first.
bool Ready(const EditorContext *ctx) {
    return ctx->hPanorama && ctx->hView && ctx->pDspyInfo && ctx->pProjImage;
}

/* Azimuth difference folded into -180..180. */
double AzimuthDifference(double a, double b) {
    // fmod keeps the sign of its first operand, so one correction by 360 is enough: 350 against 10
    // gives 340 and then -20, the other way round -340 and then 20.
    double d = fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

/* The entry that the Edit Sprite dialog shows, when it is open and shows a sprite. */
ImageEntry *DialogSprite(EditorContext *ctx) {
    // curSprite is an index that may be out of step with the list of images, so its range is
    // tested before it is used.
    if (!ctx->hDlgSprite || ctx->curSprite < 0 || ctx->curSprite >= ctx->nImages) return nullptr;
    ImageEntry *e = &ctx->images[ctx->curSprite];
    return e->type == ELEM_SPRITE ? e : nullptr;
}

/* 1 when the view direction through (x, y) lies within 10 degrees of the sprite. */
bool InSpriteBox(EditorContext *ctx, const ImageEntry *sprite, int x, int y) {
    SvrView pick = {};
    if (SvrViewFromXY(ctx->hView, ctx->pDspyInfo, x, y, &pick) != 0) return false;
    float angles[4];
    SvrGetViewAngles(&pick, angles);
    // The view's elevation and the sprite's have opposite signs, so their sum is the distance
    // between them: -5 and 12 lie 7 apart. The folded azimuth lets 355 and 3 count as 8 apart.
    return fabs(AzimuthDifference(angles[0], sprite->azimuth)) <= 10 &&
           fabs(angles[1] + sprite->elevationAngle) <= 10;
}

/* Turns the view by a drag of (dx, dy) pixels: tilting in look mode, else zooming. */
void TurnByDrag(EditorContext *ctx, double dx, double dy) {
    float angles[4];
    SvrGetViewAngles(ctx->hView, angles);
    int w = ctx->pDspyInfo->width, h = ctx->pDspyInfo->height;
    // The factor is 1 for an angle of 60 in a window of 320 by 240. A smaller angle or a larger
    // window makes the same drag turn less. The 1 in the divisor guards against a window without
    // size.
    double s = angles[3] / 60.0 * 560.0 / (w + h > 0 ? w + h : 1);
    SvrViewRightLeft(ctx->hView, (float)(dx * s * 0.5));
    if (ctx->app.lookMode)
        SvrViewUpDown(ctx->hView, (float)(-0.25 * dy * s));
    else
        SvrViewInOut(ctx->hView, (float)(dy * 0.01));
}

// Turns the view first and then gives the sprite the angles by which the view really changed. Both
// move alike, so the sprite stays under the point where the drag began, which ViewerMouseMove
// tests on each move.
void DragSprite(EditorContext *ctx, ImageEntry *sprite, int x, int y) {
    float before[4], after[4];
    SvrGetViewAngles(ctx->hView, before);
    double dy = ctx->app.lookMode ? (ctx->drag.lastY - y) * 0.4 : 0;
    TurnByDrag(ctx, (ctx->drag.lastX - x) * 0.4, dy);
    SvrGetViewAngles(ctx->hView, after);
    sprite->azimuth += (float)AzimuthDifference(after[0], before[0]);
    // Elevation is subtracted because its sign is opposite to the view's. Outside look mode the
    // vertical movement changes the size instead: 10 pixels down multiply it by 0.9.
    if (ctx->app.lookMode)
        sprite->elevationAngle -= after[1] - before[1];
    else
        sprite->size *= (float)(1 - (y - ctx->drag.lastY) * 0.01);
    // The pointer difference gives the index, so sprite must point into ctx->images, as the result
    // of DialogSprite does.
    UpdateKernelSprite(ctx, (int)(sprite - ctx->images));
    FillEditSprite(ctx);
}

int PositiveModulo(int a, int m) {
    // In C++ the remainder takes the sign of a: -1 % 5 is -1, which becomes 4 here. m must be
    // above 0.
    int r = a % m;
    return r < 0 ? r + m : r;
}

/* The frame a control sprite shows for a drag from the origin to (x, y). */
void ScrubSprite(EditorContext *ctx, SvrSprite *sprite, int x, int y) {
    int F = sprite->xSteps > 0 ? sprite->xSteps : 1;
    int T = sprite->tSteps, L = sprite->ySteps;
    // Sixteen pixels of drag make one frame. The shift rounds down, so a single pixel to the left
    // already counts as -1.
    int dx = (x - ctx->drag.startX) >> 4;
    int frame;
    // Only the last two decimal digits select the case: 203 scrubs like 3.
    switch (sprite->behavior % 100) {
    case 1:
        // Starts at the middle frame and stops at both ends. With 9 frames the drag begins at 4;
        // 100 pixels to the right give 6 + 4 = 10, held at 8.
        frame = dx + F / 2;
        frame = frame < 0 ? 0 : (frame > F - 1 ? F - 1 : frame);
        break;
    case 3:
        if (F >= 2) {
            // Runs forth and back without showing the end frames twice. With 5 frames the period
            // is 8 and the order 0 1 2 3 4 3 2 1; step 6 becomes 10 - 6 - 2 = 2. A single frame
            // would make the period 0, hence the test above.
            frame = PositiveModulo(dx, 2 * F - 2);
            if (frame >= F) frame = 2 * F - frame - 2;
        } else {
            frame = 0;
        }
        break;
    default:
        frame = PositiveModulo(dx, F);
    }
    if (L != 0) {
        // The vertical drag picks a row, beginning at row 1 when there is more than one and held
        // within 0 to L - 1. A row holds F frames, so with F = 8, frame 3 of row 2 is 19.
        int m = ((y - ctx->drag.startY) >> 4) + (L > 1 ? 1 : 0);
        m = m < 0 ? 0 : (m > L - 1 ? L - 1 : m);
        frame += F * m;
    }
    if (T != 0) {
        // Each frame so far stands for T steps in time, and the product is the first of them: with
        // T = 4, frame 19 becomes 76.
        frame *= T;
        if (sprite->timeBase < 0) sprite->timeBase = 0;
    } else {
        sprite->timeBase = -1;
    }
    sprite->curFrame = frame;
}

bool InsideClient(const EditorContext *ctx, int x, int y) {
    return x >= 0 && y >= 0 && x < ctx->pDspyInfo->width && y < ctx->pDspyInfo->height;
}

// spritesInactiveRender is the opposite of the other two flags; ViewerButtonUp reads it to decide
// on a final antialiased picture.
void SetSpritesActive(EditorContext *ctx, int active) {
    ctx->spritesAnimating = active;
    ctx->spritesActive = active;
    ctx->spritesInactiveRender = !active;
}

/* The side under a window point becomes the current image. */
void SelectSideAt(EditorContext *ctx, int x, int y) {
    SvrView *pick = nullptr;
    if (SvrCreateView(&pick) != 0) {
        EditorErrorBox("AArrgghh!  Could not create pick view handle.\n");
        return;
    }
    float angles[4];
    const bool aimed = SvrViewFromXY(ctx->hView, ctx->pDspyInfo, x, y, pick) == 0;
    if (aimed) SvrGetViewAngles(pick, angles);
    // Destroyed before the result is looked at, so the view is released on the failing path too.
    SvrDestroyView(pick);
    if (!aimed) return;
    // Adds up the angles of the sides in list order and takes the first whose far edge lies beyond
    // the direction. With sides of 90 each, 100 is past the first edge but below 180, so the
    // second side is chosen. Other elements take no angle, and a direction beyond the last edge
    // leaves the current image as it is.
    double sum = 0;
    for (int i = 0; i < ctx->nImages; i++) {
        if (ctx->images[i].type != ELEM_SIDE) continue;
        sum += ctx->images[i].angle;
        if (sum > angles[0]) {
            SetCurrentImage(ctx, i);
            return;
        }
    }
}

} // namespace

// The sprites are drawn into the image after the projection, which would overwrite them, and
// before the copy to the window. The time for all of it goes to Retune, which adapts the step of
// the arrow keys.
void RenderView(EditorContext *ctx, SvrView *view, int32_t flags, SvrWindow *win, SvrImage *img) {
    if (!ctx->hPanorama || !view || !win || !img) return;
    double start = NowMs();
    SvrProjectImage(ctx->hPanorama, view, img, flags);
    if (ctx->spritesAnimating) DrawSprites(ctx->hPanorama, win, view, img);
    SvrWinCopy(win, img);
    Retune(ctx, NowMs() - start);
}

void RenderMainView(EditorContext *ctx) {
    if (!Ready(ctx)) return;
    RenderView(ctx, ctx->hView, ctx->renderFlags, ctx->pDspyInfo, ctx->pProjImage);
}

void RenderStereoView(EditorContext *ctx) {
    if (!Ready(ctx) || !ctx->stereoOn || !ctx->pStereoImage || !ctx->pDspyEdit) return;
    float offset[3] = {ctx->stereoOffset, 0, 0};
    SvrViewOffset(ctx->hView, offset);
    RenderView(ctx, ctx->hView, ctx->renderFlags | SVR_PROJECT_STEREO, ctx->pDspyEdit,
               ctx->pStereoImage);
}

void RenderViews(EditorContext *ctx) {
    RenderMainView(ctx);
    RenderStereoView(ctx);
}

void ViewerSampleKeys(EditorContext *ctx) {
    ctx->ctrlDown = plat_key_down(PLAT_KEY_CONTROL);
    ctx->shiftDown = plat_key_down(PLAT_KEY_SHIFT);
}

// Keys that change the view or the sprites right here set render; the rest leave any drawing to
// the function they call. The menus are brought up to date after each key.
void ViewerKey(EditorContext *ctx, int key) {
    ViewerSampleKeys(ctx);
    bool render = false;
    switch (key) {
    case PLAT_KEY_TAB:
        MoveToImage(ctx, ctx->shiftDown ? -1 : 1, 1);
        break;
    case PLAT_KEY_ESCAPE:
    case 'Q':
        EditorCommand(ctx, CMD_EXIT);
        break;
    case PLAT_KEY_HOME:
    // Keypad keys are written as an offset from KP_0, which relies on consecutive codes for the
    // digits.
    case PLAT_KEY_KP_0 + 8:
        EditorCommand(ctx, CMD_HOME);
        break;
    case PLAT_KEY_KP_0 + 5:
        EditorCommand(ctx, CMD_LEVEL);
        break;
    case PLAT_KEY_LEFT:
    case PLAT_KEY_RIGHT:
        if (ctx->hView)
            SvrViewRightLeft(ctx->hView, key == PLAT_KEY_LEFT ? -ctx->stepAngle : ctx->stepAngle);
        // Set even without a view, since RenderViews makes its own test and then draws nothing.
        render = true;
        break;
    case PLAT_KEY_UP:
    case PLAT_KEY_DOWN: {
        float sign = key == PLAT_KEY_UP ? 1.0f : -1.0f;
        if (!ctx->hView) break;
        // With shift held the arrow zooms by zoomStep; without it the view tilts by stepAngle, the
        // step Retune keeps.
        if (ctx->shiftDown)
            SvrViewInOut(ctx->hView, -sign * ctx->zoomStep);
        else
            SvrViewUpDown(ctx->hView, sign * ctx->stepAngle);
        render = true;
        break;
    }
    case PLAT_KEY_INSERT:
    case PLAT_KEY_DELETE:
        SetSpritesActive(ctx, key == PLAT_KEY_INSERT);
        render = true;
        break;
    case 'L':
        ToggleAutoLevel(ctx);
        break;
    case 'M':
        ToggleMotionBlur(ctx);
        break;
    case 'P':
        EditorCommand(ctx, CMD_SHOW_HOT_LINKS);
        break;
    case 'S':
        ToggleStereo(ctx);
        break;
    case 'V':
        EditorCommand(ctx, CMD_VERSION);
        break;
    case 'E':
        break;
    case PLAT_KEY_KP_0 + 9:
        EditorCommand(ctx, CMD_RIGHT_45);
        break;
    case PLAT_KEY_KP_0 + 6:
        EditorCommand(ctx, CMD_RIGHT_90);
        break;
    case PLAT_KEY_KP_0 + 3:
        EditorCommand(ctx, CMD_RIGHT_135);
        break;
    case PLAT_KEY_KP_0 + 2:
        EditorCommand(ctx, CMD_REVERSE);
        break;
    case PLAT_KEY_KP_0 + 4:
        EditorCommand(ctx, CMD_LEFT_90);
        break;
    case PLAT_KEY_KP_0 + 1:
        EditorCommand(ctx, CMD_LEFT_135);
        break;
    case PLAT_KEY_KP_0 + 7:
        EditorCommand(ctx, CMD_LEFT_45);
        break;
    case PLAT_KEY_KP_ADD:
        MoveToImage(ctx, 1, 1);
        break;
    case PLAT_KEY_KP_SUBTRACT:
        MoveToImage(ctx, -1, 0);
        break;
    default:
        break; // not a viewer key: only the menus follow
    }
    if (render) RenderViews(ctx);
    UpdateMenus(ctx);
}

void ViewerChar(EditorContext *ctx, int character) {
    switch (character) {
    case '+':
        MoveToImage(ctx, 1, 1);
        MoveToImage(ctx, 1, 0);
        break;
    case '=':
        MoveToImage(ctx, 1, 0);
        break;
    case '_':
        MoveToImage(ctx, -1, 1);
        MoveToImage(ctx, -1, 0);
        break;
    case '-':
        MoveToImage(ctx, -1, 0);
        break;
    case ',':
    case '<':
        ChangeEyeOffset(ctx, -1);
        break;
    case '.':
    case '>':
        ChangeEyeOffset(ctx, 1);
        break;
    default:
        break;
    }
}

void MoveToImage(EditorContext *ctx, int step, int turn) {
    if (ctx->nImages < 2) return;
    // Wraps at both ends: with 5 images, one step back from 0 leads to 4.
    int index = PositiveModulo(ctx->curImage + step, ctx->nImages);
    SetCurrentImage(ctx, index);
    if (!turn || ctx->images[index].type != ELEM_SIDE || !ctx->hView) return;
    // The angles of the sides before this one add up to the direction where it begins: with sides
    // of 90 each, the third begins at 180. The view goes home first because the turn is relative.
    double before = 0;
    for (int i = 0; i < index; i++)
        if (ctx->images[i].type == ELEM_SIDE) before += ctx->images[i].angle;
    SvrViewHome(ctx->hView);
    SvrViewRightLeft(ctx->hView, (float)before);
    RenderViews(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
}

void ChangeEyeOffset(EditorContext *ctx, int direction) {
    if (!ctx->stereoOn || !ctx->hView) return;
    // 0.9090909 is 1 / 1.1, so a step up and a step down cancel out. The limits are tested before
    // the step, so the last one may pass them slightly: 0.49 still grows to 0.539.
    if (direction < 0 && ctx->stereoOffset > 0.01f) ctx->stereoOffset *= 0.9090909f;
    if (direction > 0 && ctx->stereoOffset < 0.5f) ctx->stereoOffset *= 1.1f;
    float offset[3] = {ctx->stereoOffset, 0, 0};
    SvrViewOffset(ctx->hView, offset);
}

// The capture keeps the drag going when the pointer leaves the window. Button 4 turns look mode
// off until ViewerButtonUp, so that its vertical drag zooms, and it does not pick a sprite.
void ViewerButtonDown(EditorContext *ctx, int x, int y, int button) {
    ctx->app.buttonDown = 1;
    if (ctx->hMain) plat_capture_set(ctx->hMain);
    ctx->drag.lastX = ctx->drag.startX = x;
    ctx->drag.lastY = ctx->drag.startY = y;
    ctx->drag.buttons |= button;
    if (button == 4) ctx->app.lookMode = 0;
    if (button != 4)
        ctx->app.dragSprite =
            PickControlSprite(ctx, x, y, ctx->hView, ctx->pDspyInfo, ctx->hPanorama);
}

void ViewerMouseMove(EditorContext *ctx, int x, int y, int buttons) {
    if (!Ready(ctx)) return;
    uint32_t now = plat_time_ms();
    bool moved = x != ctx->drag.lastX || y != ctx->drag.lastY;
    // A held button also redraws without movement once more than 100 ms have passed since the last
    // frame.
    if (buttons && ctx->docLoaded && (moved || now - ctx->app.frameStart > 100)) {
        ImageEntry *sprite = DialogSprite(ctx);
        // The sprite of the open dialog comes first, then a control sprite picked at the press,
        // and otherwise the view turns. The test uses the start of the drag, so the choice does
        // not change as the pointer moves away.
        if (sprite && InSpriteBox(ctx, sprite, ctx->drag.startX, ctx->drag.startY))
            DragSprite(ctx, sprite, x, y);
        else if (ctx->app.dragSprite)
            ScrubSprite(ctx, ctx->app.dragSprite, x, y);
        else
            TurnByDrag(ctx, x - ctx->drag.lastX, y - ctx->drag.lastY);
        if (ctx->autoLevel) SvrViewLevel(ctx->hView);
        RenderViews(ctx);
        ctx->app.frameStart = now;
        // Moved on only after a drag step was carried out, so the next step measures from the
        // position already applied.
        ctx->drag.lastX = x;
        ctx->drag.lastY = y;
    }
    // A captured drag goes on outside the client area, but the pointer shape is chosen only inside
    // it.
    if (!InsideClient(ctx, x, y)) return;
    if (ImageEntry *sprite = DialogSprite(ctx)) {
        if (buttons && InSpriteBox(ctx, sprite, ctx->drag.startX, ctx->drag.startY)) {
            plat_cursor_set(ctx->cursorPoint);
            return;
        }
        if (!buttons && InSpriteBox(ctx, sprite, x, y)) {
            plat_cursor_set(ctx->cursorHand);
            return;
        }
    }
    LinkPointerShape(ctx, x, y, ctx->hView, ctx->pDspyInfo, ctx->hPanorama);
}

void ViewerButtonUp(EditorContext *ctx, int button) {
    if (ctx->app.dragSprite) {
        // Ends the hold that ScrubSprite may have set with -1.
        ctx->app.dragSprite->timeBase = 0;
        ctx->app.dragSprite = nullptr;
    }
    ctx->app.buttonDown = 0;
    ctx->drag.buttons &= ~button;
    plat_capture_release();
    // With the sprites inactive no timer picture follows, so the end of the drag draws one more
    // with antialiasing added.
    if (ctx->spritesInactiveRender && Ready(ctx) && ctx->docLoaded) {
        int32_t flags = ctx->renderFlags | SVR_PROJECT_ANTIALIAS;
        RenderView(ctx, ctx->hView, flags, ctx->pDspyInfo, ctx->pProjImage);
        if (ctx->stereoOn && ctx->pStereoImage && ctx->pDspyEdit)
            RenderView(ctx, ctx->hView, flags | SVR_PROJECT_STEREO, ctx->pDspyEdit,
                       ctx->pStereoImage);
    }
    if (button == 1 || button == 4) ctx->app.lookMode = 1;
}

void ViewerDoubleClick(EditorContext *ctx, int x, int y, int button) {
    if (!Ready(ctx) || !ctx->docLoaded) return;
    if (button == 1 && LinkDoubleClick(ctx, x, y, ctx->hView, ctx->pDspyInfo, ctx->hPanorama)) {
        ctx->showHotLinks = 0;
        UpdateMenus(ctx);
    }
    // Called only while the window is closed, because the toggle would otherwise close it.
    if (!ctx->imageEditOpen) ToggleImageEdit(ctx);
    SelectSideAt(ctx, x, y);
}

void ViewerWheel(EditorContext *ctx, int turn) {
    if (!Ready(ctx) || !ctx->docLoaded) return;
    // Parts of a notch are collected until they make a whole one. Two turns of half a notch give 0
    // and then 1, and the rest is carried on. The division rounds towards zero, so this works
    // alike in both directions.
    ctx->app.wheelTurn += turn;
    int notches = ctx->app.wheelTurn / PLAT_WHEEL_DELTA;
    if (notches == 0) return;
    ctx->app.wheelTurn -= notches * PLAT_WHEEL_DELTA;
    for (int i = 0; i < abs(notches); i++)
        SvrViewInOut(ctx->hView, notches > 0 ? -ctx->zoomStep : ctx->zoomStep);
    RenderViews(ctx);
}

// Does not go through RenderView: both images are finished before either is copied, so the two
// windows change together, and the time taken does not reach Retune.
void ViewerTimerTick(EditorContext *ctx) {
    ctx->app.frameStart = plat_time_ms();
    if (!ctx->spritesAnimating || !Ready(ctx) || !ctx->docLoaded) return;
    if (SvrSelfAnimatedSprite(ctx->hPanorama) != 0) return;
    SvrProjectImage(ctx->hPanorama, ctx->hView, ctx->pProjImage, ctx->renderFlags);
    DrawSprites(ctx->hPanorama, ctx->pDspyInfo, ctx->hView, ctx->pProjImage);
    bool stereo = ctx->stereoOn && ctx->pStereoImage && ctx->pDspyEdit;
    if (stereo) {
        SvrProjectImage(ctx->hPanorama, ctx->hView, ctx->pStereoImage,
                        ctx->renderFlags | SVR_PROJECT_STEREO);
        DrawSprites(ctx->hPanorama, ctx->pDspyEdit, ctx->hView, ctx->pStereoImage);
    }
    SvrWinCopy(ctx->pDspyInfo, ctx->pProjImage);
    if (stereo) SvrWinCopy(ctx->pDspyEdit, ctx->pStereoImage);
}

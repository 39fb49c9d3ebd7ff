// The main window as a live viewer, driven through the editor's loop with real input: keys,
// characters, drags, the animation timer and the stereo view. Views are checked against the
// kernel's own rendering of the same angles.
#include "editor_fixture.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "app/dialog_templates.h"
#include "app/resources.h"
#include "app/sprite_drawing.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "programs.h"

namespace {

class ViewerTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        demo = demo_project() + "/demo.pan";
        ASSERT_TRUE(Start(""));
        ASSERT_TRUE(ShowKernelPanorama(demo));
    }
    float Angle(int i) const {
        float a[4];
        SvrGetViewAngles(ctx()->hView, a);
        return a[i];
    }
    float Azimuth() const { return Angle(0); }
    float Elevation() const { return Angle(1); }
    float Fov() const { return Angle(3); }
    // A press, moves in steps to (x1, y1), and a release of a button (PLAT_MK_...).
    void Drag(int button, int x0, int y0, int x1, int y1, int steps = 4) {
        plat_test_mouse_button(main(), button, 1, x0, y0);
        for (int i = 1; i <= steps; i++)
            plat_test_mouse_move(main(), x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        Pump();
        plat_test_mouse_button(main(), button, 0, x1, y1);
        Pump();
    }
    // Two side entries of 90 and 270 degrees for the image steps (no pictures: nothing is
    // rebuilt from them).
    void TwoSides() {
        ctx()->nImages = 2;
        ctx()->images[0].type = ELEM_SIDE;
        ctx()->images[0].angle = 90;
        ctx()->images[1].type = ELEM_SIDE;
        ctx()->images[1].angle = 270;
        ctx()->curImage = 0;
    }
    std::string demo;
};

float Wrapped(float degrees) {
    float d = fmodf(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

} // namespace

TEST_F(ViewerTest, FramesMatchTheKernelAndArrowKeysTurnByTheTunedStep) {
    Key(PLAT_KEY_DELETE); // sprites off: the frames hold the panorama alone
    EXPECT_EQ(ctx()->spritesAnimating, 0);
    EXPECT_EQ(DiffersFromKernelRender(demo), 0);
    EXPECT_GT(DiffersFromKernelRender(demo, "--antialias"), 100); // the comparison sees detail

    // Any frame faster than 50 s leaves the lower limit: the step is 2 degrees.
    Key(PLAT_KEY_RIGHT);
    EXPECT_FLOAT_EQ(ctx()->stepAngle, 2.0f);
    EXPECT_NEAR(Azimuth(), 2.0f, 1e-4);
    EXPECT_EQ(DiffersFromKernelRender(demo), 0);
    Key(PLAT_KEY_LEFT);
    Key(PLAT_KEY_LEFT);
    EXPECT_NEAR(Wrapped(Azimuth()), 358.0f, 1e-3);
    Key(PLAT_KEY_UP);
    EXPECT_NEAR(Elevation(), -2.0f, 1e-4); // up looks above the horizon
    Key(PLAT_KEY_DOWN);
    EXPECT_NEAR(Elevation(), 0.0f, 1e-4);
    EXPECT_EQ(DiffersFromKernelRender(demo), 0);

    // With Shift the same keys zoom in and out by the zoom step.
    float fov = Fov();
    plat_test_key(main(), PLAT_KEY_SHIFT, 1, 0);
    Key(PLAT_KEY_UP);
    EXPECT_NEAR(Fov(), fov / 1.05f, 1e-3);
    Key(PLAT_KEY_DOWN);
    Key(PLAT_KEY_DOWN);
    plat_test_key(main(), PLAT_KEY_SHIFT, 0, 0);
    Pump();
    EXPECT_NEAR(Fov(), fov * 1.05f, 1e-3);
    EXPECT_EQ(DiffersFromKernelRender(demo), 0);
}

TEST_F(ViewerTest, KeypadAndViewMenuTurnToFixedAzimuths) {
    struct Turn {
        int key, command;
        float azimuth;
    };
    const Turn turns[] = {
        {PLAT_KEY_KP_0 + 9, CMD_RIGHT_45, 45},   {PLAT_KEY_KP_0 + 6, CMD_RIGHT_90, 90},
        {PLAT_KEY_KP_0 + 3, CMD_RIGHT_135, 135}, {PLAT_KEY_KP_0 + 2, CMD_REVERSE, 180},
        {PLAT_KEY_KP_0 + 7, CMD_LEFT_45, 225},   {PLAT_KEY_KP_0 + 4, CMD_LEFT_90, 270},
        {PLAT_KEY_KP_0 + 1, CMD_LEFT_135, 315},
    };
    for (const Turn &t : turns) {
        Key(PLAT_KEY_UP); // a tilt that the turn's home clears
        Key(t.key);
        EXPECT_NEAR(Wrapped(Azimuth()), t.azimuth, 1e-3) << t.key;
        EXPECT_NEAR(Elevation(), 0, 1e-4) << t.key;
        Key(PLAT_KEY_HOME);
        EXPECT_NEAR(Azimuth(), 0, 1e-4);
        EXPECT_TRUE(Choose(t.command));
        EXPECT_NEAR(Wrapped(Azimuth()), t.azimuth, 1e-3) << t.command;
    }
    Key(PLAT_KEY_DOWN);
    Key(PLAT_KEY_KP_0 + 5); // level
    EXPECT_NEAR(Elevation(), 0, 1e-4);
    EXPECT_NEAR(Wrapped(Azimuth()), 315, 1e-3);
}

TEST_F(ViewerTest, DragsTurnTiltAndZoomAndTheReleaseRendersSmoothlyWhileSpritesRest) {
    Key(PLAT_KEY_DELETE);
    int w = ctx()->pDspyInfo->width, h = ctx()->pDspyInfo->height;
    float fov = Fov();
    double s = fov / 60.0 * 560.0 / (w + h);

    // Left drag: horizontal turns, vertical tilts; the field of view stays.
    Drag(PLAT_MK_LBUTTON, 100, 100, 140, 100);
    EXPECT_NEAR(Azimuth(), 40 * s * 0.5, 1e-3);
    Drag(PLAT_MK_LBUTTON, 100, 100, 100, 80);
    EXPECT_NEAR(Elevation(), -0.25 * 20 * s, 1e-3); // dragging up looks up
    EXPECT_FLOAT_EQ(Fov(), fov);
    Key(PLAT_KEY_HOME);

    // Right drag: vertical zooms, the elevation stays; after it vertical drags tilt again.
    Drag(PLAT_MK_RBUTTON, 100, 100, 100, 130, 3);
    EXPECT_NEAR(Fov(), fov * 1.1 * 1.1 * 1.1, 1e-3); // 10 pixels a step, 1 % each
    EXPECT_NEAR(Elevation(), 0, 1e-4);
    EXPECT_EQ(ctx()->app.lookMode, 1);
    fov = Fov();
    Drag(PLAT_MK_LBUTTON, 100, 100, 100, 110);
    EXPECT_FLOAT_EQ(Fov(), fov);
    EXPECT_NE(Elevation(), 0);

    // Sprites at rest: the release drew one more frame, antialiased.
    EXPECT_EQ(DiffersFromKernelRender(demo, "--antialias"), 0);
    Key(PLAT_KEY_RIGHT); // a key frame is the plain one again
    EXPECT_EQ(DiffersFromKernelRender(demo), 0);
}

TEST_F(ViewerTest, CharactersAndTabStepThroughTheImages) {
    TwoSides();
    ViewerTest::Key(0, '+'); // two forward, the first turning the view: back on image 0
    EXPECT_EQ(ctx()->curImage, 0);
    EXPECT_NEAR(Azimuth(), 90, 1e-3); // the view turned to side 1 on the way
    Key(0, '=');
    EXPECT_EQ(ctx()->curImage, 1);
    Key(0, '-');
    EXPECT_EQ(ctx()->curImage, 0);
    Key(PLAT_KEY_TAB);
    EXPECT_EQ(ctx()->curImage, 1);
    EXPECT_NEAR(Azimuth(), 90, 1e-3);
    Key(PLAT_KEY_RIGHT);
    Key(PLAT_KEY_TAB); // wraps to the first side, which starts at azimuth 0
    EXPECT_EQ(ctx()->curImage, 0);
    EXPECT_NEAR(Azimuth(), 0, 1e-3);

    // One image: nothing to step to.
    ctx()->nImages = 1;
    Key(0, '=');
    Key(PLAT_KEY_TAB);
    EXPECT_EQ(ctx()->curImage, 0);
    ctx()->nImages = 0;
}

TEST_F(ViewerTest, ABehaviourTwoSpriteAdvancesEveryTenthOfASecondAndWrapsInItsGroup) {
    SvrSprite *sprite = nullptr;
    ASSERT_EQ(SvrSpritePointer(ctx()->hPanorama, 0, &sprite), 0);
    ASSERT_GE(sprite->nFrames, 4);
    sprite->behavior = 2;
    sprite->rate = 10;
    sprite->tSteps = 4; // a group of four frames
    sprite->curFrame = 0;
    sprite->timeBase = 0;
    RunFor(100); // the first tick starts the sprite's clock
    std::vector<int> frames;
    for (int i = 0; i < 6; i++) {
        RunFor(100);
        frames.push_back(sprite->curFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));

    // Sprites off: the timer leaves the frame alone.
    Key(PLAT_KEY_DELETE);
    RunFor(300);
    EXPECT_EQ(sprite->curFrame, 2);
    EXPECT_TRUE(Choose(CMD_ACTIVATE_SPRITES));
    EXPECT_TRUE(Checked(CMD_ACTIVATE_SPRITES));
    EXPECT_EQ(ctx()->spritesAnimating, 1);
}

TEST_F(ViewerTest, StereoViewFollowsTheMainViewAndItsEyeOffset) {
    PlatWindow *stereo = ctx()->app.hStereo;
    EXPECT_FALSE(plat_window_visible(stereo));
    Key('S');
    ASSERT_EQ(ctx()->stereoOn, 1);
    EXPECT_TRUE(plat_window_visible(stereo));
    EXPECT_FLOAT_EQ(ctx()->stereoOffset, 0.05f);
    int cw = 0, ch = 0;
    plat_window_client_size(stereo, &cw, &ch);
    EXPECT_EQ(ctx()->pStereoImage->rowLength, ctx()->pDspyInfo->width);
    Key(0, '.');
    EXPECT_FLOAT_EQ(ctx()->stereoOffset, 0.05f * 1.1f);
    Key(0, ',');
    Key(0, '<');
    EXPECT_NEAR(ctx()->stereoOffset, 0.05f * 1.1f * 0.9090909f * 0.9090909f, 1e-6);

    // A key pressed in the stereo window turns both views.
    plat_test_key(stereo, PLAT_KEY_RIGHT, 1, 0);
    plat_test_key(stereo, PLAT_KEY_RIGHT, 0, 0);
    Pump();
    EXPECT_NEAR(Azimuth(), ctx()->stepAngle, 1e-4);

    Key('S');
    EXPECT_EQ(ctx()->stereoOn, 0);
    EXPECT_FALSE(plat_window_visible(stereo));
    EXPECT_EQ(ctx()->pStereoImage, nullptr);
    Key(0, '.'); // the offset only changes while the stereo view is on
    EXPECT_EQ(ctx()->stereoOffset, 0.0f);
}

TEST_F(ViewerTest, OptionKeysFlipTheirFlagsAndTheMenus) {
    Key('L');
    EXPECT_EQ(ctx()->autoLevel, 1);
    Drag(PLAT_MK_LBUTTON, 100, 100, 100, 60); // auto-level keeps the view level through a tilt
    EXPECT_NEAR(Elevation(), 0, 1e-4);
    Key('L');
    EXPECT_EQ(ctx()->autoLevel, 0);
    Key('M');
    EXPECT_EQ(ctx()->renderFlags & SVR_PROJECT_MOTION_BLUR, SVR_PROJECT_MOTION_BLUR);
    Key('M');
    EXPECT_EQ(ctx()->renderFlags & SVR_PROJECT_MOTION_BLUR, 0);
    Key('P');
    EXPECT_EQ(ctx()->showHotLinks, 1);
    EXPECT_TRUE(Checked(CMD_SHOW_HOT_LINKS));
    Key(PLAT_KEY_INSERT);
    EXPECT_EQ(ctx()->spritesActive, 1);
    EXPECT_EQ(ctx()->spritesInactiveRender, 0);
    Key('E'); // no action, and no box
    Key('Q');
    EXPECT_FALSE(running);
}

TEST_F(EditorTest, DraggingNearTheEditSpriteDialogsSpriteMovesIt) {
    // The cube project opened as the user does; its bird stands at azimuth 245, 20 degrees up.
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    EXPECT_STREQ(plat_test_file_dialog(0, 0), "Open Tessaview Control File");
    ASSERT_EQ(ctx()->docLoaded, 1);
    ASSERT_TRUE(Choose(CMD_EDIT_SPRITES));
    PlatWindow *dialog = ctx()->hDlgSprite;
    ASSERT_NE(dialog, nullptr);
    ImageEntry *sprite = &ctx()->images[ctx()->curSprite];
    ASSERT_EQ(sprite->type, ELEM_SPRITE);
    ASSERT_FLOAT_EQ(sprite->azimuth, 245);
    ASSERT_FLOAT_EQ(sprite->elevationAngle, 20);
    float size = sprite->size;
    auto angles = [&](int i) {
        float a[4];
        SvrGetViewAngles(ctx()->hView, a);
        return a[i];
    };
    EXPECT_TRUE(Choose(CMD_LEFT_45));
    for (int i = 0; i < 10; i++) Key(PLAT_KEY_UP); // azimuth 225, 20 degrees up
    int cx = ctx()->pDspyInfo->width / 2, cy = ctx()->pDspyInfo->height / 2;
    auto cursor = [] {
        PlatModule *module = nullptr;
        return plat_test_cursor_id(plat_cursor_current(), &module);
    };
    // Away from the sprite the pointer is not the hand; over it, it is.
    plat_test_mouse_move(main(), cx, cy);
    Pump();
    EXPECT_NE(cursor(), IDC_OPEN_HAND);
    for (int i = 0; i < 10; i++) Key(PLAT_KEY_RIGHT); // now the sprite is in the middle
    EXPECT_NEAR(angles(0), 245, 1e-3);
    plat_test_mouse_move(main(), cx + 1, cy);
    Pump();
    EXPECT_EQ(cursor(), IDC_OPEN_HAND);

    // A horizontal drag from the sprite turns the view and takes the sprite along by the same
    // angle; a vertical one tilts both. The dialog shows the new place.
    float azimuth = angles(0), elevation = angles(1);
    plat_test_mouse_button(main(), PLAT_MK_LBUTTON, 1, cx, cy);
    plat_test_mouse_move(main(), cx + 20, cy);
    Pump();
    EXPECT_EQ(cursor(), IDC_POINTING_HAND);
    float turned = angles(0) - azimuth;
    EXPECT_LT(turned, -0.5f);
    EXPECT_NEAR(sprite->azimuth, 245 + turned, 1e-3);
    plat_test_mouse_move(main(), cx + 20, cy + 10);
    Pump();
    float tilted = angles(1) - elevation;
    EXPECT_NE(tilted, 0);
    EXPECT_NEAR(sprite->elevationAngle, 20 - tilted, 1e-3);
    plat_test_mouse_button(main(), PLAT_MK_LBUTTON, 0, cx + 20, cy + 10);
    Pump();
    SvrSprite *k = nullptr; // the kernel's sprite follows the entry
    ASSERT_EQ(SvrSpritePointer(ctx()->hPanorama, 0, &k), 0);
    EXPECT_FLOAT_EQ(k->azim, sprite->azimuth);
    EXPECT_FLOAT_EQ(k->negElev, -sprite->elevationAngle);
    char shown[32];
    plat_dialog_text(dialog, CTL_SPRITE_AZIMUTH, shown, sizeof shown);
    EXPECT_EQ(atoi(shown), (int)sprite->azimuth) << shown;

    // With the right button held, a vertical drag resizes the sprite instead.
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 1, cx, cy);
    plat_test_mouse_move(main(), cx, cy + 10);
    Pump();
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 0, cx, cy + 10);
    Pump();
    EXPECT_NEAR(sprite->size, size * (1 - 10 * 0.01), 1e-4);
}

TEST_F(ViewerTest, ADoubleClickOpensTheImageEditWindowAtTheSideUnderThePoint) {
    // Two sides of 90 and 270 degrees with small pictures of their own.
    TwoSides();
    for (int i = 0; i < 2; i++) {
        ImageEntry *e = &ctx()->images[i];
        ASSERT_EQ(EditorInitEntry(e), 0);
        e->type = ELEM_SIDE;
        e->angle = i == 0 ? 90.0f : 270.0f;
        SvrImage *img = e->pImage;
        img->rowLength = 30; // stored transposed: 40 columns of 30 pixels
        img->nRows = 40;
        img->bytesPerPixel = 4;
        img->stride = 120;
        img->colorSize = 120 * 40;
        img->pColor = (uint8_t *)calloc(1, (size_t)img->colorSize);
    }
    ctx()->curImage = 0;
    Key(PLAT_KEY_KP_0 + 6); // looking at azimuth 90: the left half of the view is side 0
    int w = ctx()->pDspyInfo->width, h = ctx()->pDspyInfo->height;
    auto doubleClick = [&](int button, int x) {
        for (int k = 0; k < 2; k++) {
            plat_test_mouse_button(main(), button, 1, x, h / 2);
            plat_test_mouse_button(main(), button, 0, x, h / 2);
        }
        Pump();
    };
    doubleClick(PLAT_MK_RBUTTON, w * 3 / 4);
    EXPECT_TRUE(ctx()->imageEditOpen);
    EXPECT_TRUE(plat_window_visible(ctx()->hImageEdit));
    EXPECT_EQ(ctx()->curImage, 1);
    doubleClick(PLAT_MK_RBUTTON, w / 4);
    EXPECT_TRUE(ctx()->imageEditOpen); // it stays open
    EXPECT_EQ(ctx()->curImage, 0);
    EXPECT_TRUE(Checked(CMD_EDIT_IMAGES));

    // Without memory for the view through the point the double click says so, and the current
    // image stays.
    plat_test_clear_messages();
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 1, w * 3 / 4, h / 2);
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 0, w * 3 / 4, h / 2);
    Pump();
    plat_test_fail_next(PLAT_TEST_FAIL_ALLOC);
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 1, w * 3 / 4, h / 2);
    plat_test_mouse_button(main(), PLAT_MK_RBUTTON, 0, w * 3 / 4, h / 2);
    Pump();
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Fatal Error");
    EXPECT_STREQ(plat_test_message_text(0), "AArrgghh!  Could not create pick view handle.\n");
    EXPECT_EQ(ctx()->curImage, 0);
    doubleClick(PLAT_MK_RBUTTON, w * 3 / 4); // the next one has its view again
    EXPECT_EQ(ctx()->curImage, 1);
    EXPECT_TRUE(Choose(CMD_EDIT_IMAGES));
    EXPECT_FALSE(plat_window_visible(ctx()->hImageEdit));
    EditorClearImages(ctx());
}

TEST_F(ViewerTest, TheWheelZoomsAsShiftUpAndDownDo) {
    float fov = Fov();
    int x = ctx()->pDspyInfo->width / 2, y = ctx()->pDspyInfo->height / 2;
    plat_test_wheel(main(), PLAT_WHEEL_DELTA, 0, x, y); // a notch up: in
    Pump();
    EXPECT_NEAR(Fov(), fov / 1.05f, 1e-3);
    plat_test_wheel(main(), PLAT_WHEEL_DELTA / 2, 0, x, y); // half notches add up
    Pump();
    EXPECT_NEAR(Fov(), fov / 1.05f, 1e-3);
    plat_test_wheel(main(), PLAT_WHEEL_DELTA / 2, 0, x, y);
    Pump();
    EXPECT_NEAR(Fov(), fov / 1.05f / 1.05f, 1e-3);
    plat_test_wheel(main(), -3 * PLAT_WHEEL_DELTA, 0, x, y); // three notches down: out
    Pump();
    EXPECT_NEAR(Fov(), fov * 1.05f, 1e-3);
    EXPECT_NEAR(Azimuth(), 0, 1e-4);
    EXPECT_NEAR(Elevation(), 0, 1e-4);
}

TEST_F(EditorTest, BlendRebuildsThePanoramaFeatheredAndBack) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    Key(PLAT_KEY_DELETE);
    EXPECT_TRUE(Choose(CMD_REVERSE)); // a seam between two sides in the middle
    ASSERT_EQ(DiffersFromKernelRender(cube), 0);
    EXPECT_FALSE(Checked(CMD_BLEND));

    EXPECT_TRUE(Choose(CMD_BLEND));
    EXPECT_TRUE(Checked(CMD_BLEND));
    EXPECT_EQ(ctx()->needsRebuild, 0); // the paint rebuilt and blended
    int blended = DiffersFromKernelRender(cube);
    EXPECT_GT(blended, 0);
    EXPECT_EQ(ctx()->app.modified, 1);

    EXPECT_TRUE(Choose(CMD_BLEND));
    EXPECT_FALSE(Checked(CMD_BLEND));
    EXPECT_EQ(DiffersFromKernelRender(cube), 0);
}

TEST_F(EditorTest, ADoubleClickOnAHotAreaRunsItsAction) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    // In the editor the cube's link maps complete the entries in table order, so the hot
    // area at azimuth 90 is link 6: "@SPRITE ID=bird dAzim=-30 Rate=20".
    EXPECT_TRUE(Choose(CMD_RIGHT_90));
    SvrSprite *bird = nullptr;
    ASSERT_EQ(SvrSpritePointer(ctx()->hPanorama, 0, &bird), 0);
    ASSERT_FLOAT_EQ(bird->azim, 245);
    ctx()->showHotLinks = 1;
    int x = ctx()->pDspyInfo->width / 2, y = ctx()->pDspyInfo->height / 2;
    for (int k = 0; k < 2; k++) {
        plat_test_mouse_button(main(), PLAT_MK_LBUTTON, 1, x, y);
        plat_test_mouse_button(main(), PLAT_MK_LBUTTON, 0, x, y);
    }
    Pump();
    EXPECT_FLOAT_EQ(bird->azim, 215);
    EXPECT_FLOAT_EQ(bird->rate, 20);
    EXPECT_EQ(ctx()->showHotLinks, 0); // a changed sprite ends the highlight
    EXPECT_TRUE(ctx()->imageEditOpen); // then the side under the point opens for editing
    EXPECT_EQ(ctx()->images[ctx()->curImage].type, ELEM_SIDE);
}

TEST_F(EditorTest, TheFlockFliesWithTheFramesOfASpriteWithoutBehaviour) {
    // In the demo the gull (slot 1) has no behaviour: birds 1, 5 and 9 of the flock use it.
    // Bird 1 starts at azimuth 60, 4 degrees below the horizon; the flock goes on from test
    // to test, so the view follows where the bird is.
    ASSERT_TRUE(Start("-w 640 -h 480"));
    ASSERT_TRUE(ShowKernelPanorama(demo_project() + "/demo.pan"));
    SvrSprite *gull = nullptr;
    ASSERT_EQ(SvrSpritePointer(ctx()->hPanorama, 1, &gull), 0);
    ASSERT_EQ(gull->behavior, 0);
    gull->pFrames->paintLevel = 3; // above the scene's level: drawn over the ground too
    Key(PLAT_KEY_DELETE);
    float azimuth = 0, elevation = 0;
    FlockBirdPlace(1, &azimuth, &elevation);
    SvrViewRightLeft(ctx()->hView, azimuth);
    SvrViewUpDown(ctx()->hView, -elevation); // look at it
    Key(PLAT_KEY_END);                       // no key of the viewer: a plain frame
    RenderViews(ctx());
    int w = 0, h = 0, stride = 0;
    const uint32_t *fb = plat_test_framebuffer(main(), &w, &h, &stride);
    std::vector<uint32_t> plain;
    for (int y = 0; y < h; y++) plain.insert(plain.end(), fb + y * stride, fb + y * stride + w);

    Key(PLAT_KEY_INSERT); // sprites on: the frame draws the flock, which moves one step
    float azimuth2 = 0, elevation2 = 0;
    FlockBirdPlace(1, &azimuth2, &elevation2);
    float step = fabsf(fmodf(azimuth2 - azimuth + 540.0f, 360.0f) - 180.0f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, 0.5f * 0.5f + 1e-4f); // the turn-rate limit of bird 1 (scale 0.5)
    EXPECT_LE(fabsf(elevation2 - elevation), 0.05f * 0.5f + 1e-4f);
    fb = plat_test_framebuffer(main(), &w, &h, &stride);
    long sx = 0, sy = 0, n = 0;
    int left = w, right = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (fb[y * stride + x] != plain[(size_t)y * w + x]) {
                sx += x, sy += y, n++;
                left = x < left ? x : left;
                right = x > right ? x : right;
            }
    ASSERT_GT(n, 4) << "no bird drawn";
    EXPECT_LT(right - left, w / 8); // one small bird
    int32_t bx = 0, by = 0;
    float dAz = 0, dEl = 0;
    SvrXYFromAEView(&bx, &by, &dAz, &dEl, azimuth2, elevation2, ctx()->hView, ctx()->pDspyInfo);
    EXPECT_NEAR(sx / (double)n, bx, 4);
    EXPECT_NEAR(sy / (double)n, by, 4); // window rows, from the top
}

TEST_F(ViewerTest, WindowPlacedSpritesFarOutsideTheIntegerRangeLeaveTheViewAlone) {
    // From behaviour 100 on a sprite's two angles are window coordinates. Those beyond
    // what a 32-bit integer holds, and those that are no number, lie outside any window.
    struct Place {
        float x, y;
        bool drawn;
    } places[] = {
        {100, 100, true},     {3e9f, -3e9f, false},  {-3e9f, 3e9f, false},
        {INFINITY, 0, false}, {0, -INFINITY, false}, {NAN, NAN, false},
    };
    SvrPanorama *pano = ctx()->hPanorama;
    SvrImage *img = ctx()->pProjImage;
    for (const Place &place : places) {
        for (int i = 0; i < SVR_MAX_SPRITES; i++) {
            SvrSprite *sprite = nullptr;
            if (SvrSpritePointer(pano, i, &sprite) != 0) continue;
            sprite->behavior = 100 * (1 + i % 2); // 100 and 200: window coordinates
            sprite->azim = place.x;
            sprite->negElev = place.y;
        }
        ASSERT_EQ(SvrProjectImage(pano, ctx()->hView, img, 0), 0);
        const std::vector<uint8_t> plain(img->pColor, img->pColor + img->colorSize);
        DrawSprites(pano, ctx()->pDspyInfo, ctx()->hView, img);
        EXPECT_EQ(!std::equal(plain.begin(), plain.end(), img->pColor), place.drawn)
            << place.x << ", " << place.y;
    }
}

// Maximum Azimuth, Resolution, Camera Properties, Depth Maps and the Panorama Wizard through
// their windows.
#include <math.h>
#include <string.h>

#include <vector>

#include "dialog_fixture.h"
#include "fixtures.h"
#include "test_support.h"
#include "test_pictures.h"

namespace {

// This is 180 / pi. The expected lens angles come from atan2 in radians, while the angles in the
// image entries and the field of view box are in degrees.
constexpr double kDegPerRad = 57.29577951308232;

using SmallDialogs = DialogTest;

// The panorama stores a full circle as 0, but the box shows it as 360. Apply moves the stored
// angle by the change made in the box, so 360 to 180 stores 180, and 180 back to 360 reaches the
// full circle and stores 0.
TEST_F(SmallDialogs, MaximumAzimuthChangesTheAngleByTheDifference) {
    SvrPanorama *pano = nullptr;
    ASSERT_EQ(_SvrHandleToPanorama(ctx->hPanorama, &pano), 0);
    pano->maxAngle = 0; // a full circle
    PlatWindow *dlg = Open(CMD_MAX_AZIMUTH, &EditorContext::hDlgMaxAzimuth);
    EXPECT_EQ(Text(dlg, CTL_MAX_AZIMUTH), "360");
    Enter(dlg, CTL_MAX_AZIMUTH, "180");
    Click(dlg, CTL_APPLY);
    EXPECT_FLOAT_EQ(pano->maxAngle, 180);
    Enter(dlg, CTL_MAX_AZIMUTH, "360");
    Click(dlg, CTL_APPLY);
    EXPECT_FLOAT_EQ(pano->maxAngle, 0); // 359 or more is a full circle again
    // Typed values are kept within 1..360; the angle never drops below 10.
    Enter(dlg, CTL_MAX_AZIMUTH, "-5");
    EXPECT_EQ(Text(dlg, CTL_MAX_AZIMUTH), "1");
    Enter(dlg, CTL_MAX_AZIMUTH, "900");
    EXPECT_EQ(Text(dlg, CTL_MAX_AZIMUTH), "360");
    pano->maxAngle = 40;
    // Choosing the command of an open dialog closes it. The Open that follows then fills the box
    // from the 40 written straight into the panorama.
    Choose(CMD_MAX_AZIMUTH);
    dlg = Open(CMD_MAX_AZIMUTH, &EditorContext::hDlgMaxAzimuth);
    EXPECT_EQ(Text(dlg, CTL_MAX_AZIMUTH), "40");
    // The box accepts 5, since its own range starts at 1. The limit of 10 acts only when the value
    // is stored: 40 changed by 5 - 40 gives 5, which is raised to 10.
    Enter(dlg, CTL_MAX_AZIMUTH, "5");
    Click(dlg, CTL_OK);
    EXPECT_FLOAT_EQ(pano->maxAngle, 10);
    EXPECT_EQ(ctx->hDlgMaxAzimuth, nullptr);
}

// The stored value is the distance from 100 per cent: -20 shows as 80, and a box limited to 200
// stores 100. The spin and typing alter only the box; the context keeps -20 until the change is
// applied, here through OK.
TEST_F(SmallDialogs, ResolutionStoresItsChangeOnApply) {
    ctx->resolutionChange = -20;
    PlatWindow *dlg = Open(CMD_RESOLUTION, &EditorContext::hDlgResolution);
    EXPECT_EQ(Text(dlg, CTL_RESOLUTION), "80");
    plat_test_updown(dlg, CTL_RESOLUTION_SPIN, 1);
    Pump();
    EXPECT_EQ(Text(dlg, CTL_RESOLUTION), "81");
    EXPECT_EQ(ctx->resolutionChange, -20);
    Enter(dlg, CTL_RESOLUTION, "500");
    EXPECT_EQ(Text(dlg, CTL_RESOLUTION), "200");
    Click(dlg, CTL_OK);
    EXPECT_EQ(ctx->resolutionChange, 100);
    EXPECT_EQ(ctx->hDlgResolution, nullptr);
}

TEST_F(SmallDialogs, CameraBodiesLimitTheFocalLength) {
    ctx->camera.focalLength = 35;
    PlatWindow *dlg = Open(CMD_CAMERA, &EditorContext::hDlgCamera);
    EXPECT_TRUE(Checked(CMD_CAMERA));
    // Choosing a body at once pulls the focal length into that body's range, so the 35 taken from
    // the context becomes 42.
    Click(dlg, CTL_CAMERA_DC40);
    EXPECT_EQ(Text(dlg, CTL_CAMERA_FOCAL), "42");
    Enter(dlg, CTL_CAMERA_FOCAL, "60");
    EXPECT_EQ(Text(dlg, CTL_CAMERA_FOCAL), "50");
    Click(dlg, CTL_CAMERA_OTHER);
    Enter(dlg, CTL_CAMERA_FOCAL, "5");
    EXPECT_EQ(Text(dlg, CTL_CAMERA_FOCAL), "10");
    // Portrait takes the field of view across the film's height.
    Click(dlg, CTL_CAMERA_PORTRAIT);
    // The focal length is still the 10 left by the limit above. Half of the 24 mm film height is
    // 12, so the view is 2 * atan(12 / 10), about 100.4 degrees.
    EXPECT_NEAR(Number(dlg, CTL_CAMERA_FOV), 2 * atan2(12.0, 10.0) * kDegPerRad, 0.01);
    EXPECT_EQ(ctx->camera.focalLength, 35); // the dialog works on a copy
    Click(dlg, CTL_CANCEL);
    EXPECT_EQ(ctx->hDlgCamera, nullptr);
    EXPECT_EQ(ctx->camera.focalLength, 35);
    dlg = Open(CMD_CAMERA, &EditorContext::hDlgCamera);
    // Cancel left 35 in the context, so the reopened dialog starts from 35 again and 42 is once
    // more the result of the body's limit.
    Click(dlg, CTL_CAMERA_DC40);
    Click(dlg, CTL_OK);
    EXPECT_EQ(ctx->camera.focalLength, 42);
    EXPECT_EQ(ctx->camera.body, 0);
    EXPECT_EQ(ctx->camera.body2, 1);
}

// The radius is the picture's width in pixels times the focal length over the film edge in mm: 300
// * 24 / 36 = 200 for the wide side and 200 * 24 / 24 = 200 for the tall one. The square top
// counts as narrow and takes the 24 mm edge. The sprite is there to show that Apply passes it by.
TEST_F(SmallDialogs, CameraApplyGivesEverySideTopAndBottomItsLens) {
    int wide = AddEntry(ELEM_SIDE, 300, 200, 100), tall = AddEntry(ELEM_SIDE, 200, 300, 100);
    int top = AddEntry(ELEM_TOP, 100, 100), sprite = AddEntry(ELEM_SPRITE, 20, 20);
    PlatWindow *dlg = Open(CMD_CAMERA, &EditorContext::hDlgCamera);
    Enter(dlg, CTL_CAMERA_FOCAL, "24");
    Enter(dlg, CTL_CAMERA_BARREL, "5");
    Enter(dlg, CTL_CAMERA_BARREL, "70"); // beyond 50 per cent
    EXPECT_EQ(Text(dlg, CTL_CAMERA_BARREL), "50");
    Enter(dlg, CTL_CAMERA_BARREL, "5");
    Click(dlg, CTL_APPLY);
    // A 36 mm film edge across the wider side of the picture, 24 mm across the narrower.
    EXPECT_NEAR(ctx->images[wide].angle, 2 * atan2(18.0, 24.0) * kDegPerRad, 1e-3);
    EXPECT_NEAR(ctx->images[wide].radius, 300 * 24 / 36.0, 1e-3);
    EXPECT_NEAR(ctx->images[tall].angle, 2 * atan2(12.0, 24.0) * kDegPerRad, 1e-3);
    EXPECT_NEAR(ctx->images[tall].radius, 200 * 24 / 24.0, 1e-3);
    EXPECT_NEAR(ctx->images[top].radius, 100 * 24 / 24.0, 1e-3);
    // The box holds per cent and the entry a fraction, so 5 is stored as 0.05.
    for (int i : {wide, tall, top}) EXPECT_FLOAT_EQ(ctx->images[i].barrel, 0.05f) << i;
    EXPECT_EQ(ctx->images[sprite].barrel, 0);
}

TEST_F(SmallDialogs, DepthMapsNamesThePanoramasFiles) {
    PlatWindow *dlg = Open(CMD_DEPTH_MAPS, &EditorContext::hDlgDepthMaps);
    EXPECT_EQ(Text(dlg, CTL_DEPTH_COLOR_NAME), "Huh??");
    EXPECT_EQ(Text(dlg, CTL_DEPTH_DEPTH_NAME), "no name");
    // This closes the dialog, so that the next Open reads the names of the panorama added below.
    Choose(CMD_DEPTH_MAPS);
    int pano = AddTestImage(ctx, ELEM_PANORAMA, 80, 20);
    ASSERT_GE(pano, 0);
    ctx->hasPanorama = 1;
    UpdateMenus(ctx);
    ctx->images[pano].fileNameColor = strdup("room.tif");
    ctx->images[pano].fileNameDepth = strdup("room-depth.tif");
    dlg = Open(CMD_DEPTH_MAPS, &EditorContext::hDlgDepthMaps);
    EXPECT_EQ(Text(dlg, CTL_DEPTH_COLOR_NAME), "room.tif");
    EXPECT_EQ(Text(dlg, CTL_DEPTH_DEPTH_NAME), "room-depth.tif");
    // "Show" opens and closes the depth map window on the current image.
    Click(dlg, CTL_DEPTH_SHOW);
    EXPECT_TRUE(plat_window_visible(ctx->hDepthMap));
    Click(dlg, CTL_DEPTH_SHOW);
    EXPECT_FALSE(plat_window_visible(ctx->hDepthMap));
    Click(dlg, CTL_OK);
    EXPECT_EQ(ctx->hDlgDepthMaps, nullptr);
}

TEST_F(SmallDialogs, DepthMapsCopyAndPasteThroughTheClipboardAsGrey) {
    int pano = AddTestImage(ctx, ELEM_PANORAMA, 6, 4);
    ASSERT_GE(pano, 0);
    SvrImage *pic = ctx->images[pano].pImage;
    pic->pDepth = (uint8_t *)calloc(6 * 4, 1);
    // Depth is stored column by column, at x * height + y. The formula gives each pixel its own
    // value, so a swapped axis or flipped row would show, and its largest, 40 * 5 + 3 = 203, still
    // fits a byte.
    for (int x = 0; x < 6; x++)
        for (int y = 0; y < 4; y++) pic->pDepth[x * 4 + y] = (uint8_t)(40 * x + y);
    PlatWindow *dlg = Open(CMD_DEPTH_MAPS, &EditorContext::hDlgDepthMaps);
    Click(dlg, CTL_DEPTH_COPY);
    // The clipboard holds a 24-bit bottom-up bitmap whose grey is the depth.
    size_t size = 0;
    uint8_t *dib = (uint8_t *)plat_clipboard_get_dib(&size);
    ASSERT_NE(dib, nullptr);
    // After the 40-byte header, each row of 6 pixels takes 18 bytes, padded to 20 because bitmap
    // rows fill whole groups of 4 bytes.
    ASSERT_GE(size, 40u + 3 * 20);
    const uint8_t *bottomRowX2 = dib + 40 + 2 * 3; // picture (2, 3), the bottom row
    // Depth at (2, 3) is 40 * 2 + 3 = 83, repeated in the colour bytes to make grey.
    EXPECT_EQ(bottomRowX2[0], 83);
    EXPECT_EQ(bottomRowX2[1], 83);
    free(dib);
    // The depth is saved and then zeroed, and the flags cleared, so that a match and a set flag
    // can only come from the paste.
    std::vector<uint8_t> before(pic->pDepth, pic->pDepth + 24);
    memset(pic->pDepth, 0, 24);
    ctx->images[pano].changeFlags = 0;
    Click(dlg, CTL_DEPTH_PASTE);
    EXPECT_EQ(std::vector<uint8_t>(pic->pDepth, pic->pDepth + 24), before);
    EXPECT_TRUE(ctx->images[pano].changeFlags & CHANGE_PIXELS);
}

TEST_F(SmallDialogs, WizardStepsAndComputerGeneratedSides) {
    const std::string side = scratch_path("wizard_side.tif");
    TiffOptions rgb;
    rgb.photometric = 2;
    ASSERT_TRUE(write_tiff(side, pattern_picture(64, 48, 3, 256), rgb));
    const char *answer[] = {side.c_str()};
    // The answer is queued before the wizard runs, because its last step opens the file dialog of
    // the import.
    plat_test_push_files(answer, 1);
    ctx->docLoaded = 0; // the wizard starts a document
    UpdateMenus(ctx);
    PlatWindow *dlg = Open(CMD_WIZARD, &EditorContext::hDlgWizard);
    auto shown = [&](int id) { return plat_window_visible(plat_dialog_item(dlg, id)) != 0; };
    EXPECT_TRUE(shown(CTL_WIZARD_NEW));
    EXPECT_FALSE(shown(CTL_WIZARD_PHOTOGRAPHS));
    EXPECT_FALSE(shown(CTL_WIZARD_BACK));
    Click(dlg, CTL_WIZARD_NEXT);
    EXPECT_FALSE(shown(CTL_WIZARD_NEW));
    EXPECT_TRUE(shown(CTL_WIZARD_PHOTOGRAPHS));
    Click(dlg, CTL_WIZARD_BACK);
    EXPECT_TRUE(shown(CTL_WIZARD_NEW));
    Click(dlg, CTL_WIZARD_NEXT);
    Click(dlg, CTL_WIZARD_COMPUTER);
    Click(dlg, CTL_WIZARD_NEXT);
    EXPECT_TRUE(shown(CTL_WIZARD_FLAT_SIDES));
    EXPECT_EQ(plat_dialog_check(dlg, CTL_WIZARD_FLAT_SIDES), 1);
    Click(dlg, CTL_WIZARD_NEXT);
    EXPECT_TRUE(shown(CTL_WIZARD_TOP));
    Click(dlg, CTL_WIZARD_NEXT);
    EXPECT_EQ(ctx->hDlgWizard, nullptr);
    EXPECT_EQ(ctx->hDlgCamera, nullptr); // computer-generated: no camera to describe
    const CameraProperties &c = ctx->camera;
    EXPECT_EQ(c.body, 0);
    EXPECT_EQ(c.orientation, 0);
    EXPECT_FLOAT_EQ(c.focalLength, 18);
    EXPECT_FLOAT_EQ(c.barrel, 0);
    // The import of sides ran with this camera: the side spans 90 degrees.
    ASSERT_EQ(plat_test_file_dialog_count(), 1);
    EXPECT_STREQ(plat_test_file_dialog(0, 0), "Import Side Image(s)");
    ASSERT_EQ(ctx->nImages, 1);
    EXPECT_EQ(ctx->images[0].type, ELEM_SIDE);
    EXPECT_EQ(EntryWidth(&ctx->images[0]), 64);
    // The picture is wider than tall, so it takes the 36 mm edge: 2 * atan(18 / 18) is 90 degrees
    // at the focal length of 18.
    EXPECT_NEAR(ctx->images[0].angle, 90, 1e-3);
}

TEST_F(SmallDialogs, WizardWithPhotographsAsksForTheCamera) {
    PlatWindow *dlg = Open(CMD_WIZARD, &EditorContext::hDlgWizard);
    // Four steps reach the end with the choices left as they open. Without a click on the
    // computer-generated choice, finishing opens the camera dialog.
    for (int i = 0; i < 4; i++) Click(dlg, CTL_WIZARD_NEXT);
    EXPECT_EQ(ctx->hDlgWizard, nullptr);
    EXPECT_NE(ctx->hDlgCamera, nullptr);
}

} // namespace

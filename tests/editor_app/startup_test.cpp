// Start-up: the command line, the four windows and their sizes, the start text, the messages
// of the main window.
#include "editor_fixture.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/command_line.h"
#include "app/dialog_templates.h"
#include "app/resources.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "programs.h"
#include "test_support.h"

namespace {

struct LineCase {
    const char *text;
    int width, height;
    const char *file;
};

// Counts the dark pixels of a band of the main window.
int DarkPixels(PlatWindow *w, int top, int bottom, int width) {
    int dark = 0;
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < width; x++)
            if ((plat_test_pixel(w, x, y) & 0xFF) < 0x80) dark++;
    return dark;
}

} // namespace

TEST(CommandLine, OptionsAnywhereInTheLine) {
    const LineCase cases[] = {
        {"", 320, 240, ""},
        {"demo.pan", 320, 240, "demo.pan"},
        {"/data/my pano.pan", 320, 240, "/data/my pano.pan"},
        {"-w 640 -h 480", 640, 480, ""},
        {"-h 480 -f sky.pan -w 640", 640, 480, "sky.pan"},
        {"-f sky.pan", 320, 240, "sky.pan"},
        // A name holding "-w" is an option list: the value is the word after the next blank.
        {"/tmp/a-wide.pan", 320, 240, ""},
        {"/tmp/a-wide.pan 800", 800, 240, ""},
        // At the end of the line an option has no value: the size keeps its default.
        {"-w", 320, 240, ""},
        {"-f", 320, 240, ""},
        {"-w 0 -h -5", 320, 240, ""},
        {"-w 99999 -h abc", 320, 240, ""},
    };
    for (const LineCase &c : cases) {
        CommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(line.width, c.width) << c.text;
        EXPECT_EQ(line.height, c.height) << c.text;
        EXPECT_EQ(line.file, c.file) << c.text;
    }
    const char *argv[] = {"TsvEdit", "-w", "640", "my", "file.pan"};
    EXPECT_EQ(JoinArguments(5, argv), "-w 640 my file.pan");
}

// What a file manager starts: one argument, an existing file, whatever its folder is called.
TEST(CommandLine, OneExistingFileIsThatFile) {
    const std::string folder = scratch_path("my-holiday -w 800");
    mkdir(folder.c_str(), 0755);
    const std::string file = folder + "/sky-f.pan";
    write_file(file, "");
    const char *one[] = {"TsvEdit", file.c_str()};
    CommandLine line = ParseArguments(2, one);
    EXPECT_EQ(line.file, file);
    EXPECT_EQ(line.width, EDITOR_DEFAULT_WIDTH);
    // Anything else is the argument text: a missing file, a folder, several words.
    const std::string missing = folder + "/gone.pan";
    const char *absent[] = {"TsvEdit", missing.c_str()};
    EXPECT_EQ(ParseArguments(2, absent).width, 800);
    const char *dir[] = {"TsvEdit", folder.c_str()};
    EXPECT_EQ(ParseArguments(2, dir).file, "");
    const char *words[] = {"TsvEdit", "-w", "640", file.c_str()};
    EXPECT_EQ(ParseArguments(4, words).width, 640);
}

TEST_F(EditorTest, StartsWithTheStartTextAndOnlyDocumentFreeCommands) {
    ASSERT_TRUE(Start(""));
    PlatRect r = plat_window_rect(main());
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 240);
    EXPECT_STREQ(plat_window_title(main()), "TsvEdit");
    EXPECT_TRUE(plat_window_visible(main()));
    EXPECT_FALSE(plat_window_visible(ctx()->hImageEdit));
    EXPECT_EQ(ctx()->docLoaded, 0);

    // The version line at the top, the notice lines below it, white elsewhere.
    int cw = 0, ch = 0;
    plat_window_client_size(main(), &cw, &ch);
    EXPECT_GT(DarkPixels(main(), 0, 18, cw), 20);
    EXPECT_GT(DarkPixels(main(), 96, 112, cw), 20);
    EXPECT_EQ(DarkPixels(main(), 180, ch, cw), 0);
    EXPECT_EQ(Pixel(cw - 1, ch - 1), 0xFFFFFFu);

    for (int command : {CMD_NEW, CMD_OPEN, CMD_IMPORT_SIDES, CMD_IMPORT_PANORAMA, CMD_WIZARD,
                        CMD_CAMERA, CMD_EXIT, CMD_HELP_TOPICS, CMD_ABOUT, CMD_VERSION})
        EXPECT_TRUE(Enabled(command)) << command;
    for (int command : {CMD_SAVE, CMD_SAVE_AS, CMD_IMPORT_TOP, CMD_LINKS_SIDES, CMD_DEPTH_SIDES,
                        CMD_UNDO, CMD_REDO, CMD_COPY, CMD_BLEND, CMD_SHOW_HOT_LINKS, CMD_HOME,
                        CMD_LEFT_45, CMD_EDIT_SIDES, CMD_EDIT_IMAGES, CMD_HOT_SPOTS})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_FALSE(Choose(CMD_SAVE));
}

TEST_F(EditorTest, WidthAndHeightSizeAllFourWindows) {
    ASSERT_TRUE(Start("-w 640 -h 480"));
    for (PlatWindow *w : {main(), ctx()->hImageEdit, ctx()->hThumbnails, ctx()->hDepthMap}) {
        PlatRect r = plat_window_rect(w);
        EXPECT_EQ(r.right - r.left, 640) << plat_window_title(w);
        EXPECT_EQ(r.bottom - r.top, 480) << plat_window_title(w);
    }
    EXPECT_EQ(ctx()->editWidth, 640);
    EXPECT_EQ(ctx()->editHeight, 480);
    EXPECT_STREQ(plat_window_title(ctx()->hImageEdit), "Image Edit");
    EXPECT_STREQ(plat_window_title(ctx()->hThumbnails), "Images");
    EXPECT_STREQ(plat_window_title(ctx()->hDepthMap), "Depth Map Image");
    // The main view's output has the client size.
    int cw = 0, ch = 0;
    plat_window_client_size(main(), &cw, &ch);
    EXPECT_EQ(ctx()->pDspyInfo->width, cw);
    EXPECT_EQ(ctx()->pDspyInfo->height, ch);
    EXPECT_EQ(ctx()->pProjImage->rowLength, cw);
}

TEST_F(EditorTest, KernelObjectsAndTimerExistUntilClose) {
    ASSERT_TRUE(Start(""));
    EXPECT_NE(ctx()->hPanorama, nullptr);
    EXPECT_NE(ctx()->hView, nullptr);
    EXPECT_NE(ctx()->hObject, nullptr);
    EXPECT_NE(ctx()->pProjImage, nullptr);
    EXPECT_NE(ctx()->app.hStereo, nullptr);
    EXPECT_FLOAT_EQ(ctx()->hView->fov, 60.0f);
    EXPECT_EQ(plat_timer_kill(main(), EDITOR_TIMER_ID), 0); // it was running
    ASSERT_EQ(plat_timer_set(main(), EDITOR_TIMER_ID, 100), EDITOR_TIMER_ID);

    // Message 1030 stops the timer; closing releases everything and ends the loop with 0.
    plat_message_post(main(), EDITOR_MSG_STOP, 0, 0);
    Pump();
    EXPECT_EQ(plat_timer_kill(main(), EDITOR_TIMER_ID), -1);
    plat_test_close(main());
    Pump();
    EXPECT_FALSE(running);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ctx()->hPanorama, nullptr);
    EXPECT_EQ(ctx()->pDspyInfo, nullptr);
    EXPECT_EQ(plat_test_message_count(), 0);
}

TEST_F(EditorTest, ExitAndEscapeCloseTheEditor) {
    ASSERT_TRUE(Start(""));
    EXPECT_TRUE(Choose(CMD_EXIT));
    EXPECT_FALSE(running);
    EditorShutdown();
    ASSERT_TRUE(Start(""));
    Key(PLAT_KEY_ESCAPE);
    EXPECT_FALSE(running);
}

TEST_F(EditorTest, VersionAndAboutBoxes) {
    ASSERT_TRUE(Start(""));
    EXPECT_TRUE(Choose(CMD_VERSION));
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "TsvEdit");
    SvrVersionRecord k = SvrVersion();
    char expected[128];
    snprintf(expected, sizeof expected, "TsvEdit Version 0.1.4.95\nKernel Version %d.%d.%d.%d",
             k.major, k.minor, k.release, k.build);
    EXPECT_STREQ(plat_test_message_text(0), expected);
    Key('V'); // the key reaches the same command
    ASSERT_EQ(plat_test_message_count(), 2);
    EXPECT_STREQ(plat_test_message_text(1), expected);
    EXPECT_TRUE(Choose(CMD_ABOUT));
    ASSERT_EQ(plat_test_message_count(), 3);
    EXPECT_STREQ(plat_test_message_title(2), "Tessaview");
    // The box keeps the first 255 characters of the guide.
    EXPECT_EQ(
        strncmp(plat_test_message_text(2), "Experimental version of Tessaview.\n \nFile:", 42), 0);
}

TEST_F(EditorTest, ExportForTheWebShowsTheAssembledDocument) {
    ASSERT_TRUE(Start(""));
    EXPECT_FALSE(Enabled(CMD_EXPORT_WEB)); // no document
    // Overlapping sides, which the editor clips: the kernel reads the file itself otherwise.
    const std::string photos = demo_project() + "/photos.pan";
    const char *open[] = {photos.c_str()};
    plat_test_push_files(open, 1);
    ASSERT_TRUE(Choose(CMD_OPEN));
    ASSERT_EQ(ctx()->nImages, 8);
    ASSERT_TRUE(Enabled(CMD_EXPORT_WEB));
    ctx()->app.modified = 1; // the export shows the document as it is: nothing is asked

    std::string out = scratch_path("photos-web");
    const char *folder[] = {out.c_str()};
    plat_test_push_files(folder, 1);
    const int dialogs = plat_test_file_dialog_count();
    EXPECT_TRUE(Choose(CMD_EXPORT_WEB));
    EXPECT_EQ(plat_test_message_count(), 0);
    ASSERT_EQ(plat_test_file_dialog_count(), dialogs + 1);
    EXPECT_STREQ(plat_test_file_dialog(dialogs, 0), "Export for the Web");
    EXPECT_STREQ(plat_test_file_dialog(dialogs, 4), "save");
    EXPECT_EQ(std::string(plat_test_file_dialog(dialogs, 3)), demo_project() + "/photos-web");
    ASSERT_EQ(plat_test_command_count(), 1);
    // A shell runs the tool and then removes the temporary folder it was given.
    EXPECT_STREQ(plat_test_command_arg(0, 0), "/bin/sh");
    EXPECT_STREQ(plat_test_command_arg(0, 1), "-c");
    const std::string scratch = plat_test_command_arg(0, 4);
    std::string tool = plat_test_command_arg(0, 5);
    EXPECT_EQ(tool.substr(tool.rfind('/')), "/tsvrender");
    EXPECT_EQ(access(tool.c_str(), X_OK), 0) << tool;
    const std::string control = plat_test_command_arg(0, 7);
    EXPECT_NE(control, photos); // the assembled panorama, written for the export
    EXPECT_EQ(control.substr(0, control.rfind('/')), scratch);
    const char *words[] = {"export",       control.c_str(),       "-o", out.c_str(), "--follow",
                           "--links-from", demo_project().c_str()};
    for (int k = 0; k < 7; k++) EXPECT_STREQ(plat_test_command_arg(0, k + 6), words[k]);
    EXPECT_EQ(plat_test_command_arg(0, 13), nullptr);

    // The kernel shows the exported panorama as the editor shows the document; the written
    // panorama starts in the middle of the first side, where the kernel's azimuth 0 lies.
    const SvrPanorama *pano = ctx()->hPanorama;
    const int columns = pano->pPanImage->nRows;
    const double half = (int)(pano->sideAngle / 2 * columns / 360) * 360.0 / columns;
    SvrViewRightLeft(ctx()->hView, 100); // clear of the seam at the editor's azimuth 0
    RenderViews(ctx());
    float a[4];
    SvrGetViewAngles(ctx()->hView, a);
    char azimuth[40];
    snprintf(azimuth, sizeof azimuth, "--az %.9g", a[0] - half);
    EXPECT_EQ(DiffersFromKernelRender(control, azimuth), 0);
    // The control file as saved shows something else.
    EXPECT_GT(DiffersFromKernelRender(photos, azimuth), 1000);

    // The recorded command, run as it stands, writes the page and removes the temporary folder.
    std::vector<char *> argv;
    for (int k = 0; plat_test_command_arg(0, k); k++)
        argv.push_back(const_cast<char *>(plat_test_command_arg(0, k)));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char *file : {"/index.html", "/panorama.js", "/assets"})
        EXPECT_EQ(access((out + file).c_str(), R_OK), 0) << file;
    EXPECT_NE(access(scratch.c_str(), F_OK), 0);

    ctx()->app.modified = 0;
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec); // left behind only by a failed run
}

TEST_F(EditorTest, NewClosesTheDocumentsWindowsAndDialogs) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(ShowKernelPanorama(demo_project() + "/demo.pan"));
    PlatWindow *sides = StandInWindow("Edit Sides"), *hotSpots = StandInWindow("Hot Spots");
    PlatWindow *camera = StandInWindow("Camera Properties");
    ctx()->hDlgSides = sides;
    ctx()->hDlgHotSpots = hotSpots;
    ctx()->hDlgCamera = camera;
    EXPECT_TRUE(Choose(CMD_NEW));
    EXPECT_EQ(ctx()->hDlgSides, nullptr);
    EXPECT_EQ(ctx()->hDlgHotSpots, nullptr);
    EXPECT_FALSE(plat_window_valid(sides));
    EXPECT_FALSE(plat_window_valid(hotSpots));
    EXPECT_EQ(ctx()->hDlgCamera, camera); // the camera belongs to no document
    EXPECT_EQ(ctx()->docLoaded, 0);
    EXPECT_EQ(ctx()->hPanorama->pPanImage, nullptr);
    EXPECT_FALSE(Enabled(CMD_SAVE));
    EXPECT_TRUE(Enabled(CMD_IMPORT_SIDES));
    ctx()->hDlgCamera = nullptr;
    plat_window_destroy(camera);
}

TEST_F(EditorTest, ImportingSidesStartsADocumentInTheOrderTheDialogLists) {
    ASSERT_TRUE(Start(""));
    std::string d = demo_project();
    std::string a = d + "/view_c.jpg", b = d + "/view_a.jpg", c = d + "/view_b.tif";
    const char *sides[] = {a.c_str(), b.c_str(), c.c_str()};
    plat_test_push_files(sides, 3);
    EXPECT_TRUE(Choose(CMD_IMPORT_SIDES));
    ASSERT_EQ(plat_test_file_dialog_count(), 1);
    EXPECT_STREQ(plat_test_file_dialog(0, 0), "Import Side Image(s)");
    EXPECT_STREQ(plat_test_file_dialog(0, 1), "Image Files");
    EXPECT_STREQ(plat_test_file_dialog(0, 2), "*.tif;*.gif;*.jpg");
    ASSERT_EQ(ctx()->nImages, 3);
    const char *names[] = {"view_c.jpg", "view_a.jpg", "view_b.tif"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(ctx()->images[i].type, ELEM_SIDE);
        ASSERT_NE(ctx()->images[i].fileNameColor, nullptr);
        std::string name = ctx()->images[i].fileNameColor;
        EXPECT_EQ(name.substr(name.rfind('/') + 1), names[i]);
        EXPECT_GT(EntryWidth(&ctx()->images[i]), 0);
    }
    EXPECT_EQ(ctx()->docLoaded, 1);
    EXPECT_TRUE(Enabled(CMD_SAVE));
    EXPECT_TRUE(Enabled(CMD_EDIT_SIDES));
    EXPECT_TRUE(Enabled(CMD_LINKS_SIDES));
    EXPECT_FALSE(Enabled(CMD_IMPORT_PANORAMA));
    EXPECT_FALSE(Enabled(CMD_EDIT_PANORAMA));
    EXPECT_NE(ctx()->pProjImage, nullptr);

    // One more, then a link map that completes the first side; a cancelled dialog does nothing.
    std::string sky = d + "/sky_up.jpg";
    const char *top[] = {sky.c_str()};
    plat_test_push_files(top, 1);
    EXPECT_TRUE(Choose(CMD_IMPORT_TOP));
    EXPECT_STREQ(plat_test_file_dialog(1, 0), "Import Top Image");
    EXPECT_EQ(ctx()->nImages, 4);
    EXPECT_TRUE(Enabled(CMD_EDIT_TOP));
    std::string link = d + "/link_c.tif";
    const char *links[] = {link.c_str()};
    plat_test_push_files(links, 1);
    EXPECT_TRUE(Choose(CMD_LINKS_SIDES));
    EXPECT_STREQ(plat_test_file_dialog(2, 0), "Import Side Link Map(s)");
    EXPECT_EQ(ctx()->nImages, 4);
    EXPECT_EQ(ctx()->images[0].type, ELEM_TOP);         // caps go before the sides
    EXPECT_NE(ctx()->images[1].pImage->pLink, nullptr); // the first side has the link map
    EXPECT_EQ(ctx()->images[2].pImage->pLink, nullptr);
    EXPECT_TRUE(Choose(CMD_DEPTH_SPRITE));
    EXPECT_EQ(ctx()->nImages, 4);
}

namespace {

// Index of the logged box with this title and text, -1 when none was shown.
int BoxShown(const char *title, const std::string &text) {
    for (int i = 0; i < plat_test_message_count(); i++)
        if (strcmp(plat_test_message_title(i), title) == 0 && plat_test_message_text(i) == text)
            return i;
    return -1;
}

} // namespace

TEST_F(EditorTest, AFileThatCannotBeReadAtStartIsReplacedOrTheProgramEnds) {
    // Cancelling the dialog that asks for another file ends the program with -1.
    EXPECT_FALSE(Start("-f /nonexistent/folder/none.pan"));
    EXPECT_EQ(exitCode, -1);
    EXPECT_GE(BoxShown("Tessaview Fatal Error", "Could not read control file, status=261122\n"
                                                "/nonexistent/folder/none.pan: the file cannot "
                                                "be opened\n"),
              0);
    ASSERT_EQ(plat_test_file_dialog_count(), 1);
    EXPECT_STREQ(plat_test_file_dialog(0, 3), "*.PAN");
    EXPECT_EQ(plat_test_file_dialog_flags(0), PLAT_FD_MUST_EXIST);
    EditorShutdown();

    // A file that reads, chosen there, is the document.
    std::string cube = demo_project() + "/cube.pan";
    const char *answer[] = {cube.c_str()};
    plat_test_push_files(answer, 1);
    ASSERT_TRUE(Start("/nonexistent/none.pan"));
    EXPECT_EQ(ctx()->docLoaded, 1);
    EXPECT_STREQ(ctx()->controlPath, cube.c_str());
    EXPECT_EQ(ctx()->nImages, 7); // the bird, the two caps and four sides
    EXPECT_TRUE(Enabled(CMD_EDIT_SIDES));
    char folder[EDITOR_PATH_SIZE];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    EXPECT_EQ(std::string(folder) + "/cube.pan", cube);
}

TEST_F(EditorTest, OpeningAFileThatCannotBeReadAsksForAnotherAndCancellingKeepsTheEditor) {
    ASSERT_TRUE(Start(""));
    // A long folder name: the reason still shows in the 255 characters of the box.
    std::string folder = scratch_path("unreadable-" + std::string(200, 'x'));
    mkdir(folder.c_str(), 0755);
    std::string broken = folder + "/broken.pan";
    write_file(broken, "begin_background\nbegin_color\n a.tif 0\nend\nend\n");
    const char *first[] = {broken.c_str()};
    plat_test_push_files(first, 1);
    ASSERT_TRUE(Choose(CMD_OPEN));
    EXPECT_TRUE(running);
    EXPECT_EQ(ctx()->docLoaded, 0);
    EXPECT_EQ(ctx()->nImages, 0);
    EXPECT_STREQ(ctx()->controlPath, ""); // nothing for a later Save to overwrite
    EXPECT_FALSE(Enabled(CMD_SAVE));
    ASSERT_EQ(plat_test_file_dialog_count(), 2); // Open, then the request for another file
    EXPECT_STREQ(plat_test_file_dialog(1, 3), "*.PAN");
    std::string text;
    for (int i = 0; i < plat_test_message_count(); i++)
        if (strncmp(plat_test_message_text(i), "Could not read control file, status=286985\n",
                    43) == 0)
            text = plat_test_message_text(i);
    EXPECT_LE(text.size(), (size_t)PLAT_MESSAGE_MAX);
    const std::string tail = "/broken.pan: a side's angle is not between 0 and 180 degrees\n";
    ASSERT_GT(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // The same request, answered with a file that reads, opens that file.
    std::string cube = demo_project() + "/cube.pan";
    const char *second[] = {cube.c_str()};
    plat_test_push_files(first, 1);
    plat_test_push_files(second, 1);
    ASSERT_TRUE(Choose(CMD_OPEN));
    EXPECT_EQ(ctx()->docLoaded, 1);
    EXPECT_STREQ(ctx()->controlPath, cube.c_str());
    EXPECT_EQ(ctx()->nImages, 7);
}

TEST_F(EditorTest, UnsavedChangesAreAskedAboutUntilTheDocumentIsSaved) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    ASSERT_EQ(ctx()->docLoaded, 1);
    EXPECT_EQ(ctx()->app.modified, 0); // opening is no change
    Key(PLAT_KEY_KP_0 + 6);            // nor is looking around
    EXPECT_EQ(ctx()->app.modified, 0);

    ctx()->needsRebuild = 1; // what every change of the model does
    plat_window_invalidate(main(), nullptr);
    Pump();
    EXPECT_EQ(ctx()->app.modified, 1);
    int boxes = plat_test_message_count();
    plat_test_push_answer(PLAT_ID_CANCEL); // keep the changes: the editor stays
    plat_test_close(main());
    Pump();
    EXPECT_TRUE(running);
    ASSERT_EQ(plat_test_message_count(), boxes + 1);
    EXPECT_STREQ(plat_test_message_title(boxes), "TsvEdit");
    EXPECT_EQ(plat_test_message_buttons(boxes), PLAT_MB_YESNOCANCEL);

    // Yes saves; a save whose file dialog is cancelled keeps the editor and the changes.
    snprintf(ctx()->controlPath, sizeof ctx()->controlPath, "%s", "");
    plat_test_push_answer(PLAT_ID_YES);
    plat_test_push_files(nullptr, 0);
    plat_test_close(main());
    Pump();
    EXPECT_TRUE(running);
    EXPECT_EQ(ctx()->app.modified, 1);

    std::string saved = scratch_path("saved.pan");
    const char *target[] = {saved.c_str()};
    plat_test_push_answer(PLAT_ID_YES);
    plat_test_push_files(target, 1);
    plat_test_close(main()); // saved, then closed
    Pump();
    EXPECT_FALSE(running);
    ASSERT_EQ(access(saved.c_str(), R_OK), 0);
    EXPECT_EQ(ctx()->app.modified, 0);
}

TEST_F(EditorTest, TheMainWindowOpensInTheStartShowState) {
    setenv("TSV_SHOW_STATE", "maximized", 1);
    const bool started = Start("");
    unsetenv("TSV_SHOW_STATE");
    ASSERT_TRUE(started);
    EXPECT_EQ(plat_window_state(main()), PLAT_SHOW_MAXIMIZED);
    EXPECT_TRUE(plat_window_visible(main()));
    PlatRect r = plat_window_rect(main());
    EXPECT_EQ(r.right - r.left, plat_metric(PLAT_METRIC_SCREEN_WIDTH));
}

TEST_F(EditorTest, NoDiscardsTheChanges) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    ctx()->needsRebuild = 1;
    plat_window_invalidate(main(), nullptr);
    Pump();
    ASSERT_EQ(ctx()->app.modified, 1);
    plat_test_push_answer(PLAT_ID_NO);
    ASSERT_TRUE(Choose(CMD_NEW));
    EXPECT_EQ(ctx()->docLoaded, 0);
    EXPECT_EQ(ctx()->app.modified, 0);
}

TEST_F(EditorTest, OpeningAProjectEnablesItsCommandsAndShowsItsPanorama) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan"; // four sides of 90 degrees, caps, a bird
    ASSERT_TRUE(OpenThroughDialog(cube));
    ASSERT_EQ(ctx()->docLoaded, 1);
    EXPECT_EQ(ctx()->nImages, 7);
    for (int command : {CMD_SAVE, CMD_SAVE_AS, CMD_SAVE_SIDES, CMD_SAVE_EDIT_LIST, CMD_EDIT_SIDES,
                        CMD_EDIT_TOP, CMD_EDIT_SPRITES, CMD_IMPORT_SIDES, CMD_LINKS_SIDES, CMD_HOME,
                        CMD_EDIT_IMAGES, CMD_ACTIVATE_SPRITES})
        EXPECT_TRUE(Enabled(command)) << command;
    for (int command : {CMD_IMPORT_PANORAMA, CMD_EDIT_PANORAMA, CMD_UNDO, CMD_REDO})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_TRUE(Checked(CMD_ACTIVATE_SPRITES));
    EXPECT_EQ(ctx()->app.recent.count, 1);
    EXPECT_STREQ(ctx()->app.recent.paths[0], cube.c_str());

    // With the sprites at rest the views are the kernel's own views of the same file.
    Key(PLAT_KEY_DELETE);
    EXPECT_EQ(DiffersFromKernelRender(cube), 0);
    EXPECT_TRUE(Choose(CMD_RIGHT_135));
    for (int i = 0; i < 5; i++) Key(PLAT_KEY_DOWN);
    EXPECT_EQ(DiffersFromKernelRender(cube), 0);
}

TEST_F(EditorTest, OpeningWithTheCameraDialogOpenGivesTheDialogTheLens) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Choose(CMD_CAMERA));
    ASSERT_NE(ctx()->hDlgCamera, nullptr);
    CameraProperties before = ctx()->camera;
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    CameraProperties lens = before;
    const ImageEntry *side = &ctx()->images[ctx()->curSide];
    CameraFromSide(&lens, side->angle, EntryWidth(side), EntryHeight(side));
    char focal[32], barrel[32], expected[32];
    plat_dialog_text(ctx()->hDlgCamera, CTL_CAMERA_FOCAL, focal, sizeof focal);
    plat_dialog_text(ctx()->hDlgCamera, CTL_CAMERA_BARREL, barrel, sizeof barrel);
    snprintf(expected, sizeof expected, "%g", lens.focalLength);
    EXPECT_STREQ(focal, expected);
    EXPECT_STREQ(barrel, "0.0");
    EXPECT_FLOAT_EQ(ctx()->camera.focalLength, before.focalLength); // the dialog applies it
}

/*
 * Drives a live editor inside the test process, standing in for the user and the clock. SetUp and
 * TearDown bracket each test with its own settings folder and a platform reset, and nothing runs
 * in the loop until Start has succeeded. The input helpers inject an event and then pump, so the
 * editor has had its turn before they return. Start and Loop keep running and exitCode up to date,
 * which is how a test learns that the program ended.
 */
#include "editor_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/commands.h"
#include "app/resources.h"
#include "app/startup.h"
#include "programs.h"
#include "test_support.h"

void EditorTest::SetUp() {
    char pattern[] = "/tmp/tsvedit-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDir = pattern;
    // Must come before Start, so that the editor finds its settings under the scratch folder; the
    // last argument replaces a value that is already set.
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    plat_test_reset();
    plat_test_settings_forget();
}

void EditorTest::TearDown() {
    // Either sign is enough: a start that ended the program leaves running false but may still
    // leave a main window to release.
    if (running || EditorGetContext()->hMain) EditorShutdown();
    EditorResetContext();
    plat_test_reset();
    plat_test_settings_forget();
    std::filesystem::remove_all(configDir);
}

bool EditorTest::Start(const char *arguments) {
    running = EditorStart(arguments, &exitCode) != 0;
    if (running) Pump();
    return running;
}

void EditorTest::Loop(uint32_t span) {
    if (!running) return;
    plat_test_loop_bound(span, nullptr, nullptr);
    EditorRunLoop();
    int code = 0;
    // The quit state is read before the bound is lifted. Once it clears running, later calls
    // return at once until Start succeeds again.
    if (plat_test_loop_quit(&code)) {
        running = false;
        exitCode = code;
    }
    plat_test_loop_unbound();
}

void EditorTest::Pump() {
    Loop(0);
}

void EditorTest::RunFor(uint32_t ms) {
    Loop(ms);
}

bool EditorTest::Choose(int command) {
    // The result tells whether the item could be chosen, not what the command did: choosing
    // CMD_EXIT gives true while the pump clears running.
    bool chosen = plat_test_menu_choose(main(), command) == 1;
    Pump();
    return chosen;
}

bool EditorTest::OpenThroughDialog(const std::string &file) {
    const char *answer[] = {file.c_str()};
    plat_test_push_files(answer, 1);
    return Choose(CMD_OPEN);
}

void EditorTest::Key(int key, uint32_t character) {
    plat_test_key(main(), key, 1, character);
    plat_test_key(main(), key, 0, character);
    Pump();
}

bool EditorTest::Enabled(int command) const {
    int state = plat_menu_state(menu(), command);
    return state >= 0 && (state & (PLAT_MF_GRAYED | PLAT_MF_DISABLED)) == 0;
}

bool EditorTest::Checked(int command) const {
    int state = plat_menu_state(menu(), command);
    // The sign test matters here: -1 has every bit set, so a negative state would otherwise count
    // as checked.
    return state >= 0 && (state & PLAT_MF_CHECKED) != 0;
}

bool EditorTest::ShowKernelPanorama(const std::string &controlFile) {
    // A path without a slash stays whole, so chdir gets the file itself and the method returns
    // false. The new working directory holds for the whole process and is not restored here.
    std::string folder = controlFile.substr(0, controlFile.rfind('/'));
    if (chdir(folder.c_str()) != 0) return false;
    SvrPromote24(ctx()->hPanorama, 1);
    if (SvrReadControlFile(ctx()->hPanorama, controlFile.c_str()) != 0) return false;
    snprintf(ctx()->controlPath, sizeof ctx()->controlPath, "%s", controlFile.c_str());
    ShowDocument(ctx());
    Pump();
    return ctx()->docLoaded != 0;
}

int EditorTest::DiffersFromKernelRender(const std::string &controlFile, const std::string &extra) {
    float a[4];
    SvrGetViewAngles(ctx()->hView, a);
    int w = ctx()->pDspyInfo->width, h = ctx()->pDspyInfo->height;
    std::string out = scratch_path("kernel_view.png");
    char options[160];
    // Nine significant digits bring a float back exactly, so the tool renders the very angles the
    // view has.
    snprintf(options, sizeof options, " --az %.9g --el %.9g --fov %.9g --size %dx%d ", a[0], a[1],
             a[3], w, h);
    ToolRun run = run_tsvrender("render " + controlFile + options + extra + " -o " + out);
    if (run.exitCode != 0) return -1;
    Picture view = read_png(out);
    // Equal sizes keep the pixel loop inside the picture; a mismatch counts as a failed run.
    if (view.width != w || view.height != h || view.channels != 3) return -1;
    int differ = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Packs the channels the way Pixel returns them: 0x12, 0x34 and 0x56 become 0x123456.
            // One differing bit makes the pixel count.
            uint32_t rgb = (uint32_t)view.at(x, y, 0) << 16 | (uint32_t)view.at(x, y, 1) << 8 |
                           view.at(x, y, 2);
            differ += Pixel(x, y) != rgb;
        }
    return differ;
}

PlatWindow *EditorTest::StandInWindow(const char *title, PlatWindow *owner) {
    PlatWindowClass cls = {"EditorTestStandIn", plat_default_proc, 0, nullptr, 0, 0, 0};
    plat_class_register(&cls); // already there after the first call
    return plat_window_create("EditorTestStandIn", title, PLAT_WS_SYSMENU, 10, 10, 200, 100,
                              owner ? owner : main(), nullptr);
}

// A shared fixture for the editor's tests: starts TsvEdit in-process on the headless backend
// with its settings in a scratch folder, runs its message loop on the virtual clock, reads its
// windows' framebuffers and menus. Other editor test folders may copy the pattern.
#ifndef TESTS_EDITOR_APP_EDITOR_FIXTURE_H
#define TESTS_EDITOR_APP_EDITOR_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "app/document.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor with this argument text; false when start-up ended the program.
    bool Start(const char *arguments = "");
    // Runs the editor's own loop until nothing is ready now.
    void Pump();
    // Runs the editor's own loop over ms of virtual time (timers fire on the way).
    void RunFor(uint32_t ms);
    // Chooses a menu item as the user would; false when it was disabled.
    bool Choose(int command);
    // File > Open with `file` as the dialog's answer; false when Open was disabled.
    bool OpenThroughDialog(const std::string &file);
    // A key press and release on the main window (with the character it types, if any).
    void Key(int key, uint32_t character = 0);

    // Shows a control file as a document whose kernel panorama the kernel's own reader
    // filled (the model's tables stay empty, so no rebuild touches it): the viewer's input
    // works on it as on any, and the demo's asymmetric sides, which only the kernel reads,
    // can be looked at.
    bool ShowKernelPanorama(const std::string &controlFile);
    // The main view's client pixels compared with `tsvrender render` of the view's angles
    // (extra: more options); the number of pixels that differ, -1 when the tool failed.
    int DiffersFromKernelRender(const std::string &controlFile, const std::string &extra = "");

    // A plain window owned by owner (the main window when null) that stands for a modeless
    // dialog or one of its controls.
    PlatWindow *StandInWindow(const char *title, PlatWindow *owner = nullptr);

    EditorContext *ctx() const { return EditorGetContext(); }
    PlatWindow *main() const { return ctx()->hMain; }
    PlatMenu *menu() const { return plat_window_menu(main()); }
    bool Enabled(int command) const;
    bool Checked(int command) const;
    // The main window's client pixel (0xRRGGBB).
    uint32_t Pixel(int x, int y) const { return plat_test_pixel(main(), x, y); }

    // The editor's loop, bounded by a span of virtual time.
    void Loop(uint32_t span);

    std::string configDir; // XDG_CONFIG_HOME of this test
    bool running = false;
    int exitCode = -1;
};

#endif

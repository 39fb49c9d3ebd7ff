#include "editor_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "app/startup.h"

void EditorTest::SetUp() {
    char pattern[] = "/tmp/tsvedit-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    configDir = pattern;
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    plat_test_reset();
    plat_test_settings_forget();
}

void EditorTest::TearDown() {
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

void EditorTest::Pump() {
    PlatMessage msg;
    for (int guard = 0; guard < 100000 && plat_message_peek(&msg, 1); guard++) {
        if (msg.message == PLAT_MSG_QUIT) {
            running = false;
            exitCode = (int)msg.wparam;
            return;
        }
        EditorHandleMessage(&msg);
    }
}

void EditorTest::RunFor(uint32_t ms) {
    for (uint32_t t = 0; t < ms && running; t += 10) {
        plat_test_advance_clock(10);
        Pump();
    }
}

bool EditorTest::Choose(int command) {
    bool chosen = plat_test_menu_choose(main(), command) == 1;
    Pump();
    return chosen;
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
    return state >= 0 && (state & PLAT_MF_CHECKED) != 0;
}

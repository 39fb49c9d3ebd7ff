// Debug output, show states, the previous instance and menu column breaks.
#include "platform_fixture.h"

#include <cstdlib>
#include <string>

namespace {
// These tests drive the platform layer's small services through its public calls and check results
// by return value, captured stderr or the message records kept by the fixture. Two of the services
// read environment variables, which belong to the whole process, so the tests set them just before
// the call and unset them afterwards. The window and menu tests create real windows and read state
// back through the query functions.
class SmallServices : public PlatformTest {};

// Returns what one plat_debug_print call writes to stderr under the given TSV_DEBUG value; null
// means the variable is absent. The variable is set before the call and removed at the end, so no
// setting reaches a later test.
std::string debug_output(const char *setting) {
    if (setting)
        setenv("TSV_DEBUG", setting, 1);
    else
        unsetenv("TSV_DEBUG");
    testing::internal::CaptureStderr();
    plat_debug_print("MainWndProc: %s failed.", "OnHelp");
    std::string out = testing::internal::GetCapturedStderr();
    unsetenv("TSV_DEBUG");
    return out;
}
} // namespace

TEST_F(SmallServices, DebugOutputIsSilentUnlessAskedFor) {
    EXPECT_EQ(debug_output(nullptr), "");
    EXPECT_EQ(debug_output("0"), "");
    // The format string has no newline, so the expected one is added by plat_debug_print itself.
    EXPECT_EQ(debug_output("1"), "MainWndProc: OnHelp failed.\n");
}

TEST_F(SmallServices, TheStartShowStateComesFromTheEnvironment) {
    struct {
        const char *value;
        PlatShowState want;
    } cases[] = {{nullptr, PLAT_SHOW_NORMAL},
                 {"maximized", PLAT_SHOW_MAXIMIZED},
                 {"minimized", PLAT_SHOW_MINIMIZED},
                 {"sideways", PLAT_SHOW_NORMAL}};
    for (const auto &c : cases) {
        if (c.value)
            setenv("TSV_SHOW_STATE", c.value, 1);
        else
            unsetenv("TSV_SHOW_STATE");
        // An unknown word such as "sideways" falls back to the normal state, as an unset variable
        // does. The label replaces a null value because a null string must not be streamed.
        EXPECT_EQ(plat_start_show_state(), c.want) << (c.value ? c.value : "unset");
    }
    unsetenv("TSV_SHOW_STATE");
    EXPECT_EQ(plat_previous_instance(), 0);
}

TEST_F(SmallServices, AMaximisedWindowFillsTheScreenAndComesBackToItsPlace) {
    PlatWindow *w = plat_window_create("RecordClass", "Main", PLAT_WS_OVERLAPPED, 200, 100, 300,
                                       200, nullptr, nullptr);
    PlatRect before = plat_window_rect(w);
    // Drops the messages recorded so far, so the counts of one size and one show message below
    // belong to the maximise alone.
    delivered().clear();
    plat_window_show_state(w, PLAT_SHOW_MAXIMIZED);
    EXPECT_TRUE(plat_window_visible(w));
    EXPECT_EQ(plat_window_state(w), PLAT_SHOW_MAXIMIZED);
    PlatRect r = plat_window_rect(w);
    EXPECT_EQ(r.right - r.left, plat_metric(PLAT_METRIC_SCREEN_WIDTH));
    EXPECT_EQ(r.bottom - r.top, plat_metric(PLAT_METRIC_SCREEN_HEIGHT));
    EXPECT_EQ(of_kind(PLAT_MSG_SIZE).size(), 1u);
    EXPECT_EQ(of_kind(PLAT_MSG_SHOW).size(), 1u);
    plat_window_show_state(w, PLAT_SHOW_NORMAL);
    r = plat_window_rect(w);
    EXPECT_EQ(r.left, before.left);
    EXPECT_EQ(r.bottom, before.bottom);
    EXPECT_EQ(plat_window_state(w), PLAT_SHOW_NORMAL);
}

TEST_F(SmallServices, MenuItemsKeepTheirColumnBreak) {
    const PlatMenuTemplateItem items[] = {
        {PLAT_MENU_POPUP, "&Images", 0, 0},
        {PLAT_MENU_ITEM, "One", 100, 0},
        {PLAT_MENU_ITEM, "Two", 101, PLAT_MF_COLUMN_BREAK},
        {PLAT_MENU_END, nullptr, 0, 0},
    };
    const PlatMenuResource menus[] = {{5, items, 4}};
    const PlatResources res = {nullptr, 0, nullptr, 0, menus, 1, nullptr, 0, nullptr, 0};
    // The address of this static serves as a unique module handle; the test needs no real module
    // object.
    static int tag;
    PlatModule *module = (PlatModule *)&tag;
    plat_module_register(module, &res);
    // The 5 here matches the id of the menu resource above, which is how the window gets its bar.
    PlatWindowClass cls{"Columns", plat_default_proc, 0, module, 0, 5, -1};
    ASSERT_EQ(plat_class_register(&cls), 0);
    PlatWindow *w = plat_window_create("Columns", "", 0, 0, 0, 100, 100, nullptr, nullptr);
    PlatMenu *bar = plat_window_menu(w);
    EXPECT_EQ(plat_menu_state(bar, 101), PLAT_MF_COLUMN_BREAK);
    EXPECT_EQ(plat_menu_insert(bar, 100, 102, "Zero", PLAT_MF_COLUMN_BREAK | PLAT_MF_GRAYED), 0);
    EXPECT_EQ(plat_menu_state(bar, 102), PLAT_MF_COLUMN_BREAK | PLAT_MF_GRAYED);
    plat_window_destroy(w);
    // The registered resources are locals of this test, so the registration is replaced with null
    // before they go out of scope, and after the window that uses them is gone.
    plat_module_register(module, nullptr);
}

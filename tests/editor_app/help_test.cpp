// Help: the contents, F1 on the window in use, Shift+F1 then a menu item.
#include "editor_fixture.h"

#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/help.h"
#include "app/resources.h"
#include "programs.h"

namespace {

// Gives an empty string while no help was opened, so a page comparison fails instead of asking for
// entry -1.
std::string LastHelp() {
    int n = plat_test_help_count();
    return n > 0 ? plat_test_help(n - 1) : std::string();
}

bool EndsWith(const std::string &s, const std::string &tail) {
    // The length test comes first because the sizes are unsigned: a 3-character text with a
    // 5-character tail would wrap to a huge start position.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST_F(EditorTest, HelpOpensAtTheMatchingTopic) {
    ASSERT_TRUE(Start(""));
    ASSERT_FALSE(HelpFolder().empty());
    EXPECT_TRUE(Choose(CMD_HELP_TOPICS));
    ASSERT_EQ(plat_test_help_count(), 1);
    EXPECT_TRUE(EndsWith(LastHelp(), "/hlp/index.html")) << LastHelp();

    // F1 over the main window: the viewing guide. The accelerator goes through the loop.
    plat_window_activate(main());
    Key(PLAT_KEY_F1);
    ASSERT_EQ(plat_test_help_count(), 2);
    EXPECT_TRUE(EndsWith(LastHelp(), "/hlp/viewing.html")) << LastHelp();

    // Shift+F1, then a menu item: that item's page, and the item does not run.
    plat_test_key(main(), PLAT_KEY_SHIFT, 1, 0);
    // Key pumps while Shift is still held, so the loop sees F1 together with the modifier.
    Key(PLAT_KEY_F1);
    plat_test_key(main(), PLAT_KEY_SHIFT, 0, 0);
    Pump();
    // Shift+F1 alone opens no page; the count stays at 2 until an item is chosen.
    EXPECT_EQ(plat_test_help_count(), 2);
    EXPECT_TRUE(Choose(CMD_EXIT));
    // CMD_EXIT would normally end the loop, so running staying true shows that the command was
    // held back.
    EXPECT_TRUE(running);
    ASSERT_EQ(plat_test_help_count(), 3);
    EXPECT_TRUE(EndsWith(LastHelp(), "/hlp/file.html#exit")) << LastHelp();
}

TEST_F(EditorTest, F1OpensThePageOfTheWindowItWasPressedIn) {
    ASSERT_TRUE(Start(""));
    // A modeless dialog owned by the main window, and a control of it.
    PlatWindow *dialog = StandInWindow("Hot Spots");
    PlatWindow *control = StandInWindow("", dialog);
    ASSERT_NE(control, nullptr);
    ctx()->hDlgHotSpots = dialog;
    const struct {
        PlatWindow *window;
        const char *page;
    } cases[] = {
        {control, "/hlp/hot-spots.html"},
        {dialog, "/hlp/hot-spots.html"},
        {ctx()->hImageEdit, "/hlp/image-edit.html"},
        {ctx()->hThumbnails, "/hlp/thumbnails.html"},
        {ctx()->hDepthMap, "/hlp/depth-map-window.html"},
        {main(), "/hlp/viewing.html"},
    };
    for (const auto &c : cases) {
        plat_test_key(c.window, PLAT_KEY_F1, 1, 0);
        plat_test_key(c.window, PLAT_KEY_F1, 0, 0);
        Pump();
        EXPECT_TRUE(EndsWith(LastHelp(), c.page)) << c.page << ": " << LastHelp();
    }
    // One page per case. The count is needed because the first two cases expect the same page: an
    // F1 that opened nothing in the second would still pass the comparison.
    EXPECT_EQ(plat_test_help_count(), 6);
    // Cleared before the window is destroyed, so the context never points to a dead dialog.
    ctx()->hDlgHotSpots = nullptr;
    plat_window_destroy(dialog);
}

TEST(Help, EveryCommandHasAnExistingPage) {
    std::string folder = HelpFolder();
    ASSERT_FALSE(folder.empty());
    const PlatMenuResource *menu = &editor_resources()->menus[0];
    // Listed by hand, since the loop below adds only the plain items of the menu resource.
    std::vector<int> commands = {0, CMD_RECENT_FIRST, CMD_HELP, CMD_CONTEXT_HELP};
    for (int i = 0; i < menu->count; i++)
        if (menu->items[i].kind == PLAT_MENU_ITEM) commands.push_back(menu->items[i].command);
    for (int command : commands) {
        std::string topic = HelpTopicOfCommand(command);
        // Splits page from anchor: "file.html#exit" gives "file.html". Without a '#', find returns
        // npos and the whole topic is the page.
        std::string page = topic.substr(0, topic.find('#'));
        FILE *f = fopen((folder + "/" + page).c_str(), "r");
        ASSERT_NE(f, nullptr) << command << ": " << page;
        // The page is gathered whole before the search, because an anchor could straddle two reads
        // of the buffer.
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        fclose(f);
        if (topic.find('#') != std::string::npos) {
            // The closing quote makes the match exact: id="exit" is not found in id="exit-all".
            std::string anchor = "id=\"" + topic.substr(topic.find('#') + 1) + "\"";
            EXPECT_NE(text.find(anchor), std::string::npos) << topic;
        }
    }
}

TEST_F(EditorTest, F1InARealDialogOpensItsPage) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan";
    ASSERT_TRUE(OpenThroughDialog(cube));
    const struct {
        int command;
        // A member pointer rather than a window, because the table is built before the commands
        // have opened the dialogs; it is resolved after each Choose.
        PlatWindow *EditorContext::*dialog;
        int control;
        const char *page;
    } cases[] = {
        {CMD_EDIT_SIDES, &EditorContext::hDlgSides, CTL_SKEW, "/hlp/edit-sides.html"},
        {CMD_HOT_SPOTS, &EditorContext::hDlgHotSpots, CTL_CLOSE, "/hlp/hot-spots.html"},
        {CMD_CAMERA, &EditorContext::hDlgCamera, CTL_CAMERA_FOCAL, "/hlp/camera.html"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Choose(c.command));
        PlatWindow *control = plat_dialog_item(ctx()->*c.dialog, c.control);
        ASSERT_NE(control, nullptr) << c.page;
        plat_test_key(control, PLAT_KEY_F1, 1, 0);
        plat_test_key(control, PLAT_KEY_F1, 0, 0);
        Pump();
        EXPECT_TRUE(EndsWith(LastHelp(), c.page)) << c.page << ": " << LastHelp();
    }
}

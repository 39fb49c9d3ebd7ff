// Recent files: the list's order rules, the settings value's bytes and the File menu items.
#include "editor_fixture.h"

#include <string.h>

#include "app/recent_files.h"
#include "app/resources.h"
#include "app/startup.h"
#include "programs.h"

namespace {

std::string Path(int i) {
    return "/data/pano" + std::to_string(i) + ".pan";
}

// The texts of the File popup's items from the first recent file to Exit.
std::vector<std::string> RecentItems(PlatMenu *menu) {
    PlatMenu *file = plat_menu_popup(menu, 0);
    std::vector<std::string> items;
    for (int i = 0; i < plat_menu_count(file); i++) {
        int command = plat_menu_command_at(file, i);
        if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) {
            int state = plat_menu_state(file, command);
            items.push_back(state & PLAT_MF_SEPARATOR ? "|" : plat_menu_text(file, command));
        }
        if (command == CMD_EXIT) items.push_back("E&xit");
    }
    return items;
}

} // namespace

TEST(RecentFiles, ValueBytesAndBadValues) {
    RecentFiles list = {};
    strcpy(list.paths[0], "a");
    strcpy(list.paths[1], "b");
    list.count = 2;
    std::vector<char> bytes = RecentFilesEncode(&list);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), std::string("a\0b\0\0", 5));

    struct Case {
        std::string bytes;
        int count;
    };
    const Case cases[] = {
        {std::string("a\0b\0\0", 5), 2},
        {std::string("\0", 1), 0},
        {std::string(), 0},
        {std::string("a\0b", 3), 1},                            // the last string is not ended
        {std::string("a\0\0b\0\0", 6), 1},                      // the list ends at the empty string
        {std::string(300, 'x') + std::string("\0c\0\0", 4), 1}, // too long for a slot: dropped
    };
    for (const Case &c : cases) {
        RecentFiles decoded = {};
        RecentFilesDecode(&decoded, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(decoded.count, c.count) << c.bytes.size();
    }
    std::string twelve;
    for (int i = 0; i < 12; i++) twelve += Path(i) + '\0';
    RecentFiles decoded = {};
    RecentFilesDecode(&decoded, twelve.data(), twelve.size() + 1);
    EXPECT_EQ(decoded.count, RECENT_MAX);
}

TEST_F(EditorTest, RecentFilesOrderAndMenu) {
    ASSERT_TRUE(Start(""));
    RecentFiles *list = &ctx()->app.recent;
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(RecentItems(menu()), std::vector<std::string>{"E&xit"});

    EXPECT_EQ(RecentFilesAdd(list, menu(), "/data/a.pan"), 1);
    EXPECT_EQ(RecentFilesAdd(list, menu(), "/data/b.pan"), 1);
    EXPECT_EQ(RecentItems(menu()),
              (std::vector<std::string>{"/data/b.pan", "/data/a.pan", "|", "E&xit"}));
    // The same path again changes nothing; another letter case is another path.
    EXPECT_EQ(RecentFilesAdd(list, menu(), "/data/a.pan"), 0);
    EXPECT_STREQ(list->paths[0], "/data/b.pan");
    EXPECT_EQ(RecentFilesAdd(list, menu(), "/data/A.pan"), 1);
    EXPECT_STREQ(list->paths[0], "/data/A.pan");

    for (int i = 0; i < 10; i++) RecentFilesAdd(list, menu(), Path(i).c_str());
    EXPECT_EQ(list->count, 10);
    EXPECT_EQ(list->paths[0], Path(9));
    EXPECT_EQ(list->paths[9], Path(0)); // the eleventh different path dropped the oldest
    EXPECT_EQ(RecentItems(menu()).size(), 12u);

    // The list was saved: a new start reads it back into the menu.
    EditorShutdown();
    plat_test_settings_forget();
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(ctx()->app.recent.count, 10);
    std::vector<std::string> items = RecentItems(menu());
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0], Path(9));
    EXPECT_EQ(items[10], "|");
}

TEST_F(EditorTest, RecentValueOfAnotherTypeIsIgnored) {
    PlatSettingsKey *key = plat_settings_open(RECENT_KEY, 1);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(plat_settings_set(key, RECENT_VALUE, PLAT_SETTING_STRING, "x.pan", 6), 0);
    plat_settings_close(key);
    plat_test_settings_forget();
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(ctx()->app.recent.count, 0);
}

TEST_F(EditorTest, ChoosingARecentFileOpensIt) {
    ASSERT_TRUE(Start(""));
    std::string cube = demo_project() + "/cube.pan", photos = demo_project() + "/photos.pan";
    for (const std::string &file : {cube, photos}) {
        ASSERT_TRUE(OpenThroughDialog(file));
    }
    EXPECT_EQ(ctx()->nImages, 8); // the photographs
    ASSERT_EQ(RecentItems(menu())[1], cube);
    EXPECT_TRUE(Choose(CMD_RECENT_FIRST + 1));
    EXPECT_STREQ(ctx()->controlPath, cube.c_str());
    EXPECT_EQ(ctx()->nImages, 7);
    EXPECT_EQ(ctx()->docLoaded, 1);
    EXPECT_EQ(ctx()->app.recent.count, 2); // the order stays
    EXPECT_STREQ(ctx()->app.recent.paths[0], photos.c_str());
}

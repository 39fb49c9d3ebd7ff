// The editor's resources: menu 101 with its popups and command numbers, the accelerators, the
// icon and the two cursors.
#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "app/resources.h"
#include "tsvplat_test.h"

namespace {

// Searches by id, so the tests here do not depend on the menu's position in the list; null when
// the id is missing.
const PlatMenuResource *MainMenu() {
    const PlatResources *r = editor_resources();
    for (int i = 0; i < r->menu_count; i++)
        if (r->menus[i].id == IDR_MAINMENU) return &r->menus[i];
    return nullptr;
}

// Serves icons and cursors alike, since both lists have the same entry type; null when no entry
// has the id.
const PlatPictureResource *Picture(const PlatPictureResource *list, int count, int id) {
    for (int i = 0; i < count; i++)
        if (list[i].id == id) return &list[i];
    return nullptr;
}

} // namespace

TEST(Resources, MenuHasEveryPopupAndCommand) {
    const PlatMenuResource *menu = MainMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> topPopups;
    std::set<int> commands;
    int depth = 0;
    for (int i = 0; i < menu->count; i++) {
        // The template is a flat list in which a popup entry opens a level and an end entry closes
        // one. A popup met at depth 0 belongs to the menu bar; one met at depth 1 is a submenu and
        // is left out of topPopups.
        const PlatMenuTemplateItem &item = menu->items[i];
        if (item.kind == PLAT_MENU_POPUP) {
            if (depth == 0) topPopups.push_back(item.text);
            depth++;
        } else if (item.kind == PLAT_MENU_END) {
            depth--;
        } else if (item.kind == PLAT_MENU_ITEM) {
            // insert reports false in second for a number already in the set, which exposes a
            // command used by two items.
            EXPECT_TRUE(commands.insert(item.command).second) << "twice: " << item.command;
        }
    }
    // Anything but 0 means that popups and end entries do not balance.
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(topPopups,
              (std::vector<std::string>{"&File", "Edit", "&Options", "View", "Window", "&Help"}));
    // Written as numbers rather than CMD_ names, so that renumbering a constant makes the test
    // fail.
    const int expected[] = {
        40017, 57601, 57603, 40072, 40018, 40019, 40020, 40021, 40042, 40059, 40060, 40052,
        40053, 40061, 40054, 40055, 40056, 40057, 40058, 40016, 40015, 40039, 40025, 40009,
        57643, 57644, 57634, 57637, 40037, 40035, 40069, 40075, 40063, 40064, 40065, 40066,
        40067, 40076, 40040, 40011, 40012, 40070, 40008, 40007, 40043, 40044, 40045, 40046,
        40047, 40048, 40049, 40050, 40051, 40014, 40041, 57667, 40006, 40026, 40081}; // and the web
                                                                                      // export
    for (int command : expected) EXPECT_EQ(commands.count(command), 1u) << command;
    // Together with the loop above, equal sizes rule out an extra command in the menu.
    EXPECT_EQ(commands.size(), sizeof expected / sizeof expected[0]);
}

TEST(Resources, AcceleratorsGiveTheHelpCommands) {
    const PlatResources *r = editor_resources();
    // Stops the test on another count, because entries 0 and 1 are read next.
    ASSERT_EQ(r->accelerator_count, 2);
    EXPECT_EQ(r->accelerators[0].key, PLAT_KEY_F1);
    EXPECT_EQ(r->accelerators[0].modifiers, 0u);
    EXPECT_EQ(r->accelerators[0].command, 57670);
    EXPECT_EQ(r->accelerators[1].key, PLAT_KEY_F1);
    EXPECT_EQ(r->accelerators[1].modifiers, (uint32_t)PLAT_MK_SHIFT);
    EXPECT_EQ(r->accelerators[1].command, 57669);
}

TEST(Resources, PicturesAreWellFormedAndLoad) {
    const PlatResources *r = editor_resources();
    const PlatPictureResource *pictures[] = {
        Picture(r->icons, r->icon_count, IDI_TSVEDIT),
        Picture(r->cursors, r->cursor_count, IDC_OPEN_HAND),
        Picture(r->cursors, r->cursor_count, IDC_POINTING_HAND)};
    for (const PlatPictureResource *p : pictures) {
        ASSERT_NE(p, nullptr);
        int inked = 0;
        for (const char *row : p->rows) {
            // A picture may have null rows; they are skipped and add no ink.
            if (!row) continue;
            EXPECT_LE(strlen(row), 32u) << p->id;
            for (const char *c = row; *c; c++) {
                // The inner loop stops at the terminator, which strchr would otherwise accept as
                // part of the set.
                EXPECT_NE(strchr(".#o", *c), nullptr) << p->id << ": " << row;
                // Both '#' and 'o' count as ink: the row ".#o." adds 2.
                inked += *c != '.';
            }
        }
        // Catches a picture that is well formed but blank or nearly so.
        EXPECT_GT(inked, 60) << p->id;
        EXPECT_GE(p->hotspot_x, 0);
        EXPECT_LT(p->hotspot_x, 32);
        EXPECT_LT(p->hotspot_y, 32);
    }
    // Registration comes before the loads below, which look the cursors up by module and id.
    editor_register_resources();
    for (int id : {IDC_OPEN_HAND, IDC_POINTING_HAND}) {
        PlatCursor *cursor = plat_cursor_load(editor_module(), id);
        ASSERT_NE(cursor, nullptr) << id;
        // Starts as null, so the comparison below fails if the call does not fill in the module.
        PlatModule *module = nullptr;
        EXPECT_EQ(plat_test_cursor_id(cursor, &module), id);
        EXPECT_EQ(module, editor_module());
    }
}

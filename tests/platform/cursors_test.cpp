// Cursors from a module's resource table and the system shapes.
#include "platform_fixture.h"

namespace {
// Ids 101 and 116 exist here and 102 does not, which the test relies on when it expects a load of
// 102 to give null.
const PlatPictureResource kCursors[] = {
    {101, 15, 15, {"################################", "#..............................#"}},
    {116, 0, 0, {"#"}},
};
// Each pointer is followed by its entry count, so the 2 must grow with kCursors.
const PlatResources kResources = {kCursors, 2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
// Only the address of this variable matters: cast to a module pointer, it serves as a distinct key
// that the test itself does not read through.
int g_module_tag;
PlatModule *module() {
    return (PlatModule *)&g_module_tag;
}
} // namespace

TEST(Cursors, LoadSetAndRead) {
    plat_test_reset();
    plat_module_register(module(), &kResources);
    PlatCursor *nav = plat_cursor_load(module(), 101);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(plat_cursor_load(module(), 101), nav); // one handle per resource
    EXPECT_EQ(plat_cursor_load(module(), 102), nullptr);
    EXPECT_EQ(plat_cursor_load(nullptr, 101), nullptr);

    EXPECT_EQ(plat_test_cursor_id(plat_cursor_current(), nullptr), PLAT_CURSOR_ARROW);
    PlatCursor *before = plat_cursor_set(nav);
    EXPECT_EQ(before, plat_cursor_system(PLAT_CURSOR_ARROW));
    PlatModule *from = nullptr;
    EXPECT_EQ(plat_test_cursor_id(plat_cursor_current(), &from), 101);
    EXPECT_EQ(from, module());

    EXPECT_EQ(plat_cursor_set(nullptr), nav); // a failed load leaves the cursor as it was
    EXPECT_EQ(plat_cursor_current(), nav);
    for (int kind = PLAT_CURSOR_ARROW; kind <= PLAT_CURSOR_HAND; kind++) {
        plat_cursor_set(plat_cursor_system((PlatSystemCursor)kind));
        EXPECT_EQ(plat_test_cursor_id(plat_cursor_current(), &from), kind);
        // The out-parameter still held module() from the read above, so null here shows that the
        // call writes it for system shapes too.
        EXPECT_EQ(from, nullptr);
    }
    EXPECT_EQ(plat_cursor_system((PlatSystemCursor)0), nullptr);
    plat_module_register(module(), nullptr);
}

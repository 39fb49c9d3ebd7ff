// The kernel's cursors: which picture each kind shows, the fallbacks, and the
// pictures themselves.
#include "display_fixture.h"

#include "core/module.h"
#include "display/cursors.h"
#include "tsvplat_test.h"

#include <cstring>

namespace {

// The resource id and module of the current cursor (id = system kind when module is null).
int current_cursor(PlatModule **module) {
    return plat_test_cursor_id(plat_cursor_current(), module);
}

} // namespace

// The loop walks kinds 0 to 12, the whole accepted range, and compares the cursor that is current
// after each call. The tail then checks that the two values just outside that range are refused.
TEST_F(DisplayTest, EveryKindShowsItsCursor) {
    open(4, 4, 32);
    // Indexed by kind. Kinds 6 to 11 repeat the pair 114 and 115 three times, and slot 1 is not
    // read because kind 1 takes the branch for the system's wait cursor.
    const int ids[13] = {101, 0, 102, 103, 104, 105, 114, 115, 114, 115, 114, 115, 116};
    for (int kind = 0; kind <= 12; ++kind) {
        ASSERT_EQ(SvrWinCursor(&win, kind), 0);
        PlatModule *module = nullptr;
        int id = current_cursor(&module);
        if (kind == 1) {
            EXPECT_EQ(id, PLAT_CURSOR_WAIT);
            EXPECT_EQ(module, nullptr);
        } else {
            EXPECT_EQ(id, ids[kind]) << "kind " << kind;
            EXPECT_EQ(module, svr_module()) << "kind " << kind;
        }
    }
    PlatModule *module = nullptr;
    // The loop ended on kind 12, so this is its cursor, 116. The refused kinds below must leave it
    // in place.
    int before = current_cursor(&module);
    EXPECT_EQ(SvrWinCursor(&win, 13), 16);
    EXPECT_EQ(SvrWinCursor(&win, -1), 16);
    EXPECT_EQ(current_cursor(&module), before) << "unchanged";
    // A null window is refused with 17 although kind 0 is valid, so the two errors stay
    // distinguishable.
    EXPECT_EQ(SvrWinCursor(nullptr, 0), 17);
}

TEST_F(DisplayTest, SystemCursorsWhenTheKernelsCannotBeLoaded) {
    open(4, 4, 32);
    win.hInstance = nullptr; // a record that was never opened has no module to load from
    // Kinds 0 and 12 fall back to the arrow, kind 1 keeps the wait cursor and kinds 2 to 11 share
    // the sideways sizing cursor.
    const int fallback[13] = {PLAT_CURSOR_ARROW,   PLAT_CURSOR_WAIT,    PLAT_CURSOR_SIZE_WE,
                              PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE,
                              PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE,
                              PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE, PLAT_CURSOR_SIZE_WE,
                              PLAT_CURSOR_ARROW};
    for (int kind = 0; kind <= 12; ++kind) {
        ASSERT_EQ(SvrWinCursor(&win, kind), 0);
        // Starts as a non-null module so that the null found afterwards must have been written by
        // the lookup.
        PlatModule *module = svr_module();
        EXPECT_EQ(current_cursor(&module), fallback[kind]) << "kind " << kind;
        EXPECT_EQ(module, nullptr);
    }
}

TEST(Cursors, PicturesAre32By32WithTheirHotspots) {
    const PlatResources *res = svr_cursor_resources();
    // Fatal on mismatch, because the loop below indexes exactly eight entries.
    ASSERT_EQ(res->cursor_count, 8);
    struct Want {
        int id, x, y;
    } want[8] = {{101, 15, 15}, {102, 0, 11}, {103, 0, 11}, {104, 31, 15},
                 {105, 0, 16},  {114, 10, 8}, {115, 10, 8}, {116, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        const PlatPictureResource &c = res->cursors[i];
        EXPECT_EQ(c.id, want[i].id);
        EXPECT_EQ(c.hotspot_x, want[i].x) << c.id;
        EXPECT_EQ(c.hotspot_y, want[i].y) << c.id;
        int black = 0, near = 0;
        for (int y = 0; y < 32; ++y) {
            // The length is checked before the row is indexed up to column 31, so a short row
            // stops the test instead of being read past its end.
            ASSERT_EQ(strlen(c.rows[y]), 32u) << c.id;
            for (int x = 0; x < 32; ++x) {
                char p = c.rows[y][x];
                ASSERT_TRUE(p == '.' || p == '#' || p == 'o') << c.id;
                black += p == '#';
                // The hotspot sits on the drawing (its tip or centre), not in empty space.
                if (p != '.' && std::abs(x - c.hotspot_x) <= 2 && std::abs(y - c.hotspot_y) <= 2)
                    ++near;
            }
        }
        EXPECT_GT(black, 20) << c.id;
        EXPECT_GT(near, 0) << c.id;
    }
    // Mirrored pairs are different pictures.
    for (int pair : {1, 3, 5}) {
        // One differing row is enough. Pairs starting at indexes 1, 3 and 5 are 102 with 103, 104
        // with 105, and 114 with 115.
        bool differ = false;
        for (int y = 0; y < 32; ++y)
            differ |= strcmp(res->cursors[pair].rows[y], res->cursors[pair + 1].rows[y]) != 0;
        EXPECT_TRUE(differ) << res->cursors[pair].id;
    }
}

// What the test API records for the program's tests, and the failures it can force.
#include "platform_fixture.h"

namespace {
// These tests make ordinary platform calls and then read back what the plat_test_ functions
// recorded: message boxes, file dialogs, cursor changes and running timers. Records are read by
// zero-based index in call order, and an index one past the end yields a sentinel (-1, null or 0)
// instead of a stale entry. Scripted answers and forced failures must be set up before the call
// they are meant for.
class TestRecords : public PlatformTest {};
} // namespace

TEST_F(TestRecords, MessageBoxesKeepTheirButtonsAndIcons) {
    // One answer is queued, and the first box uses it up. The later boxes fall back to a default
    // that depends on their buttons: OK, No or Cancel.
    plat_test_push_answer(PLAT_ID_YES);
    EXPECT_EQ(plat_message_box("Save?", "TsvEdit", PLAT_MB_YESNO | PLAT_MB_ICON_QUESTION),
              PLAT_ID_YES);
    EXPECT_EQ(plat_message_box("Could not create window!", "Error", PLAT_MB_ICON_ERROR),
              PLAT_ID_OK);
    EXPECT_EQ(plat_message_box("Plain", "Note", PLAT_MB_YESNO), PLAT_ID_NO); // unscripted
    EXPECT_EQ(plat_message_box("Save the changes?", "TsvEdit", PLAT_MB_YESNOCANCEL),
              PLAT_ID_CANCEL); // unscripted: nothing happens
    ASSERT_EQ(plat_test_message_count(), 4);
    int want[4][2] = {{PLAT_MB_YESNO, PLAT_MB_ICON_QUESTION},
                      {PLAT_MB_OK, PLAT_MB_ICON_ERROR},
                      {PLAT_MB_YESNO, 0},
                      {PLAT_MB_YESNOCANCEL, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(plat_test_message_buttons(i), want[i][0]) << i;
        EXPECT_EQ(plat_test_message_icon(i), want[i][1]) << i;
    }
    EXPECT_EQ(plat_test_message_icon(4), -1);
}

TEST_F(TestRecords, FileDialogsKeepTheirFlags) {
    // Both dialogs share this empty buffer. Their return values are ignored because the flags are
    // recorded whatever the outcome.
    char path[64] = "";
    PlatFileDialog open = {
        nullptr, "Open",     "Images", "*.tif", PLAT_FD_MUST_EXIST | PLAT_FD_MULTIPLE,
        path,    sizeof path};
    plat_file_open(&open);
    PlatFileDialog save = {nullptr,           "Save", "Projects", "*.pan",
                           PLAT_FD_OVERWRITE, path,   sizeof path};
    plat_file_save(&save);
    ASSERT_EQ(plat_test_file_dialog_count(), 2);
    EXPECT_EQ(plat_test_file_dialog_flags(0), PLAT_FD_MUST_EXIST | PLAT_FD_MULTIPLE);
    EXPECT_EQ(plat_test_file_dialog_flags(1), PLAT_FD_OVERWRITE);
    EXPECT_EQ(plat_test_file_dialog_flags(2), -1);
}

TEST_F(TestRecords, EveryCursorSetIsKeptSoBusyBracketsShow) {
    PlatCursor *arrow = plat_cursor_system(PLAT_CURSOR_ARROW);
    PlatCursor *wait = plat_cursor_system(PLAT_CURSOR_WAIT);
    // The call returns the cursor it replaces. Setting that one back closes the busy bracket, and
    // history entry 1 shows it was the arrow.
    PlatCursor *before = plat_cursor_set(wait);
    plat_cursor_set(before);
    plat_cursor_set(nullptr); // changes nothing, records nothing
    plat_cursor_set(arrow);   // the current one again
    // Three entries from four later calls: wait, arrow, arrow. Repeating the current cursor is
    // recorded, while null is not.
    ASSERT_EQ(plat_test_cursor_history_count(), 3);
    EXPECT_EQ(plat_test_cursor_history(0), wait);
    EXPECT_EQ(plat_test_cursor_history(1), arrow);
    EXPECT_EQ(plat_test_cursor_history(2), arrow);
    EXPECT_EQ(plat_test_cursor_history(3), nullptr);
    plat_test_cursor_history_clear();
    EXPECT_EQ(plat_test_cursor_history_count(), 0);
}

TEST_F(TestRecords, RunningTimersAreListedWithTheirPeriods) {
    PlatWindow *w = open_window(8, 8);
    plat_timer_set(w, 1, 100);
    plat_timer_set(w, 2, 250);
    // Timer 1 is replaced and not added a second time, so with timer 2 killed exactly one remains,
    // with period 40.
    plat_timer_set(w, 1, 40); // restarted with another period
    plat_timer_kill(w, 2);
    ASSERT_EQ(plat_test_timer_count(), 1);
    PlatWindow *owner = nullptr;
    int id = 0;
    EXPECT_EQ(plat_test_timer(0, &owner, &id), 40u);
    EXPECT_EQ(owner, w);
    EXPECT_EQ(id, 1);
    // A bad index also resets the owner to null, so the value left by the previous query cannot be
    // mistaken for a result.
    EXPECT_EQ(plat_test_timer(1, &owner, &id), 0u);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(TestRecords, TheNextWindowOrTimerCanBeMadeToFailOnce) {
    PlatWindow *w = open_window(8, 8);
    // Both failures are armed together but used up separately: the failed window does not clear
    // the one waiting for the timer.
    plat_test_fail_next(PLAT_TEST_FAIL_WINDOW | PLAT_TEST_FAIL_TIMER);
    EXPECT_EQ(plat_window_create("RecordClass", "", 0, 0, 0, 10, 10, nullptr, nullptr), nullptr);
    EXPECT_EQ(plat_timer_set(w, 3, 100), 0);
    // A refused timer must leave no entry behind. On success plat_timer_set returns the timer's
    // id, here 3, so 0 can mean failure.
    EXPECT_EQ(plat_test_timer_count(), 0);
    EXPECT_NE(plat_window_create("RecordClass", "", 0, 0, 0, 10, 10, nullptr, nullptr), nullptr);
    EXPECT_EQ(plat_timer_set(w, 3, 100), 3);
}

// Input through the same path as real events: double clicks, capture, keys and characters,
// scroll bars, the wheel.
#include "platform_fixture.h"

namespace {
class Input : public PlatformTest {
  protected:
    // Filters the log by numeric range, so it depends on the order of the message constants: a
    // kind counts if its value lies between PLAT_MSG_KEYDOWN and PLAT_MSG_VSCROLL. Messages
    // outside that range, whatever they are, don't disturb the expected lists.
    std::vector<uint32_t> kinds() const {
        std::vector<uint32_t> out;
        for (const Delivered &d : delivered())
            if (d.message >= PLAT_MSG_KEYDOWN && d.message <= PLAT_MSG_VSCROLL)
                out.push_back(d.message);
        return out;
    }
};
} // namespace

TEST_F(Input, ASecondQuickClickIsADoubleClickAndAThirdStartsAgain) {
    PlatWindow *w = open_window(50, 50);
    delivered().clear();
    // The presses fall at 0, 100 and 200 on the test clock. The second pairs with the first and
    // uses it up, so the third counts as a fresh single press. The fourth comes at 1300, which is
    // 1100 after the third.
    for (int i = 0; i < 3; i++) {
        plat_test_mouse_button(w, PLAT_MK_LBUTTON, 1, 10, 10);
        plat_test_mouse_button(w, PLAT_MK_LBUTTON, 0, 10, 10);
        plat_test_advance_clock(100);
    }
    plat_test_advance_clock(1000); // too late for a double click
    plat_test_mouse_button(w, PLAT_MK_LBUTTON, 1, 10, 10);
    plat_test_mouse_button(w, PLAT_MK_RBUTTON, 1, 30, 30); // another button never pairs
    plat_message_pump();
    EXPECT_EQ(kinds(), (std::vector<uint32_t>{PLAT_MSG_LBUTTONDOWN, PLAT_MSG_LBUTTONUP,
                                              PLAT_MSG_LBUTTONDBLCLK, PLAT_MSG_LBUTTONUP,
                                              PLAT_MSG_LBUTTONDOWN, PLAT_MSG_LBUTTONUP,
                                              PLAT_MSG_LBUTTONDOWN, PLAT_MSG_RBUTTONDOWN}));
    const Delivered &right = delivered().back();
    // The left button was pressed just before and not released, so the mask carries both buttons,
    // including the one this message reports.
    EXPECT_EQ(right.wparam, (uintptr_t)(PLAT_MK_LBUTTON | PLAT_MK_RBUTTON));
    EXPECT_EQ(PLAT_X(right.lparam), 30);
    EXPECT_EQ(PLAT_Y(right.lparam), 30);
}

TEST_F(Input, CaptureSendsTheMouseToTheCapturingWindowInItsCoordinates) {
    PlatWindow *a = open_window(50, 50);
    PlatWindow *b = open_window(50, 50);
    // The move takes the outer size, so the current width and height are worked out from the
    // rectangle and passed back to keep b as large as it was.
    plat_window_move(b, 110, 20, plat_window_rect(b).right - plat_window_rect(b).left,
                     plat_window_rect(b).bottom - plat_window_rect(b).top); // 100 pixels right of a
    plat_capture_set(a);
    EXPECT_EQ(plat_capture(), a);
    delivered().clear();
    // With b 100 pixels to the right and level with a, x = 5 in b becomes 105 in a, while y stays
    // -3. The negative value also checks that the packed coordinates keep their sign.
    plat_test_mouse_move(b, 5, -3);
    // Released before the pump runs, yet the first move still goes to a: the target is settled
    // when the input arrives, not when the message is taken from the queue.
    plat_capture_release();
    plat_test_mouse_move(b, 5, 6);
    plat_message_pump();
    auto moves = of_kind(PLAT_MSG_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].window, a);
    EXPECT_EQ(PLAT_X(moves[0].lparam), 105);
    EXPECT_EQ(PLAT_Y(moves[0].lparam), -3);
    EXPECT_EQ(moves[1].window, b);
}

TEST_F(Input, KeysKeepTheirStateAndTranslateToCharacters) {
    PlatWindow *w = open_window(20, 20);
    delivered().clear();
    // The key state changes as soon as the input arrives, so it can be checked here before a
    // single message has been taken from the queue.
    plat_test_key(w, PLAT_KEY_SHIFT, 1, 0);
    EXPECT_TRUE(plat_key_down(PLAT_KEY_SHIFT));
    plat_test_key(w, '=', 1, '+');
    plat_test_key(w, PLAT_KEY_KP_0 + 8, 1, 0);
    plat_test_key(w, PLAT_KEY_SHIFT, 0, 0);
    EXPECT_FALSE(plat_key_down(PLAT_KEY_SHIFT));
    PlatMessage m;
    // The loop is written out because the test needs the translate step between taking a message
    // and dispatching it. Translating is what turns the '=' press into its '+' character.
    while (plat_message_peek(&m, 1)) {
        plat_message_translate(&m);
        plat_message_dispatch(&m);
    }
    std::vector<std::pair<uint32_t, uintptr_t>> got;
    for (const Delivered &d : delivered()) got.push_back({d.message, d.wparam});
    // The character comes last although its key was second: translating puts it behind the
    // messages already waiting in the queue. Keys sent with a character of 0 produce none.
    std::vector<std::pair<uint32_t, uintptr_t>> want = {{PLAT_MSG_KEYDOWN, PLAT_KEY_SHIFT},
                                                        {PLAT_MSG_KEYDOWN, '='},
                                                        {PLAT_MSG_KEYDOWN, PLAT_KEY_KP_0 + 8},
                                                        {PLAT_MSG_KEYUP, PLAT_KEY_SHIFT},
                                                        {PLAT_MSG_CHAR, '+'}};
    EXPECT_EQ(got, want);
    EXPECT_NE(PLAT_KEY_KP_0 + 8, PLAT_KEY_HOME);
}

TEST_F(Input, ScrollBarsNotifyAndChangeTheClientArea) {
    PlatWindow *w = open_window(100, 80, PLAT_WS_HSCROLL | PLAT_WS_VSCROLL);
    plat_scroll_set_range(w, PLAT_SB_HORZ, 0, 100);
    // A position beyond the range is clamped to its end, so 140 becomes 100.
    plat_scroll_set_pos(w, PLAT_SB_HORZ, 140);
    EXPECT_EQ(plat_scroll_pos(w, PLAT_SB_HORZ), 100);
    delivered().clear();
    // The hidden bar hands its width to the client area, which was 100 wide without it. The size
    // message is already in the log before the pump below runs.
    plat_scroll_show(w, PLAT_SB_VERT, 0);
    int cw, ch;
    plat_window_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 100 + plat_metric(PLAT_METRIC_VSCROLL_WIDTH));
    auto sizes = of_kind(PLAT_MSG_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(PLAT_X(sizes[0].lparam), cw);
    plat_test_scroll(w, PLAT_SB_HORZ, PLAT_SB_THUMBPOSITION, 30);
    plat_test_scroll(w, PLAT_SB_VERT, PLAT_SB_PAGEDOWN, 0);
    plat_message_pump();
    auto h = of_kind(PLAT_MSG_HSCROLL), v = of_kind(PLAT_MSG_VSCROLL);
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(h[0].wparam & 0xFFFF, (uintptr_t)PLAT_SB_THUMBPOSITION);
    // A scroll message packs the code in the low 16 bits of wparam and the thumb position above
    // them.
    EXPECT_EQ(h[0].wparam >> 16, 30u);
    EXPECT_EQ(v[0].wparam & 0xFFFF, (uintptr_t)PLAT_SB_PAGEDOWN);
}

TEST_F(Input, TheWheelScrollsTheMatchingBarALinePerNotch) {
    PlatWindow *w = open_window(100, 80, PLAT_WS_VSCROLL);
    delivered().clear();
    // Control stays down for the whole test, so the wheel messages carry its flag in the low word
    // beside the turn.
    plat_test_key(w, PLAT_KEY_CONTROL, 1, 0);
    plat_test_wheel(w, PLAT_WHEEL_DELTA, 0, 5, 6);
    plat_test_wheel(w, -2 * PLAT_WHEEL_DELTA, 0, 5, 6);
    plat_test_wheel(w, PLAT_WHEEL_DELTA, 1, 5, 6); // no horizontal bar: nothing scrolls
    plat_message_pump();
    auto wheel = of_kind(PLAT_MSG_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(PLAT_WHEEL_TURN(wheel[0].wparam), PLAT_WHEEL_DELTA);
    EXPECT_EQ(PLAT_WHEEL_TURN(wheel[1].wparam), -2 * PLAT_WHEEL_DELTA);
    EXPECT_EQ(wheel[0].wparam & 0xFFFF, (uintptr_t)PLAT_MK_CONTROL); // a zoom reads Ctrl here
    EXPECT_EQ(wheel[0].lparam, PLAT_POINT(5, 6));
    EXPECT_EQ(of_kind(PLAT_MSG_MOUSEHWHEEL).size(), 1u);
    std::vector<uintptr_t> lines;
    for (const Delivered &d : of_kind(PLAT_MSG_VSCROLL)) lines.push_back(d.wparam & 0xFFFF);
    // One notch up gives one line up and two notches down give two lines down. The sideways notch
    // is still delivered as its own wheel message but adds no scroll message.
    EXPECT_EQ(lines, (std::vector<uintptr_t>{PLAT_SB_LINEUP, PLAT_SB_LINEDOWN, PLAT_SB_LINEDOWN}));
    EXPECT_TRUE(of_kind(PLAT_MSG_HSCROLL).empty());
}

TEST_F(Input, DisabledWindowsGetNoInput) {
    PlatWindow *w = open_window(20, 20);
    plat_window_enable(w, 0);
    // Cleared after the disabling, so that anything this call itself delivers is not mistaken for
    // input.
    delivered().clear();
    plat_test_key(w, 'A', 1, 'a');
    plat_test_mouse_button(w, PLAT_MK_LBUTTON, 1, 1, 1);
    plat_test_wheel(w, PLAT_WHEEL_DELTA, 0, 1, 1);
    plat_message_pump();
    EXPECT_TRUE(kinds().empty());
    EXPECT_TRUE(of_kind(PLAT_MSG_MOUSEWHEEL).empty());
}

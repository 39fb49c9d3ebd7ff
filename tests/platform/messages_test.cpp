// The order in which messages reach window procedures: posted and sent messages, paint
// after invalidation, timers on the virtual clock, quitting.
#include "platform_fixture.h"

namespace {
class Messages : public PlatformTest {};
} // namespace

TEST_F(Messages, CreationSendsCreateThenSizeWithTheClientSize) {
    PlatWindow *w = open_window(320, 240);
    ASSERT_GE(delivered().size(), 2u);
    EXPECT_EQ(delivered()[0].message, (uint32_t)PLAT_MSG_CREATE);
    EXPECT_EQ(delivered()[1].message, (uint32_t)PLAT_MSG_SIZE);
    EXPECT_EQ(PLAT_X(delivered()[1].lparam), 320);
    EXPECT_EQ(PLAT_Y(delivered()[1].lparam), 240);
    EXPECT_EQ(plat_test_pixel(w, 319, 239), 0xFFFFFFu);
}

// The sent message is logged first although two were posted before it, because sending runs the
// window procedure before the call returns.
TEST_F(Messages, PostedMessagesArriveInOrderAndPaintComesAfterThem) {
    PlatWindow *w = open_window(8, 8);
    plat_message_pump(); // the first paint
    delivered().clear();
    plat_window_invalidate(w, nullptr);
    plat_message_post(w, PLAT_MSG_USER + 1, 7, 0);
    plat_message_post(w, PLAT_MSG_USER + 6, 8, 0);
    EXPECT_EQ(plat_message_send(w, PLAT_MSG_USER + 2, 0, 0), 0); // sent: at once
    ASSERT_EQ(delivered().size(), 1u);
    plat_window_invalidate(w, nullptr); // two invalidations, one paint
    // Two posted messages and one paint make 3; the message sent above went past the queue and is
    // not counted.
    EXPECT_EQ(plat_message_pump(), 3);
    ASSERT_EQ(delivered().size(), 4u);
    // Written as numbers, 1025 and 1030 also hold PLAT_MSG_USER at 1024: the messages were posted
    // as USER + 1 and USER + 6.
    EXPECT_EQ(delivered()[1].message, 1025u);
    EXPECT_EQ(delivered()[1].wparam, 7u);
    EXPECT_EQ(delivered()[2].message, 1030u);
    EXPECT_EQ(delivered()[3].message, (uint32_t)PLAT_MSG_PAINT);
    EXPECT_EQ(plat_message_pump(), 0); // the default procedure validated it
}

TEST_F(Messages, HiddenWindowsPaintWhenShown) {
    PlatWindow *w = open_window(8, 8);
    plat_message_pump();
    plat_window_show(w, 0);
    plat_window_invalidate(w, nullptr);
    delivered().clear();
    // The invalid area stays pending while the window is hidden, so the pump finds nothing to do
    // until the window is shown again.
    EXPECT_EQ(plat_message_pump(), 0);
    plat_window_show(w, 1);
    plat_message_pump();
    EXPECT_EQ(of_kind(PLAT_MSG_PAINT).size(), 1u);
}

TEST_F(Messages, TimersTickAtTheirPeriodOnTheVirtualClock) {
    PlatWindow *w = open_window(8, 8);
    plat_message_pump();
    uint32_t start = plat_time_ms();
    ASSERT_EQ(plat_timer_set(w, 3136, 100), 3136);
    ASSERT_EQ(plat_timer_set(w, 3138, 250), 3138);
    delivered().clear();
    plat_test_run_for(1000);
    std::vector<uint32_t> fast, slow;
    // The wparam of a timer message is the timer's id, and record_proc stamps each entry with the
    // virtual time at delivery.
    for (const Delivered &d : of_kind(PLAT_MSG_TIMER))
        (d.wparam == 3136 ? fast : slow).push_back(d.time - start);
    EXPECT_EQ(fast, (std::vector<uint32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(slow, (std::vector<uint32_t>{250, 500, 750, 1000}));
    EXPECT_EQ(plat_timer_kill(w, 3136), 0);
    EXPECT_EQ(plat_timer_kill(w, 3136), -1);
    delivered().clear();
    plat_test_run_for(500);
    // The 250 ms timer keeps its rhythm and ticks 1250 and 1500 ms after the start; a surviving
    // 100 ms timer would add five more.
    EXPECT_EQ(of_kind(PLAT_MSG_TIMER).size(), 2u);
}

TEST_F(Messages, AnOverdueTimerTicksOnceNotOncePerPeriod) {
    PlatWindow *w = open_window(8, 8);
    plat_timer_set(w, 1, 100);
    // The clock jumps ten periods ahead between two pumps, and the next pump delivers a single
    // tick instead of ten.
    plat_test_advance_clock(1000);
    delivered().clear();
    plat_message_pump();
    EXPECT_EQ(of_kind(PLAT_MSG_TIMER).size(), 1u);
}

TEST_F(Messages, QuitEndsTheLoopWithItsCodeAndDestroyedWindowsGetNothing) {
    PlatWindow *w = open_window(8, 8);
    PlatWindow *gone = open_window(8, 8);
    plat_message_pump();
    // The window is destroyed with a message queued and a timer set. If the queued message
    // outlived it, the loop below would count 2.
    plat_message_post(gone, PLAT_MSG_USER + 1, 0, 0);
    plat_timer_set(gone, 5, 10);
    plat_window_destroy(gone);
    EXPECT_FALSE(plat_window_valid(gone));
    EXPECT_EQ(plat_message_post(gone, PLAT_MSG_USER, 0, 0), -1);
    plat_message_post(w, PLAT_MSG_USER + 1, 0, 0);
    plat_quit(3);
    delivered().clear();
    PlatMessage m;
    int dispatched = 0;
    // plat_message_get returns 0 for the quit message but still fills m, so the code given to
    // plat_quit can be read after the loop. The message posted before plat_quit is handed out
    // first.
    while (plat_message_get(&m)) {
        plat_message_dispatch(&m);
        dispatched++;
    }
    EXPECT_EQ(m.message, (uint32_t)PLAT_MSG_QUIT);
    EXPECT_EQ(m.wparam, 3u);
    EXPECT_EQ(dispatched, 1);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(delivered()[0].window, w);
}

TEST_F(Messages, ClosingDestroysByDefault) {
    PlatWindow *w = open_window(8, 8);
    plat_message_post(w, PLAT_MSG_CLOSE, 0, 0);
    plat_message_pump();
    EXPECT_FALSE(plat_window_valid(w));
    EXPECT_EQ(of_kind(PLAT_MSG_DESTROY).size(), 1u);
}

TEST_F(Messages, ResizingKeepsThePictureAndReportsTheNewClientSize) {
    PlatWindow *w = open_window(10, 10);
    PlatRect dot = {2, 2, 3, 3};
    plat_dc_fill_rect(plat_dc_get(w), &dot, 0x123456);
    PlatRect outer = plat_window_rect(w);
    delivered().clear();
    // The call takes a position and an outer size, not two corners. The frame keeps its thickness,
    // so 6 more outside turns a client width of 10 into 16, and 4 more turns the height into 14.
    plat_window_move(w, outer.left + 5, outer.top, outer.right - outer.left + 6,
                     outer.bottom - outer.top + 4);
    auto moves = of_kind(PLAT_MSG_MOVE), sizes = of_kind(PLAT_MSG_SIZE);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(PLAT_X(moves[0].lparam), outer.left + 5);
    EXPECT_EQ(PLAT_X(sizes[0].lparam), 16);
    EXPECT_EQ(PLAT_Y(sizes[0].lparam), 14);
    EXPECT_EQ(plat_test_pixel(w, 2, 2), 0x123456u);   // kept
    EXPECT_EQ(plat_test_pixel(w, 15, 13), 0xFFFFFFu); // new: the class background
    plat_window_move(w, outer.left + 5, outer.top, outer.right - outer.left + 6,
                     outer.bottom - outer.top + 4);
    // The log was not emptied after the first move, so a second SIZE would make this 2.
    EXPECT_EQ(of_kind(PLAT_MSG_SIZE).size(), 1u); // nothing changed, nothing sent
}

namespace {
// Paints a dot between begin and end, then leaves PAINT to the default processing.
intptr_t paint_then_default(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == PLAT_MSG_PAINT) {
        PlatDC *dc = plat_paint_begin(w, nullptr);
        PlatRect dot = {1, 1, 3, 3};
        plat_dc_fill_rect(dc, &dot, 0x0000FF);
        plat_paint_end(w, dc);
    }
    // PAINT falls through to here too. Beginning to paint has already validated the window, so the
    // default processing finds nothing to erase and the dot stays.
    return plat_default_proc(w, msg, wp, lp);
}

// Draws through its context without beginning to paint, then defaults: nothing erases it.
intptr_t draw_without_begin(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == PLAT_MSG_PAINT) {
        PlatDC *dc = plat_dc_get(w);
        PlatRect dot = {4, 4, 6, 6};
        plat_dc_fill_rect(dc, &dot, 0x00FF00);
        plat_dc_release(w, dc);
    }
    return plat_default_proc(w, msg, wp, lp);
}

// A window procedure gets no pointer to the test, so the count is global, and the test sets it to
// 0 before it creates its window.
int g_paints;
intptr_t count_paints_only(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == PLAT_MSG_PAINT) {
        g_paints++;
        return 0; // handled, without plat_paint_begin
    }
    return plat_default_proc(w, msg, wp, lp);
}
} // namespace

TEST_F(Messages, WhatAProcedurePaintsSurvivesTheDefaultProcessingOfPaint) {
    struct Case {
        const char *name;
        PlatWindowProc proc;
        // A pixel inside the dot, used for both coordinates: 1 lies in the dot from 1 to 3, 4 in
        // the one from 4 to 6.
        int x;
        uint32_t color;
    } cases[] = {{"PaintThenDefault", paint_then_default, 1, 0x0000FF},
                 {"DrawWithoutBegin", draw_without_begin, 4, 0x00FF00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatWindowClass cls{c.name, c.proc, 0, nullptr, 0, 0, (int32_t)PLAT_RGB(255, 255, 255)};
        ASSERT_EQ(plat_class_register(&cls), 0);
        PlatWindow *w =
            plat_window_create(c.name, "", PLAT_WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr);
        plat_message_pump();
        EXPECT_EQ(plat_test_pixel(w, c.x, c.x), c.color);
        EXPECT_EQ(plat_test_pixel(w, 8, 8), 0xFFFFFFu);
        // A second round through plat_window_update, with no pump in between: the dot must survive
        // this path too.
        plat_window_invalidate(w, nullptr);
        plat_window_update(w);
        EXPECT_EQ(plat_test_pixel(w, c.x, c.x), c.color);
    }
}

TEST_F(Messages, BeginningToPaintTwiceErasesOnce) {
    PlatWindow *w = open_window(10, 10);
    plat_window_invalidate(w, nullptr);
    PlatRect dot = {0, 0, 2, 2}, second;
    // No plat_paint_end stands between the two begins. The first takes over the invalid area, so
    // the second has nothing to erase and reports an empty rectangle.
    plat_dc_fill_rect(plat_paint_begin(w, nullptr), &dot, 0x112233);
    plat_paint_begin(w, &second);
    EXPECT_EQ(plat_test_pixel(w, 0, 0), 0x112233u);
    EXPECT_EQ(second.right - second.left, 0); // already valid
}

TEST_F(Messages, APaintHandlerThatNeverBeginsPaintingDoesNotMakeThePumpSpin) {
    PlatWindowClass cls{"Lazy", count_paints_only, 0, nullptr, 0, 0, -1};
    ASSERT_EQ(plat_class_register(&cls), 0);
    g_paints = 0;
    PlatWindow *w = plat_window_create("Lazy", "", PLAT_WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr);
    // The window is created without open_window, so its first paint is still waiting. The handler
    // does not validate the area, yet the pump delivers one paint per invalidation and returns.
    EXPECT_EQ(plat_message_pump(), 1);
    plat_window_invalidate(w, nullptr);
    EXPECT_EQ(plat_message_pump(), 1);
    EXPECT_EQ(g_paints, 2);
}

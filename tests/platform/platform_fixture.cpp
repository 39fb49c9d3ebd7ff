/*
 * Gives the platform tests a window whose procedure logs each message before the default
 * processing handles it, so a test can compare what arrived, in which order and at what virtual
 * time. SetUp resets the platform, empties the log and registers the class that open_window needs.
 * The log is one static vector shared by all tests in the process, which is why each test starts
 * by clearing it.
 */
#include "platform_fixture.h"

std::vector<Delivered> &delivered() {
    static std::vector<Delivered> log;
    return log;
}

static intptr_t record_proc(PlatWindow *w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    // Logged before the default processing runs, so a message stays ahead of those it causes, such
    // as CLOSE ahead of DESTROY.
    delivered().push_back({w, msg, wp, lp, plat_time_ms()});
    return plat_default_proc(w, msg, wp, lp);
}

void PlatformTest::SetUp() {
    plat_test_reset();
    delivered().clear();
    PlatWindowClass cls{"RecordClass",
                        record_proc,
                        PLAT_CLASS_DBLCLKS,
                        nullptr,
                        0,
                        0,
                        (int32_t)PLAT_RGB(255, 255, 255)};
    ASSERT_EQ(plat_class_register(&cls), 0);
}

void PlatformTest::TearDown() {
    plat_test_reset();
}

PlatWindow *PlatformTest::open_window(int client_width, int client_height, uint32_t extra_style) {
    uint32_t style = PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE | extra_style;
    int frame = plat_metric(PLAT_METRIC_FRAME);
    // The window is created by its outer size, so the frame on both sides, the caption and any
    // scroll bars are added to the wanted client size.
    int width = client_width + 2 * frame;
    int height = client_height + 2 * frame + plat_metric(PLAT_METRIC_CAPTION);
    if (extra_style & PLAT_WS_VSCROLL) width += plat_metric(PLAT_METRIC_VSCROLL_WIDTH);
    if (extra_style & PLAT_WS_HSCROLL) height += plat_metric(PLAT_METRIC_HSCROLL_HEIGHT);
    PlatWindow *w =
        plat_window_create("RecordClass", "Test", style, 10, 20, width, height, nullptr, nullptr);
    int cw, ch;
    plat_window_client_size(w, &cw, &ch);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(cw, client_width);
    EXPECT_EQ(ch, client_height);
    plat_message_pump(); // the first paint
    return w;
}

std::vector<Delivered> PlatformTest::of_kind(uint32_t message) const {
    std::vector<Delivered> out;
    for (const Delivered &d : delivered())
        if (d.message == message) out.push_back(d);
    return out;
}

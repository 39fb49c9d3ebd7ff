// Tests driving a program through the loop it really runs (get, accelerators, characters,
// dispatch) under a bound of virtual time.
#include "platform_fixture.h"

namespace {
// Both entries belong to table 7, the number application_loop passes on. Shift alone separates
// them: plain F1 gives 57670, Shift+F1 gives 57669.
const PlatAccelerator kAccelerators[] = {{7, PLAT_KEY_F1, 0, 57670},
                                         {7, PLAT_KEY_F1, PLAT_MK_SHIFT, 57669}};
// The 2 is the length of kAccelerators and must change with it.
const PlatResources kResources = {nullptr, 0, nullptr, 0, nullptr, 0, kAccelerators, 2, nullptr, 0};

// The address of a static char serves as the module's identity. It is the same on every call, so
// the registration in SetUp and the lookup in the loop agree; there is no real PlatModule behind
// it to read.
PlatModule *module() {
    static char tag;
    return (PlatModule *)&tag;
}

// The loop of a program: what its main function runs until QUIT.
int application_loop(PlatWindow *main) {
    PlatMessage m;
    while (plat_message_get(&m)) {
        // Accelerators come first: a key taken here is neither turned into a character nor
        // dispatched to the window.
        if (plat_accelerator_translate(main, module(), 7, &m)) continue;
        plat_message_translate(&m);
        plat_message_dispatch(&m);
    }
    // When plat_message_get returns 0, m holds the QUIT message, whose wparam is the exit code.
    return (int)m.wparam;
}

// Registers the accelerator table after the base fixture is up and withdraws it before the base is
// torn down.
class AppLoop : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        plat_module_register(module(), &kResources);
    }
    void TearDown() override {
        plat_module_register(module(), nullptr);
        PlatformTest::TearDown();
    }
};
} // namespace

TEST_F(AppLoop, InjectedKeysBecomeCommandsAndCharactersAndTimersTickOnTheVirtualClock) {
    PlatWindow *w = open_window(20, 20);
    ASSERT_EQ(plat_timer_set(w, 5, 100), 5);
    // Drops whatever opening the window delivered, so the counts below start from zero.
    delivered().clear();
    uint32_t start = plat_time_ms();
    plat_test_key(w, PLAT_KEY_F1, 1, 0);
    plat_test_key(w, PLAT_KEY_F1, 0, 0);
    plat_test_key(w, PLAT_KEY_KP_ADD, 1, '+');
    plat_test_key(w, PLAT_KEY_KP_ADD, 0, 0);
    // A 100 ms timer in a span of 1000 ms ticks at 100, 200 and so on up to 1000. The tick on the
    // boundary counts, which makes ten.
    plat_test_loop_bound(1000, nullptr, nullptr);
    EXPECT_EQ(application_loop(w), 0);
    EXPECT_EQ(plat_time_ms() - start, 1000u); // the whole span passed, and no more
    // The bound ended this loop, not plat_quit, so no quit of the program is reported.
    EXPECT_FALSE(plat_test_loop_quit(nullptr));

    auto commands = of_kind(PLAT_MSG_COMMAND), chars = of_kind(PLAT_MSG_CHAR);
    ASSERT_EQ(commands.size(), 1u);
    // The high word 1 marks a command that came from an accelerator; the low word is the command
    // number.
    EXPECT_EQ(commands[0].wparam, (1u << 16) | 57670u);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wparam, (uintptr_t)'+');
    EXPECT_EQ(of_kind(PLAT_MSG_TIMER).size(), 10u);
    for (const Delivered &d : of_kind(PLAT_MSG_KEYDOWN))
        EXPECT_NE(d.wparam, (uintptr_t)PLAT_KEY_F1); // the accelerator took it
}

TEST_F(AppLoop, AConditionEndsTheLoopAndSoDoNestedLoopsUntilTheNextBound) {
    PlatWindow *w = open_window(20, 20);
    plat_timer_set(w, 5, 100);
    delivered().clear();
    uint32_t start = plat_time_ms();
    // Captures nothing, so it can be passed as a plain function pointer. It recounts the delivered
    // messages on each call and keeps no state of its own.
    auto three_ticks = [](void *) -> int {
        int ticks = 0;
        for (const Delivered &d : delivered()) ticks += d.message == PLAT_MSG_TIMER;
        return ticks >= 3;
    };
    // The 60000 ms are just a ceiling; the third tick, at 300 ms, ends the loop.
    plat_test_loop_bound(60000, three_ticks, nullptr);
    application_loop(w);
    EXPECT_EQ(plat_time_ms() - start, 300u);
    EXPECT_EQ(application_loop(w), 0); // an outer loop ends as well
    EXPECT_EQ(of_kind(PLAT_MSG_TIMER).size(), 3u);

    // A new bound lets the loop run again from 300 ms to 550 ms. The timer ticks at 400 and 500,
    // which raises the total from 3 to 5.
    plat_test_loop_bound(250, nullptr, nullptr);
    application_loop(w);
    EXPECT_EQ(of_kind(PLAT_MSG_TIMER).size(), 5u);
}

TEST_F(AppLoop, AQuitOfTheProgramEndsTheLoopWithItsCode) {
    PlatWindow *w = open_window(20, 20);
    plat_timer_set(w, 5, 100);
    plat_test_loop_bound(1000, nullptr, nullptr);
    plat_message_post(w, PLAT_MSG_USER, 0, 0);
    // The quit code must arrive both as the loop's result and through plat_test_loop_quit, which
    // tells this end from one made by the bound.
    plat_quit(4);
    EXPECT_EQ(application_loop(w), 4);
    int code = 0;
    EXPECT_TRUE(plat_test_loop_quit(&code));
    EXPECT_EQ(code, 4);
    EXPECT_TRUE(of_kind(PLAT_MSG_TIMER).empty()); // no time passed before the QUIT
}

TEST_F(AppLoop, WithoutTimersTheSpanStillPassesAndNothingBlocks) {
    open_window(20, 20);
    uint32_t start = plat_time_ms();
    plat_test_loop_bound(500, nullptr, nullptr);
    PlatMessage m;
    EXPECT_EQ(plat_message_get(&m), 0);
    EXPECT_EQ(m.message, (uint32_t)PLAT_MSG_QUIT);
    EXPECT_EQ(plat_time_ms() - start, 500u);
}

TEST_F(AppLoop, OutsideABoundTheLoopEndsWhenNothingButTimersIsLeft) {
    PlatWindow *w = open_window(20, 20);
    ASSERT_NE(plat_timer_set(w, 1, 100), 0);
    plat_message_post(w, PLAT_MSG_USER, 0, 0);
    uint32_t start = plat_time_ms();
    testing::internal::CaptureStderr();
    // The result 1 tells a loop cut short with a timer still set from the plain end with 0 further
    // down. The posted message is still delivered first.
    EXPECT_EQ(application_loop(w), 1); // cut short
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the message loop ends"), std::string::npos) << said;
    EXPECT_EQ(plat_time_ms(), start); // no time passed for nobody
    EXPECT_EQ(of_kind(PLAT_MSG_USER).size(), 1u);

    plat_timer_kill(w, 1);
    EXPECT_EQ(application_loop(w), 0); // nothing left at all: a plain end
}

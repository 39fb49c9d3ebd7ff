// Menus and modeless dialogs built from resource templates, with the notices they send.
#include "platform_fixture.h"

#include <cstring>
#include <string>

namespace {
// A flat list that nests by order: a POPUP entry opens a level and the next unmatched END closes
// it. "Import" therefore lies inside "&Options", and the last two END entries close first the one
// and then the other. The top level has no END of its own; the item count ends it.
const PlatMenuTemplateItem kMenu[] = {
    {PLAT_MENU_POPUP, "&File", 0, 0},    {PLAT_MENU_ITEM, "&New", 40017, 0},
    {PLAT_MENU_ITEM, "&Open", 57601, 0}, {PLAT_MENU_SEPARATOR, nullptr, 0, 0},
    {PLAT_MENU_ITEM, "E&xit", 40009, 0}, {PLAT_MENU_END, nullptr, 0, 0},
    {PLAT_MENU_POPUP, "&Options", 0, 0}, {PLAT_MENU_ITEM, "Blend", 40011, PLAT_MF_CHECKED},
    {PLAT_MENU_POPUP, "Import", 0, 0},   {PLAT_MENU_ITEM, "Sides", 40020, PLAT_MF_GRAYED},
    {PLAT_MENU_END, nullptr, 0, 0},      {PLAT_MENU_END, nullptr, 0, 0},
};
// The count is computed from the array, so entries added to kMenu are picked up without a change
// here.
const PlatMenuResource kMenus[] = {{101, kMenu, (int32_t)(sizeof kMenu / sizeof kMenu[0])}};
// Both entries use the same key and differ in the modifier, so a match that ignored Shift would
// pick the wrong command in one of the two cases.
const PlatAccelerator kAccelerators[] = {
    {101, PLAT_KEY_F1, 0, 57670},
    {101, PLAT_KEY_F1, PLAT_MK_SHIFT, 57669},
};
// Order carries meaning here. The up-down attaches to the edit box listed just before it, and a
// radio group runs from a button with PLAT_CTL_GROUP up to the next such button: 1200 and 1201
// exclude each other, while 1210 starts a group of its own.
const PlatControlTemplate kControls[] = {
    {PLAT_CTL_STATIC, 1000, "Crop Left", 8, 8, 60, 14, 0},
    {PLAT_CTL_EDIT, 1030, "", 70, 8, 40, 14, 0},
    {PLAT_CTL_UPDOWN, 1031, nullptr, 110, 8, 12, 14, 0},
    {PLAT_CTL_CHECKBOX, 1111, "All", 130, 8, 40, 14, 0},
    {PLAT_CTL_GROUPBOX, 1002, "Mode", 8, 30, 120, 50, 0},
    {PLAT_CTL_RADIO, 1200, "Cylinder", 12, 44, 60, 14, PLAT_CTL_GROUP},
    {PLAT_CTL_RADIO, 1201, "Sphere", 12, 60, 60, 14, 0},
    {PLAT_CTL_RADIO, 1210, "Other group", 80, 44, 60, 14, PLAT_CTL_GROUP},
    {PLAT_CTL_PROGRESS, 1300, nullptr, 8, 90, 120, 10, 0},
    {PLAT_CTL_COMBO, 1400, nullptr, 8, 104, 120, 20, 0},
    {PLAT_CTL_EDIT, 1042, "45", 8, 130, 40, 14, PLAT_CTL_READONLY},
    {PLAT_CTL_BUTTON, 1015, "Apply", 8, 150, 50, 16, PLAT_CTL_DEFAULT},
    {PLAT_CTL_BUTTON, 1016, "Close", 70, 150, 50, 16, PLAT_CTL_DISABLED},
};
const PlatControlTemplate kLinkControls[] = {
    {PLAT_CTL_COMBO, 1163, nullptr, 8, 8, 120, 20, PLAT_CTL_EDITABLE},
};
const PlatDialogTemplate kDialogs[] = {
    {108, "Edit Sides", 200, 180, kControls, (int32_t)(sizeof kControls / sizeof kControls[0])},
    {114, "Links", 140, 40, kLinkControls, 1}};
// Pairs of table and count. The literal counts must be kept in step with the arrays above.
const PlatResources kResources = {nullptr, 0, nullptr, 0, kMenus, 1, kAccelerators, 2, kDialogs, 2};
// Its address alone identifies the module; the value is not used.
int g_tag;
PlatModule *module() {
    return (PlatModule *)&g_tag;
}

// Every message the dialog procedure saw.
std::vector<Delivered> g_dialog_log;
std::vector<PlatNotice> g_notices; // copied while they are valid
// The answer dialog_proc gives to a notification. Nonzero refuses the up-down's step; SetUp puts
// it back to 0 for each test.
intptr_t g_refuse_spin;
// Logs each message before looking at it, so the tests can check both order and contents. A notice
// is copied because lp points to data that is good only during the call. Apart from notifications,
// only PLAT_MSG_INITDIALOG gets a nonzero answer.
intptr_t dialog_proc(PlatWindow *d, uint32_t msg, uintptr_t wp, intptr_t lp) {
    g_dialog_log.push_back({d, msg, wp, lp, 0});
    if (msg == PLAT_MSG_NOTIFY) {
        g_notices.push_back(*(const PlatNotice *)lp);
        return g_refuse_spin;
    }
    return msg == PLAT_MSG_INITDIALOG ? 1 : 0;
}

class MenusAndDialogs : public PlatformTest {
  protected:
    // Registers the resources before the window class, which names menu 101 of that module.
    // Windows of "MenuClass" thus get the bar although the tests pass no menu when creating them.
    // The logs are globals that outlive a test, so they are emptied here.
    void SetUp() override {
        PlatformTest::SetUp();
        plat_module_register(module(), &kResources);
        PlatWindowClass cls{"MenuClass",
                            [](PlatWindow *w, uint32_t m, uintptr_t wp, intptr_t lp) {
                                // Recorded first and then passed on, so a message that the default
                                // procedure sends in turn is logged after the one that caused it.
                                delivered().push_back({w, m, wp, lp, 0});
                                return plat_default_proc(w, m, wp, lp);
                            },
                            0,
                            module(),
                            0,
                            101,
                            -1};
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // class that was not registered.
        ASSERT_EQ(plat_class_register(&cls), 0);
        g_dialog_log.clear();
        g_notices.clear();
        g_refuse_spin = 0;
    }
    // Keeps the whole wparam, with the notice code above the control id, so results compare
    // directly with values built by notice().
    std::vector<uint32_t> dialog_commands() const {
        std::vector<uint32_t> out;
        for (const Delivered &d : g_dialog_log)
            if (d.message == PLAT_MSG_COMMAND) out.push_back((uint32_t)d.wparam);
        return out;
    }
};

// Packs the code into the high 16 bits and the id into the low 16. A code of 3 with id 1030 would
// give 3 * 65536 + 1030 = 197638. An id of 65536 or more would spill into the code.
uint32_t notice(int code, int id) {
    return (uint32_t)code << 16 | (uint32_t)id;
}
} // namespace

TEST_F(MenusAndDialogs, MenuFromTemplateReportsAndChangesItemStates) {
    PlatWindow *w = plat_window_create("MenuClass", "Main", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 0,
                                       0, 300, 200, nullptr, nullptr);
    PlatMenu *bar = plat_window_menu(w);
    ASSERT_NE(bar, nullptr);
    // The menu bar takes its height from the client.
    int cw, ch;
    plat_window_client_size(w, &cw, &ch);
    // The 200 is the outer height. The frame counts twice, at top and bottom, while caption and
    // menu bar count once.
    EXPECT_EQ(ch, 200 - 2 * plat_metric(PLAT_METRIC_FRAME) - plat_metric(PLAT_METRIC_CAPTION) -
                      plat_metric(PLAT_METRIC_MENU));
    // Counts direct entries, here the two popups, and not what is inside them.
    EXPECT_EQ(plat_menu_count(bar), 2);
    PlatMenu *file = plat_menu_popup(bar, 0);
    ASSERT_NE(file, nullptr);
    // The separator counts as an entry: New, Open, separator, Exit.
    EXPECT_EQ(plat_menu_count(file), 4);
    EXPECT_EQ(plat_menu_command_at(file, 1), 57601);
    EXPECT_EQ(plat_menu_state(bar, 40011), PLAT_MF_CHECKED);
    EXPECT_EQ(plat_menu_state(bar, 40020), PLAT_MF_GRAYED); // found in a nested popup
    // An unknown command reads as -1, which keeps it apart from an enabled, unchecked item.
    EXPECT_EQ(plat_menu_state(bar, 99), -1);

    // Enabling and checking both return the state from before the call, and each leaves the
    // other's flag alone. The item goes from enabled to grayed, then to grayed and checked, and
    // the last call reports both flags while it clears the gray one.
    EXPECT_EQ(plat_menu_enable(bar, 40017, PLAT_MF_GRAYED), PLAT_MF_ENABLED);
    EXPECT_EQ(plat_menu_check(bar, 40017, 1), PLAT_MF_GRAYED);
    EXPECT_EQ(plat_menu_state(bar, 40017), PLAT_MF_GRAYED | PLAT_MF_CHECKED);
    EXPECT_EQ(plat_menu_enable(bar, 40017, PLAT_MF_ENABLED), PLAT_MF_GRAYED | PLAT_MF_CHECKED);
    EXPECT_EQ(plat_menu_set_text(bar, 40017, "&Copy Panorama"), 0);
    EXPECT_STREQ(plat_menu_text(bar, 40017), "&Copy Panorama");

    // Recent files go in before "E&xit", with a break line after them.
    EXPECT_EQ(plat_menu_insert(bar, 40009, 6001, "/a.pan", 0), 0);
    // Inserting names the command to go in front of, not a position. Each new entry lands directly
    // before 40009, so entries inserted in reading order stay in that order.
    EXPECT_EQ(plat_menu_insert(bar, 40009, 6002, nullptr, PLAT_MF_SEPARATOR), 0);
    std::vector<int> commands;
    for (int i = 0; i < plat_menu_count(file); i++)
        commands.push_back(plat_menu_command_at(file, i));
    // The separator from the template has no command and reads as -1, while the inserted one keeps
    // the id 6002 and can be looked up by it.
    EXPECT_EQ(commands, (std::vector<int>{40017, 57601, -1, 6001, 6002, 40009}));
    EXPECT_EQ(plat_menu_state(bar, 6002), PLAT_MF_SEPARATOR);
    EXPECT_EQ(plat_menu_delete(bar, 6001), 0);
    // Deleting a command that is already gone fails with -1, as does inserting before a command
    // the menu does not hold.
    EXPECT_EQ(plat_menu_delete(bar, 6001), -1);
    EXPECT_EQ(plat_menu_insert(bar, 12345, 1, "x", 0), -1);
}

TEST_F(MenusAndDialogs, ChoosingAnItemOpensItsPopupsThenPostsTheCommand) {
    PlatWindow *w = plat_window_create("MenuClass", "Main", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 0,
                                       0, 300, 200, nullptr, nullptr);
    PlatMenu *bar = plat_window_menu(w);
    // Empties the queue of what creating the window left there, so that the log holds just the
    // results of the choices below.
    plat_message_pump();
    delivered().clear();
    EXPECT_EQ(plat_test_menu_choose(w, 57601), 1);
    EXPECT_EQ(plat_test_menu_choose(w, 40020), 0); // grayed: opened, not chosen
    plat_message_pump();
    std::vector<std::pair<uint32_t, uintptr_t>> got;
    for (const Delivered &d : delivered())
        if (d.message == PLAT_MSG_MENU_OPEN || d.message == PLAT_MSG_COMMAND)
            got.push_back({d.message, d.wparam});
    PlatMenu *file = plat_menu_popup(bar, 0), *options = plat_menu_popup(bar, 1);
    // "Import" is the second entry of "&Options", after "Blend", so its index is 1.
    PlatMenu *import = plat_menu_popup(options, 1);
    // The command of the first choice stands after the popups of the second. Opening a popup is
    // reported at once, while the command waits in the queue until the pump runs.
    std::vector<std::pair<uint32_t, uintptr_t>> want = {
        {PLAT_MSG_MENU_OPEN, (uintptr_t)file},
        {PLAT_MSG_MENU_OPEN, (uintptr_t)options},
        {PLAT_MSG_MENU_OPEN, (uintptr_t)import},
        {PLAT_MSG_COMMAND, 57601},
    };
    EXPECT_EQ(got, want);
}

TEST_F(MenusAndDialogs, AcceleratorsTurnKeysIntoCommands) {
    PlatWindow *w = plat_window_create("MenuClass", "Main", PLAT_WS_OVERLAPPED, 0, 0, 300, 200,
                                       nullptr, nullptr);
    delivered().clear();
    // Presses and releases a key and returns how many messages were taken as accelerators. It runs
    // its own loop because the translation has to see each message before it is dispatched.
    auto press = [&](int key) {
        plat_test_key(w, key, 1, 0);
        PlatMessage m;
        int matched = 0;
        while (plat_message_peek(&m, 1)) {
            if (plat_accelerator_translate(w, module(), 101, &m)) {
                matched++;
                // A key that became a command must not be dispatched as well, or the window would
                // act on it twice.
                continue;
            }
            plat_message_dispatch(&m);
        }
        plat_test_key(w, key, 0, 0);
        plat_message_pump();
        return matched;
    };
    EXPECT_EQ(press(PLAT_KEY_F1), 1);
    // The message for Shift itself stays queued until the loop in the next press takes it. It
    // matches no accelerator, so the count there is still 1.
    plat_test_key(w, PLAT_KEY_SHIFT, 1, 0);
    EXPECT_EQ(press(PLAT_KEY_F1), 1);
    plat_test_key(w, PLAT_KEY_SHIFT, 0, 0);
    EXPECT_EQ(press(PLAT_KEY_F1 + 1), 0);
    std::vector<uintptr_t> commands;
    for (const Delivered &d : of_kind(PLAT_MSG_COMMAND)) commands.push_back(d.wparam);
    // A 1 in the high word marks a command that came from an accelerator; one chosen from the menu
    // has 0 there. The first value is 65536 + 57670 = 123206.
    EXPECT_EQ(commands, (std::vector<uintptr_t>{1u << 16 | 57670, 1u << 16 | 57669}));
}

TEST_F(MenusAndDialogs, DialogFromTemplateHasItsControlsAndValues) {
    PlatWindow *owner = open_window(100, 100);
    // The final argument reaches the dialog procedure as lparam of PLAT_MSG_INITDIALOG, where the
    // 42 is looked for below.
    PlatWindow *d = plat_dialog_create(module(), 108, owner, dialog_proc, 42);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(plat_dialog_create(module(), 999, owner, dialog_proc, 0), nullptr);
    EXPECT_STREQ(plat_window_title(d), "Edit Sides");
    EXPECT_TRUE(plat_window_visible(d));
    ASSERT_FALSE(g_dialog_log.empty());
    // Points into the log vector, so it may be used only until the next message is logged, which
    // can move the elements.
    const Delivered *init = nullptr;
    for (const Delivered &e : g_dialog_log)
        if (e.message == PLAT_MSG_INITDIALOG) init = &e;
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->lparam, 42);

    char text[64];
    // The result is the length without the terminating zero.
    EXPECT_EQ(plat_dialog_text(d, 1000, text, sizeof text), 9);
    EXPECT_STREQ(text, "Crop Left");
    // Five bytes hold four characters and the terminator, and the result is the length copied.
    // plat_combo_item differs: it returns the full length even when it cuts the text.
    EXPECT_EQ(plat_dialog_text(d, 1000, text, 5), 4); // cut, and ended
    EXPECT_STREQ(text, "Crop");
    EXPECT_EQ(plat_control_id(plat_dialog_item(d, 1030)), 1030);
    EXPECT_EQ(plat_dialog_item(d, 4242), nullptr);
    EXPECT_FALSE(plat_window_enabled(plat_dialog_item(d, 1016)));
    PlatRect edit = plat_window_rect(plat_dialog_item(d, 1030));
    PlatRect spin = plat_window_rect(plat_dialog_item(d, 1031));
    EXPECT_EQ(spin.left, edit.right); // the up-down sits at its buddy's right
    EXPECT_EQ(spin.bottom - spin.top, edit.bottom - edit.top);

    // Blanks around the number and a leading sign are accepted. Empty text, a sign alone, trailing
    // letters and a value too large for an int give 0 with ok = 0, so ok is what tells a real zero
    // from a failure.
    struct IntCase {
        const char *text;
        int value, ok;
    } ints[] = {{"12", 12, 1}, {"  -7", -7, 1}, {"+3 ", 3, 1},        {"", 0, 0},
                {"1x", 0, 0},  {"-", 0, 0},     {"99999999999", 0, 0}};
    for (const IntCase &c : ints) {
        plat_dialog_set_text(d, 1030, c.text);
        // Neither valid answer is -1, so a call that left ok untouched would fail the check.
        int ok = -1;
        EXPECT_EQ(plat_dialog_int(d, 1030, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    plat_dialog_set_int(d, 1030, -250);
    // The ok pointer may be null when the caller does not need it.
    EXPECT_EQ(plat_dialog_int(d, 1030, nullptr), -250);

    // Values outside the range are clamped rather than refused: progress 140 becomes 100, and 9 in
    // an up-down from -5 to 5 becomes 5.
    plat_progress_set(d, 1300, 140);
    EXPECT_EQ(plat_progress_pos(d, 1300), 100);
    plat_updown_set_range(d, 1031, -5, 5);
    plat_updown_set_pos(d, 1031, 9);
    EXPECT_EQ(plat_updown_pos(d, 1031), 5);
    // Adding returns the index of the new item, or -1 when the id belongs to another kind of
    // control, as 1030 does.
    EXPECT_EQ(plat_combo_add(d, 1400, "none"), 0);
    EXPECT_EQ(plat_combo_add(d, 1400, "map.tif"), 1);
    EXPECT_EQ(plat_combo_add(d, 1030, "not a combo"), -1);
    plat_combo_select(d, 1400, 1);
    EXPECT_EQ(plat_combo_selection(d, 1400), 1);
    // The text of a combo box is that of its selected item, here "map.tif" with 7 characters.
    EXPECT_EQ(plat_dialog_text(d, 1400, text, sizeof text), 7);

    plat_dialog_set_check(d, 1200, 1);
    plat_dialog_set_check(d, 1210, 1);
    plat_dialog_set_check(d, 1201, 1); // clears its group's other button only
    EXPECT_EQ(plat_dialog_check(d, 1200), 0);
    EXPECT_EQ(plat_dialog_check(d, 1201), 1);
    EXPECT_EQ(plat_dialog_check(d, 1210), 1);

    plat_window_destroy(owner); // owned dialogs go with their owner
    EXPECT_FALSE(plat_window_valid(d));
}

TEST_F(MenusAndDialogs, WrittenValuesNotifyAtOnceTypedOnesThroughTheQueue) {
    PlatWindow *d = plat_dialog_create(module(), 108, nullptr, dialog_proc, 0);
    // Drops what creating the dialog logged, so the lists below hold nothing but the effects of
    // each step.
    g_dialog_log.clear();
    plat_dialog_set_text(d, 1030, "5");
    EXPECT_EQ(dialog_commands(), (std::vector<uint32_t>{notice(PLAT_EN_CHANGE, 1030)}));
    // The lparam of a command carries the handle of the control that sent it.
    EXPECT_EQ(g_dialog_log.back().lparam, (intptr_t)plat_dialog_item(d, 1030));
    g_dialog_log.clear();

    // Typing adds to the existing text one character at a time: "5" becomes "512", with one change
    // notice for each of the two characters.
    plat_test_type(d, 1030, "12");
    EXPECT_TRUE(dialog_commands().empty()); // typed: queued
    plat_message_pump();
    EXPECT_EQ(dialog_commands(),
              (std::vector<uint32_t>{notice(PLAT_EN_CHANGE, 1030), notice(PLAT_EN_CHANGE, 1030)}));
    char text[16];
    plat_dialog_text(d, 1030, text, sizeof text);
    EXPECT_STREQ(text, "512");

    g_dialog_log.clear();
    plat_test_type(d, 1042, "9"); // read-only: nothing changes
    plat_test_click(d, 1016);     // disabled
    plat_test_click(d, 1111);     // check box: toggles, then notifies
    plat_test_click(d, 1201);
    plat_test_click(d, 1015);
    plat_test_combo_open(d, 1400);
    plat_message_pump();
    // The notices come in the order of the clicks. The read-only edit box and the disabled button
    // leave no trace in the list.
    EXPECT_EQ(
        dialog_commands(),
        (std::vector<uint32_t>{notice(PLAT_BN_CLICKED, 1111), notice(PLAT_BN_CLICKED, 1201),
                               notice(PLAT_BN_CLICKED, 1015), notice(PLAT_CBN_DROPDOWN, 1400)}));
    EXPECT_EQ(plat_dialog_check(d, 1111), 1);
    EXPECT_EQ(plat_dialog_check(d, 1201), 1);
    plat_dialog_text(d, 1042, text, sizeof text);
    EXPECT_STREQ(text, "45");

    g_dialog_log.clear();
    plat_combo_add(d, 1400, "a");
    plat_combo_add(d, 1400, "b");
    // Filling the list above sends no command; the pick is what brings PLAT_CBN_SELCHANGE.
    plat_test_combo_pick(d, 1400, 1);
    // The key goes to the dialog, which turns it into a click on 1015, the button that has
    // PLAT_CTL_DEFAULT in the template.
    plat_test_key(d, PLAT_KEY_ENTER, 1, 13); // the default button
    // Closing sends just the cancel command. dialog_proc does not destroy the dialog in reply, so
    // the handle is still valid at the end.
    plat_test_close(d);                      // the frame's close button: Cancel
    plat_message_pump();
    EXPECT_EQ(dialog_commands(),
              (std::vector<uint32_t>{notice(PLAT_CBN_SELCHANGE, 1400),
                                     notice(PLAT_BN_CLICKED, 1015), PLAT_ID_CANCEL}));
    EXPECT_TRUE(plat_window_valid(d)); // dialogs close themselves when they choose to
}

TEST_F(MenusAndDialogs, UpDownArrowsNotifyTheirDeltaBeforeMoving) {
    PlatWindow *d = plat_dialog_create(module(), 108, nullptr, dialog_proc, 0);
    // Set before the logs are cleared, so the starting position is known and nothing this call may
    // report is counted.
    plat_updown_set_pos(d, 1031, 0);
    g_dialog_log.clear();
    g_notices.clear();
    // A last argument of 1 steps down and 0 steps up. Starting at 0, the position goes to -1, back
    // to 0 and then to 1, and each notice holds the position before its step.
    plat_test_updown(d, 1031, 1);
    plat_test_updown(d, 1031, 0);
    plat_test_updown(d, 1031, 0);
    plat_message_pump();
    std::vector<std::pair<int, int>> seen; // position before, delta
    for (const Delivered &e : g_dialog_log)
        if (e.message == PLAT_MSG_NOTIFY) {
            EXPECT_EQ(e.wparam, 1031u);
        }
    for (const PlatNotice &n : g_notices) {
        EXPECT_EQ(n.id, 1031);
        EXPECT_EQ(n.code, PLAT_UDN_DELTAPOS);
        EXPECT_EQ(n.control, plat_dialog_item(d, 1031));
        seen.push_back({n.pos, n.delta});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, -1}, {-1, 1}, {0, 1}}));
    EXPECT_EQ(plat_updown_pos(d, 1031), 1);
    // With a nonzero answer the step is dropped after the notice, so the position stays at 1.
    g_refuse_spin = 1;
    plat_test_updown(d, 1031, 0);
    plat_message_pump();
    EXPECT_EQ(plat_updown_pos(d, 1031), 1);
}

TEST_F(MenusAndDialogs, AStaleDialogHandleStaysInvalidWhateverIsCreatedLater) {
    std::vector<PlatWindow *> stale;
    // Creating and destroying in turn gives freed storage many chances to be handed out again. If
    // handles were simply reused, an old one could come to name a newer dialog.
    for (int i = 0; i < 20; i++) {
        PlatWindow *d = plat_dialog_create(module(), 108, nullptr, dialog_proc, 0);
        ASSERT_NE(d, nullptr);
        stale.push_back(d);
        // The control's handle is kept as well, because destroying the dialog must invalidate its
        // children too.
        stale.push_back(plat_dialog_item(d, 1030));
        plat_window_destroy(d);
    }
    PlatWindow *fresh = plat_dialog_create(module(), 108, nullptr, dialog_proc, 0);
    ASSERT_TRUE(plat_window_valid(fresh));
    for (PlatWindow *s : stale) {
        EXPECT_NE(s, fresh);
        EXPECT_FALSE(plat_window_valid(s));
        // Calls on a stale handle have to fail quietly, with null or -1, instead of reaching
        // whatever was created since.
        EXPECT_EQ(plat_dialog_item(s, 1030), nullptr);
        EXPECT_EQ(plat_message_post(s, PLAT_MSG_USER, 0, 0), -1);
    }
}

namespace {
// Reads the whole list in order through a 32-byte buffer.
std::vector<std::string> combo_items(PlatWindow *d, int id) {
    std::vector<std::string> out;
    char text[32];
    for (int i = 0; i < plat_combo_count(d, id); i++) {
        int length = plat_combo_item(d, id, i, text, sizeof text);
        // The returned length is that of the full item, so this also catches an item of 32
        // characters or more that the buffer cut short.
        EXPECT_EQ(length, (int)strlen(text));
        out.push_back(text);
    }
    return out;
}
} // namespace

TEST_F(MenusAndDialogs, ATypedComboBoxNotifiesLikeAnEditBoxPerCharacter) {
    PlatWindow *d = plat_dialog_create(module(), 114, nullptr, dialog_proc, 0);
    plat_combo_add(d, 1163, "bird");
    plat_combo_add(d, 1163, "fish");
    plat_combo_select(d, 1163, 1);
    g_dialog_log.clear();
    plat_dialog_set_text(d, 1163, "cat"); // written: at once
    EXPECT_EQ(dialog_commands(), (std::vector<uint32_t>{notice(PLAT_EN_CHANGE, 1163)}));
    // Writing text that matches no item drops the earlier selection of "fish".
    EXPECT_EQ(plat_combo_selection(d, 1163), -1);
    g_dialog_log.clear();

    plat_test_type(d, 1163, "s+");
    EXPECT_TRUE(dialog_commands().empty()); // typed: queued
    plat_message_pump();
    EXPECT_EQ(dialog_commands(),
              (std::vector<uint32_t>{notice(PLAT_EN_CHANGE, 1163), notice(PLAT_EN_CHANGE, 1163)}));
    char text[16];
    EXPECT_EQ(plat_dialog_text(d, 1163, text, sizeof text), 5);
    EXPECT_STREQ(text, "cats+");

    g_dialog_log.clear();
    // The pick replaces the typed text with the item's, yet sends no PLAT_EN_CHANGE for it.
    plat_test_combo_pick(d, 1163, 0); // a pick is a selection, not typing
    plat_message_pump();
    EXPECT_EQ(dialog_commands(), (std::vector<uint32_t>{notice(PLAT_CBN_SELCHANGE, 1163)}));
    plat_dialog_text(d, 1163, text, sizeof text);
    EXPECT_STREQ(text, "bird");
}

TEST_F(MenusAndDialogs, ComboItemsAreFoundInsertedAndDeletedOneByOne) {
    PlatWindow *d = plat_dialog_create(module(), 114, nullptr, dialog_proc, 0);
    for (const char *name : {"bird", "Fish", "tree"}) plat_combo_add(d, 1163, name);
    plat_combo_select(d, 1163, 2);
    // The sprite's own item moves to the end: found, deleted, added again.
    int fish = plat_combo_find(d, 1163, "fish");
    // The search ignores case: "fish" finds "Fish".
    ASSERT_EQ(fish, 1);
    // Deleting returns the number of items left, while adding returns the new item's index. Both
    // happen to be 2 here.
    EXPECT_EQ(plat_combo_delete(d, 1163, fish), 2);
    EXPECT_EQ(plat_combo_add(d, 1163, "Fish"), 2);
    EXPECT_EQ(combo_items(d, 1163), (std::vector<std::string>{"bird", "tree", "Fish"}));
    // The selection follows the item, not the index: "tree" moved from 2 to 1 when "Fish" before
    // it was deleted. Inserting "ant" at the front then pushes it back to 2.
    EXPECT_EQ(plat_combo_selection(d, 1163), 1); // "tree" is still selected

    EXPECT_EQ(plat_combo_insert(d, 1163, 0, "ant"), 0);
    EXPECT_EQ(plat_combo_selection(d, 1163), 2);
    // An index past the end appends. The list held four items, so the new one gets index 4.
    EXPECT_EQ(plat_combo_insert(d, 1163, 99, "zebra"), 4);
    EXPECT_EQ(plat_combo_delete(d, 1163, 2), 4); // the selected one
    EXPECT_EQ(plat_combo_selection(d, 1163), -1);
    char text[16];
    plat_dialog_text(d, 1163, text, sizeof text);
    EXPECT_STREQ(text, "tree"); // the typed text of an editable box stays
    EXPECT_EQ(combo_items(d, 1163), (std::vector<std::string>{"ant", "bird", "Fish", "zebra"}));
    EXPECT_EQ(plat_combo_find(d, 1163, "cow"), -1);
    // With four items the last index is 3, so 4 is already out of range.
    EXPECT_EQ(plat_combo_delete(d, 1163, 4), -1);
    EXPECT_EQ(plat_combo_item(d, 1163, -1, text, sizeof text), -1);
    // A failed read empties the buffer, which still held "tree" from before.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(plat_combo_item(d, 1163, 3, text, 3), 5); // cut to the buffer, length in full
    EXPECT_STREQ(text, "ze");
}

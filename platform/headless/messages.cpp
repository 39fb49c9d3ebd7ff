// Headless message boxes: logged for tests, echoed on stderr, answered from a script.
#include "platform_internal.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {
// Records each message box and answers it at once, so tests run without a user. Tests queue
// answers with plat_test_push_answer beforehand, then read the log by index, oldest box first.
struct LoggedBox {
    std::string title, text;
    int buttons;
};
std::vector<LoggedBox> g_log;
std::deque<int> g_answers;
} // namespace

int plat_headless_message_box(const char *text, const char *title, int buttons) {
    g_log.push_back({title, text, buttons});
    fprintf(stderr, "[%s] %s\n", title, text);
    // Scripted answers are used up in order and returned as they are, without a check against the
    // box's buttons.
    if (!g_answers.empty()) {
        int answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }
    switch (buttons & ~PLAT_MB_ICON_MASK) { // unscripted: the answer that changes nothing
    case PLAT_MB_YESNO:
        return PLAT_ID_NO;
    case PLAT_MB_YESNOCANCEL:
        return PLAT_ID_CANCEL;
    default:
        return PLAT_ID_OK;
    }
}

void plat_test_push_answer(int button) {
    g_answers.push_back(button);
}
int plat_test_message_count(void) {
    return (int)g_log.size();
}
// The pointer stays valid only until the next box is logged or the log is cleared; a bad index
// gives null.
const char *plat_test_message_title(int i) {
    return i >= 0 && i < (int)g_log.size() ? g_log[i].title.c_str() : nullptr;
}
const char *plat_test_message_text(int i) {
    return i >= 0 && i < (int)g_log.size() ? g_log[i].text.c_str() : nullptr;
}
// Leaves out the icon bits, which plat_test_message_icon returns.
int plat_test_message_buttons(int i) {
    return i >= 0 && i < (int)g_log.size() ? g_log[i].buttons & ~PLAT_MB_ICON_MASK : -1;
}
int plat_test_message_icon(int i) {
    return i >= 0 && i < (int)g_log.size() ? g_log[i].buttons & PLAT_MB_ICON_MASK : -1;
}
void plat_test_clear_messages(void) {
    g_log.clear();
    g_answers.clear();
}

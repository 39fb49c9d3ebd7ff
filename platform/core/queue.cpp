// The one message queue and the timers.
//
// Order of delivery: posted messages (input included) first in order, then
// PAINT for visible invalid windows in creation order, then due timers (the
// earliest first). A timer has at most one TIMER pending: its next due time is
// set when its message is taken, so a slow handler makes ticks late, never
// bunched.
//
// Tests run the application's own loop under a bound: plat_message_get then
// moves the virtual clock from timer to timer and ends the loop (returns 0)
// when the span of virtual time is over or the test's condition holds.
#include "platform_internal.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {
struct Timer {
    PlatWindow *window;
    int id;
    uint32_t period;
    uint32_t due;
};
std::deque<PlatMessage> g_posted;
std::vector<Timer> g_timers;

struct LoopBound {
    bool active = false;
    bool ended = false; // stays ended, so that nested loops end as well
    uint32_t end = 0;
    int (*until)(void *) = nullptr;
    void *data = nullptr;
    bool quit = false; // a posted QUIT ended it
    int exit_code = 0;
} g_bound;

bool due_by(uint32_t due, uint32_t now) {
    return (int32_t)(now - due) >= 0;
}

Timer *earliest_timer() {
    Timer *best = nullptr;
    for (Timer &t : g_timers)
        if (!best || (int32_t)(t.due - best->due) < 0) best = &t;
    return best;
}

// The test's bound ends the loop: once it has ended, or when its condition holds.
bool bound_over() {
    const LoopBound &b = g_bound;
    return b.active && (b.ended || (b.until && b.until(b.data)));
}
} // namespace

int plat_message_post(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (window && !plat_window_is_live(window)) return -1;
    g_posted.push_back({window, message, wparam, lparam, plat_time_ms()});
    return 0;
}

intptr_t plat_message_send(PlatWindow *window, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
    if (!plat_window_is_live(window)) return 0;
    return window->proc(window, message, wparam, lparam);
}

void plat_quit(int exit_code) {
    g_posted.push_back({nullptr, PLAT_MSG_QUIT, (uintptr_t)exit_code, 0, plat_time_ms()});
}

int plat_message_peek(PlatMessage *msg, int remove) {
    PlatMessage m{};
    if (!g_posted.empty()) {
        m = g_posted.front();
        if (remove) g_posted.pop_front();
        if (msg) *msg = m;
        return 1;
    }
    uint32_t now = plat_time_ms();
    for (PlatWindow *w : plat_windows()) {
        if (w->visible && w->invalid) {
            if (msg) *msg = {w, PLAT_MSG_PAINT, 0, 0, now};
            return 1;
        }
    }
    Timer *t = earliest_timer();
    if (t && due_by(t->due, now)) {
        if (msg) *msg = {t->window, PLAT_MSG_TIMER, (uintptr_t)t->id, 0, now};
        if (remove) t->due = now + t->period;
        return 1;
    }
    return 0;
}

intptr_t plat_message_dispatch(const PlatMessage *msg) {
    if (!msg || !plat_window_is_live(msg->window)) return 0;
    if (msg->message == PLAT_MSG_PAINT)
        return plat_window_paint(msg->window, msg->wparam, msg->lparam);
    return msg->window->proc(msg->window, msg->message, msg->wparam, msg->lparam);
}

int plat_message_get(PlatMessage *msg) {
    PlatMessage m{};
    bool headless = plat_backend() == PLAT_BACKEND_HEADLESS;
    for (;;) {
        if (bound_over()) {
            g_bound.ended = true;
            m = {nullptr, PLAT_MSG_QUIT, 0, 0, plat_time_ms()};
            if (msg) *msg = m;
            return 0;
        }
        plat_ops().wait(0);
        plat_spawn_reap();
        if (plat_message_peek(&m, 1)) break;
        Timer *t = earliest_timer();
        uint32_t now = plat_time_ms();
        if (headless && g_bound.active) {
            if (due_by(g_bound.end, now)) {
                g_bound.ended = true;
                continue;
            }
            uint32_t next = (t && due_by(t->due, g_bound.end)) ? t->due : g_bound.end;
            plat_test_advance_clock(next - now);
            continue;
        }
        if (headless) {
            // Nothing can arrive from outside, and outside a test's bound nobody moves the
            // clock or looks: timers alone would turn the loop forever.
            if (t)
                fprintf(stderr, "tsvplat: the headless backend shows nothing and nothing can "
                                "arrive but timers; the message loop ends\n");
            m = {nullptr, PLAT_MSG_QUIT, t ? 1u : 0u, 0, now}; // cut short: a failure
            break;
        }
        int timeout = t ? (int)std::max<int32_t>((int32_t)(t->due - now), 0) : -1;
        plat_ops().wait(timeout);
    }
    if (m.message == PLAT_MSG_QUIT && g_bound.active && !g_bound.ended) {
        g_bound.ended = true;
        g_bound.quit = true;
        g_bound.exit_code = (int)m.wparam;
    }
    if (msg) *msg = m;
    return m.message == PLAT_MSG_QUIT ? 0 : 1;
}

int plat_message_pump(void) {
    plat_ops().wait(0);
    plat_spawn_reap();
    int count = 0;
    PlatMessage m;
    while (plat_message_peek(&m, 0) && m.message != PLAT_MSG_QUIT) {
        plat_message_peek(&m, 1);
        plat_message_dispatch(&m);
        count++;
    }
    return count;
}

int plat_timer_set(PlatWindow *window, int id, uint32_t period_ms) {
    if (!plat_window_is_live(window) || id == 0 || plat_test_failure_due(PLAT_TEST_FAIL_TIMER))
        return 0;
    uint32_t period = std::max<uint32_t>(period_ms, 1);
    uint32_t due = plat_time_ms() + period;
    for (Timer &t : g_timers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = due;
            return id;
        }
    }
    g_timers.push_back({window, id, period, due});
    return id;
}

int plat_timer_kill(PlatWindow *window, int id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer &t) { return t.window == window && t.id == id; });
    if (it == g_timers.end()) return -1;
    g_timers.erase(it);
    return 0;
}

void plat_queue_drop_window(PlatWindow *w) {
    g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(),
                                  [&](const PlatMessage &m) { return m.window == w; }),
                   g_posted.end());
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [&](const Timer &t) { return t.window == w; }),
                   g_timers.end());
}

int plat_test_timer_count(void) {
    return (int)g_timers.size();
}

uint32_t plat_test_timer(int i, PlatWindow **window, int *id) {
    bool ok = i >= 0 && i < (int)g_timers.size();
    if (window) *window = ok ? g_timers[i].window : nullptr;
    if (id) *id = ok ? g_timers[i].id : 0;
    return ok ? g_timers[i].period : 0;
}

void plat_queue_reset() {
    g_posted.clear();
    g_timers.clear();
    g_bound = LoopBound{};
}

void plat_test_loop_bound(uint32_t span_ms, int (*until)(void *), void *data) {
    g_bound = LoopBound{};
    g_bound.active = true;
    g_bound.end = plat_time_ms() + std::min<uint32_t>(span_ms, INT32_MAX);
    g_bound.until = until;
    g_bound.data = data;
}

void plat_test_loop_unbound(void) {
    g_bound = LoopBound{};
}

int plat_test_loop_quit(int *exit_code) {
    if (exit_code) *exit_code = g_bound.quit ? g_bound.exit_code : 0;
    return g_bound.quit ? 1 : 0;
}

int plat_test_run_for(uint32_t ms) {
    uint32_t end = plat_time_ms() + ms;
    int count = plat_message_pump();
    for (;;) {
        Timer *t = earliest_timer();
        uint32_t now = plat_time_ms();
        uint32_t next = (t && due_by(t->due, end)) ? t->due : end;
        if (due_by(next, now) && next != now) next = now; // an overdue timer runs at once
        plat_test_advance_clock(next - now);
        count += plat_message_pump();
        PlatMessage m;
        if (next == end || (plat_message_peek(&m, 0) && m.message == PLAT_MSG_QUIT)) return count;
    }
}

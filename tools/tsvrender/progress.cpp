/*
 * Keeps one terminal line up to date during a run. progress_start decides once whether to draw,
 * progress_step redraws in place, and progress_end finishes the line.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// "1:05" or "1:02:05".
void format_time(char *text, size_t size, double seconds) {
    // Rounds to the nearest second before splitting, so 3599.6 prints as 1:00:00.
    const long s = (long)(seconds + 0.5);
    if (s >= 3600)
        snprintf(text, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        snprintf(text, size, "%ld:%02ld", s / 60, s % 60);
}

} // namespace

Progress progress_start(const char *command, int total) {
    Progress p;
    p.command = command;
    p.total = total;
    p.shown = total > 1 && isatty(STDERR_FILENO);
    p.start = p.lastDrawn = Clock::now();
    return p;
}

void progress_step(Progress &p, int done) {
    if (!p.shown) return;
    const Clock::time_point now = Clock::now();
    // A few redraws a second are enough for the eye; the last step is always drawn.
    if (done < p.total && now - p.lastDrawn < std::chrono::milliseconds(200)) return;
    p.lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - p.start).count();
    const double rate = elapsed > 0 ? done / elapsed : 0;
    char left[32] = "?";
    // Time left assumes the average rate so far: 10 of 40 views in 5 seconds is 2 a second,
    // leaving 15 seconds. With no rate yet, "?" stays.
    if (rate > 0) format_time(left, sizeof left, (p.total - done) / rate);
    // The carriage return restarts the line and the closing escape erases remains of a longer one.
    fprintf(stderr, "\rtsvrender %s: %d/%d views, %.1f views/s, %s left\033[K", p.command, done,
            p.total, rate, left);
    fflush(stderr);
}

void progress_end(Progress &p) {
    if (p.shown) fputc('\n', stderr);
    // A second call prints nothing.
    p.shown = false;
}

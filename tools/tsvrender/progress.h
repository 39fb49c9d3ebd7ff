// A progress line on stderr for long runs (count, rate, time left), shown only when
// stderr is a terminal, so that logs and pipes stay clean.
#ifndef TSVRENDER_PROGRESS_H
#define TSVRENDER_PROGRESS_H

#include <chrono>

struct Progress {
    const char *command = nullptr;
    int total = 0;
    bool shown = false; // stderr is a terminal and there is more than one step
    std::chrono::steady_clock::time_point start, lastDrawn;
};

Progress progress_start(const char *command, int total);
void progress_step(Progress &progress, int done); // `done` of `total` steps finished
void progress_end(Progress &progress);            // ends the line

#endif

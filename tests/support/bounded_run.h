// Runs a piece of work in a child process and reports what it cost: the CPU time and
// how far the resident memory grew above what the child started with. A hang is cut
// short by an alarm instead of stalling the suite.
#ifndef TEST_BOUNDED_RUN_H
#define TEST_BOUNDED_RUN_H

#include <functional>

struct RunCost {
    bool finished = false; // false: the child crashed or hung
    int result = 0;        // what the work returned (its low 32 bits)
    double cpuSeconds = 0;
    long peakGrowthKb = 0;
};

RunCost run_bounded(const std::function<int()> &work, int hangSeconds = 20);

#endif

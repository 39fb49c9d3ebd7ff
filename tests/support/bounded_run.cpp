/*
 * Forks a child that runs the work between two getrusage readings and sends one Report back
 * through a pipe. The parent reads the report, reaps the child, and fills in the RunCost only when
 * a whole report and a zero exit status both arrived.
 */
#include "bounded_run.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Report {
    int result;
    double cpuSeconds;
    long peakGrowthKb;
};

double cpu_seconds(const rusage &u) {
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

RunCost run_bounded(const std::function<int()> &work, int hangSeconds) {
    RunCost cost;
    int fds[2];
    if (pipe(fds) != 0) return cost;
    // The child starts with the parent's resident pages, the free ones of its heap among
    // them: memory reused from those would not count as growth.
    malloc_trim(0);
    const pid_t pid = fork();
    if (pid < 0) return cost;
    if (pid == 0) {
        close(fds[0]);
        alarm((unsigned)hangSeconds);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        Report r{};
        r.result = work();
        getrusage(RUSAGE_SELF, &after);
        r.cpuSeconds = cpu_seconds(after) - cpu_seconds(before);
        // ru_maxrss is a high-water mark, so work that stays below the child's starting peak
        // reports 0.
        r.peakGrowthKb = after.ru_maxrss - before.ru_maxrss;
        ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == (ssize_t)sizeof r ? 0 : 1);
    }
    // The parent drops its own write end first, or the read would wait for ever on a child that
    // died without reporting.
    close(fds[1]);
    Report r{};
    const bool got = read(fds[0], &r, sizeof r) == (ssize_t)sizeof r;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        cost.finished = true;
        cost.result = r.result;
        cost.cpuSeconds = r.cpuSeconds;
        cost.peakGrowthKb = r.peakGrowthKb;
    }
    return cost;
}

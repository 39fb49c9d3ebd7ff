/*
 * Splits a range of items into bands and runs them on newly started threads, while the calling
 * thread takes the first band and then waits for the rest. The thread count is read from the
 * environment at each split and caps the number of bands.
 */
#include "parallel.h"

#include "settings.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr int kMaxThreads = 64;
}

int svr_thread_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    const int fallback = (int)std::clamp<unsigned>(cores, 1, kMaxThreads);
    return (int)svr_setting_int("TSV_THREADS", fallback, 1, kMaxThreads);
}

void svr_parallel_bands(int64_t begin, int64_t end, int64_t grain,
                        const std::function<void(int64_t, int64_t)> &body) {
    if (end <= begin) return;
    const int64_t items = end - begin;
    const int64_t bands = std::max<int64_t>(
        1, std::min<int64_t>(svr_thread_count(), items / std::max<int64_t>(grain, 1)));
    if (bands == 1) {
        body(begin, end);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve((size_t)bands - 1);
    // Rounded up so that the bands cover every item. With 100 items, a grain of 30 and 8 threads
    // there are 3 bands and a step of 34, giving 34, 34 and 32 items.
    const int64_t step = (items + bands - 1) / bands;
    for (int64_t from = begin + step; from < end; from += step) {
        const int64_t to = std::min(end, from + step);
        try {
            threads.emplace_back(body, from, to);
        } catch (const std::system_error &) { // no thread to be had: this one does it
            body(from, to);
        }
    }
    body(begin, std::min(end, begin + step));
    for (std::thread &t : threads) t.join();
}

// Work split over threads: the setting TSV_THREADS (default: the processor count; 1 runs
// everything on the calling thread, as a sequential kernel would).
#ifndef KERNEL_PARALLEL_H
#define KERNEL_PARALLEL_H

#include <cstdint>
#include <functional>

int svr_thread_count();

// Calls body(from, to) on disjoint bands that cover [begin, end), at most one band per
// thread, and returns when all are done. Bands of at least `grain` items.
void svr_parallel_bands(int64_t begin, int64_t end, int64_t grain,
                        const std::function<void(int64_t, int64_t)> &body);

#endif

// Allocation with a failure hook for tests.
#include "alloc.h"

#include "tsvplat_test.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

// Atomic: a side may be read on another thread while the previous one is warped.
static std::atomic<long> g_fail_at; // 0: never fail
static std::atomic<long> g_count;

static bool should_fail() {
    const long n = ++g_count;
    const long at = g_fail_at;
    // The platform's test API refuses one block on request, for tests of a whole program.
    return (at > 0 && n >= at) || plat_test_take_failure(PLAT_TEST_FAIL_ALLOC);
}

void *svr_calloc(size_t count, size_t size) {
    if (should_fail()) return nullptr;
    return calloc(count ? count : 1, size ? size : 1);
}

void *svr_malloc(size_t size) {
    if (should_fail()) return nullptr;
    return malloc(size ? size : 1);
}

char *svr_strdup(const char *text) {
    size_t n = strlen(text) + 1;
    char *copy = (char *)svr_malloc(n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

void svr_free(void *block) {
    free(block);
}

void svr_test_fail_alloc(long n) {
    g_fail_at = n;
    g_count = 0;
}

bool svr_test_alloc_hooked() {
    return g_fail_at > 0;
}

long svr_test_alloc_count() {
    return g_count;
}

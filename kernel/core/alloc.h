// The kernel's one allocator. Records crossing the interface are calloc'd and freed
// with free, so host and kernel can release each other's blocks.
//
// Tests can make the n-th allocation fail to reach the out-of-memory paths; tests of a
// whole program refuse the next one through the platform (PLAT_TEST_FAIL_ALLOC).
#ifndef KERNEL_ALLOC_H
#define KERNEL_ALLOC_H

#include <cstddef>

void *svr_calloc(size_t count, size_t size); // zero-filled; null on failure
void *svr_malloc(size_t size);               // uninitialised; null on failure
char *svr_strdup(const char *text);          // heap copy; null on failure
void svr_free(void *block);

// Test hook: allocation number n (1 = the next one) and every later one fail
// until svr_test_fail_alloc(0) turns it off.
void svr_test_fail_alloc(long n);
bool svr_test_alloc_hooked(); // a failure is set: work stays on one thread, in order
long svr_test_alloc_count();  // allocations made since the hook was last set

#endif

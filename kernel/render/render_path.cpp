/*
 * Picks the widest drawing path the processor supports, testing it once and reusing the answer.
 */
#include "render_path.h"

RenderPath svr_best_render_path() {
#if defined(__x86_64__) || defined(__i386__)
    static const RenderPath best = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? kPathAvx2 : kPathSse2;
    }();
    return best;
#else
    return kPathSse2;
#endif
}

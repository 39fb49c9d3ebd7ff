// Which code draws a view: the scalar reference, the SSE2 one (four lanes, or the
// baseline x86-64 vector code) or the AVX2 one. Every path draws the same pixels; tests
// run each against the scalar one.
#ifndef KERNEL_RENDER_PATH_H
#define KERNEL_RENDER_PATH_H

enum RenderPath { kPathScalar, kPathSse2, kPathAvx2 };

// The widest path this processor runs.
RenderPath svr_best_render_path();

#endif

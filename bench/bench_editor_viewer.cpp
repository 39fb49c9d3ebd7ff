// A frame of the editor's live viewer (project, the editor's sprite drawing, copy into the
// main window at 32 bits) against the kernel's own SvrProjectImage plus SvrWinCopy of the
// same view into the same window, in the same run; at 1024 x 768 and 1920 x 1080, on the
// demo project (written by tsvdemo), sprites animating.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "app/commands.h"
#include "app/startup.h"
#include "app/viewer.h"

namespace {

struct Viewer {
    EditorContext *ctx = nullptr;
    bool ok = false;
};

// The editor started on the headless backend with the demo shown at a client of w x h.
Viewer &Open(int w, int h) {
    static Viewer viewer;
    static int openW, openH;
    if (viewer.ok && openW == w && openH == h) return viewer;
    if (viewer.ok) EditorShutdown();
    viewer = Viewer{};
    openW = w;
    openH = h;
    setenv("TSV_PLATFORM", "headless", 1);
    static std::string demo;
    if (demo.empty()) {
        char folder[] = "/tmp/tsvbench-XXXXXX";
        if (!mkdtemp(folder)) return viewer;
        setenv("XDG_CONFIG_HOME", folder, 1);
        std::string command = std::string(TSVDEMO_PATH) + " " + folder + " >/dev/null";
        if (system(command.c_str()) != 0) return viewer;
        demo = std::string(folder) + "/demo.pan";
    }
    int code = 0;
    if (!EditorStart("", &code)) return viewer;
    EditorContext *ctx = EditorGetContext();
    // The outer size that gives this client size.
    int cw = 0, ch = 0;
    plat_window_client_size(ctx->hMain, &cw, &ch);
    PlatRect r = plat_window_rect(ctx->hMain);
    plat_window_move(ctx->hMain, r.left, r.top, w + (r.right - r.left - cw),
                     h + (r.bottom - r.top - ch));
    if (chdir(demo.substr(0, demo.rfind('/')).c_str()) != 0) return viewer;
    SvrPromote24(ctx->hPanorama, 1);
    if (SvrReadControlFile(ctx->hPanorama, demo.c_str()) != 0) return viewer;
    snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", demo.c_str());
    ShowDocument(ctx);
    SvrViewRightLeft(ctx->hView, 190); // the bird and the gull in view
    viewer.ctx = ctx;
    viewer.ok = ctx->pDspyInfo->width == w && ctx->pDspyInfo->height == h && ctx->spritesAnimating;
    return viewer;
}

void BM_EditorFrame(benchmark::State &state) {
    Viewer &v = Open((int)state.range(0), (int)state.range(1));
    if (!v.ok) return state.SkipWithError("the editor could not show the demo");
    for (auto _ : state) RenderMainView(v.ctx);
}

// The same frame with the sprites at rest: what the editor adds beside the sprites.
void BM_EditorFrameSpritesAtRest(benchmark::State &state) {
    Viewer &v = Open((int)state.range(0), (int)state.range(1));
    if (!v.ok) return state.SkipWithError("the editor could not show the demo");
    v.ctx->spritesAnimating = 0;
    for (auto _ : state) RenderMainView(v.ctx);
    v.ctx->spritesAnimating = 1;
}

void BM_KernelProjectAndCopy(benchmark::State &state) {
    Viewer &v = Open((int)state.range(0), (int)state.range(1));
    if (!v.ok) return state.SkipWithError("the editor could not show the demo");
    EditorContext *ctx = v.ctx;
    for (auto _ : state) {
        SvrProjectImage(ctx->hPanorama, ctx->hView, ctx->pProjImage, ctx->renderFlags);
        SvrWinCopy(ctx->pDspyInfo, ctx->pProjImage);
    }
}

} // namespace

BENCHMARK(BM_KernelProjectAndCopy)->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame)->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameSpritesAtRest)->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernelProjectAndCopy)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame)->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameSpritesAtRest)->Args({1920, 1080})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Composition, AutoStitch and exposure balance on three projects, each against the kernel's
// own SvrReadControlFile of the same project written as a control file (the baseline of the
// run):
//   demo6   the demo's six side photographs (made by tsvdemo), each taken as symmetric; they
//           are cut edge to edge, so the searches find no overlap to compare;
//   scene6  six 640 x 768 photographs of a synthetic scene made here, 70 degrees each;
//   big8    eight 4000 x 6000 (24-megapixel) photographs of the scene, 55 degrees each.
// The rebuild clips the scene's sides to fit the circle, so neighbours overlap.
// The editor's times start from pictures in memory; the baseline also decodes the files.
// The score loops are measured on their own against their scalar reference.
#include <benchmark/benchmark.h>

#include "compose/autostitch.h"
#include "compose/exposure.h"
#include "compose/match_score.h"
#include "compose/rebuild.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct SideFile {
    std::string name;
    float angle;
};

struct Project {
    std::string folder, control;
    std::vector<SideFile> sides;
};

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

std::string TempFolder(const char *name) {
    const char *base = getenv("TMPDIR");
    std::string folder = std::string(base ? base : "/tmp") + "/tsv-bench-" + name;
    mkdir(folder.c_str(), 0755);
    return folder;
}

void WriteControlFile(Project *p) {
    p->control = p->folder + "/bench.pan";
    FILE *f = fopen(p->control.c_str(), "w");
    if (!f) return;
    fprintf(f, "nBitsPerPixel=24\nbegin_color\n");
    for (const SideFile &s : p->sides) fprintf(f, "  %s %g\n", s.name.c_str(), s.angle);
    fprintf(f, "end\n");
    fclose(f);
}

const Project &Demo() {
    static Project p;
    if (!p.folder.empty()) return p;
    p.folder = TempFolder("demo");
    const std::string run = std::string(TSVDEMO_PATH) + " " + p.folder + " > /dev/null";
    if (access((p.folder + "/view_a.jpg").c_str(), R_OK) != 0 && system(run.c_str()) != 0)
        fprintf(stderr, "tsvdemo failed\n");
    // The demo's sides, each with its whole field of view on both sides of its centre.
    p.sides = {{"view_a.jpg", 30}, {"view_b.tif", 75}, {"view_c.jpg", 75},
               {"view_d.tif", 30}, {"view_e.jpg", 75}, {"view_f.tif", 75}};
    WriteControlFile(&p);
    return p;
}

// A photograph of a textured scene, side k of n taken with a field of view of `angle`
// degrees: neighbours overlap where the angle exceeds 360 / n. 3 bytes per pixel, written as
// an RGB TIFF.
bool WriteSide(const std::string &path, int width, int height, int k, int n, double angle) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
    const double pi = 3.141592653589793;
    const double R = width / 2.0 / tan(angle * pi / 360), centre = (k + 0.5) * 2 * pi / n;
    std::vector<double> azimuth((size_t)width), scale((size_t)width);
    for (int x = 0; x < width; ++x) {
        const double a = atan2(x + 0.5 - width / 2.0, R);
        azimuth[(size_t)x] = (centre + a) * R / 4; // cells of about four pixels
        scale[(size_t)x] = cos(a) / 4;
    }
    const uint32_t around = (uint32_t)(2 * pi * R / 4);
    std::vector<uint8_t> row((size_t)width * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t i = (uint32_t)azimuth[(size_t)x] % around;
            const int32_t j = (int32_t)floor((y + 0.5 - height / 2.0) * scale[(size_t)x]);
            const uint32_t h = Hash(i * 7919u + (uint32_t)j * 104729u);
            row[(size_t)x * 3] = (uint8_t)h;
            row[(size_t)x * 3 + 1] = (uint8_t)(h >> 8);
            row[(size_t)x * 3 + 2] = (uint8_t)(h >> 16);
        }
        ok = TIFFWriteScanline(tif, row.data(), (uint32_t)y, 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

Project Scene(const char *name, int n, int width, int height, float angle) {
    Project p;
    p.folder = TempFolder(name);
    for (int k = 0; k < n; ++k) {
        const std::string file = "side" + std::to_string(k) + ".tif";
        const std::string path = p.folder + "/" + file;
        if (access(path.c_str(), R_OK) != 0 && !WriteSide(path, width, height, k, n, angle))
            fprintf(stderr, "cannot write %s\n", path.c_str());
        p.sides.push_back({file, angle});
    }
    WriteControlFile(&p);
    return p;
}

void FreeDocument(EditorContext *ctx) {
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    EditorDestroyContext(ctx);
}

// The project as the editor holds it: its pictures read once, rebuilt once.
EditorContext *Document(const Project &p) {
    EditorContext *ctx = EditorCreateContext();
    SvrCreatePanorama(&ctx->hPanorama, 0);
    for (const SideFile &s : p.sides) {
        ImageEntry *e = &ctx->images[ctx->nImages++];
        EditorInitEntry(e);
        const std::string path = p.folder + "/" + s.name;
        if (_SvrImageRead(path.c_str(), 0, e->pImage, SVR_PLANE_COLOR, 24, 80) != 0)
            fprintf(stderr, "cannot read %s\n", path.c_str());
        e->fileNameColor = strdup(s.name.c_str());
        e->type = ELEM_SIDE;
        e->angle = s.angle;
        e->radius = SideRadius(EntryWidth(e), s.angle);
    }
    RebuildPanorama(ctx);
    ctx->undoStack.depth = -1; // the history is not what is measured
    InitStitchTable(ctx);
    return ctx;
}

const Project &ProjectOf(int64_t which) {
    if (which == 0) return Demo();
    static const Project scene = Scene("scene6", 6, 640, 768, 70);
    static const Project big = Scene("big8", 8, 4000, 6000, 55);
    return which == 1 ? scene : big;
}

void Label(benchmark::State &state) {
    static const char *const names[] = {"demo6", "scene6", "big8"};
    state.SetLabel(names[state.range(0)]);
}

void BM_KernelReadControlFile(benchmark::State &state) {
    const Project &p = ProjectOf(state.range(0));
    if (chdir(p.folder.c_str()) != 0) state.SkipWithError("no project folder");
    for (auto _ : state) {
        SvrPanorama *pano = nullptr;
        SvrCreatePanorama(&pano, 0);
        if (SvrReadControlFile(pano, p.control.c_str()) != 0) state.SkipWithError("read");
        SvrDestroyPanorama(pano);
    }
    Label(state);
}

void BM_RebuildPanorama(benchmark::State &state) {
    EditorContext *ctx = Document(ProjectOf(state.range(0)));
    for (auto _ : state) RebuildPanorama(ctx);
    Label(state);
    FreeDocument(ctx);
}

void BM_BlendPanorama(benchmark::State &state) {
    EditorContext *ctx = Document(ProjectOf(state.range(0)));
    for (auto _ : state) BlendPanorama(ctx);
    Label(state);
    FreeDocument(ctx);
}

// One cycle of Align All with ranges 11 x 11: every side is searched once, the first one by
// Align Ends; a side that moves is rebuilt. Shifts are put back before every run.
void BM_AlignAll(benchmark::State &state) {
    EditorContext *ctx = Document(ProjectOf(state.range(0)));
    ctx->stitch.maxCycles = 1;
    int64_t candidates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < ctx->nImages; ++i) ctx->images[i].hShift = ctx->images[i].vShift = 0;
        ctx->stitch.current = 0;
        state.ResumeTiming();
        AlignAll(ctx);
        candidates += 121 * ctx->nImages;
    }
    state.counters["candidates"] = benchmark::Counter(
        (double)candidates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Label(state);
    FreeDocument(ctx);
}

// One search step of a side already in place (nothing moves, nothing is rebuilt): the score
// loops alone, 121 candidates.
void BM_MatchSide(benchmark::State &state) {
    EditorContext *ctx = Document(ProjectOf(state.range(0)));
    ctx->stitch.maxCycles = 10;
    ctx->stitch.current = 0;
    AlignAll(ctx);
    const StitchPattern p = StitchPatternOf(ctx, 1);
    for (auto _ : state) MatchSide(ctx, 1, 11, 11, p.width, p.height);
    state.counters["candidate"] =
        benchmark::Counter((double)state.iterations() * 121,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pattern_px"] = p.width * p.height;
    Label(state);
    FreeDocument(ctx);
}

void BM_BalanceAll(benchmark::State &state) {
    EditorContext *ctx = Document(ProjectOf(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < ctx->nImages; ++i) ctx->images[i].exposure = 1;
        CompareExposures(ctx);
    }
    Label(state);
    FreeDocument(ctx);
}

// 1000 columns of 2000 rows stretched by 3 per cent, as a 24-megapixel side's pattern has.
struct ScoreCase {
    std::vector<uint8_t> pattern, other;
    ScoreCase() : pattern(4 * 2000), other(4 * 2200) {
        std::mt19937 random(1);
        for (auto &b : pattern) b = (uint8_t)random();
        for (auto &b : other) b = (uint8_t)random();
    }
    ScoreColumn Column(int k) const {
        ScoreColumn c;
        c.pattern = pattern.data();
        c.count = 2000;
        c.other = other.data();
        c.start = (int64_t)(k % 50) << 16;
        c.step = (int64_t)(1.03 * 65536);
        c.top = 0;
        c.bottom = 2199;
        return c;
    }
};

void BM_ScoreFast(benchmark::State &state) {
    const ScoreCase s;
    const ScoreGains gains = MakeScoreGains((float)state.range(0) / 100, 1);
    for (auto _ : state) {
        ScoreSum sum;
        for (int k = 0; k < 1000; ++k) AddColumnScore(s.Column(k), gains, &sum);
        benchmark::DoNotOptimize(sum.sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000 * 1000);
}

void BM_ScoreReference(benchmark::State &state) {
    const ScoreCase s;
    for (auto _ : state) {
        ScoreSum sum;
        for (int k = 0; k < 1000; ++k)
            AddColumnScoreReference(s.Column(k), (float)state.range(0) / 100, 1, &sum);
        benchmark::DoNotOptimize(sum.sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000 * 1000);
}

} // namespace

BENCHMARK(BM_KernelReadControlFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPanorama)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendPanorama)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchSide)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreFast)->Arg(100)->Arg(130)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreReference)->Arg(100)->Arg(130)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

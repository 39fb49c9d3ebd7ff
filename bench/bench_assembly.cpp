// Assembly of a project of today's photographs: eight portrait JPEG sides of 4000 x 6000
// pixels, 45 degrees each (a cylinder of about 200 megapixels), made once and kept in
// the build tree. Baseline of the same run: libjpeg-turbo decoding the eight sources on
// one thread. Also measured: the peak resident memory of one assembly (in a child
// process, against the panoramic planes plus the largest decoded side), and 1920 x 1080
// renders of the result against the same renders of the demo project.
#include <benchmark/benchmark.h>

#include "tsv32.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Generates eight JPEG sides and a control file on disk, then times three uses of them: a plain
// libjpeg decode, a full assembly into a panorama, and views drawn from the result. The files are
// the shared state: each function that needs them calls make_project first, outside its timed
// loop, and it does nothing once the control file exists. One assembly also runs in a forked child
// that sends its memory figures back through a pipe. The render benchmarks share one panorama per
// project, loaded on first use and kept until the process ends.
constexpr int kSides = 8, kWidth = 4000, kHeight = 6000;
// TSV_BENCH_CACHE must be a string literal set by the build. Files in this folder are reused by
// name alone, so a change to the size, quality or pattern of the sides takes effect after the
// folder is emptied.
const std::string kCache = TSV_BENCH_CACHE;

std::string side_path(int k) {
    return kCache + "/side" + std::to_string(k) + ".jpg";
}
std::string project_path() {
    return kCache + "/photos.pan";
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Smooth shading with a fine grain and a few hard vertical edges, each side its own
// hue: about what a camera's 90-quality JPEG costs to decode.
bool write_side(const std::string &path, int k) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard handler prints the message and ends the process on a fatal libjpeg error, which
    // is why the calls below have no error branches.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(kWidth * 3);
    uint32_t seed = 12345u + k;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = (int)cinfo.next_scanline;
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, so a given side gets the same grain on every
            // run. The top four bits, the best mixed ones of such a generator, give a grain of 0
            // to 15.
            seed = seed * 1664525u + 1013904223u;
            const int grain = (int)(seed >> 28);
            // Stripes 500 pixels wide: columns 0 to 499 are plain, 500 to 999 are a band, and so
            // on, four bands across 4000 columns. Blue jumps from at most 55 to 220 at each edge.
            const bool band = (x / 500) % 2 == 1;
            row[x * 3 + 0] = (uint8_t)(x * 200 / kWidth + grain + k * 6);
            row[x * 3 + 1] = (uint8_t)(y * 200 / kHeight + grain);
            row[x * 3 + 2] = (uint8_t)(band ? 220 : 40 + grain);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return fclose(f) == 0;
}

// The control file is written last, so its presence stands for all the sides. A side that cannot
// be written stops the work before the control file is made.
bool make_project() {
    if (exists(project_path())) return true;
    // The result is ignored because the folder usually exists; if it could not be made, the first
    // fopen inside it fails instead.
    mkdir(kCache.c_str(), 0755);
    std::string control = "JpegDisplayBits=24\nbegin_background\n  begin_color\n";
    for (int k = 0; k < kSides; ++k) {
        if (!exists(side_path(k)) && !write_side(side_path(k), k)) return false;
        control += "    side" + std::to_string(k) + ".jpg 45\n";
    }
    control += "  end\nend\n";
    // Written under a temporary name and renamed within the same folder, so the final name appears
    // only after fclose has reported success.
    const std::string tmp = project_path() + ".part";
    FILE *f = fopen(tmp.c_str(), "w");
    if (!f) return false;
    fputs(control.c_str(), f);
    return fclose(f) == 0 && rename(tmp.c_str(), project_path().c_str()) == 0;
}

// A nonzero result from SvrReadControlFile means failure; the half-built panorama is destroyed and
// null returned. Otherwise the caller owns the panorama.
SvrPanorama *load(const std::string &path) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    if (SvrReadControlFile(pano, path.c_str())) {
        SvrDestroyPanorama(pano);
        return nullptr;
    }
    return pano;
}

void BM_DecodeSourcesLibjpeg(benchmark::State &state) {
    if (!make_project()) return state.SkipWithError("cannot write the sides");
    // One row of three bytes per pixel is enough: libjpeg's default output for these colour files
    // is RGB, and each row overwrites the last.
    std::vector<uint8_t> row(kWidth * 3);
    for (auto _ : state) {
        for (int k = 0; k < kSides; ++k) {
            FILE *f = fopen(side_path(k).c_str(), "rb");
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr jerr;
            cinfo.err = jpeg_std_error(&jerr);
            jpeg_create_decompress(&cinfo);
            jpeg_stdio_src(&cinfo, f);
            jpeg_read_header(&cinfo, TRUE);
            jpeg_start_decompress(&cinfo);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW p = row.data();
                jpeg_read_scanlines(&cinfo, &p, 1);
            }
            jpeg_finish_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
            fclose(f);
        }
        benchmark::DoNotOptimize(row.data());
    }
}

void BM_Assemble(benchmark::State &state) {
    if (!make_project()) return state.SkipWithError("cannot write the sides");
    for (auto _ : state) {
        SvrPanorama *pano = load(project_path());
        if (!pano) return state.SkipWithError("assembly failed");
        // Freeing is kept out of the time, yet happens in every iteration so that two assembled
        // panoramas are not held at once.
        state.PauseTiming();
        SvrDestroyPanorama(pano);
        state.ResumeTiming();
    }
}

// One assembly in a child process: its peak resident memory against the panoramic planes
// plus the largest decoded side (4 bytes per pixel).
void BM_AssemblyPeakMemory(benchmark::State &state) {
    if (!make_project()) return state.SkipWithError("cannot write the sides");
    struct Report {
        double peakMb, planesMb;
    } r{};
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("pipe");
        // Peak resident memory is a high-water mark that does not fall, so each assembly gets a
        // fresh process and the level it starts from is subtracted.
        const pid_t pid = fork();
        if (pid == 0) {
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            SvrPanorama *pano = load(project_path());
            getrusage(RUSAGE_SELF, &after);
            Report out{};
            if (pano) {
                const SvrImage *pan = pano->pPanImage;
                // Linux reports ru_maxrss in kilobytes, hence 1024 to reach megabytes.
                out.peakMb = (after.ru_maxrss - before.ru_maxrss) / 1024.0;
                out.planesMb = ((double)pan->colorSize +
                                (pan->pDepth ? (double)pan->rowLength * pan->nRows : 0)) /
                               (1 << 20);
            }
            // _exit skips exit handlers and stdio flushing, so output buffered by the parent
            // before the fork is not printed a second time.
            _exit(write(fds[1], &out, sizeof out) == (ssize_t)sizeof out ? 0 : 1);
        }
        // The parent must close its own write end: otherwise read would block for good if the
        // child died without writing. With it closed, read returns 0 and the report becomes zeros.
        close(fds[1]);
        if (read(fds[0], &r, sizeof r) != (ssize_t)sizeof r) r = {};
        close(fds[0]);
        waitpid(pid, nullptr, 0);
    }
    // 4000 x 6000 x 4 bytes is 96,000,000, or about 91.6 MB.
    const double sideMb = (double)kWidth * kHeight * 4 / (1 << 20);
    state.counters["peak_MB"] = r.peakMb;
    state.counters["planes_MB"] = r.planesMb;
    state.counters["side_MB"] = sideMb;
    state.counters["peak_ratio"] = r.peakMb / (r.planesMb + sideMb);
}

void render(benchmark::State &state, SvrPanorama *pano, int flags) {
    if (!pano) return state.SkipWithError("no panorama");
    SvrWindow win{};
    win.width = 1920;
    win.height = 1080;
    SvrImage *out = nullptr;
    SvrCreateImage(&win, &out);
    SvrView v{};
    SvrViewHome(&v);
    v.fov = 60;
    v.azimuth = 100;
    // A trial render before the loop reports failure once; the timed calls do not check their
    // result.
    if (SvrProjectImage(pano, &v, out, flags)) return state.SkipWithError("render failed");
    for (auto _ : state) {
        SvrProjectImage(pano, &v, out, flags);
        benchmark::DoNotOptimize(out->pColor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
    SvrImageFree(out);
}

SvrPanorama *photos() {
    // A failed build is remembered too: the pointer stays null and each later render is skipped
    // with an error.
    static SvrPanorama *p = make_project() ? load(project_path()) : nullptr;
    return p;
}
SvrPanorama *demo() {
    static SvrPanorama *p = load(TSV_DEMO_PROJECT "/demo.pan");
    return p;
}

void BM_RenderPhotos(benchmark::State &state) {
    render(state, photos(), (int)state.range(0));
}
void BM_RenderDemo(benchmark::State &state) {
    render(state, demo(), (int)state.range(0));
}

} // namespace

BENCHMARK(BM_DecodeSourcesLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Assemble)->Unit(benchmark::kMillisecond)->Iterations(2);
// Registered ahead of the renders, so in a full run the child is forked before photos() has loaded
// its panorama.
BENCHMARK(BM_AssemblyPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
// 0: the fast path; 1: antialiased.
BENCHMARK(BM_RenderDemo)->Arg(0)->Arg(SVR_PROJECT_ANTIALIAS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPhotos)->Arg(0)->Arg(SVR_PROJECT_ANTIALIAS)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

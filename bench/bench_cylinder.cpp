// Cylinder renderers on an 8192 x 2048 24-bit panorama into 1024 x 768 and
// 1920 x 1080 views, against two baselines of the same run: the memcpy of one output
// image (the floor) and, when OpenCV is present, cv::remap on one thread with
// precomputed maps (nearest and bilinear) producing the same view.
//
// Our times include computing the mapping; the remap's maps are built beforehand.
#include <benchmark/benchmark.h>

#include "core/alloc.h"
#include "render/cylinder.h"
#include "tsv32.h"

#include <cmath>
#include <cstring>
#include <vector>

#ifdef TSV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Times drawing one fixed view from synthetic panoramas, with a plain memory copy as the floor and
// OpenCV's remap as the rival where it is available. Hashed pixel planes are hung on four
// panoramas, built together on first use and shared by all benchmarks. The local render function
// drives the colour benchmarks through SvrProjectImage, while the depth benchmark calls the set-up
// and depth steps directly. The OpenCV half computes its own maps from the same angles and reads
// the same pixel memory, so both sides sample the same picture.
constexpr int kM = 2048, kN = 8192; // positions per stored row, stored rows around
constexpr float kFov = 60, kAzimuth = 123, kElevation = 5;
constexpr double kPi = 3.141592653589793;

// Each step is reversible on 32 bits (a shift-and-xor or a multiplication by an odd number), so
// different inputs give different outputs, and the content is the same on every run.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

// The structure is zeroed, so fields not set here are zero or null. Rows are stored without
// padding; the lengths used, 2048 and 1024, are multiples of four even at one byte per pixel.
SvrImage *plane(int rowLength, int nRows, int bpp) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = rowLength;
    img->nRows = nRows;
    img->bytesPerPixel = bpp;
    img->stride = rowLength * bpp;
    img->colorSize = img->stride * nRows;
    img->pColor = (uint8_t *)svr_malloc((size_t)img->colorSize);
    // Filled four bytes at a time with no tail, so the plane size must be a multiple of four. At 4
    // bytes per pixel the main plane is 2048 x 4 x 8192 = 67,108,864 bytes.
    for (int64_t k = 0; k < (int64_t)img->colorSize / 4; ++k) {
        uint32_t v = hash((uint32_t)k);
        memcpy(img->pColor + 4 * k, &v, 4);
    }
    if (bpp == 1) {
        img->nColors = 256;
        img->pColorMap = (uint8_t *)svr_calloc(256, 6);
        for (int e = 0; e < 256 * 6; ++e) img->pColorMap[e] = (uint8_t)hash(e);
    }
    return img;
}

SvrPanorama *panorama(int bpp, bool caps, bool depth) {
    SvrPanorama *p = nullptr;
    SvrCreatePanorama(&p, 0);
    p->pPanImage = plane(kM, kN, bpp);
    // The cell size is recorded on the panorama as well as on each plane, and the two must agree.
    p->bytesPerPixel = bpp;
    p->validHeight = 30000;
    if (caps) {
        p->pTopImage = plane(1024, 1024, bpp);
        p->pBottomImage = plane(1024, 1024, bpp);
    }
    if (depth) {
        p->pPanImage->pDepth = (uint8_t *)svr_malloc((size_t)kM * kN);
        // The cast keeps the low byte, so depth runs 0 to 255 over and over; 2048 is a multiple of
        // 256, so every stored row is alike.
        for (int64_t k = 0; k < (int64_t)kM * kN; ++k) p->pPanImage->pDepth[k] = (uint8_t)k;
    }
    return p;
}

// The members' initialisers build all four at once, about 232 MB of planes, even when a filter
// selects a single benchmark. They are not freed.
struct Panoramas {
    SvrPanorama *plain = panorama(4, false, false);
    SvrPanorama *capped = panorama(4, true, false);
    SvrPanorama *indexed = panorama(1, false, false);
    SvrPanorama *deep = panorama(4, false, true);
};
Panoramas &panos() {
    static Panoramas p;
    return p;
}

SvrImage *output(int w, int h, int bpp) {
    SvrWindow win{};
    win.width = w;
    win.height = h;
    win.numColors = bpp == 1 ? 256 : 0;
    SvrImage *img = nullptr;
    SvrCreateImage(&win, &img);
    return img;
}

SvrView view() {
    SvrView v{};
    SvrViewHome(&v);
    v.fov = kFov;
    v.azimuth = kAzimuth;
    v.elevation = kElevation;
    return v;
}

void render(benchmark::State &state, SvrPanorama *pano, int bpp, int flags) {
    int w = (int)state.range(0), h = (int)state.range(1);
    SvrImage *out = output(w, h, bpp);
    SvrView v = view();
    // Checks the call once before timing; the results inside the loop are ignored.
    if (SvrProjectImage(pano, &v, out, flags)) state.SkipWithError("render failed");
    for (auto _ : state) {
        SvrProjectImage(pano, &v, out, flags);
        benchmark::DoNotOptimize(out->pColor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
    // Two steps: SvrImageFree for what the image holds, then svr_free for the structure itself.
    SvrImageFree(out);
    svr_free(out);
}

void BM_Memcpy(benchmark::State &state) {
    size_t bytes = (size_t)state.range(0) * state.range(1) * 4;
    // Both buffers are written when constructed, so first-touch page faults fall outside the timed
    // copy.
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_FastPath(benchmark::State &state) {
    render(state, panos().plain, 4, 0);
}
// Same view and flags as BM_FastPath; only the two cap planes differ, so the gap between the two
// times is the price of having caps.
void BM_GeneralWithCaps(benchmark::State &state) {
    render(state, panos().capped, 4, 0);
}
void BM_Antialiased(benchmark::State &state) {
    render(state, panos().plain, 4, SVR_PROJECT_ANTIALIAS);
}
void BM_EightBit(benchmark::State &state) {
    render(state, panos().indexed, 1, 0);
}

// The depth-plane projection alone (set-up included), as it runs after the colour.
void BM_DepthProjection(benchmark::State &state) {
    int w = (int)state.range(0), h = (int)state.range(1);
    SvrImage *out = output(w, h, 4);
    SvrView v = view();
    CylView g;
    for (auto _ : state) {
        // cyl_setup fills g, which the depth step then reads, so the order matters; a nonzero
        // set-up result skips the second call.
        if (cyl_setup(panos().deep, &v, out, &g) || cyl_project_depth(g, &v, 0))
            state.SkipWithError("depth projection failed");
        benchmark::DoNotOptimize(out->pDepth);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
    SvrImageFree(out);
    svr_free(out);
}

#ifdef TSV_HAVE_OPENCV
// Maps of the same view: for output pixel (x, y) the panorama position (x map) and
// stored row (y map), at pixel centres.
void view_maps(int w, int h, cv::Mat &mapPos, cv::Mat &mapRow) {
    mapPos.create(h, w, CV_32FC1);
    mapRow.create(h, w, CV_32FC1);
    // r is stored rows per radian, 8192 / 2π, about 1303.8. T is the tangent of half the field of
    // view, 0.577 for 30 degrees, and d the image-plane step per pixel, the same in x and y.
    double r = kN / (2 * kPi), T = tan(kFov * kPi / 360), d = 2 * T / w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double tx = -T + (x + 0.5) * d;
            // Elevation shifts the image plane by tan(5°), about 0.087, instead of tilting it, so
            // verticals stay upright.
            double ty = tan(kElevation * kPi / 180) + (y + 0.5 - h / 2.0) * d;
            // The cosine of the column's angle from the view axis: 1 at the centre, about 0.866 at
            // the edges. It shrinks the height where the ray to the flat image is longer than the
            // cylinder's radius.
            double c = 1 / sqrt(1 + tx * tx);
            // fmod keeps the sign of its argument, so kN is added first. The view spans 93 to 153
            // degrees, rows of about 2116 to 3482, well away from the seam.
            double row = fmod((kAzimuth * kPi / 180 + atan(tx)) * r + kN, kN);
            mapPos.at<float>(y, x) = (float)(kM / 2.0 + r * c * ty);
            mapRow.at<float>(y, x) = (float)row;
        }
}

void remap(benchmark::State &state, int interpolation, bool fixedMaps) {
    cv::setNumThreads(1);
    int w = (int)state.range(0), h = (int)state.range(1);
    const SvrImage *pan = panos().plain->pPanImage;
    // The matrix wraps the panorama's pixels without copying them, so the panorama must outlive
    // it.
    cv::Mat src(kN, kM, CV_8UC4, pan->pColor); // a stored row per matrix row
    cv::Mat mapPos, mapRow, dst(h, w, CV_8UC4);
    view_maps(w, h, mapPos, mapRow);
    if (fixedMaps) {
        cv::Mat m1, m2;
        // For nearest sampling the 16-bit coordinates suffice and the second map comes back empty;
        // for bilinear it holds the fractional weights.
        cv::convertMaps(mapPos, mapRow, m1, m2, CV_16SC2, interpolation == cv::INTER_NEAREST);
        mapPos = m1;
        mapRow = m2;
    }
    for (auto _ : state) {
        cv::remap(src, dst, mapPos, mapRow, interpolation, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_RemapNearest(benchmark::State &state) {
    remap(state, cv::INTER_NEAREST, false);
}
void BM_RemapNearestFixedMaps(benchmark::State &state) {
    remap(state, cv::INTER_NEAREST, true);
}
void BM_RemapLinear(benchmark::State &state) {
    remap(state, cv::INTER_LINEAR, false);
}
void BM_RemapLinearFixedMaps(benchmark::State &state) {
    remap(state, cv::INTER_LINEAR, true);
}
#endif

void sizes(benchmark::internal::Benchmark *b) {
    // Width first, then height: the benchmarks read them as range(0) and range(1).
    b->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Memcpy)->Apply(sizes);
BENCHMARK(BM_FastPath)->Apply(sizes);
BENCHMARK(BM_GeneralWithCaps)->Apply(sizes);
BENCHMARK(BM_Antialiased)->Apply(sizes);
BENCHMARK(BM_EightBit)->Apply(sizes);
BENCHMARK(BM_DepthProjection)->Apply(sizes);
#ifdef TSV_HAVE_OPENCV
BENCHMARK(BM_RemapNearest)->Apply(sizes);
BENCHMARK(BM_RemapNearestFixedMaps)->Apply(sizes);
BENCHMARK(BM_RemapLinear)->Apply(sizes);
BENCHMARK(BM_RemapLinearFixedMaps)->Apply(sizes);
#endif

BENCHMARK_MAIN();

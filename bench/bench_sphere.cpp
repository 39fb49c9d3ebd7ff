// Spherical panoramas: the renderers (standard, antialiased, 8-bit) from a face size of
// 724 into 1024 x 768 and 1920 x 1080, beside the memcpy floor and OpenCV's
// remap with precomputed maps (one thread; nearest, and bilinear for the antialiased
// renderer) for the same view; and the
// sphere-map assembly from an 8192 x 4096 cylinder beside libjpeg-turbo decoding an
// 8192 x 4096 picture.
#include <benchmark/benchmark.h>

#include "core/alloc.h"
#include "core/panorama.h"
#include "panorama/sphere_build.h"
#include "render/sphere_project.h"
#include "tsv32.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <vector>

#ifdef TSV_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Times two jobs on spherical panoramas: drawing a view from eight triangular face tables, and
// building such tables from a cylinder picture. For the first, tables of hashed bytes are made per
// benchmark run and drawn through svr_project_sphere, next to a memory copy and, where available,
// OpenCV's remap of an equirectangular picture along the same rays. For the second, one formula
// supplies the pixels both to the cylinder that is assembled and to the JPEG that is decoded, so
// the two times concern the same picture. Sources, tables and encoded data are prepared before the
// timed loops.
constexpr int kFaceSize = 724;
constexpr double kDegree = 0.017453292519943295;

// Reproducible filler: shifts and odd multipliers with 32-bit wrap-around, so neighbouring inputs
// give unrelated bytes.
uint32_t hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    return v ^ (v >> 16);
}

// A sphere panorama of the given cell size with patterned tables.
SvrPanorama *make_sphere(int bpp) {
    SvrPanorama *pano = nullptr;
    // The second argument is 1 here, and the code below relies on pSphere being set after the
    // call.
    SvrCreatePanorama(&pano, 1);
    SvrSphereMap *s = pano->pSphere;
    s->faceSize = kFaceSize;
    // Each face is a triangle with rows of 1, 2, up to 724 cells: 724 x 725 / 2 = 262,450 cells.
    // Eight faces at 4 bytes come to 8,398,400 bytes.
    s->faceCells = kFaceSize * (kFaceSize + 1) / 2;
    for (int k = 0; k < 8; ++k) {
        s->pFaceColor[k] = (uint8_t *)svr_malloc((size_t)s->faceCells * bpp);
        // Adding k shifts the sequence by one byte per face, so no two tables are equal.
        for (int c = 0; c < s->faceCells * bpp; ++c) s->pFaceColor[k][c] = (uint8_t)hash(c + k);
    }
    pano->bytesPerPixel = bpp;
    if (bpp == 1) {
        pano->nColors = 128;
        // 128 colour entries of six bytes each; needed just for one-byte cells, which are indices.
        pano->pColorMap = (uint8_t *)svr_calloc(128, 6);
        for (int i = 0; i < 128 * 6; ++i) pano->pColorMap[i] = (uint8_t)hash(i);
    }
    return pano;
}

// A view at azimuth 30, 20 degrees above the horizon, field of view 90.
SvrView make_view() {
    SvrView v{};
    // The z axis points down, so a view above the horizon has a negative angle: dir comes to about
    // (0.814, 0.470, -0.342).
    const double a = 30 * kDegree, e = -20 * kDegree;
    v.fov = 90;
    v.dir[0] = (float)(cos(e) * cos(a)), v.dir[1] = (float)(cos(e) * sin(a));
    v.dir[2] = (float)sin(e);
    // down and right are the directions in which the ray moves as the elevation angle and the
    // azimuth grow. With dir they form three perpendicular unit vectors, and right has no z part,
    // so the horizon stays level.
    v.down[0] = (float)(-sin(e) * cos(a)), v.down[1] = (float)(-sin(e) * sin(a));
    v.down[2] = (float)cos(e);
    v.right[0] = (float)-sin(a), v.right[1] = (float)cos(a), v.right[2] = 0;
    v.sphereMode = 1;
    return v;
}

// Describes the image without giving it pixels: pColor is null on return. The structure itself is
// a local value in render, so only what it holds is released there, with SvrImageFree.
SvrImage make_output(int width, int height, int bpp) {
    SvrImage img{};
    img.rowLength = width;
    img.nRows = height;
    img.bytesPerPixel = bpp;
    // Rounds the row up to a multiple of four bytes: a width of 1021 at one byte per pixel would
    // give 1024.
    img.stride = (width * bpp + 3) & ~3;
    img.rowLength4 = (width + 3) & ~3;
    img.colorSize = img.stride * height;
    return img;
}

void render(benchmark::State &state, int tableBpp, int outBpp, int flags) {
    SvrPanorama *pano = make_sphere(tableBpp);
    SvrView view = make_view();
    SvrImage out = make_output((int)state.range(0), (int)state.range(1), outBpp);
    for (auto _ : state) {
        // The first call is inside the loop, so whatever the renderer prepares on a fresh image is
        // part of the measured time.
        if (svr_project_sphere(pano, &view, &out, flags) != 0) state.SkipWithError("render failed");
        benchmark::DoNotOptimize(out.pColor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
    SvrImageFree(&out);
    SvrDestroyPanorama(pano);
}

void BM_SphereStandard(benchmark::State &state) {
    render(state, 4, 4, 0);
}
void BM_SphereAntialiased(benchmark::State &state) {
    render(state, 4, 4, SVR_PROJECT_ANTIALIAS);
}
// One byte per pixel on both sides: the tables hold indices and so does the output.
void BM_Sphere8bit(benchmark::State &state) {
    render(state, 1, 1, 0);
}

void BM_MemcpyFloor(benchmark::State &state) {
    const size_t bytes = (size_t)state.range(0) * state.range(1) * 4;
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

#ifdef TSV_HAVE_OPENCV
// The same view drawn from a 2048 x 1024 equirectangular picture (8 MB, the size of
// the eight 4-byte tables) with maps computed beforehand.
// Fixed-point maps (cv::convertMaps to CV_16SC2) are OpenCV's fastest form.
void remap(benchmark::State &state, bool fixedMaps, int interpolation) {
    // A process-wide OpenCV setting; it keeps the comparison to one thread.
    cv::setNumThreads(1);
    const int W = (int)state.range(0), H = (int)state.range(1);
    cv::Mat src(1024, 2048, CV_8UC4);
    for (int y = 0; y < src.rows; ++y)
        for (int x = 0; x < src.cols; ++x) src.at<uint32_t>(y, x) = hash(y * 2048 + x);
    cv::Mat mapX(H, W, CV_32FC1), mapY(H, W, CV_32FC1);
    const SvrView v = make_view();
    // Divided by W - 1, so the first and last columns lie exactly on the edges of the field of
    // view. For 90 degrees and 1024 columns the step is 2 / 1023, about 0.00196.
    const double step = 2.0 * tan(v.fov * kDegree / 2) / (W - 1);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            // The ray is not normalised: the angles below come from ratios of its components, so
            // its length cancels out.
            double ray[3];
            for (int a = 0; a < 3; ++a)
                ray[a] = v.dir[a] + (c - (W - 1) / 2.0) * step * v.right[a] +
                         (r - (H - 1) / 2.0) * step * v.down[a];
            double az = atan2(ray[1], ray[0]);
            // atan2 returns -π to π; negative azimuths are moved up a full turn, since the
            // picture's columns run from 0 to 2π.
            if (az < 0) az += 2 * M_PI;
            const double el = atan2(ray[2], hypot(ray[0], ray[1]));
            // The centre ray, at 30 degrees, falls near column 30 / 360 x 2047 = 170.6. Scaling by
            // 2047 and 1023, the last indices, keeps every position inside the picture, so the
            // border fill is not used.
            mapX.at<float>(r, c) = (float)(az / (2 * M_PI) * 2047);
            // Angles grow downwards, as rows do: straight up (-π/2) is row 0, the horizon 511.5,
            // straight down 1023.
            mapY.at<float>(r, c) = (float)((el / M_PI + 0.5) * 1023);
        }
    }
    if (fixedMaps) {
        cv::Mat fixedXY, unused;
        // With nearest sampling the second output is empty and the packed coordinates are all
        // remap needs; with bilinear it carries the interpolation weights.
        cv::convertMaps(mapX, mapY, fixedXY, unused, CV_16SC2, interpolation == cv::INTER_NEAREST);
        mapX = fixedXY;
        mapY = unused;
    }
    cv::Mat dst(H, W, CV_8UC4);
    for (auto _ : state) {
        cv::remap(src, dst, mapX, mapY, interpolation);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}
void BM_OpenCVRemapNearest(benchmark::State &state) {
    remap(state, false, cv::INTER_NEAREST);
}
void BM_OpenCVRemapNearestFixedMaps(benchmark::State &state) {
    remap(state, true, cv::INTER_NEAREST);
}
// The baseline of the antialiased renderer: bilinear weights, fixed-point maps.
void BM_OpenCVRemapLinearFixedMaps(benchmark::State &state) {
    remap(state, true, cv::INTER_LINEAR);
}
// Registered inside the conditional block, so these exist only in builds with OpenCV.
BENCHMARK(BM_OpenCVRemapNearest)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVRemapNearestFixedMaps)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVRemapLinearFixedMaps)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_MemcpyFloor)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereStandard)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereAntialiased)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sphere8bit)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// ---- Assembly beside JPEG decoding ------------------------------------------

constexpr int kSourceWidth = 8192, kSourceHeight = 4096;

// A picture with smooth structure and some noise, like a photograph.
uint8_t source_value(int x, int y, int channel) {
    // The two waves stay within 128 ± 80, that is 48 to 208; with noise of 0 to 15 the sum is at
    // most 223 and fits a byte.
    const double v = 128 + 60 * sin(x * 0.003 + channel) * cos(y * 0.005) +
                     20 * sin((x + y) * 0.05 * (channel + 1));
    return (uint8_t)(v + (hash(x * 7919 + y * 104729 + channel) & 15));
}

void BM_SphereFromCylinder(benchmark::State &state) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 1);
    SvrImage *pan = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    pan->rowLength = kSourceHeight; // stored rows are the picture's columns
    pan->nRows = kSourceWidth;
    pan->bytesPerPixel = 4;
    pan->stride = kSourceHeight * 4;
    // 16,384 bytes per stored row times 8192 rows is 134,217,728, which still fits a 32-bit int.
    pan->colorSize = pan->stride * pan->nRows;
    pan->rowLength4 = kSourceHeight;
    pan->pColor = (uint8_t *)svr_malloc((size_t)pan->colorSize);
    // The outer loop follows the stored rows, so memory is written in order: pixel (1, 0) starts
    // at byte 16,384. The fourth byte of each pixel is set to zero.
    for (int x = 0; x < kSourceWidth; ++x)
        for (int y = 0; y < kSourceHeight; ++y)
            for (int c = 0; c < 4; ++c)
                pan->pColor[((size_t)x * kSourceHeight + y) * 4 + c] =
                    c == 3 ? 0 : source_value(x, y, c);
    // From here the plane belongs to the panorama; it has no release of its own below.
    pano->pPanImage = pan;
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the tables of the previous iteration with the clock stopped, so that each timed
        // call starts without them.
        svr_sphere_free_tables(pano->pSphere);
        state.ResumeTiming();
        if (svr_sphere_from_cylinder(pano) != 0) state.SkipWithError("assembly failed");
        benchmark::ClobberMemory();
    }
    SvrDestroyPanorama(pano);
}
BENCHMARK(BM_SphereFromCylinder)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> encode_source() {
    std::vector<uint8_t> rgb((size_t)kSourceWidth * kSourceHeight * 3);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[((size_t)y * kSourceWidth + x) * 3 + c] = source_value(x, y, c);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Given a null buffer, jpeg_mem_dest allocates one with malloc and enlarges it as needed.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kSourceWidth;
    cinfo.image_height = kSourceHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Points straight into the picture, so no row is copied before compression.
        JSAMPROW row = &rgb[(size_t)cinfo.next_scanline * kSourceWidth * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // buffer and size are final only after this call, so the copy into the vector must come later.
    // The library leaves the buffer to the caller, hence the free.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> file(buffer, buffer + size);
    free(buffer);
    return file;
}

void BM_JpegDecodeSource(benchmark::State &state) {
    const std::vector<uint8_t> file = encode_source();
    std::vector<uint8_t> rgb((size_t)kSourceWidth * kSourceHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        // Reads the bytes in place, so file must live until decompression ends.
        jpeg_mem_src(&cinfo, file.data(), (unsigned long)file.size());
        jpeg_read_header(&cinfo, TRUE);
        // Must stand between the two calls: jpeg_read_header sets the default output format, and
        // jpeg_start_decompress fixes the one in use. Three bytes per pixel are what the row
        // offsets below assume.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &rgb[(size_t)cinfo.output_scanline * kSourceWidth * 3];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(rgb.data());
    }
    // The compressed size, reported beside the time because decoding cost depends on it as well as
    // on the pixel count.
    state.counters["jpeg_bytes"] = (double)file.size();
}
BENCHMARK(BM_JpegDecodeSource)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Turns a camera function into a picture by tracing five rays through each pixel: four at quarter
 * offsets, averaged for colour, and one at the centre for nearness and link id. render_picture
 * sizes the three planes first, then starts the workers, which write disjoint rows and so share
 * the picture without a lock.
 */
#include "render.h"

#include <algorithm>
#include <thread>

namespace {

uint8_t to_byte(double v) {
    return (uint8_t)std::clamp((int)(v + 0.5), 0, 255);
}

void render_rows(const Scene &scene, double pixelAngle, const Camera &camera, Picture &p,
                 int firstRow, int step) {
    static const double offsets[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    // With 8 threads, worker 3 draws rows 3, 11, 19 and so on.
    for (int y = firstRow; y < p.height; y += step)
        for (int x = 0; x < p.width; ++x) {
            double sum[3] = {0, 0, 0};
            for (const auto &o : offsets) {
                Sample s = scene_trace(scene, camera(x + o[0], y + o[1]), pixelAngle);
                for (int k = 0; k < 3; ++k) sum[k] += s.rgb[k];
            }
            Sample centre = scene_trace(scene, camera(x + 0.5, y + 0.5), pixelAngle);
            size_t at = (size_t)y * p.width + x;
            for (int k = 0; k < 3; ++k) p.rgb[at * 3 + k] = to_byte(sum[k] / 4);
            p.depth[at] = centre.depth;
            p.link[at] = centre.link;
        }
}

} // namespace

Picture render_picture(const Scene &scene, int width, int height, double pixelAngle,
                       const Camera &camera) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize((size_t)width * height * 3);
    p.depth.resize((size_t)width * height);
    p.link.resize((size_t)width * height);
    // Interleaved rows in parallel: every pixel depends on its position only, so the result
    // does not depend on the number of threads.
    int threads = (int)std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(render_rows, std::cref(scene), pixelAngle, std::cref(camera),
                             std::ref(p), t, threads);
    // The workers hold references to p, scene and camera, so the join has to come before p is
    // returned.
    for (auto &w : workers) w.join();
    return p;
}

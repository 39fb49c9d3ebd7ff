// Ray-casting a picture of the scene through one of the cameras.
#ifndef TSVDEMO_RENDER_H
#define TSVDEMO_RENDER_H

#include "scene.h"

#include <cstdint>
#include <functional>
#include <vector>

// A picture in reading order: 3 bytes of colour, one of nearness and one of link id per pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb, depth, link;
};

using Camera = std::function<Vec3(double x, double y)>;

// Colour is the mean of four rays per pixel; nearness and link id come from the pixel centre,
// so that the maps hold exact values. pixelAngle selects the texture detail.
Picture render_picture(const Scene &scene, int width, int height, double pixelAngle,
                       const Camera &camera);

#endif

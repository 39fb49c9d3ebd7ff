// The demo's one synthetic scene: a viewer standing on a textured plain under a sky with a
// sun and clouds, ringed by eight coloured pillars that carry their azimuth in large digits,
// with a line of hazy mountains on the horizon. Every picture of the demo project is a set of
// rays cast into this model, so that pictures taken in different projections fit together.
//
// Frame of reference: x towards azimuth 0, y towards azimuth 90, z downwards; the eye is at
// the origin, the ground plane at z = kEyeHeight. Textures are drawn with cairo once.
#ifndef TSVDEMO_SCENE_H
#define TSVDEMO_SCENE_H

#include <cstdint>
#include <vector>

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kEyeHeight = 1.6; // metres

struct Vec3 {
    double x, y, z;
};

// A cairo drawing with its chain of box-filtered, half-size levels.
struct Texture {
    std::vector<int> widths, heights;       // level 0 is the drawing itself
    std::vector<std::vector<float>> levels; // 4 premultiplied floats per texel
};

struct Pillar {
    double azimuth;  // degrees
    double cx, cy;   // axis position on the ground
    float colour[3]; // base colour 0..255
    uint8_t linkId;  // hot-area id of the whole pillar
    Texture face;    // the half that faces the viewer: colour bands and the digits
};

struct Scene {
    std::vector<Pillar> pillars;
    Texture grass;  // repeating ground tile
    Texture plaza;  // paved circle under the viewer with the azimuth marks
    Texture clouds; // cloud layer above the viewer
    Vec3 sun;       // unit vector towards the sun
};

struct Sample {
    float rgb[3];  // 0..255
    uint8_t depth; // nearness: 255 at arm's length, 0 for the sky
    uint8_t link;  // hot-area id, 0 for none
};

constexpr int kPillarCount = 8;
constexpr uint8_t kSunLinkId = 9;
constexpr double kPillarDistance = 11.0; // metres from the eye to the axis
constexpr double kPillarRadius = 1.2;
constexpr double kPillarHeight = 7.0;
constexpr double kSunAzimuth = 160.0;  // degrees
constexpr double kSunElevation = 24.0; // degrees above the horizon

// Direction of azimuth and elevation in degrees (elevation positive below the horizon).
Vec3 direction_at(double azimuthDeg, double elevationDeg);

void scene_build(Scene &scene);

// Colour, nearness and hot-area id seen along dir (need not be unit length); pixelAngle is
// the angle one picture pixel covers, which selects the texture detail.
Sample scene_trace(const Scene &scene, Vec3 dir, double pixelAngle);

#endif

// Side photographs of one synthetic scene, made by the camera geometry with known shifts,
// skews and exposures: the oracle of the alignment and balance tests.
#ifndef TEST_SCENE_FIXTURE_H
#define TEST_SCENE_FIXTURE_H

#include "compose_fixture.h"

#include <vector>

// What one photograph really is: the shifts and skew that compose it correctly, and the
// factor its camera's exposure scaled the scene by.
struct SideTruth {
    int hShift = 0, vShift = 0, skew = 0;
    double brightness = 1.0;
};

struct SceneOptions {
    int width = 200, height = 150, clipX = 30;
    // The scene's colour as a function of azimuth (radians) and height (cylinder pixels); the
    // default is a texture without repeats within a search window.
    std::array<uint8_t, 3> (*colour)(double phi, double y) = nullptr;
};

// A document of truths.size() sides that close the circle, each photographed with its truth.
// The entries start with zero shifts and know their skews.
ContextPtr SceneDocument(const std::vector<SideTruth> &truths, const SceneOptions &options = {});
// The same sides appended to a context that owns a panorama.
void FillScene(EditorContext *ctx, const std::vector<SideTruth> &truths,
               const SceneOptions &options = {});

// The cylinder radius the sides of SceneDocument share.
double SceneRadius(int sides, const SceneOptions &options = {});

// A cap's placement: shifts and a rotation in panorama columns.
struct CapTruth {
    int hShift = 0, vShift = 0, columns = 0;
    double brightness = 1.0;
};

// Fills a top's picture with what a camera looking up sees of the composed panorama's upper
// quarter (grey where the sides show nothing): the inverse of the polar mapping a cap is laid
// over the cylinder with.
void PhotographTop(EditorContext *ctx, ImageEntry *top, const CapTruth &truth);

#endif

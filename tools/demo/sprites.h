// The animated sprites of the demo, drawn with cairo and reduced to small palettes.
#ifndef TSVDEMO_SPRITES_H
#define TSVDEMO_SPRITES_H

#include <cstdint>
#include <vector>

// Frames of palette indices; index 0 is the transparent background.
struct SpriteFrames {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> palette; // 3 bytes per entry, a power of two entries
};

// A swallow flapping its wings once through the frames.
SpriteFrames draw_swallow(int frames);
// A gull with wings down, level and up: the three frames of a flock bird.
SpriteFrames draw_gull();
// The swallow's depth map: value where the bird is, 0 around it (no transparency).
SpriteFrames depth_frames(const SpriteFrames &sprite, uint8_t value);

#endif

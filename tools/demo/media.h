// The sound and the piece of music that the demo's links name.
#ifndef TSVDEMO_MEDIA_H
#define TSVDEMO_MEDIA_H

#include <cstdint>
#include <string>
#include <vector>

constexpr int kChimeRate = 22050;

// A short bell-like chime, 16-bit mono at kChimeRate.
std::vector<int16_t> chime_samples();

// A standard MIDI file (format 0) with a short rising and falling tune.
std::string tune_midi();

#endif

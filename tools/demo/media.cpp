/*
 * Builds two sounds in memory for the caller to write out: a chime summed from decaying sine waves
 * as 16-bit samples, and a short tune as the bytes of a one-track MIDI file. The two functions
 * share no state.
 */
#include "media.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

std::vector<int16_t> chime_samples() {
    const double pi = 3.14159265358979323846;
    const double partials[3][2] = {{880.0, 0.5}, {1318.5, 0.3}, {2217.5, 0.15}};
    int n = kChimeRate * 9 / 10;
    std::vector<int16_t> out((size_t)n);
    for (int i = 0; i < n; ++i) {
        double t = (double)i / kChimeRate;
        // Rising over 4 ms avoids a click at the start.
        double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (const auto &p : partials) v += p[1] * std::sin(2 * pi * p[0] * t);
        v *= attack * std::exp(-t / 0.22);
        // The partials sum to at most 0.95, so the peak stays below 30400 and fits 16 bits.
        out[(size_t)i] = (int16_t)std::lround(v * 32000);
    }
    return out;
}

std::string tune_midi() {
    std::string track;
    // Groups of seven bits are collected lowest first and appended in reverse: 192 becomes 0x81
    // 0x40.
    auto delta = [&](uint32_t ticks) { // variable-length quantity
        char bytes[5];
        int n = 0;
        bytes[n++] = (char)(ticks & 0x7f);
        while (ticks >>= 7) bytes[n++] = (char)((ticks & 0x7f) | 0x80);
        while (n) track += bytes[--n];
    };
    auto event = [&](uint32_t ticks, std::initializer_list<int> bytes) {
        delta(ticks);
        for (int b : bytes) track += (char)b;
    };
    event(0, {0xff, 0x51, 0x03, 0x07, 0xa1, 0x20}); // 120 beats a minute
    event(0, {0xc0, 11});                           // vibraphone
    const int notes[] = {60, 64, 67, 72, 76, 72, 67, 64, 60};
    for (int k = 0; k < 9; ++k) {
        // At 96 ticks a beat, notes last half a beat and the final one two.
        int length = k == 8 ? 192 : 48;
        event(0, {0x90, notes[k], 96});
        event((uint32_t)length, {0x80, notes[k], 64});
    }
    event(0, {0xff, 0x2f, 0x00});
    std::string file = "MThd";
    const char header[] = {0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    file.append(header, sizeof header);
    file += "MTrk";
    // Taken only once the track is complete, then written high byte first.
    uint32_t size = (uint32_t)track.size();
    for (int i = 3; i >= 0; --i) file += (char)((size >> (8 * i)) & 255);
    return file + track;
}

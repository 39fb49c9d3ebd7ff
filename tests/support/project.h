// Small projects on disk for the control-file tests: a folder of tiny pictures written
// with libtiff, and control files written next to them.
#ifndef TESTS_PANORAMA_PROJECT_H
#define TESTS_PANORAMA_PROJECT_H

#include "tsv32.h"

#include <string>

// The folder holding the pictures (created on first use):
//   side.tif     40 x 30 RGB, pixel (x, y) = (x, y, 77)
//   side8.tif    40 x 30 palette, left half red, right half blue
//   link.tif     40 x 30 grey 5 (a link map of id 5); link1.tif .. link4.tif ids 1 .. 4
//   depth.tif    40 x 30 grey 9; pandepth.tif 90 x 20 grey 9
//   pan.tif      90 x 20 RGB, pixel (x, y) = (x, y, 55)
//   pan8.tif     90 x 20 palette of 256 entries using 3
//   top.tif, bottom.tif   16 x 16 RGB; top8.tif 16 x 16 palette (green)
//   toplink.tif  16 x 16 grey 7
//   sprite.tif   12 x 6 RGB; sprite8.tif 12 x 6 palette
//   black24.tif  540 x 250 RGB black
//   anim.gif     8 x 4, three frames of 25 hundredths of a second
//   pan.jpg      64 x 32 colourful JPEG
const std::string &project_folder();

// Writes `text` as the control file `name` in the project folder; returns its path.
std::string write_control(const std::string &text, const std::string &name = "test.pan");

// A panorama loaded from a control text; destroyed with the record.
struct Loaded {
    SvrPanorama *pano = nullptr;
    SvrStatus status = -1;
    Loaded() = default;
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;
    ~Loaded();
};
// Mode 0 cylinder, 1 sphere; promote: SvrPromote24 with 1 (24-bit reads).
void load_text(Loaded &out, const std::string &text, int mode = 0, bool promote = true);

// True when the record holds nothing a failed read could have left behind.
bool holds_nothing(const SvrPanorama *pano);

#endif

// Helpers shared by the test programs.
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include "tsv32.h"

#include <string>

// A fresh scratch folder for this test program (removed at exit); returns folder/name.
std::string scratch_path(const std::string &name);

// Writes bytes to a file; returns false on failure.
bool write_file(const std::string &path, const std::string &bytes);

// An output image record as SvrCreateImage makes it for a window of that size (1 byte
// per pixel: a palette window); its planes are left to the renderers.
SvrImage output_image(int width, int height, int bytesPerPixel);

#endif

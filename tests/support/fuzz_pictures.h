// A folder of tiny pictures that fuzzed control files can name, made once per process and
// removed at exit:
//   s.tif 8 x 6 RGB, p.tif 8 x 6 palette, l.tif 8 x 6 grey (link id 3),
//   c.tif 6 x 6 palette (a cap), g.gif 4 x 4 with two frames, j.jpg 8 x 8.
#ifndef TEST_FUZZ_PICTURES_H
#define TEST_FUZZ_PICTURES_H

#include <string>

// The folder, without a trailing slash; aborts when it cannot be made.
const std::string &fuzz_picture_folder();

#endif

// A folder of tiny pictures for the fuzz targets that read control files, so that the
// lines of any input can name real pictures:
//   s.tif 8 x 6 RGB, p.tif 8 x 6 palette, l.tif 8 x 6 grey (link id 3),
//   c.tif 6 x 6 palette (a cap), g.gif 4 x 4 with two frames, j.jpg 8 x 8.
#ifndef TESTS_TINY_PICTURES_H
#define TESTS_TINY_PICTURES_H

#include <string>

// Made once per process under /tmp (removed at exit); returns folder/name.
std::string tiny_pictures_path(const char *prefix, const char *name);

#endif

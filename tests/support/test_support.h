// Helpers shared by the test programs.
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include <string>

// A fresh scratch folder for this test program (removed at exit); returns folder/name.
std::string scratch_path(const std::string &name);

// Writes bytes to a file; returns false on failure.
bool write_file(const std::string &path, const std::string &bytes);

#endif

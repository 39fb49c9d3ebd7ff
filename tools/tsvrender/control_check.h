// The control-file checker: reads a control file line by line as the kernel's reader
// does (the same pieces of at most 254 characters, the same keyword tests in the same
// order, the same section rules) and says, line by line, what will fail and what will
// behave otherwise than its author probably meant.
//
// Errors are what makes the kernel refuse the file; warnings are what it accepts but
// reads in a surprising way (a line it ignores, a value it clamps, a side it drops).
#ifndef TSVRENDER_CONTROL_CHECK_H
#define TSVRENDER_CONTROL_CHECK_H

#include <string>
#include <vector>

struct Diagnostic {
    int line; // 1-based; 0 for the file as a whole
    bool error;
    std::string text;
};

struct CheckOptions {
    bool sphere = false; // read as a spherical panorama: no cut to the sides' extent
};

// `contents` are the file's bytes; `path` places the pictures (they are relative to the
// control file's folder). The diagnostics come sorted by line, whole-file ones last.
std::vector<Diagnostic> check_control_text(const std::string &path, const std::string &contents,
                                           const CheckOptions &options);

// Reads the file and checks it; false with the reason when it cannot be read.
bool check_control_file(const std::string &path, const CheckOptions &options,
                        std::vector<Diagnostic> &out, std::string &error);

// "FILE:LINE: error: TEXT" (or "FILE: warning: TEXT" for the file as a whole).
std::string diagnostic_text(const std::string &path, const Diagnostic &d);

#endif

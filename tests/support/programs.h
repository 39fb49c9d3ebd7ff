// Running the built programs (tsvrender, tsvdemo) from the tests.
#ifndef TESTS_PROGRAMS_H
#define TESTS_PROGRAMS_H

#include "fixtures.h"

#include <string>

struct ToolRun {
    int exitCode;
    std::string out, err;
};

std::string slurp(const std::string &path);

// Runs `tsvrender ARGUMENTS` (in `folder` when given) and collects its output.
ToolRun run_tsvrender(const std::string &arguments, const std::string &folder = "");

// Runs `tsvrender ARGUMENTS` on a pseudo-terminal (through script(1)), as a user at a
// terminal would; stdout and stderr arrive together in `out`.
ToolRun run_tsvrender_on_terminal(const std::string &arguments, const std::string &folder = "");

// Runs `tsvdemo ARGUMENTS`; the exit code (output goes to a scratch file).
int run_tsvdemo(const std::string &arguments);

// A PNG file as a picture of 1 (grey) or 3 (RGB) channels; empty when unreadable.
Picture read_png(const std::string &path);

// The demo project, written once for all test processes into the build tree (again
// when the generator is newer than its last complete run).
const std::string &demo_project();

#endif

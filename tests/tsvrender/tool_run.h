// Running the built tools from the tsvrender tests.
#ifndef TSVRENDER_TOOL_RUN_H
#define TSVRENDER_TOOL_RUN_H

#include "fixtures.h"

#include <string>

struct ToolRun {
    int exitCode;
    std::string out, err;
};

std::string slurp(const std::string &path);

// Runs `tsvrender ARGUMENTS` (in `folder` when given) and collects its output.
ToolRun run_tool(const std::string &arguments, const std::string &folder = "");

// An RGB PNG file as a picture; empty when unreadable.
Picture read_rgb_png(const std::string &path);

// The demo project, written by the generator into the build tree when it is missing or
// older than the generator; empty when the generator is not built.
const std::string &demo_project();

#endif

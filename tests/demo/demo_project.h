// The demo project that the built tsvdemo writes, shared by the demo tests.
#ifndef TESTS_DEMO_PROJECT_H
#define TESTS_DEMO_PROJECT_H

#include <string>

// Runs tsvdemo with the arguments; returns its exit code (output goes to a scratch file).
int run_generator(const std::string &arguments);

// The folder of a complete project, written once for all test processes.
const std::string &demo_dir();

std::string slurp(const std::string &path);

#endif

// Command-line arguments of the tsvrender subcommands and the numbers in them.
#ifndef TSVRENDER_ARGS_H
#define TSVRENDER_ARGS_H

#include <string>
#include <utility>
#include <vector>

// Options are "--name value" or "--name" (flags); everything else is positional.
struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name without "--", value
    bool has(const char *name) const;
    const char *get(const char *name) const; // null when absent
};
// `flags` lists the options that take no value. Returns false (after a message on
// stderr) on an option without its value.
bool parse_args(int argc, char **argv, const std::vector<std::string> &flags, Args &out);
bool parse_int(const char *text, long lo, long hi, long &out);
bool parse_float(const char *text, double &out);
bool parse_size(const char *text, int &w, int &h); // "WxH"

#endif

// Command-line arguments of the tsvrender subcommands and the numbers in them.
//
// Every subcommand declares its options in a table (commands.cpp); one parser reads
// "--name value", "--name=value", flags and "-o FILE" against it, so that help, typo
// suggestions and value checks behave alike in every subcommand.
#ifndef TSVRENDER_ARGS_H
#define TSVRENDER_ARGS_H

#include <string>
#include <utility>
#include <vector>

enum OptionKind {
    kFlag,          // "--name"
    kValue,         // "--name VALUE" or "--name=VALUE"
    kOptionalValue, // "--name", "--name=VALUE", or "--name N" with N all digits
};

struct OptionSpec {
    const char *name; // without dashes; "o" is written "-o"
    OptionKind kind;
    const char *value; // placeholder in the help ("DEGREES"), null for flags
    const char *help;  // meaning, unit, default and range
};

struct Args {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name, value ("" for flags)
    bool help = false;                                        // -h or --help
    bool has(const char *name) const;
    const char *get(const char *name) const; // the last value given, null when absent
};

// Parses argv[1..argc-1] against `specs` (terminated by a null name). On a mistake
// returns false with a message in `error` (with a suggestion for a mistyped option).
bool parse_args(int argc, char **argv, const OptionSpec *specs, Args &out, std::string &error);

// The candidate closest to `typed` when it is near enough to be a typo, else "".
std::string closest_name(const std::string &typed, const std::vector<std::string> &candidates);

bool parse_int(const char *text, long lo, long hi, long &out);
// A finite number that also fits a float (the kernel's angles are floats).
bool parse_float(const char *text, double &out);
bool parse_size(const char *text, int &w, int &h); // "WxH"

// "--NAME is WHAT, not 'VALUE'": the message of a value that does not fit its option.
std::string bad_value(const Args &args, const char *name, const char *what);

// Reads option `name`, when given, as a finite number into `out`; false with the
// message in `error` when it is not one.
bool option_number(const Args &args, const char *name, double &out, std::string &error);

#endif

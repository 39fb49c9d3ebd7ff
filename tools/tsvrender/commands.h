// The subcommands of tsvrender: one entry each in the table of commands.cpp, which
// holds everything the help shows (synopsis, options with meaning, unit, default and
// range, examples). Each command returns the process exit code: 0 success, 1 a failed
// operation, 2 bad arguments.
#ifndef TSVRENDER_COMMANDS_H
#define TSVRENDER_COMMANDS_H

#include "args.h"
#include "tsv32.h"

#include <cstdio>
#include <string>

// The largest output side as text, for help and messages.
#define TSV_TEXT_OF(x)       TSV_TEXT_OF_VALUE(x)
#define TSV_TEXT_OF_VALUE(x) #x
#define TSV_MAX_SIDE_TEXT    TSV_TEXT_OF(SVR_MAX_IMAGE_SIDE)

struct Command {
    const char *name;
    const char *summary;       // one line in the overview
    const char *usage;         // synopsis lines, each after "tsvrender "
    const char *description;   // what it does and prints
    const OptionSpec *options; // terminated by a null name
    const char *examples;      // lines, each after "tsvrender "
    int (*run)(const Args &args);
};

// The table, terminated by a null name.
extern const Command kCommands[];

const Command *find_command(const std::string &name);

// The version line of --version.
std::string version_text();

void print_overview(FILE *out);
void print_command_help(const Command &command, FILE *out);

// "tsvrender CMD: WHY" and the command's synopsis on stderr; returns 2.
int usage_error(const char *command, const std::string &why);

// "tsvrender CMD: note: TEXT" on stderr, for options that change nothing.
void note(const char *command, const std::string &text);

#endif

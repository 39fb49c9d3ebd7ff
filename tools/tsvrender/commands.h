// The subcommands of tsvrender. Each returns the process exit code:
// 0 success, 1 a failed operation, 2 bad arguments.
#ifndef TSVRENDER_COMMANDS_H
#define TSVRENDER_COMMANDS_H

struct Command {
    const char *name;
    const char *usage;                 // one line, shown by `tsvrender help`
    int (*run)(int argc, char **argv); // argv[0] is the subcommand
};

// The table of subcommands, terminated by a null name (main.cpp).
extern const Command kCommands[];

#endif

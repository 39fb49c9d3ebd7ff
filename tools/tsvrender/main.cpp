// tsvrender: the kernel's command-line front end.
#include "commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
    // A script must never wait for a click on a message box: the kernel's warnings go
    // to stderr unless the caller asks for a display.
    setenv("TSV_PLATFORM", "headless", 0);

    // Asking for help prints to stdout and returns 0, whereas a missing command prints the same
    // text to stderr and returns 2, so scripts can tell the two apart.
    if (argc < 2) {
        print_overview(stderr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "-h" || first == "--help" || (first == "help" && argc == 2)) {
        print_overview(stdout);
        return 0;
    }
    if (first == "--version") {
        printf("%s\n", version_text().c_str());
        return 0;
    }
    // A bare "help" has already returned above, so argv[2] exists whenever helpFor is true.
    const bool helpFor = first == "help";
    const std::string name = helpFor ? argv[2] : first;
    const Command *command = find_command(name);
    if (!command) {
        std::vector<std::string> names;
        // The command table ends with an entry whose name is null.
        for (const Command *c = kCommands; c->name; ++c) names.push_back(c->name);
        const std::string near = closest_name(name, names);
        const std::string hint = near.empty() ? "" : " Did you mean '" + near + "'?";
        // A leading dash means an option was put before the command, so a similar command name
        // would be no help and the hint is dropped.
        if (name[0] == '-')
            fprintf(stderr, "tsvrender: unknown option '%s': a command comes first.\n",
                    name.c_str());
        else
            fprintf(stderr, "tsvrender: '%s' is not a tsvrender command.%s\n", name.c_str(),
                    hint.c_str());
        fprintf(stderr, "Run 'tsvrender --help' for the list of commands.\n");
        return 2;
    }
    if (helpFor) {
        print_command_help(*command, stdout);
        return 0;
    }
    Args args;
    std::string error;
    // Shifts the arguments by one, so that the command name takes the place of the program name.
    if (!parse_args(argc - 1, argv + 1, command->options, args, error))
        return usage_error(command->name, error);
    if (args.help) {
        print_command_help(*command, stdout);
        return 0;
    }
    return command->run(args);
}

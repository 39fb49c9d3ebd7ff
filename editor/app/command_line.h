#ifndef TSVEDIT_APP_COMMAND_LINE_H
#define TSVEDIT_APP_COMMAND_LINE_H
/* The editor's command line. Options are found anywhere in the argument text: "-w" width and
 * "-h" height of the four windows, "-f" the control file to open; an option's value is the word
 * after the first blank that follows the option text. Without any option, a non-empty argument
 * text is itself the control file. */

#include <string>

#define EDITOR_DEFAULT_WIDTH  320
#define EDITOR_DEFAULT_HEIGHT 240
#define EDITOR_MIN_SIZE       2 /* what the kernel's output windows accept */
#define EDITOR_MAX_SIZE       2048

struct CommandLine {
    int width, height;
    std::string file; /* empty: none */
};

/* The argument words joined by single blanks, as one argument text. */
std::string JoinArguments(int argc, const char *const *argv);
/* Reads the argument text. A width or height that is missing, not a number or outside
 * EDITOR_MIN_SIZE..EDITOR_MAX_SIZE keeps its default. */
CommandLine ParseCommandLine(const char *text);
/* Reads the program's arguments: a single argument that names an existing regular file is
 * that file whatever its name holds (file managers start the editor so, and a folder such as
 * "my-holiday" would otherwise read as the option "-h"); anything else is the argument text. */
CommandLine ParseArguments(int argc, const char *const *argv);

#endif

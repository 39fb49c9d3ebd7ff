#ifndef TSVEDIT_APP_PROGRAM_FOLDER_H
#define TSVEDIT_APP_PROGRAM_FOLDER_H
/* Where the running program lies: the help pages and the tools that come with the editor are
 * found from there. */

#include <string>

/* The folder of the running program, or empty when it cannot be told. */
std::string ProgramFolder(void);
/* The first of folder + suffix + "/" + name that exists (for suffixes such as "", "/.."),
 * or empty. */
std::string FindBesideProgram(const char *const *suffixes, int count, const char *name);

#endif

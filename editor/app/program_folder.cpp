/* The running program's folder. */
#include "app/program_folder.h"

#include <limits.h>
#include <unistd.h>

// Finds the running executable's folder through the /proc/self/exe link and looks for files
// relative to it; readlink writes no terminator, hence the byte kept free in the buffer.
std::string ProgramFolder(void) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = '\0';
    std::string folder(path);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string FindBesideProgram(const char *const *suffixes, int count, const char *name) {
    std::string program = ProgramFolder();
    if (program.empty()) return std::string();
    for (int i = 0; i < count; i++) {
        std::string candidate = program + suffixes[i] + "/" + name;
        // This tests read permission, so a file that exists but cannot be read is passed over and
        // the next suffix is tried.
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return std::string();
}

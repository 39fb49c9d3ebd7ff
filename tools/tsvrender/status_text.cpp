/*
 * Turns a kernel status into words for the user and finds the system's reason when a file is at
 * fault. A table maps each status code to its name and meaning, and the lookups read only the code
 * part of a status, so the location packed beside it does not disturb them. report_failure ties
 * the rest together: it takes the caller's reason first, then examines the file itself, then falls
 * back on the table, and prints one line to stderr.
 */
#include "status_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StatusText {
    int code;
    const char *name, *meaning;
};

const StatusText kStatuses[] = {
    {SVR_OK, "SVR_OK", "success"},
    {SVR_ERR_MEMORY, "SVR_ERR_MEMORY", "memory allocation failed"},
    {SVR_ERR_OPEN_CONTROL, "SVR_ERR_OPEN_CONTROL",
     "the control file could not be opened, or it names no colour picture"},
    {SVR_ERR_ARGUMENT, "SVR_ERR_ARGUMENT", "invalid argument"},
    {SVR_ERR_NULL_RECORD, "SVR_ERR_NULL_RECORD", "null panorama or view"},
    {SVR_ERR_MALFORMED, "SVR_ERR_MALFORMED",
     "malformed control file: a section opened, closed or nested out of place "
     "(run 'tsvrender check' on it for the line)"},
    {SVR_ERR_SIDE_ANGLE, "SVR_ERR_SIDE_ANGLE", "invalid side angle in the control file"},
    {SVR_ERR_FORMAT, "SVR_ERR_FORMAT",
     "incompatible pixel formats (for example an 8-bit cap with a true-colour panorama)"},
    {SVR_ERR_LINK, "SVR_ERR_LINK", "link id outside 1..255 or defined twice"},
    {SVR_ERR_IMAGE_FILE, "SVR_ERR_IMAGE_FILE",
     "a picture could not be opened or read, or its extension is not supported"},
    {SVR_ERR_NO_SPRITE, "SVR_ERR_NO_SPRITE", "no such sprite"},
    {SVR_ERR_SIZE, "SVR_ERR_SIZE", "size out of range"},
    {SVR_ERR_MISSING, "SVR_ERR_MISSING", "a required image or value is missing"},
    {SVR_ERR_COLOR_MERGE, "SVR_ERR_COLOR_MERGE", "the colour maps could not be merged"},
};

// Returns null for a code the table lacks, so callers must substitute their own text.
const StatusText *find(SvrStatus status) {
    for (const StatusText &s : kStatuses)
        if (s.code == SVR_STATUS_CODE(status)) return &s;
    return nullptr;
}

// Matching is case-sensitive and only these spellings count: "a.Tif" matches none of them.
const char *const kPictureExtensions[] = {".tif", ".TIF", ".jpg", ".JPG", ".jpe", ".JPE",
                                          ".gif", ".GIF", ".svh", ".SVH", ".svj", ".SVJ"};
const char *const kPlaceholderExtensions[] = {".bmp", ".BMP", ".pcx", ".PCX",
                                              ".tga", ".TGA", ".avi", ".AVI"};

} // namespace

const char *status_name(SvrStatus status) {
    const StatusText *s = find(status);
    return s ? s->name : "unknown status";
}

const char *status_meaning(SvrStatus status) {
    const StatusText *s = find(status);
    return s ? s->meaning : "unknown status";
}

std::string status_detail(SvrStatus status) {
    std::string d = "status " + std::to_string(SVR_STATUS_CODE(status)) + " " + status_name(status);
    // Location 0 counts as none and is left out.
    if (SVR_STATUS_LOCATION(status) != 0)
        d += ", location " + std::to_string(SVR_STATUS_LOCATION(status));
    return d;
}

std::string file_problem(const std::string &path) {
    if (path.empty()) return strerror(ENOENT);
    struct stat st;
    // Opening a directory read-only succeeds on POSIX, so it has to be caught here. If stat fails,
    // open below supplies the reason.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return strerror(EISDIR);
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return strerror(errno);
    close(fd);
    return "";
}

std::string picture_problem(const std::string &path) {
    std::string problem = file_problem(path);
    if (!problem.empty()) return problem;
    // The kernel picks its reader by the file's name, not its folders'.
    const std::string name = path.substr(path.rfind('/') + 1);
    // The extension may stand anywhere in the name: "a.jpeg" matches through ".jpe", and
    // "a.tif.bmp" stops here before the placeholder list is tried.
    for (const char *ext : kPictureExtensions)
        if (name.find(ext) != std::string::npos)
            return "not a picture that the kernel's readers can decode (damaged, or a "
                   "variant of TIFF, JPEG or GIF they do not read)";
    for (const char *ext : kPlaceholderExtensions)
        if (name.find(ext) != std::string::npos)
            return "the kernel recognises this extension but does not decode it";
    return "the kernel reads only .tif, .jpg, .jpe, .gif, .svh and .svj pictures";
}

void report_failure(const std::string &file, SvrStatus status, const std::string &reason) {
    std::string why = reason;
    const int code = SVR_STATUS_CODE(status);
    // An empty result means the file opens, as when a control file names no colour picture; the
    // status's meaning is then used. picture_problem, by contrast, always gives a reason.
    if (why.empty() && code == SVR_ERR_OPEN_CONTROL) why = file_problem(file);
    if (why.empty() && code == SVR_ERR_IMAGE_FILE) why = picture_problem(file);
    if (why.empty()) why = status_meaning(status);
    fprintf(stderr, "tsvrender: %s: %s (%s)\n", file.c_str(), why.c_str(),
            status_detail(status).c_str());
}

// Failures in words: kernel statuses with their names and meanings, and the system's
// reason why a file cannot be opened.
#ifndef TSVRENDER_STATUS_TEXT_H
#define TSVRENDER_STATUS_TEXT_H

#include "tsv32.h"

#include <string>

const char *status_name(SvrStatus status);    // "SVR_ERR_MALFORMED" for the low byte
const char *status_meaning(SvrStatus status); // what the low byte means
// "status 12 SVR_ERR_IMAGE_FILE, location 6201": the status for those who want it.
std::string status_detail(SvrStatus status);

// Why `path` cannot be opened for reading ("No such file or directory", "Is a
// directory", ...), or "" when it can.
std::string file_problem(const std::string &path);

// Why the kernel's image readers fail on `path`: the file's own problem, an extension
// the readers do not know, or else a picture they cannot decode.
std::string picture_problem(const std::string &path);

// "tsvrender: FILE: REASON (status ...)" on stderr. The reason is `reason` when given,
// else the file's own problem for the open failures (statuses 2 and 12), else the
// status's meaning.
void report_failure(const std::string &file, SvrStatus status, const std::string &reason = "");

#endif

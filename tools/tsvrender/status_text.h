// Kernel statuses in words.
#ifndef TSVRENDER_STATUS_TEXT_H
#define TSVRENDER_STATUS_TEXT_H

#include "tsv32.h"

const char *status_meaning(SvrStatus status); // meaning of the low byte
// "tsvrender: FILE: status S (location L): MEANING" on stderr.
void report_failure(const char *file, SvrStatus status);

#endif

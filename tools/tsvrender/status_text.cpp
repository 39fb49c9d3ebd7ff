#include "status_text.h"

#include <cstdio>

const char *status_meaning(SvrStatus status) {
    switch (SVR_STATUS_CODE(status)) {
    case 0:
        return "success";
    case 1:
        return "memory allocation failed";
    case 2:
        return "the control file could not be opened";
    case 6:
        return "invalid argument";
    case 7:
        return "null panorama or view";
    case 8:
        return "malformed control file (section opened, closed or nested out of place)";
    case 9:
        return "invalid side angle";
    case 10:
        return "incompatible pixel formats";
    case 11:
        return "link error (id outside 1..255 or defined twice)";
    case 12:
        return "an image file could not be opened or read, or its extension is not supported";
    case 13:
        return "no such sprite";
    case 16:
        return "size out of range";
    case 17:
        return "a required pointer or image is missing";
    case 100:
        return "the colour maps could not be merged";
    default:
        return "unknown status";
    }
}

void report_failure(const char *file, SvrStatus status) {
    fprintf(stderr, "tsvrender: %s: status %d (code %d, location %d): %s\n", file, status,
            SVR_STATUS_CODE(status), SVR_STATUS_LOCATION(status), status_meaning(status));
}

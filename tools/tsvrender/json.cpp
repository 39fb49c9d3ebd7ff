#include "json.h"

#include <cstdio>

std::string json_string(const char *text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += (char)*p;
        } else if (*p < 0x20) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", *p);
            out += esc;
        } else {
            out += (char)*p;
        }
    }
    return out + "\"";
}

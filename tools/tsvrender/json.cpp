/*
 * Turns C strings and doubles into JSON tokens. json_string walks the text one sequence at a time
 * and lets utf8_length decide whether the bytes can be copied as they are or need an escape.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

namespace {

// Length of the well-formed UTF-8 sequence at p (1 to 4), or 0.
int utf8_length(const unsigned char *p) {
    int n;
    unsigned int cp;
    if (p[0] < 0x80) return 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF)
        n = 2, cp = p[0] & 0x1F;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF)
        n = 3, cp = p[0] & 0x0F;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4)
        n = 4, cp = p[0] & 0x07;
    else
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0; // also stops at the terminator
        cp = cp << 6 | (p[i] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below
    // the 0x800 that three bytes must reach.
    const unsigned int least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string json_string(const char *text) {
    if (!text) return "null";
    std::string out = "\"";
    for (const unsigned char *p = (const unsigned char *)text; *p;) {
        const int n = utf8_length(p);
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += (char)*p++;
        } else if (*p < 0x20 || *p == 0x7F || n == 0) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", *p++);
            out += esc;
        } else {
            out.append((const char *)p, (size_t)n);
            p += n;
        }
    }
    return out + "\"";
}

std::string json_number(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Nine significant digits are enough to restore a 32-bit float exactly.
    snprintf(text, sizeof text, "%.9g", value);
    return text;
}

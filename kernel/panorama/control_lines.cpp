// Control-file lines. Keywords are found by plain substring search and are
// case-sensitive; numbers are read as the C library reads them, with every conversion
// to an integer guarded, since a control file is outside input.
#include "control_lines.h"

#include "core/alloc.h"
#include "core/status.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Cuts the text of a control file into the pieces the reader acts on. Each raw line is split into
// its head, its last word and its full text; the reader picks the line's role by testing the first
// two, and takes options, link values and sprite settings from the full text. The sprite parser
// builds on the option lookups and number guards defined before it. Only the link value parser
// writes into the panorama. The order of these six names must match the arrays of key fields that
// the reader fills by index.
const char *const kKeyOptions[6] = {
    "RedLow=", "RedHigh=", "GreenLow=", "GreenHigh=", "BlueLow=", "BlueHigh="};

namespace {

bool is_space(char c) {
    return isspace((unsigned char)c) != 0;
}

const char *const kImageNames[] = {".tif", ".gif", ".jpg", ".jpe", ".bmp",      ".pcx",
                                   ".tga", ".svh", ".svj", ".avi", "marlovideo"};

// Whatever precedes the first of these on a sprite line is read as name, layout and behaviour.
// Options the sprite parser ignores are listed too, or they would be taken for one of those words.
const char *const kOptions[] = {"JpegDisplayBits=",
                                "nBitsPerPixel=",
                                "Jpeg8bNumColors=",
                                "JpegPaletteSize=",
                                "PaintLevel=",
                                "ChromaKey=",
                                "RedLow=",
                                "RedHigh=",
                                "GreenLow=",
                                "GreenHigh=",
                                "BlueLow=",
                                "BlueHigh=",
                                "Rate=",
                                "Size=",
                                "Azim=",
                                "Elev=",
                                "Dist=",
                                "VideoRewind="};

} // namespace

bool svr_split_control_line(const char *raw, ControlLine &line) {
    // A '#' marks a comment only in the first column.
    if (raw[0] == '\n' || raw[0] == '\0' || raw[0] == '#') return false;
    if (raw[0] == '\r' && (raw[1] == '\n' || raw[1] == '\0')) return false;
    std::string text(raw);
    while (!text.empty() && is_space(text.back())) text.pop_back();
    size_t end = text.size();
    size_t wordStart = end;
    while (wordStart > 0 && !is_space(text[wordStart - 1])) --wordStart;
    size_t headEnd = wordStart;
    while (headEnd > 0 && is_space(text[headEnd - 1])) --headEnd;
    size_t headStart = 0;
    while (headStart < headEnd && is_space(text[headStart])) ++headStart;
    // "a.tif side=45 45" gives the head "a.tif side=45" and the last word "45". A lone word such
    // as "end_color" goes into the head, where the reader looks for section keywords.
    if (headEnd == 0) { // no inner white space: all head
        line.head = text.substr(wordStart);
        line.last.clear();
    } else {
        line.head = text.substr(headStart, headEnd - headStart);
        line.last = text.substr(wordStart);
    }
    line.text = std::move(text);
    return true;
}

bool svr_contains(const std::string &text, const char *keyword) {
    return text.find(keyword) != std::string::npos;
}

bool svr_names_control_file(const char *path) {
    const char *slash = strrchr(path, '/');
    std::string name(slash ? slash + 1 : path);
    const size_t dot = name.rfind('.');
    // Only the extension is lower-cased, so "Tour.PAN" counts as a control file. The folder was
    // cut off first, so a folder called "x.pan" does not count.
    if (dot != std::string::npos)
        for (size_t i = dot; i < name.size(); ++i) name[i] = (char)tolower((unsigned char)name[i]);
    return svr_contains(name, ".pan");
}

std::string svr_trimmed(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string svr_lower_case(std::string text) {
    for (char &c : text) c = (char)tolower((unsigned char)c);
    return text;
}

bool svr_names_image(const std::string &head) {
    const std::string lower = svr_lower_case(head);
    for (const char *name : kImageNames)
        if (svr_contains(lower, name)) return true;
    return false;
}

size_t svr_find_side_word(const std::string &head) {
    // In "seaside.tif side=45" the hit at 3 follows a letter and is passed over; the one at 12 is
    // returned. Callers take the text before it as the picture's name and read the angle 5
    // characters on, past the separator.
    for (size_t at = head.find("side"); at != std::string::npos; at = head.find("side", at + 1)) {
        bool wordStart = at > 0 && is_space(head[at - 1]);
        char after = at + 4 < head.size() ? head[at + 4] : '\0';
        if (wordStart && (after == ' ' || after == '\t' || after == '=')) return at;
    }
    return std::string::npos;
}

double svr_real(const char *text) {
    double v = strtod(text, nullptr);
    // strtod accepts "inf" and "nan" and overflows to infinity; all of these become 0, as does
    // text without a number.
    return std::isfinite(v) ? v : 0.0;
}

int svr_truncate(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it, as for
    // values beyond int.
    if (!(value == value)) return 0;
    if (value >= (double)INT_MAX) return INT_MAX;
    if (value <= (double)INT_MIN) return INT_MIN;
    return (int)value;
}

float svr_float(double value) {
    // The bound of 1e30 lies well inside float's range, so the narrowing cannot overflow.
    return (float)std::fmax(-1e30, std::fmin(1e30, value));
}

int svr_int(const char *text) {
    long v = strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

// When the option is absent the value is left untouched, so the caller's default survives.
bool svr_find_option(const std::string &line, const char *name, double &value) {
    size_t at = line.find(name);
    if (at == std::string::npos) return false;
    value = svr_real(line.c_str() + at + strlen(name));
    return true;
}

bool svr_find_int_option(const std::string &line, const char *name, int &value) {
    size_t at = line.find(name);
    if (at == std::string::npos) return false;
    value = svr_int(line.c_str() + at + strlen(name));
    return true;
}

size_t svr_first_option(const std::string &line) {
    size_t first = std::string::npos;
    // npos is the largest size_t, so absent options never win; with none present the result stays
    // npos and the caller's substr keeps the whole line.
    for (const char *name : kOptions) first = std::min(first, line.find(name));
    return first;
}

SvrStatus svr_parse_link_value(SvrPanorama *pano, const std::string &line) {
    size_t at = line.find("link_value");
    const char *p = line.c_str() + (at == std::string::npos ? line.size() : at + 10);
    while (is_space(*p)) ++p;
    char *afterId = nullptr;
    long id = strtol(p, &afterId, 10);
    // The range test comes first because id indexes the array and must fit the uint8_t below. An
    // id already set is refused, so no earlier string is overwritten and leaked.
    if (id < 1 || id > 255 || pano->linkValues[id]) return svr_fail(5001, SVR_ERR_LINK);
    p = afterId;
    while (is_space(*p)) ++p;
    // The value runs to the end of the line, inner spaces included: "link_value 3 go home" stores
    // "go home" under 3. The panorama owns the copy until release_loaded frees it.
    std::string value = svr_trimmed(p);
    char *copy = svr_strdup(value.c_str());
    if (!copy) return svr_fail(5002, SVR_ERR_MEMORY);
    pano->linkValues[id] = copy;
    pano->lastLinkId = (uint8_t)id;
    return SVR_OK;
}

namespace {

// Frame layouts: "X", "X*Y" or "T*X*Y". Factors are bounded so that their product
// stays a sensible frame count.
constexpr int kMaxFactor = 1024;

// "2*3*4" gives tSteps 2, xSteps 3, ySteps 4 and 24 frames.
void parse_layout(const std::string &word, SpriteLine &s) {
    int factors[3] = {};
    bool written[3] = {};
    int n = 0;
    const char *p = word.c_str();
    while (n < 3) {
        char *end = nullptr;
        long v = strtol(p, &end, 10);
        // Tells a missing factor from a written 0: "*6" still counts 6 frames, while "0*6" counts
        // none.
        written[n] = end != p;
        // Three factors of 1024 multiply to 2^30, which still fits an int.
        factors[n++] = (int)(v < 0 ? 0 : v > kMaxFactor ? kMaxFactor : v);
        p = strchr(p, '*');
        if (!p) break;
        ++p;
    }
    if (n == 1) s.xSteps = factors[0];
    if (n == 2) s.xSteps = factors[0], s.ySteps = factors[1];
    if (n == 3) s.tSteps = factors[0], s.xSteps = factors[1], s.ySteps = factors[2];
    bool any = false;
    int product = 1;
    for (int i = 0; i < n; ++i)
        if (written[i]) product *= factors[i], any = true;
    // With 0 the reader falls back on the frame count of the picture file.
    s.layoutFrames = any ? product : 0;
}

// A finite real option, or the default.
float real_option(const std::string &line, const char *name, float fallback, bool *found) {
    double v;
    if (!svr_find_option(line, name, v)) return fallback;
    // Lets the reader tell a written rate from the default, which gives way to the file's own
    // rate.
    if (found) *found = true;
    return svr_float(v);
}

} // namespace

SpriteLine svr_parse_sprite_line(const std::string &line) {
    SpriteLine s;
    // Words are taken from the right, so a name may hold spaces: "old car.tif 2*3 1 Rate=5" gives
    // behaviour 1, layout 2*3 and the name "old car.tif".
    size_t optionsAt = svr_first_option(line);
    std::string front = svr_trimmed(line.substr(0, optionsAt));

    // The last word is the behaviour, the one before it the frame layout, the rest the
    // file name.
    size_t behaviorAt = front.find_last_of(" \t");
    if (behaviorAt != std::string::npos) {
        s.behavior = svr_int(front.c_str() + behaviorAt + 1);
        std::string rest = svr_trimmed(front.substr(0, behaviorAt));
        size_t layoutAt = rest.find_last_of(" \t");
        if (layoutAt != std::string::npos) {
            parse_layout(rest.substr(layoutAt + 1), s);
            s.name = svr_trimmed(rest.substr(0, layoutAt));
        } else {
            parse_layout(rest, s);
        }
    } else {
        s.behavior = svr_int(front.c_str());
    }

    s.rate = real_option(line, "Rate=", 1, &s.hasRate);
    s.size = real_option(line, "Size=", 1, nullptr);
    // Zero and negative sizes fall back to 1.
    if (!(s.size > 0)) s.size = 1;
    s.azim = real_option(line, "Azim=", 0, nullptr);
    s.elev = real_option(line, "Elev=", 0, nullptr);
    s.dist = real_option(line, "Dist=", 0, nullptr);
    svr_find_int_option(line, "VideoRewind=", s.videoRewind);
    svr_find_int_option(line, "PaintLevel=", s.paintLevel);
    svr_find_int_option(line, "ChromaKey=", s.chromaKey);
    for (int i = 0; i < 6; ++i) svr_find_int_option(line, kKeyOptions[i], s.keys[i]);
    return s;
}

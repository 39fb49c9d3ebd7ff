// The lines of a control file: splitting, keyword tests, options, numbers, link values
// and sprite lines. Everything here is pure text work on one line; the reader
// (control_file.cpp) holds the state between lines.
#ifndef KERNEL_CONTROL_LINES_H
#define KERNEL_CONTROL_LINES_H

#include "tsv32.h"

#include <string>

// Lines are read in pieces of at most this many characters; longer lines are split.
constexpr int kControlLineChars = 254;

// One line, split at its last run of white space. `head` has its leading white space
// removed; `last` is the final token (empty for a line without inner white space).
struct ControlLine {
    std::string text; // the line without its line end and trailing white space
    std::string head;
    std::string last;
};

// False for lines the grammar ignores outright: empty ones and comments ("#").
bool svr_split_control_line(const char *raw, ControlLine &line);

bool svr_contains(const std::string &text, const char *keyword);
std::string svr_trimmed(const std::string &text);
std::string svr_lower_case(std::string text);

// The head names a picture: one of the image extensions or "marlovideo", after
// conversion to lower case.
bool svr_names_image(const std::string &head);

// The path is read as a control file, not as one picture: its file name contains ".pan"
// once its extension is in lower case. Folder names do not count ("my.panoramas/a.tif").
bool svr_names_control_file(const char *path);

// Where the word "side" of an asymmetric side line starts in the head (preceded by white
// space, followed by a blank or "="), or npos.
size_t svr_find_side_word(const std::string &head);

// Numbers as the grammar reads them: the longest prefix that is a number, else 0.
// Non-finite values count as 0; integer results are kept within the int range.
double svr_real(const char *text);
int svr_int(const char *text);
int svr_truncate(double value);
float svr_float(double value); // kept within the float range

// The value after an option name ("PaintLevel=") anywhere in the line.
bool svr_find_option(const std::string &line, const char *name, double &value);
bool svr_find_int_option(const std::string &line, const char *name, int &value);
// Position of the first option of any kind in the line, or npos.
size_t svr_first_option(const std::string &line);

// "link_value", an id 1..255 not yet defined, the text: stored into linkValues.
// Composite 5001/11 for a bad or repeated id, 5002/1 when the copy cannot be made.
SvrStatus svr_parse_link_value(SvrPanorama *pano, const std::string &line);

// A sprite line: the name, frame layout and behaviour before the first option, then the
// options with their defaults.
struct SpriteLine {
    std::string name;
    int tSteps = 0, xSteps = 0, ySteps = 0;
    int layoutFrames = 0; // product of the written factors, 0 without layout
    int behavior = 0;
    bool hasRate = false;
    float rate = 1, size = 1, azim = 0, elev = 0, dist = 0;
    int videoRewind = 0;
    int paintLevel = 1, chromaKey = 1;
    int keys[6] = {}; // redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh
};
SpriteLine svr_parse_sprite_line(const std::string &line);

// The six colour-key option names, in the order of SvrImage's fields.
extern const char *const kKeyOptions[6];

#endif

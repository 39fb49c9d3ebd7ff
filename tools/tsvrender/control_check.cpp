/*
 * Goes through a panorama control file in the way the kernel's reader takes it and collects errors
 * and warnings with their line numbers. check_control_file loads the file and check_control_text
 * cuts it into pieces, which Checker::read_line classifies and passes to the method for that kind
 * of line. The checker carries its state from line to line (open sections, current plane, angle
 * sums, picture options), so the pieces have to come in file order. finish() runs once after the
 * last piece, because unclosed sections and the panorama's extent can be judged only then. The
 * messages are sorted by line at the end.
 */
#include "control_check.h"

#include "args.h"
#include "quiet_stderr.h"
#include "status_text.h"
#include "tsv32.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The reader takes lines in pieces of this many characters at most.
constexpr size_t kLineChars = 254;

// names_image looks for these anywhere in the lower-cased head and not just at its end, so
// "a.tiff" counts through ".tif". A match makes the line a picture line even when the kernel then
// decodes nothing from it.
const char *const kImageNames[] = {".tif", ".gif", ".jpg", ".jpe", ".bmp",      ".pcx",
                                   ".tga", ".svh", ".svj", ".avi", "marlovideo"};
// Serves only the suggestions of ignored(). read_line tests for the keywords with strings of its
// own, so a new keyword has to be added in both places.
const char *const kKeywords[] = {"begin_color",      "begin_depth", "begin_link",    "begin_sprite",
                                 "begin_background", "end",         "maximum_angle", "link_value"};
// The spelling counts, case and "=" included. first_option uses the list to find where a sprite
// line's options begin, and options_of to tell unknown words from known ones; a name left out here
// would be reported as unknown and be read as part of the sprite's fields.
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
// Options that set the panorama's own fields, taken from lines outside every section.
const char *const kPanoramaOptions[] = {"PaintLevel=", "ChromaKey=", "RedLow=",  "RedHigh=",
                                        "GreenLow=",   "GreenHigh=", "BlueLow=", "BlueHigh="};
// Indexed with `kind`, so the order has to follow the values of SVR_PLANE_COLOR, SVR_PLANE_DEPTH
// and SVR_PLANE_LINK.
const char *const kKindNames[] = {"colour", "depth", "link"};

// The cast matters for bytes above 127: a negative char is not a valid argument for isspace.
bool is_space(char c) {
    return isspace((unsigned char)c) != 0;
}

bool contains(const std::string &text, const char *word) {
    return text.find(word) != std::string::npos;
}

std::string lower_case(std::string s) {
    for (char &c : s) c = (char)tolower((unsigned char)c);
    return s;
}

std::string trimmed(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Takes the head and not the whole line, since the last word holds an angle, a cap name or the
// like.
bool names_image(const std::string &head) {
    const std::string lower = lower_case(head);
    for (const char *name : kImageNames)
        if (contains(lower, name)) return true;
    return false;
}

// The number as the reader takes it (the longest prefix that is one, else 0), and
// whether the whole word was that number.
double number(const std::string &word, bool *whole = nullptr) {
    char *end = nullptr;
    // "45abc" gives 45 and is not whole; "abc" and the empty word give 0 and are not whole. strtod
    // also takes "inf" and "nan" as numbers, which the return line turns into 0, so callers never
    // see a value that is not finite.
    double v = strtod(word.c_str(), &end);
    if (whole) *whole = end != word.c_str() && *end == '\0';
    return std::isfinite(v) ? v : 0.0;
}

std::string degrees(double v) {
    char text[32];
    // %g drops trailing zeros, so 90 prints as "90" and 22.5 as "22.5". It serves for other
    // numbers in the messages too, such as palette sizes.
    snprintf(text, sizeof text, "%g", v);
    return text;
}

// Takes the first place where the name occurs, even inside a longer word. A name without a number
// after it still counts as present and gives 0; when the name is absent, `value` is left as it
// was.
bool option_value(const std::string &line, const char *name, double &value) {
    const size_t at = line.find(name);
    if (at == std::string::npos) return false;
    value = number(line.substr(at + strlen(name)));
    return true;
}

size_t first_option(const std::string &line) {
    // npos is the largest size_t, so min() keeps the smallest real position and the result stays
    // npos when the line has no option.
    size_t first = std::string::npos;
    for (const char *name : kOptions) first = std::min(first, line.find(name));
    return first;
}

std::string ordinal(int n) {
    // The tens digit is tested first: 11, 12 and 13 take "th", while 21 falls through to "st" and
    // 112 is "th" again.
    const char *suffix = n % 100 / 10 == 1 ? "th"
                         : n % 10 == 1     ? "st"
                         : n % 10 == 2     ? "nd"
                         : n % 10 == 3     ? "rd"
                                           : "th";
    return std::to_string(n) + suffix;
}

// One line as the reader splits it: the head before the last run of white space
// (leading white space removed) and the last word.
struct Line {
    // `text` is the line without its trailing white space. A line of one word has that word as its
    // head and an empty last word.
    std::string text, head, last;
};

bool split_line(const std::string &raw, Line &line) {
    // '#' starts a comment only in the first column.
    if (raw.empty() || raw[0] == '\n' || raw[0] == '#') return false;
    if (raw[0] == '\r' && (raw.size() == 1 || raw[1] == '\n')) return false;
    std::string text = raw;
    while (!text.empty() && is_space(text.back())) text.pop_back();
    // Works backwards from the end: "my pic.tif 45" gives the last word "45" and the head "my
    // pic.tif". Just the last gap splits the line, which is why picture names may contain blanks.
    size_t wordStart = text.size();
    while (wordStart > 0 && !is_space(text[wordStart - 1])) --wordStart;
    size_t headEnd = wordStart;
    while (headEnd > 0 && is_space(text[headEnd - 1])) --headEnd;
    // A single word has to become the head, because read_line looks for keywords such as "end"
    // there.
    if (headEnd == 0) {
        line.head = text.substr(wordStart);
        line.last.clear();
    } else {
        size_t headStart = 0;
        while (headStart < headEnd && is_space(text[headStart])) ++headStart;
        line.head = text.substr(headStart, headEnd - headStart);
        line.last = text.substr(wordStart);
    }
    line.text = text;
    return true;
}

struct Section {
    std::string name; // "begin_color" ...
    int line;
};

// `sum` is the total of the side angles in degrees; it is 0 for a section without sides, such as
// one with a panoramic picture.
struct ClosedSection {
    std::string name;
    int line = 0; // 0: none closed yet
    double sum = 0;
};

// `outer` is false only while a 'begin_sprite' section is open; a 'begin_background' section
// leaves it true. `inInner` says that a colour, depth or link section is open, and it implies that
// `open` is not empty, which the messages using open.back() rely on.
struct Checker {
    std::string folder; // of the control file, with its slash
    CheckOptions options;
    std::vector<Diagnostic> out;

    // What the pictures are read with. Option lines change both, with effect from the same line
    // on.
    int depth = 24, ncolors = 80;
    bool outer = true;
    bool inInner = false;
    // Not reset when a section closes: a picture line that follows outside a section is taken as
    // this plane.
    int kind = SVR_PLANE_COLOR;
    // Place of the next sprite in the current inner section. Depth and link sprites belong to the
    // colour sprite with the same place, so it starts again at 0 with each inner section.
    int spriteIndex = 0;
    // angleSum runs over the sides of the open section; lastSum keeps the total of the panorama
    // section closed last, from which finish() works out the extent.
    double angleSum = 0, lastSum = 0;
    std::vector<Section> open; // the reader only counts them; the names and lines are for us
    int innerLine = 0;         // where the open inner section began
    int firstSideLine = 0;     // the first side of the open section
    // 0 stands for a full circle, whether no 'maximum_angle' line came or its value was refused.
    double maxAngle = 0;
    int maxAngleLine = 0;
    ClosedSection last, colour; // the panorama's last closed section, and its last colour one
    bool sawColour = false, sawSide = false;
    // Indexed by link id: the line that defined it, 0 while undefined. 256 entries let ids up to
    // 255 be used directly.
    int linkLines[256] = {};
    int colourSprites = 0;
    // The line of the colour sprite in each place, for the message when a later one takes that
    // place.
    int spriteLines[SVR_MAX_SPRITES] = {};
    bool unknownOption = false; // on the current line

    void error(int line, const std::string &text) { out.push_back({line, true, text}); }
    void warn(int line, const std::string &text) { out.push_back({line, false, text}); }

    std::string section_name() const {
        return std::string("'begin_") +
               (kind == SVR_PLANE_COLOR   ? "color"
                : kind == SVR_PLANE_DEPTH ? "depth"
                                          : "link") +
               "'";
    }

    // For "Side1.TIF" beside "pans/demo.pan" the order is pans/side1.tif, pans/Side1.TIF,
    // side1.tif, Side1.TIF. Absolute names, or a control file given without a folder, leave the
    // last two.
    std::string resolve(const std::string &name) const {
        const std::string lower = lower_case(name);
        std::vector<std::string> candidates;
        if (!name.empty() && name[0] != '/' && !folder.empty())
            candidates = {folder + lower, folder + name};
        candidates.push_back(lower);
        candidates.push_back(name);
        for (const std::string &c : candidates)
            if (access(c.c_str(), F_OK) == 0) return c;
        // Nothing exists, so the name as written is returned for the error message, with the
        // folder in front when there is one.
        return candidates.size() == 4 ? candidates[1] : candidates.back();
    }

    // Reads the picture as the reader would; reports it and returns false when that fails.
    bool picture(int line, const std::string &name, bool sprite) {
        const bool quoted = name.find_first_of("\"'") != std::string::npos;
        const std::string quoteNote =
            quoted ? " (the quotes are part of the name as the reader takes it: names are "
                     "written without quotes, blanks and all)"
                   : "";
        // There is nothing to read for an empty name, nor for "(null)" in one of the panorama's
        // sections. Returning true lets side() go on checking the angles.
        if (name.empty() || (name == "(null)" && outer && inInner)) return true;
        const std::string path = resolve(name);
        // Starts zeroed because the record goes to SvrImageFree below even when the read has
        // failed.
        SvrImage img{};
        int32_t frames = 1;
        float rate = 1;
        SvrStatus status;
        {
            QuietStderr quiet;
            status =
                sprite ? _SvrSpriteRead(path.c_str(), 0, &img, kind, depth, ncolors, &frames, &rate)
                       : _SvrImageRead(path.c_str(), 0, &img, kind, depth, ncolors);
        }
        // Has to be worked out before the record is freed. It catches a read that succeeds without
        // giving any rows.
        const bool empty = status == SVR_OK && img.rowLength <= 0 && img.linkRowLength <= 0;
        SvrImageFree(&img);
        // One message per picture at most: a failed read comes first, then an empty one, then the
        // quotes. A failure mentions the quotes as well, since they may be why the name was not
        // found.
        if (status != SVR_OK)
            error(line, "picture '" + name + "': " + picture_problem(path) + quoteNote);
        else if (empty)
            warn(line, "picture '" + name +
                           "': the kernel recognises its extension but does not decode it, "
                           "so it is empty");
        else if (quoted)
            warn(line, "picture '" + name + "'" + quoteNote);
        return status == SVR_OK;
    }

    // Runs before the line itself is classified, so a depth or palette size on a picture's own
    // line already holds when that picture is read. unknownOption is set anew for each call.
    void options_of(int line, const Line &l, bool linkValue, bool spriteLine) {
        unknownOption = false;
        double v, bitsValue = 0, paletteValue = 0;
        const bool topLevel = open.empty();
        // With both names on one line JpegDisplayBits= wins, because the second is looked up only
        // when the first is absent. The palette names below work alike.
        const bool bits = option_value(l.text, "JpegDisplayBits=", bitsValue) ||
                          option_value(l.text, "nBitsPerPixel=", bitsValue);
        const bool palette = option_value(l.text, "Jpeg8bNumColors=", paletteValue) ||
                             option_value(l.text, "JpegPaletteSize=", paletteValue);
        // Option names inside a link's text take effect too: palette sizes anywhere, the others
        // only outside sections. One warning covers them, and the messages about single values are
        // left out for such lines.
        if (linkValue) {
            bool taken = palette || (topLevel && bits);
            for (const char *name : kPanoramaOptions)
                taken = taken || (topLevel && contains(l.text, name));
            if (taken)
                warn(line, "the reader also takes the options in this link value's text as "
                           "options of the file");
        }
        if (bits && !topLevel && !linkValue) {
            warn(line, "JpegDisplayBits= and nBitsPerPixel= apply only outside sections: "
                       "ignored here");
        } else if (bits && topLevel) {
            // Converting a double that does not fit an int is undefined, so huge values become 0,
            // which is neither 8 nor 24 and leaves `depth` alone. The fraction is dropped.
            const int b = std::fabs(bitsValue) >= 1e9 ? 0 : (int)bitsValue;
            if (b == 8 || b == 24)
                depth = b;
            else if (!linkValue)
                warn(line, "colour depth " + degrees(bitsValue) + " is neither 8 nor 24: ignored");
        }
        if (palette) {
            // Truncated first, then clamped: 80.9 gives 80 without a warning, 200 gives 128 with
            // one.
            const double clamped = std::max(8.0, std::min(128.0, std::trunc(paletteValue)));
            ncolors = (int)clamped;
            if (clamped != std::trunc(paletteValue) && !linkValue)
                warn(line, "palette size " + degrees(paletteValue) +
                               " is outside 8..128: the reader uses " + degrees(clamped));
        }
        // A link's text may hold "=" for its own purposes, as in a web address, so it is not
        // searched for unknown options.
        if (linkValue) return;
        for (const char *name : kPanoramaOptions) {
            if (!option_value(l.text, name, v)) continue;
            if (!topLevel && !spriteLine)
                warn(line, std::string(name) +
                               " applies to lines outside every section (the panorama) and to "
                               "sprite lines: ignored here");
            else if (strcmp(name, "PaintLevel=") != 0 && strcmp(name, "ChromaKey=") != 0 &&
                     (v < 0 || v > 255))
                warn(line, std::string(name) + degrees(v) + " is outside 0..255");
        }
        // Words with "=" that no known option is part of.
        std::vector<std::string> names(std::begin(kOptions), std::end(kOptions));
        size_t at = 0;
        // From each "=" the word is collected backwards over letters and digits, so "Ratte=5"
        // gives "Ratte=". A lone "=" is skipped, and so are "side=" and "angle=", which are not
        // options.
        while ((at = l.text.find('=', at)) != std::string::npos) {
            size_t start = at;
            while (start > 0 && isalnum((unsigned char)l.text[start - 1])) --start;
            const std::string word = l.text.substr(start, at + 1 - start);
            // Moved on before the tests below, whose "continue" would otherwise find the same "="
            // again without end.
            ++at;
            if (word.size() < 2 || word == "side=" || word == "angle=") continue;
            bool known = false;
            // Tests for a known name within the word, as option_value does, so "myRate=" counts as
            // Rate=.
            for (const char *name : kOptions) known = known || contains(word, name);
            if (known) continue;
            // Tells read_line that the line has been reported, so that ignored() does not warn
            // about it a second time.
            unknownOption = true;
            std::string text = "unknown option '" + word + "': ignored";
            const std::string near = closest_name(word, names);
            if (!near.empty()) text += "; did you mean '" + near + "'?";
            warn(line, text);
        }
    }

    // ---- Sections ----

    void begin_outer(int line, const std::string &name) {
        // The message needs open.back(), so it is built before the sections are closed. Closing
        // them all lets the following lines be checked against a sound state instead of repeating
        // the same error.
        if (!open.empty()) {
            error(line, "'" + name + "' inside the '" + open.back().name +
                            "' section opened at line " + std::to_string(open.back().line) +
                            ": 'begin_sprite' and 'begin_background' cannot stand inside "
                            "another section (an 'end' missing?)");
            while (!open.empty()) end_section(line);
        }
        open.push_back({name, line});
        outer = name != "begin_sprite";
    }

    void begin_inner(int line, int newKind, const std::string &name) {
        // Inside 'begin_sprite' an unclosed inner section is only warned about and stays on the
        // stack, so it needs its own 'end'. The panorama's sections cannot nest: there the open
        // one is reported and closed first, which also stores its angle sum.
        if (!outer) {
            spriteIndex = 0;
            if (inInner)
                warn(line, "'" + name + "' opens inside the '" + open.back().name +
                               "' section of line " + std::to_string(open.back().line) +
                               ", which is not closed: the reader nests them, so one more "
                               "'end' is needed before the sprite section ends");
        } else {
            if (inInner) {
                error(line, "'" + name + "' inside the '" + open.back().name +
                                "' section opened at line " + std::to_string(open.back().line) +
                                ": the panorama's sections cannot nest (an 'end' missing?)");
                end_section(line);
            }
            angleSum = 0;
        }
        kind = newKind;
        inInner = true;
        innerLine = line;
        firstSideLine = 0;
        open.push_back({name, line});
    }

    // Closes the innermost section. With 'begin_sprite', 'begin_color', 'end', 'end' the first
    // 'end' finds two open sections and leaves `outer` false; the second finds one and sets it
    // back to true.
    void end_section(int line) {
        if (open.empty()) {
            error(line, "'end' closes no section");
            return;
        }
        // Worked out before `outer` changes in the next line, else the end of a sprite section
        // could be judged by the new value. Sprite and background sections do not touch the
        // recorded sums.
        const bool closesPanoramaInner = outer && inInner;
        if (!outer && open.size() == 1) outer = true;
        if (closesPanoramaInner) {
            lastSum = angleSum;
            last = {open.back().name, open.back().line, angleSum};
            if (kind == SVR_PLANE_COLOR) colour = last;
        }
        open.pop_back();
        inInner = false;
        angleSum = 0;
    }

    // ---- Elements ----

    void outside_inner(int line, const char *what) {
        if (!inInner)
            warn(line, std::string(what) +
                           " outside a 'begin_color', 'begin_depth' or 'begin_link' section: "
                           "the reader takes it as the " +
                           kKindNames[kind] + " plane, the kind of the section before");
    }

    // Warns only; the caller goes on and counts the line for the panorama.
    void in_sprites(int line, const char *what) {
        if (!outer)
            warn(line, std::string(what) +
                           " inside 'begin_sprite': the reader takes it for the panorama, not "
                           "as a sprite");
    }

    // `left` and `right` are the degrees on either side of the picture's centre; "pic.tif 45"
    // arrives as 22.5 and 22.5 with `symmetric` set. A line with bad angles returns early: its
    // picture is not read and it adds nothing to angleSum. The returned words name what the line
    // was taken as.
    std::string side(int line, const Line &l, const std::string &name, double left, double right,
                     bool symmetric) {
        const std::string shown =
            symmetric ? degrees(left + right) : degrees(left) + " and " + degrees(right);
        // Options, or a "*" in the last word of the head as in a frame layout "4*2", suggest a
        // sprite. When the head has no blank, npos + 1 is 0 and the whole head is searched.
        const bool spriteLike = first_option(l.text) != std::string::npos ||
                                contains(l.head.substr(l.head.find_last_of(" \t") + 1), "*");
        if (symmetric && spriteLike && outer)
            warn(line, "this looks like a sprite line outside 'begin_sprite': the reader takes "
                       "its last word as a side angle");
        // A line without a last word ends here too, because a missing number reads as 0.
        if (symmetric && !(left + right > 0 && left + right < 180)) {
            error(line,
                  "side angle '" + l.last + "' is not a number of degrees above 0 and below 180");
            return "a side";
        }
        if (!(left >= 0 && right >= 0) || !(left + right > 0) || !(left < 180 && right < 180)) {
            error(line,
                  "side extents " + shown + " must be 0 or more and below 180, with a sum above 0");
            return "a side";
        }
        const bool face = options.sphere && inInner && outer && kind != SVR_PLANE_LINK &&
                          left == right && left + right == 90;
        if (!face && !(left < 90 && right < 90)) {
            error(line, "side extents " + shown +
                            ": a photograph reaches less than 90 degrees to either side of its "
                            "centre");
            return "a side";
        }
        in_sprites(line, "a side line");
        outside_inner(line, "a side line");
        const bool read = picture(line, name, false);
        const double extent = maxAngle > 0 ? maxAngle : 360;
        const double a = left + right;
        // A sphere has no cut at an extent, and a picture that could not be read already has its
        // error.
        if (!options.sphere && read) {
            if (angleSum >= extent)
                warn(line, "side '" + name + "' starts at " + degrees(angleSum) +
                               " degrees, where the panorama of " + degrees(extent) +
                               " degrees ends: the reader drops it");
            else if (angleSum + a > extent + 1e-3)
                warn(line, "side '" + name + "' reaches " + degrees(angleSum + a) +
                               " degrees, beyond the panorama's " + degrees(extent) +
                               ": the reader cuts it at " + degrees(extent));
        }
        if (!firstSideLine) firstSideLine = line;
        // Added even when the picture is unreadable or dropped, so that the positions reported for
        // the following sides stay right.
        angleSum += a;
        if (kind == SVR_PLANE_COLOR) sawColour = true;
        sawSide = true;
        return "a side picture";
    }

    // Takes the fields from the right, since the name may contain blanks: "my bird.gif 4*2 101
    // Azim=30" loses its options, then gives the behaviour "101", the layout "4*2" and the name
    // "my bird.gif".
    std::string sprite(int line, const Line &l) {
        if (!inInner)
            warn(line, "a sprite line outside 'begin_color', 'begin_depth' or 'begin_link': "
                       "the reader takes it as the " +
                           std::string(kKindNames[kind]) + " plane");
        // Without options first_option gives npos, and substr then takes the whole line.
        const std::string front = trimmed(l.text.substr(0, first_option(l.text)));
        const size_t behaviorAt = front.find_last_of(" \t");
        std::string rest =
            behaviorAt == std::string::npos ? "" : trimmed(front.substr(0, behaviorAt));
        const size_t layoutAt = rest.find_last_of(" \t");
        const std::string name =
            layoutAt == std::string::npos ? "" : trimmed(rest.substr(0, layoutAt));
        // The live video source reads nothing, whatever the rest of the line says.
        const bool video = contains(l.head, "marlovideo");
        if (name.empty() && !video) {
            error(line, "a sprite line is a picture, a frame layout (X, X*Y or T*X*Y) and a "
                        "behaviour number, then its options: '" +
                            front + "' leaves no picture");
            return "a sprite line";
        }
        const std::string layout = rest.substr(layoutAt + 1);
        const std::string behavior = front.substr(behaviorAt + 1);
        bool layoutOk = !layout.empty();
        for (char c : layout) layoutOk = layoutOk && (isdigit((unsigned char)c) || c == '*');
        if (!layoutOk && !video) warn(line, "frame layout '" + layout + "' is not X, X*Y or T*X*Y");
        bool whole = false;
        // strtod takes "1e2" and "1.5" as whole numbers, but atoi stops at the first character
        // that is no digit and makes 1 of both. Hence the extra search for ".", "e" and "E" below.
        number(behavior, &whole);
        if (!video && (!whole || behavior.find_first_of(".eE") != std::string::npos))
            warn(line, "behaviour '" + behavior + "' is not a whole number: the reader takes " +
                           std::to_string(atoi(behavior.c_str())));
        double v;
        if (option_value(l.text, "Size=", v) && !(v > 0))
            warn(line, "Size=" + degrees(v) + " is not above 0: the reader uses 1");
        if (!video) picture(line, name, true);

        // Sprites beyond the limit share the last place, so each further colour sprite replaces
        // the one before it there.
        const int index = std::min(spriteIndex, SVR_MAX_SPRITES - 1);
        if (spriteIndex >= SVR_MAX_SPRITES && kind == SVR_PLANE_COLOR)
            warn(line, "a panorama holds " + std::to_string(SVR_MAX_SPRITES) +
                           " sprites: this one replaces the sprite of line " +
                           std::to_string(spriteLines[index]));
        // Colour sprites fill the places; the count never shrinks when a later colour section
        // lists fewer. With two of them, the third sprite of a depth section has index 2 and is
        // reported as having none to go with.
        if (kind == SVR_PLANE_COLOR) {
            spriteLines[index] = line;
            colourSprites = std::max(colourSprites, index + 1);
        } else if (index >= colourSprites) {
            warn(line, "the " + ordinal(index + 1) + " sprite of this " + section_name() +
                           " section has no colour sprite to go with (the colour section lists " +
                           std::to_string(colourSprites) + "), so it is not drawn");
        }
        spriteIndex = index + 1;
        return "a sprite line";
    }

    std::string link_value(int line, const Line &l) {
        // The search cannot fail: read_line calls this only when the head, which is part of the
        // text, contains the word. 10 is its length.
        const char *p = l.text.c_str() + l.text.find("link_value") + 10;
        while (is_space(*p)) ++p;
        char *after = nullptr;
        const long id = strtol(p, &after, 10);
        // strtol leaves `after` at the start when there are no digits. A number too large for a
        // long comes back as the largest one, which the range test below catches.
        if (after == p) {
            error(line, "'link_value' takes a link id from 1 to 255 and then the text");
        } else if (id < 1 || id > 255) {
            error(line, "link id " + std::to_string(id) + " is outside 1..255");
        } else if (linkLines[id]) {
            error(line, "link id " + std::to_string(id) + " is defined twice (first at line " +
                            std::to_string(linkLines[id]) + ")");
        } else {
            // Stored only for an id in range and not yet used, so a later duplicate is reported
            // against the first definition.
            linkLines[id] = line;
            if (trimmed(after).empty())
                warn(line, "link id " + std::to_string(id) + " has an empty text");
            return "a 'link_value' line for link id " + std::to_string(id);
        }
        return "a 'link_value' line";
    }

    // What the reader makes of an ignored line, with a hint when it is a near miss.
    void ignored(int line, const Line &l) {
        std::vector<std::string> keywords(std::begin(kKeywords), std::end(kKeywords));
        size_t start = 0;
        const std::string &t = l.text;
        // Goes word by word and stops at the first one that yields a hint, so the line gets one
        // warning.
        while (start < t.size()) {
            while (start < t.size() && is_space(t[start])) ++start;
            size_t end = start;
            while (end < t.size() && !is_space(t[end])) ++end;
            const std::string word = t.substr(start, end - start);
            start = end;
            if (word.empty()) continue;
            std::string near = closest_name(word, keywords);
            // The second try in lower case finds keywords written in capitals, such as
            // "BEGIN_COLOR".
            if (near.empty()) near = closest_name(lower_case(word), keywords);
            // "end" is not suggested, as many short words are close to three letters.
            if (!near.empty() && near != "end") {
                warn(line,
                     "unknown keyword '" + word + "': line ignored; did you mean '" + near + "'?");
                return;
            }
            // A dot inside the word with a letter after it looks like a file name, as in
            // "photo.png"; "3.5" does not.
            const size_t dot = word.rfind('.');
            if (dot != std::string::npos && dot + 1 < word.size() && dot > 0 &&
                isalpha((unsigned char)word[dot + 1])) {
                warn(line, "'" + word +
                               "' is not a picture that the reader takes (.tif, .jpg, .jpe, "
                               ".gif, .svh, .svj): line ignored");
                return;
            }
        }
        warn(line, "line ignored: no keyword, picture or option that the reader knows");
    }

    // One line as the reader takes it; says what it was read as.
    std::string read_line(int line, const std::string &raw, bool continued) {
        Line l;
        if (!split_line(raw, l)) return "a blank line or a comment";
        const std::string &head = l.head, &lastWord = l.last;
        // The order of the tests below decides what a line is, since they search for parts of
        // words. Link values come before sections, 'end' and pictures because their text may
        // contain any of those words.
        const bool linkValue = contains(head, "link_value");
        const bool namesImage = names_image(head);
        const bool spriteLine = !outer && namesImage && !contains(lastWord, "top") &&
                                !contains(lastWord, "bottom") && !contains(lastWord, "panorama");
        if (!contains(head, "maximum_angle")) options_of(line, l, linkValue, spriteLine);

        if (contains(head, "maximum_angle")) {
            bool whole = false;
            const double a = number(lastWord, &whole);
            // A value outside the range becomes 0, a full circle. Up to 720 is accepted, two
            // turns.
            maxAngle = a > 0 && a <= 720 ? a : 0;
            maxAngleLine = line;
            if (!(a > 0 && a <= 720))
                warn(line, "maximum_angle " + lastWord +
                               " is not above 0 and at most 720: it means a full circle");
            else if (sawSide)
                warn(line, "maximum_angle after side lines: the planes they began were made "
                           "for a full circle");
            return "a 'maximum_angle' line";
        }
        if (linkValue) return link_value(line, l);
        const bool sprites = contains(head, "begin_sprite");
        if (sprites || contains(head, "begin_background")) {
            begin_outer(line, sprites ? "begin_sprite" : "begin_background");
            return "a section start";
        }
        const int k = contains(head, "begin_color")   ? SVR_PLANE_COLOR
                      : contains(head, "begin_depth") ? SVR_PLANE_DEPTH
                      : contains(head, "begin_link")  ? SVR_PLANE_LINK
                                                      : -1;
        if (k >= 0) {
            begin_inner(line, k,
                        k == SVR_PLANE_COLOR   ? "begin_color"
                        : k == SVR_PLANE_DEPTH ? "begin_depth"
                                               : "begin_link");
            return "a section start";
        }
        // "end" is found within other words too, so a head that names a picture is excluded:
        // "weekend.jpg 45" must not close the section.
        if (contains(head, "end") && !namesImage) {
            end_section(line);
            return "an 'end'";
        }
        // The editor's stand-in for an element without a picture of this section's plane.
        const bool standIn = outer && inInner && head.rfind("(null)", 0) == 0;
        // "(null)" with a cap, a panorama or an angle of 0 stands for nothing. With a real angle,
        // as in "(null) 45", it goes on to side(), where it takes up its degrees without a
        // picture.
        if (standIn && (contains(lastWord, "top") || contains(lastWord, "bottom") ||
                        contains(lastWord, "panorama") || number(lastWord) == 0))
            return "a stand-in for an element without a picture of this plane";
        if (contains(lastWord, "top") || contains(lastWord, "bottom")) {
            in_sprites(line, "a cap line");
            outside_inner(line, "a cap line");
            picture(line, head, false);
            return "a top or bottom picture";
        }
        // "side" has to follow white space and be followed by a blank, a tab or "=", so
        // "seaside.jpg" is passed over. "pic.jpg side=20 30" gives the name "pic.jpg", 20 to the
        // left from behind the "=", and 30 to the right from the last word.
        for (size_t at = head.find("side"); at != std::string::npos;
             at = head.find("side", at + 1)) {
            const char after = at + 4 < head.size() ? head[at + 4] : '\0';
            if (at > 0 && is_space(head[at - 1]) &&
                (after == ' ' || after == '\t' || after == '=')) {
                const double left = number(head.substr(at + 5));
                return side(line, l, trimmed(head.substr(0, at)), left, number(lastWord), false);
            }
        }
        if (contains(lastWord, "panorama")) {
            in_sprites(line, "a panorama line");
            outside_inner(line, "a panorama line");
            if (angleSum > 0)
                error(line, "a 'panorama' line after the sides of this section (line " +
                                std::to_string(firstSideLine) +
                                "): the panoramic picture comes first");
            picture(line, head, false);
            if (kind == SVR_PLANE_COLOR) sawColour = true;
            return "a panoramic picture";
        }
        if (!namesImage && !standIn) {
            // The rest of an overlong line is left to the message of check_control_text, and a
            // line with an unknown option has been reported already.
            if (first_option(l.text) == std::string::npos && !continued && !unknownOption)
                ignored(line, l);
            return first_option(l.text) == std::string::npos ? "nothing: it is ignored"
                                                             : "a line of options";
        }
        if (!outer) return sprite(line, l);
        // The last word is the full angle of the side, shared equally between left and right.
        const double a = number(lastWord);
        return side(line, l, head, a / 2, a / 2, true);
    }

    // Runs after the last line, as both the sections left open and the extent depend on the whole
    // file. The sums it uses come from end_section, so a section that was never closed has no part
    // in them.
    void finish() {
        for (const Section &s : open) {
            // Only the inner section that is still open counts as an error; the sections around it
            // get a warning.
            if (inInner && s.line == innerLine)
                error(s.line, "section '" + s.name + "' is not closed");
            else
                warn(s.line, "section '" + s.name +
                                 "' is not closed (the reader accepts that at the end of the "
                                 "file)");
        }
        // The kernel refuses a file with errors: how it would cut it is beside the point.
        const bool refused =
            std::any_of(out.begin(), out.end(), [](const Diagnostic &d) { return d.error; });
        // A sphere is not cut to the sides' extent, so the rest does not apply to it.
        if (options.sphere || refused) return;
        if (!sawColour) {
            error(0, "no colour picture: a 'begin_color' section with a panoramic picture or "
                     "sides is needed");
            return;
        }
        // The last section closed sets how far the panorama reaches.
        const bool cut =
            lastSum > 0 && lastSum < 360 && (maxAngle == 0 || maxAngle > lastSum + 1e-3);
        // Sides of 270 degrees without 'maximum_angle', or with 300, are cut to 270. With
        // 'maximum_angle 270' nothing is cut and the extent is 270 as well. A sum of 0, from a
        // panoramic picture, sets no extent.
        const double extent = cut ? lastSum : maxAngle > 0 ? maxAngle : 360;
        const std::string lastName = "'" + last.name + "'";
        // The three cases go from the most specific cause to the plain one, and one is reported.
        // Colour sides of 360 followed by depth sides of 180 fall under the first.
        if (cut && colour.sum > lastSum + 1e-3)
            warn(last.line, "the sides of this " + lastName + " section cover " + degrees(lastSum) +
                                " degrees, less than the " + degrees(colour.sum) +
                                " of the colour sides (line " + std::to_string(colour.line) +
                                "): the last section closed sets the extent, so the panorama "
                                "is cut to " +
                                degrees(lastSum) + " degrees");
        else if (cut && maxAngle > 0)
            warn(last.line, "the sides cover " + degrees(lastSum) +
                                " degrees, less than maximum_angle " + degrees(maxAngle) +
                                " (line " + std::to_string(maxAngleLine) +
                                "): the panorama is cut to " + degrees(lastSum) + " degrees");
        else if (cut)
            warn(last.line, "the sides cover " + degrees(lastSum) +
                                " degrees, not a full circle: the panorama is cut to " +
                                degrees(lastSum) + " degrees (write 'maximum_angle " +
                                degrees(lastSum) + "' when a part of a turn is meant)");
        // The opposite case: colour sides of 180 with link sides of 360 closed last leave an
        // extent of 360, of which 180 degrees have no colour.
        if (colour.sum > 0 && colour.sum < extent - 1e-3)
            warn(colour.line, "the colour sides cover " + degrees(colour.sum) + " of the " +
                                  degrees(extent) + " degrees of the panorama" +
                                  (last.line != colour.line
                                       ? " (its extent follows the " + lastName +
                                             " section of line " + std::to_string(last.line) + ")"
                                       : std::string()) +
                                  ": the other " + degrees(extent - colour.sum) +
                                  " degrees stay unfilled");
    }
};

} // namespace

// `path` only tells where the pictures lie; the control file itself is not opened here, but the
// pictures it names are read.
std::vector<Diagnostic> check_control_text(const std::string &path, const std::string &contents,
                                           const CheckOptions &options) {
    Checker c;
    c.options = options;
    const size_t slash = path.rfind('/');
    // Keeps the slash, so resolve() can put names straight behind it. Without a slash the folder
    // stays empty and names are looked up from the working directory.
    if (slash != std::string::npos) c.folder = path.substr(0, slash + 1);

    // The pieces the reader takes: through a line end, or kLineChars characters.
    int line = 1;
    size_t pos = 0, lineStart = 0;
    bool continued = false;
    while (pos < contents.size()) {
        size_t n = 0;
        while (n < kLineChars && pos + n < contents.size() && contents[pos + n] != '\n') ++n;
        // The line end joins the piece only when there is room. After exactly 254 characters it
        // becomes a piece of its own, which the test against "\n" below keeps from being reported
        // as an overlong line.
        if (n < kLineChars && pos + n < contents.size()) ++n; // the line end
        const std::string piece = contents.substr(pos, n);
        const std::string raw(piece.c_str()); // the reader sees up to a NUL
        // Read before the warning is made, since the warning quotes what the piece was taken as.
        // In a line of 300 characters the second piece starts at character 255.
        const std::string what = c.read_line(line, raw, continued);
        if (continued && raw != "\n" && !raw.empty())
            c.warn(line, "line longer than " + std::to_string(kLineChars) +
                             " characters: the reader reads the rest, from character " +
                             std::to_string(pos - lineStart + 1) +
                             " on, as a line of its own, which it takes as " + what);
        pos += n;
        // A piece holds at least one character, a lone line end included, so back() is valid. The
        // line number moves on only after a real line end, so the pieces of a long line share
        // theirs.
        continued = piece.back() != '\n';
        if (!continued) ++line, lineStart = pos;
    }
    c.finish();
    std::stable_sort(c.out.begin(), c.out.end(), [](const Diagnostic &a, const Diagnostic &b) {
        return (a.line ? a.line : 1 << 30) < (b.line ? b.line : 1 << 30);
    });
    return c.out;
}

// True means that the file could be read, not that it has no faults; those are in `out`. On false
// only `error` is set.
bool check_control_file(const std::string &path, const CheckOptions &options,
                        std::vector<Diagnostic> &out, std::string &error) {
    const std::string problem = file_problem(path);
    FILE *f = problem.empty() ? fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        // An empty `problem` means that fopen itself failed, so errno is taken at once, before
        // another call can change it.
        error = problem.empty() ? strerror(errno) : problem;
        return false;
    }
    std::string contents;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
    // Asked before fclose, after which the stream may no longer be used. A short read by itself
    // does not tell an error from the end of the file.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        error = strerror(EIO);
        return false;
    }
    out = check_control_text(path, contents, options);
    return true;
}

// Gives "demo.pan:12: error: ..." or, for a message about the whole file, "demo.pan: error: ..."
// without a number.
std::string diagnostic_text(const std::string &path, const Diagnostic &d) {
    return path + (d.line ? ":" + std::to_string(d.line) : std::string()) +
           (d.error ? ": error: " : ": warning: ") + d.text;
}

/*
 * Turns a subcommand's argv into positional words and name/value pairs, checked against that
 * subcommand's option table, and the values' text into numbers. parse_args fills an Args, and for
 * an unknown name asks closest_name for a suggestion. Callers then fetch text with has and get and
 * pass it to the number parsers, which write their results only on success. Nothing is printed
 * here: messages go back through an error string.
 */
#include "args.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

bool Args::has(const char *name) const {
    for (const auto &o : options)
        if (o.first == name) return true;
    return false;
}

// Scans to the end instead of stopping at the first match, which is what lets a repeated option
// override the earlier one. The pointer refers to a string inside options and lasts only while
// that list is unchanged.
const char *Args::get(const char *name) const {
    const char *found = nullptr;
    for (const auto &o : options)
        if (o.first == name) found = o.second.c_str();
    return found;
}

namespace {

const OptionSpec *find_spec(const OptionSpec *specs, const std::string &name) {
    for (const OptionSpec *s = specs; s && s->name; ++s)
        if (name == s->name) return s;
    return nullptr;
}

std::string written(const std::string &name) {
    return (name == "o" ? "-" : "--") + name;
}

// An empty string fails, and so does a sign, so "-5" is not taken as a number here.
bool all_digits(const char *text) {
    if (!*text) return false;
    for (const char *p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

} // namespace

bool parse_args(int argc, char **argv, const OptionSpec *specs, Args &out, std::string &error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A lone "-" and an empty argument count as positional. The test for empty must come
        // before a[0] is compared, and everything from here on has at least two characters, so
        // a[1] below is a real character.
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        // For "--size=3x4" the name becomes "size" and the value "3x4". Only the first '=' splits,
        // so a value may contain more of them.
        std::string name = a.substr(a[1] == '-' ? 2 : 1), value;
        const size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) value = name.substr(eq + 1), name.resize(eq);
        // The dash test that follows refuses "--o" (two dashes and the name o) and "-size" (one
        // dash and another name); both then get the unknown-option message.
        const OptionSpec *spec = find_spec(specs, name);
        // "-o" is the one short option; long options take two dashes.
        if (spec && (a[1] == '-') == (name == "o")) spec = nullptr;
        if (!spec) {
            std::vector<std::string> names;
            for (const OptionSpec *s = specs; s && s->name; ++s) names.push_back(written(s->name));
            error = "unknown option '" + a.substr(0, inlineValue ? a.find('=') : a.size()) + "'";
            const std::string near = closest_name(written(name), names);
            if (!near.empty()) error += "; did you mean '" + near + "'?";
            return false;
        }
        if (spec->kind == kFlag && inlineValue) {
            error = "option " + written(name) + " takes no value";
            return false;
        }
        // The next argument is taken whatever it looks like, so a negative number such as "-30"
        // works as a value.
        if (spec->kind == kValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + written(name) + " needs a value (" + spec->value + ")";
                return false;
            }
            value = argv[++i];
        }
        // Only digits are taken from the next argument, so a file name after the option stays
        // positional. Without a value the option is stored with an empty string.
        if (spec->kind == kOptionalValue && !inlineValue && i + 1 < argc && all_digits(argv[i + 1]))
            value = argv[++i];
        out.options.push_back({name, value});
    }
    return true;
}

// On a tie the earlier candidate stays, as only a smaller distance replaces it. With no candidates
// the distance stays at its maximum and the result is empty.
std::string closest_name(const std::string &typed, const std::vector<std::string> &candidates) {
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const std::string &c : candidates) {
        // Levenshtein distance, one row at a time.
        std::vector<size_t> row(c.size() + 1);
        for (size_t j = 0; j <= c.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= typed.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= c.size(); ++j) {
                // Left of j the row already holds the new values, from j on still the old ones.
                // The old value is saved before it is overwritten, because the next column needs
                // it as its diagonal.
                const size_t above = row[j];
                row[j] = std::min(
                    {row[j] + 1, row[j - 1] + 1, diagonal + (typed[i - 1] == c[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        if (row[c.size()] < bestDistance) bestDistance = row[c.size()], best = c;
    }
    // A suggestion is worth making for a slip of a letter or two, not for another word.
    const size_t allowed = std::max<size_t>(1, std::min<size_t>(3, typed.size() / 3));
    // The length counts the dashes that parse_args includes: "--szie" has 6 characters, so 2 edits
    // are allowed, just enough for the swapped letters of "--size".
    return bestDistance <= allowed ? best : "";
}

bool parse_int(const char *text, long lo, long hi, long &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    // errno catches numbers too big for a long, which strtol would otherwise return clamped to its
    // limit; *end catches trailing text such as "12px".
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_float(const char *text, double &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    double v = strtod(text, &end);
    if (*end || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    out = v;
    return true;
}

// Splits at the first 'x', so "640x480x2" fails on the trailing text of "480x2". Both sides must
// be 1 to 1048576, and w and h are set only when both pass.
bool parse_size(const char *text, int &w, int &h) {
    if (!text) return false;
    const char *x = strchr(text, 'x');
    if (!x) return false;
    std::string left(text, x - text);
    long lw, lh;
    if (!parse_int(left.c_str(), 1, 1 << 20, lw) || !parse_int(x + 1, 1, 1 << 20, lh)) return false;
    w = (int)lw;
    h = (int)lh;
    return true;
}

std::string bad_value(const Args &args, const char *name, const char *what) {
    const char *value = args.get(name);
    return written(name) + " is " + what + ", not '" + (value ? value : "") + "'";
}

// An absent option is a success that leaves out alone, so the caller puts its default there first.
bool option_number(const Args &args, const char *name, double &out, std::string &error) {
    if (!args.has(name) || parse_float(args.get(name), out)) return true;
    error = bad_value(args, name, "a finite number");
    return false;
}

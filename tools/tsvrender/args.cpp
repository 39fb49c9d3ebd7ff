#include "args.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool Args::has(const char *name) const {
    for (const auto &o : options)
        if (o.first == name) return true;
    return false;
}

const char *Args::get(const char *name) const {
    const char *found = nullptr;
    for (const auto &o : options)
        if (o.first == name) found = o.second.c_str(); // the last one wins
    return found;
}

bool parse_args(int argc, char **argv, const std::vector<std::string> &flags, Args &out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            bool isFlag = false;
            for (const auto &f : flags) isFlag = isFlag || f == name;
            if (isFlag) {
                out.options.push_back({name, ""});
            } else if (i + 1 < argc) {
                out.options.push_back({name, argv[++i]});
            } else {
                fprintf(stderr, "tsvrender: option --%s needs a value\n", name.c_str());
                return false;
            }
        } else if (a == "-o" && i + 1 < argc) {
            out.options.push_back({"o", argv[++i]});
        } else if (a == "-o") {
            fprintf(stderr, "tsvrender: option -o needs a value\n");
            return false;
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

bool parse_int(const char *text, long lo, long hi, long &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parse_float(const char *text, double &out) {
    if (!text || !*text) return false;
    char *end = nullptr;
    double v = strtod(text, &end);
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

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

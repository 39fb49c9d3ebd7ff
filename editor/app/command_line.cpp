/* The editor's command line: the option search over the whole argument text. */
#include "app/command_line.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

/* The option's value: the word after the first blank behind the option text. */
bool OptionValue(const char *text, const char *option, std::string *value) {
    // The search takes the first match anywhere, even inside a word or a path.
    const char *at = strstr(text, option);
    if (!at) return false;
    // The blank is sought after the option text, so "-w 640" gives "640" but "-w640 480" gives
    // "480".
    const char *blank = strchr(at + strlen(option), ' ');
    value->clear();
    // An option with nothing behind it still counts as found, with an empty value. A closing "-f"
    // therefore means no file, not that the whole text is the path.
    if (!blank) return true;
    const char *start = blank + 1;
    const char *end = strchr(start, ' ');
    value->assign(start, end ? (size_t)(end - start) : strlen(start));
    return true;
}

int SizeValue(const std::string &word, int fallback) {
    char *end = nullptr;
    long v = strtol(word.c_str(), &end, 10);
    // No digits, or a number out of range, gives the fallback. Trailing text is ignored, so "640x"
    // reads as 640. The range is checked on the long, before the cast could cut it.
    if (end == word.c_str() || v < EDITOR_MIN_SIZE || v > EDITOR_MAX_SIZE) return fallback;
    return (int)v;
}

} // namespace

std::string JoinArguments(int argc, const char *const *argv) {
    std::string text;
    for (int i = 1; i < argc; i++) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

CommandLine ParseCommandLine(const char *text) {
    CommandLine line = {EDITOR_DEFAULT_WIDTH, EDITOR_DEFAULT_HEIGHT, std::string()};
    if (!text) return line;
    std::string value;
    bool any = false;
    if (OptionValue(text, "-w", &value)) {
        line.width = SizeValue(value, EDITOR_DEFAULT_WIDTH);
        any = true;
    }
    if (OptionValue(text, "-h", &value)) {
        line.height = SizeValue(value, EDITOR_DEFAULT_HEIGHT);
        any = true;
    }
    if (OptionValue(text, "-f", &value)) {
        line.file = value;
        any = true;
    }
    // An option with a bad value also sets the flag, so "-w abc" keeps the default width and opens
    // no file.
    if (!any) line.file = text;
    return line;
}

CommandLine ParseArguments(int argc, const char *const *argv) {
    struct stat st;
    if (argc == 2 && stat(argv[1], &st) == 0 && S_ISREG(st.st_mode))
        return {EDITOR_DEFAULT_WIDTH, EDITOR_DEFAULT_HEIGHT, argv[1]};
    return ParseCommandLine(JoinArguments(argc, argv).c_str());
}

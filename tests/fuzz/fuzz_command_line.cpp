// Any bytes as a command line of a link value: split into words or refused, never more.
#include "tsvplat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!data) return 0;
    std::string line((const char *)data, size);
    line = line.c_str(); // a command line ends at its first NUL
    char **argv = nullptr;
    int n = plat_command_split(line.c_str(), &argv);
    if (n < 0) {
        if (argv) abort();
        return 0;
    }
    size_t letters = 0;
    for (int i = 0; i < n; i++) {
        if (!argv[i]) abort();
        letters += strlen(argv[i]);
    }
    if (argv[n] || letters > line.size()) abort();
    plat_command_free(argv);
    return 0;
}

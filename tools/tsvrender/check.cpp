// tsvrender check: the control-file checker's findings, compiler-style, then the
// kernel's own verdict for what the line checks cannot see (pictures that do not fit
// together, for one).
#include "args.h"
#include "commands.h"
#include "control_check.h"
#include "panorama_load.h"
#include "status_text.h"

#include <cstdio>

int cmd_check(const Args &args) {
    if (args.positional.size() != 1) return usage_error("check", "one control file expected");
    const std::string file = args.positional[0];
    CheckOptions options;
    options.sphere = args.has("sphere");
    // The kernel takes any other name for one panoramic picture: all there is to check
    // is that it reads.
    if (!is_control_file(file.c_str())) {
        const SvrStatus status = load_quietly(file.c_str(), options.sphere ? 1 : 0);
        if (status == SVR_OK) return 0;
        report_failure(file, status);
        return 1;
    }
    std::vector<Diagnostic> found;
    std::string error;
    if (!check_control_file(file, options, found, error)) {
        fprintf(stderr, "tsvrender check: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    int errors = 0, warnings = 0;
    for (const Diagnostic &d : found) (d.error ? errors : warnings)++;
    if (errors == 0) {
        const SvrStatus status = load_quietly(file.c_str(), options.sphere ? 1 : 0);
        if (status != SVR_OK) {
            found.push_back({0, true,
                             std::string("the kernel refuses the file: ") + status_meaning(status) +
                                 " (" + status_detail(status) + ")"});
            ++errors;
        }
    }
    for (const Diagnostic &d : found) printf("%s\n", diagnostic_text(file, d).c_str());
    if (errors || warnings)
        fprintf(stderr, "tsvrender check: %s: %d error%s, %d warning%s\n", file.c_str(), errors,
                errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    return errors || (warnings && args.has("strict")) ? 1 : 0;
}

// The tool's manual page names every command and option that the tool's own help lists,
// so that a new option cannot go undocumented.
#include "programs.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

// The first words of the indented lines of a help text: commands or option labels.
std::set<std::string> listed(const std::string &help, const std::regex &pattern) {
    std::set<std::string> names;
    std::istringstream in(help);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, pattern)) names.insert(m[1]);
    return names;
}

} // namespace

TEST(ToolPage, NamesEveryCommandAndOption) {
    const std::string page = slurp(std::string(DOCS_DIR) + "/tsvrender.1.md");
    ASSERT_FALSE(page.empty());
    const ToolRun overview = run_tsvrender("--help");
    ASSERT_EQ(overview.exitCode, 0);
    const std::set<std::string> commands = listed(overview.out, std::regex("^  ([a-z]+) "));
    ASSERT_GE(commands.size(), 6u);
    for (const std::string &command : commands) {
        EXPECT_NE(page.find("**" + command + "**"), std::string::npos) << command;
        const ToolRun help = run_tsvrender(command + " --help");
        ASSERT_EQ(help.exitCode, 0) << command;
        for (const std::string &option : listed(help.out, std::regex("^  (--[a-z0-9-]+)"))) {
            if (option == "--help") continue;
            EXPECT_NE(page.find("**" + option + "**"), std::string::npos)
                << command << " " << option;
        }
    }
}

// The control-file examples of the format's manual page load as they say and the
// checker finds no error in them, so the documentation cannot drift from the reader.
#include "programs.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Indented blocks whose first line is "# Example N: ...", unindented, by their title.
std::map<std::string, std::string> examples(const std::string &page) {
    std::map<std::string, std::string> found;
    std::istringstream in(page);
    std::string line, title, body;
    auto finish = [&] {
        if (!title.empty()) found[title] = body;
        title.clear();
        body.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("    # Example ", 0) == 0) {
            finish();
            title = line.substr(4);
        } else if (!title.empty() && (line.rfind("    ", 0) == 0 || line.empty())) {
            if (!line.empty()) body += line.substr(4) + "\n";
        } else {
            finish();
        }
    }
    finish();
    return found;
}

} // namespace

TEST(PanFormatPage, EveryExampleLoads) {
    const std::string page = slurp(std::string(DOCS_DIR) + "/tsv-pan.5.md");
    const std::map<std::string, std::string> all = examples(page);
    ASSERT_GE(all.size(), 5u);

    // What each example must load as: a fragment of `tsvrender info`.
    const std::map<std::string, std::string> expect = {
        {"# Example 1: four sides", "\"maxAngle\": 0"},
        {"# Example 2: caps", "\"topAngle\": 90"},
        {"# Example 3: a partial panorama", "\"maxAngle\": 180"},
        {"# Example 4: a full project", "\"nSprites\": 1"},
        {"# Example 5: the link map as one panoramic picture", "\"maxAngle\": 180"},
    };
    // The examples name the demo's pictures: a folder of links to them keeps the demo as it is.
    const std::string folder = scratch_path("pan_examples");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto &entry : std::filesystem::directory_iterator(demo_project()))
        std::filesystem::create_symlink(entry.path(),
                                        folder + "/" + entry.path().filename().string());
    for (const auto &[title, text] : all) {
        SCOPED_TRACE(title);
        const std::string file = "doc_example.pan";
        std::ofstream(folder + "/" + file) << text;
        ToolRun run = run_tsvrender("info " + file, folder);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        auto it = expect.find(title);
        ASSERT_NE(it, expect.end()) << "an example without an expectation";
        EXPECT_NE(run.out.find(it->second), std::string::npos) << run.out;
        EXPECT_EQ(run_tsvrender("info --sphere " + file, folder).exitCode, 0);
        // Nor does the checker find a fault in them (a partial panorama may earn a warning).
        const ToolRun check = run_tsvrender("check " + file, folder);
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_EQ(check.out.find("error:"), std::string::npos) << check.out;
    }
}

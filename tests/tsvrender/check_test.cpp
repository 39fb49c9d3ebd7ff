// tsvrender check: small control files with one fault each, the exact lines it must
// report, and the kernel's own reader as the judge of what is an error.
#include <gtest/gtest.h>

#include "programs.h"
#include "project.h"
#include "test_support.h"

#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// Runs the built checker on small control texts and compares its printed findings and exit code
// with what a table expects. Each text is also loaded through the kernel, so a finding counts as
// an error exactly when the kernel refuses the text. The table is the core: its rows are assembled
// from the shared fragments below, and the line numbers expected depend on how many lines those
// fragments hold. The remaining tests cover strict mode, files that are absent, the demo project,
// and the place named when a load fails in other commands.
struct Expected {
    int line; // 0: the file as a whole
    // The first letter decides the expected exit code: one finding that starts with 'e' makes the
    // run exit with 1.
    const char *severity;
    // A fragment of the message, looked for anywhere in the reported line, so a row can quote just
    // the part that matters.
    const char *words;
};

// One control text and the findings it must give, in the order the checker prints them; an empty
// list means that nothing may be printed.
struct Case {
    const char *name;
    std::string text;
    std::vector<Expected> expected;
};

const std::string kSides = "side.tif 90\nside.tif 90\nside.tif 90\nside.tif 90\n";
const std::string kColour = "begin_color\n" + kSides + "end\n";
const std::string kLinks = "link.tif 90\nlink.tif 90\nlink.tif 90\nlink.tif 90\n";

// Splits without keeping the newlines. Empty output gives an empty vector, and a newline at the
// very end adds no empty entry, so the size is the number of findings.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The first 13 characters and the 250 x's make 263, so the cut after character 254 falls among the
// x's. The rest is nine x's followed by " link_value 6 hidden.pan", which is why the warning
// speaks of link id 6 although the line starts with id 5.
std::string long_link_line() {
    return "link_value 5 " + std::string(250, 'x') + " link_value 6 hidden.pan\n";
}

} // namespace

TEST(TsvrenderCheck, ReportsEachFaultAtItsLine) {
    // A folder that bears a picture's name: it exists, so the checker has to tell it from a
    // missing file.
    std::filesystem::create_directories(project_folder() + "/folder.tif");
    write_file(project_folder() + "/damaged.tif", "II*\0not a picture");
    const std::vector<Case> cases = {
        {"clean", kColour, {}},
        {"unclosed",
         "begin_color\n" + kSides,
         {{1, "error", "section 'begin_color' is not closed"}}},
        {"nested inner",
         "begin_color\n" + kSides + "begin_link\n" + kLinks + "end\n",
         {{6, "error", "inside the 'begin_color' section opened at line 1"}}},
        {"sprites inside colour",
         "begin_color\n" + kSides + "begin_sprite\nend\n",
         {{6, "error", "'begin_sprite' inside the 'begin_color' section opened at line 1"}}},
        {"stray end", kColour + "end\n", {{7, "error", "'end' closes no section"}}},
        {"misspelt section",
         "begin_colour\n" + kColour,
         {{1, "warning",
           "unknown keyword 'begin_colour': line ignored; did you mean "
           "'begin_color'?"}}},
        {"unknown keyword",
         "maximum_angel 360\n" + kColour,
         {{1, "warning", "did you mean 'maximum_angle'?"}}},
        {"unknown option",
         "Jpeg8bNumColours=40\n" + kColour,
         {{1, "warning",
           "unknown option 'Jpeg8bNumColours=': ignored; did you mean "
           "'Jpeg8bNumColors='?"}}},
        {"missing picture",
         "begin_color\nside.tif 90\nmissing.tif 90\nside.tif 90\nside.tif 90\nend\n",
         {{3, "error", "picture 'missing.tif': No such file or directory"}}},
        {"directory as picture",
         "begin_color\nside.tif 90\nside.tif 90\nfolder.tif 90\nside.tif 90\nend\n",
         {{4, "error", "picture 'folder.tif': Is a directory"}}},
        {"damaged picture",
         "begin_color\nside.tif 90\nside.tif 90\nside.tif 90\ndamaged.tif 90\nend\n",
         {{5, "error",
           "picture 'damaged.tif': not a picture that the kernel's readers can "
           "decode"}}},
        {"quoted name",
         "begin_color\n\"side.tif\" 90\nside.tif 90\nside.tif 90\nside.tif 90\nend\n",
         {{2, "error", "the quotes are part of the name"}}},
        {"half a circle",
         "begin_color\nside.tif 90\nside.tif 90\nend\n",
         {{1, "warning",
           "the sides cover 180 degrees, not a full circle: the panorama is cut "
           "to 180 degrees"}}},
        {"half a circle, as meant",
         "maximum_angle 180\nbegin_color\nside.tif 90\nside.tif 90\nend\n",
         {}},
        {"a side too many",
         "begin_color\n" + kSides + "side.tif 90\nend\n",
         {{6, "warning",
           "side 'side.tif' starts at 360 degrees, where the panorama of 360 "
           "degrees ends: the reader drops it"}}},
        {"a side too wide",
         "begin_color\nside.tif 90\nside.tif 90\nside.tif 90\nside.tif 120\nend\n",
         {{5, "warning",
           "reaches 390 degrees, beyond the panorama's 360: the reader cuts it "
           "at 360"}}},
        {"short link section",
         kColour + "begin_link\nlink.tif 90\nlink.tif 90\nend\n",
         {{7, "warning", "cover 180 degrees, less than the 360 of the colour sides (line 1)"}}},
        {"the editor's stand-ins for elements without a link map",
         kColour + "begin_link\n(null) 90\nlink.tif 90\n(null) 90\n(null) side 45 45\n"
                   "(null) top\n(null) 0\n(null) panorama\nend\n",
         {}},
        {"side angle out of range",
         "begin_color\nside.tif 90\nside.tif 180\nend\n",
         {{3, "error", "side angle '180' is not a number of degrees above 0 and below 180"}}},
        {"asymmetric side too wide",
         "begin_color\nside.tif side 95 10\nside.tif 90\nside.tif 90\nside.tif 75\nend\n",
         {{2, "error", "reaches less than 90 degrees to either side"}}},
        {"panorama after sides",
         "begin_color\nside.tif 90\npan.tif panorama\nend\n",
         {{3, "error", "a 'panorama' line after the sides of this section (line 2)"}}},
        {"palette clamped",
         "Jpeg8bNumColors=300\n" + kColour,
         {{1, "warning", "palette size 300 is outside 8..128: the reader uses 128"}}},
        {"maximum angle out of range",
         "maximum_angle 800\n" + kColour,
         {{1, "warning",
           "maximum_angle 800 is not above 0 and at most 720: it means a full "
           "circle"}}},
        {"link id twice",
         "link_value 3 a.pan\nlink_value 3 b.pan\n" + kColour,
         {{2, "error", "link id 3 is defined twice (first at line 1)"}}},
        {"link id 0",
         "link_value 0 a.pan\n" + kColour,
         {{1, "error", "link id 0 is outside 1..255"}}},
        {"link id 256",
         kColour + "link_value 256 a.pan\n",
         {{7, "error", "link id 256 is outside 1..255"}}},
        {"sprite without layout",
         kColour + "begin_sprite\nbegin_color\nsprite.tif\nend\nend\n",
         {{9, "error", "'sprite.tif' leaves no picture"}}},
        {"sprite line outside the sprites",
         "begin_color\n" + kSides + "sprite.tif 2*3 7\nend\n",
         {{6, "warning", "looks like a sprite line outside 'begin_sprite'"},
          {6, "error", "picture 'sprite.tif 2*3': No such file or directory"}}},
        {"long line",
         long_link_line() + kColour,
         {{1, "warning",
           "line longer than 254 characters: the reader reads the rest, from "
           "character 255 on, as a line of its own, which it takes as a "
           "'link_value' line for link id 6"}}},
        {"no colour", "begin_link\n" + kLinks + "end\n", {{0, "error", "no colour picture"}}},
        {"depth bits in a section",
         "begin_color\nJpegDisplayBits=8\n" + kSides + "end\n",
         {{2, "warning", "apply only outside sections: ignored here"}}},
    };
    for (const Case &c : cases) {
        // The same file is rewritten for each case. It lies in the project folder, beside the
        // pictures that the lines name.
        const std::string path = write_control(c.text, "check.pan");
        const ToolRun run = run_tsvrender("check '" + path + "'");
        const std::vector<std::string> reported = lines_of(run.out);
        bool anyError = false;
        // Without --strict, a row of warnings alone must still exit with 0.
        for (const Expected &e : c.expected) anyError = anyError || e.severity[0] == 'e';
        EXPECT_EQ(run.exitCode, anyError ? 1 : 0) << c.name << "\n" << run.out << run.err;
        // Equal counts come first because the loop below indexes both lists with one counter. This
        // also catches findings that the row doesn't list. A mismatch ends the whole test, so
        // later rows are not run.
        ASSERT_EQ(reported.size(), c.expected.size()) << c.name << "\n" << run.out;
        for (size_t i = 0; i < reported.size(); ++i) {
            const Expected &e = c.expected[i];
            const std::string where =
                path + (e.line ? ":" + std::to_string(e.line) : "") + ": " + e.severity + ": ";
            // A search limited to position 0 is a test for "starts with": path, line and severity
            // must open the report.
            EXPECT_EQ(reported[i].rfind(where, 0), 0u) << c.name << ": " << reported[i];
            EXPECT_NE(reported[i].find(e.words), std::string::npos)
                << c.name << ": " << reported[i];
        }
        // The kernel's reader is the judge: the checker's errors are its refusals.
        Loaded loaded;
        // Loads the row's text with the default mode, a cylinder, as the checker was run without
        // --sphere.
        load_text(loaded, c.text);
        // Works in both directions: an error for a text that the kernel loads fails here, and so
        // does a text that the kernel refuses while the checker only warns or stays silent.
        EXPECT_EQ(loaded.status != 0, anyError) << c.name << ": kernel status " << loaded.status;
    }
}

TEST(TsvrenderCheck, WarningsFailOnlyWhenStrict) {
    // Two sides of 90 degrees cover 180, which gives a warning and no error, so the exit code
    // depends on --strict alone.
    const std::string path =
        write_control("begin_color\nside.tif 90\nside.tif 90\nend\n", "strict.pan");
    EXPECT_EQ(run_tsvrender("check '" + path + "'").exitCode, 0);
    EXPECT_EQ(run_tsvrender("check --strict '" + path + "'").exitCode, 1);
    // Any other name is one panoramic picture to the kernel: it is checked as such.
    EXPECT_EQ(run_tsvrender("check '" + project_folder() + "/pan.tif'").exitCode, 0);
    // A file that can't be opened is reported on standard error, not among the findings on
    // standard output.
    const ToolRun picture = run_tsvrender("check '" + project_folder() + "/absent.tif'");
    EXPECT_EQ(picture.exitCode, 1);
    EXPECT_NE(picture.err.find("absent.tif: No such file or directory"), std::string::npos)
        << picture.err;
    // The same holds for a control file, whose name ends in .pan.
    const ToolRun missing = run_tsvrender("check '" + scratch_path("absent.pan") + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.pan: No such file or directory"), std::string::npos)
        << missing.err;
}

TEST(TsvrenderCheck, TheDemoProjectIsClean) {
    for (const char *file : {"demo.pan", "cube.pan", "cube8.pan"}) {
        // Strict mode turns a warning into exit code 1, and the empty output confirms that nothing
        // was said at all.
        const ToolRun run = run_tsvrender(std::string("check --strict ") + file, demo_project());
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.out << run.err;
        EXPECT_EQ(run.out, "") << file;
    }
    // With --strict, exit code 0 also rules out warnings that only the spherical reading would
    // bring.
    const ToolRun sphere = run_tsvrender("check --sphere --strict cube.pan", demo_project());
    EXPECT_EQ(sphere.exitCode, 0) << sphere.out << sphere.err;
    // The partial demo asks for a palette of 300 on purpose: the one thing to say.
    const ToolRun partial = run_tsvrender("check partial.pan", demo_project());
    EXPECT_EQ(partial.exitCode, 0) << partial.out << partial.err;
    EXPECT_EQ(lines_of(partial.out).size(), 1u) << partial.out;
    EXPECT_NE(partial.out.find("partial.pan:3: warning: palette size 300"), std::string::npos)
        << partial.out;
}

TEST(TsvrenderCheck, AFailedLoadNamesThePictureAndItsLine) {
    const std::string path = write_control(
        "begin_color\nside.tif 90\nside.tif 90\ngone.tif 90\nside.tif 90\nend\n", "gone.pan");
    // Both commands have to load the panorama first, so they must fail alike, before any output
    // picture matters.
    for (const std::string &arguments :
         {"info '" + path + "'", "render '" + path + "' -o " + scratch_path("gone.png")}) {
        const ToolRun run = run_tsvrender(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments;
        // The place is written in the same form as the checker's findings, but on standard error.
        EXPECT_NE(run.err.find(path + ":4: error: picture 'gone.tif': No such file or directory"),
                  std::string::npos)
            << run.err;
        // The kernel's status number stays in the message beside the readable reason.
        EXPECT_NE(run.err.find("status 12"), std::string::npos) << run.err;
    }
}

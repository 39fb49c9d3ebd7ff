// The tool as a new user meets it: help and version, typos, bad values, files that are
// missing or are folders, notes for options that change nothing; JPEG output read back
// by libjpeg and PNG on standard output read by libpng.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "programs.h"
#include "project.h"
#include "test_support.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Runs whole command lines and judges them by exit code, by words in the output and by the
// pictures they write. The table of cases fixes the exit codes: 0 for help and for runs that
// succeed, even with a note; 2 for a command line that can't be accepted; 1 for files that can't
// be read or written. The picture tests render one view in several forms and compare the decoded
// samples, taking a PNG file as the reference. The last test runs the same command with and
// without a terminal.
struct CommandCase {
    std::string arguments;
    int exitCode;
    std::vector<std::string> words; // all in stdout or stderr
};

// Decodes with libpng's simplified interface. On failure it returns a Picture without samples, so
// callers check the size before they compare.
Picture png_from_memory(const std::string &bytes) {
    png_image image{};
    // libpng checks this field when the read begins, so it has to be set first.
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return p;
    // Beginning the read fills in the file's own format. Replacing it here asks libpng to convert
    // to three 8-bit channels, whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    p = Picture{(int)image.width, (int)image.height, 3, {}};
    // The size follows from the format chosen above, so the order matters: 48 x 32 in RGB takes
    // 4608 bytes.
    p.samples.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which is the layout of the samples here.
    if (!png_image_finish_read(&image, nullptr, p.samples.data(), 0, nullptr)) p = Picture{};
    return p;
}

// The average distance per sample. The loop runs over the samples of `a`, so `b` must have at
// least as many. An empty `a` gives 255, the widest gap between two 8-bit samples, so a failed
// decode can't pass for a close match.
double mean_difference(const Picture &a, const Picture &b) {
    double sum = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) sum += std::abs(a.samples[i] - b.samples[i]);
    return a.samples.empty() ? 255 : sum / a.samples.size();
}

} // namespace

TEST(TsvrenderConventions, CommandLinesGiveTheirExitCodesAndWords) {
    const std::string out = scratch_path("v.png");
    // The folders carry the extensions of a control file and of a picture, so that each name takes
    // the path of a real file before it is found to be a folder.
    const std::string folder = scratch_path("folder.pan");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(scratch_path("folder.tif"));
    const std::string side = project_folder() + "/side.tif";
    // Rows with a misspelt command or option also ask for the suggested spelling. Limits are tried
    // at the edge: a field of view of exactly 180 is refused, as is a JPEG quality of 0.
    const std::vector<CommandCase> cases = {
        {"--help", 0, {"usage: tsvrender COMMAND", "check ", "render ", "Exit codes"}},
        {"-h", 0, {"usage: tsvrender COMMAND"}},
        {"help render", 0, {"usage: tsvrender render FILE", "--stereo OFFSET"}},
        {"render --help", 0, {"--az DEGREES", "(default 0)", "16384", "Examples:"}},
        {"check -h", 0, {"--strict", "error|warning"}},
        {"decode --help", 0, {"--depth BITS", "(default 24)", "--quality N"}},
        {"--version", 0, {"tsvrender ", "kernel tsv32 "}},
        {"version", 0, {"\"tool\": ", "\"kernel\": "}},
        {"", 2, {"usage: tsvrender COMMAND"}},
        {"rendr demo.pan", 2, {"'rendr' is not a tsvrender command", "Did you mean 'render'?"}},
        {"render demo.pan --siz 3x3 -o " + out, 2, {"unknown option '--siz'", "'--size'"}},
        {"render demo.pan --antialais -o " + out, 2, {"did you mean '--antialias'?"}},
        {"render demo.pan --az=1e300 -o " + out, 2, {"--az is a finite number, not '1e300'"}},
        {"render demo.pan --fov 180 -o " + out, 2, {"--fov is above 0 and below 180 degrees"}},
        {"render demo.pan --size=1x5 -o " + out, 2, {"--size is WxH", "not '1x5'"}},
        {"render demo.pan -o view.bmp", 2, {"'.bmp' is not one that tsvrender writes"}},
        {"render demo.pan -o " + out + " --quality 0", 2, {"--quality is a JPEG quality"}},
        {"render demo.pan -o " + out + " --stereo -1", 2, {"--stereo is the eye offset"}},
        {"render demo.pan -o " + out + " --stereo 10", 2, {"the kernel takes below 256"}},
        {"render demo.pan -o " + out + " --antialias=yes", 2, {"--antialias takes no value"}},
        {"render demo.pan -o", 2, {"-o needs a value (OUT)"}},
        {"render demo.pan", 2, {"-o OUT is required"}},
        {"check", 2, {"one control file expected"}},
        {"render --az=90 --size=32x24 demo.pan -o " + out, 0, {"\"azimuth\": 90"}},
        {"render demo.pan --size 32x24 --motion-blur -o " + out,
         0,
         {"note: --motion-blur", "no effect on a single view"}},
        {"render demo.pan --size 32x24 --sphere --stereo 0.05 -o " + out,
         0,
         {"note: --stereo has no effect on a spherical panorama"}},
        {"pick demo.pan --az 160 --el -24 --sphere", 0, {"\"linkId\": "}},
        {"decode " + side + " --depth 8", 0, {"true-colour picture", "--depth 8 has no effect"}},
        {"render missing.pan -o " + out, 1, {"missing.pan: No such file or directory (status 2"}},
        {"info " + folder, 1, {"folder.pan: Is a directory"}},
        {"decode " + scratch_path("folder.tif"), 1, {"folder.tif: Is a directory (status 12"}},
        {"decode " + scratch_path("nothing.tif"), 1, {"nothing.tif: No such file or directory"}},
        {"decode " + side + " -o " + scratch_path("no/such/folder.png"),
         1,
         {"cannot write", "No such file or directory"}},
    };
    for (const CommandCase &c : cases) {
        // Runs in the demo project's folder, so that the relative name demo.pan is found there;
        // the fixtures have full paths.
        const ToolRun run = run_tsvrender(c.arguments, demo_project());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        // Both streams are joined, so the table fixes the words but not the stream they come from.
        for (const std::string &w : c.words)
            EXPECT_NE((run.out + run.err).find(w), std::string::npos)
                << c.arguments << ": '" << w << "' in\n"
                << run.out << run.err;
    }
}

TEST(TsvrenderConventions, JpegOutputDecodesToTheSameView) {
    const std::string png = scratch_path("view.png"), jpg = scratch_path("view.jpg"),
                      rough = scratch_path("rough.jpeg");
    // Ends in "-o ", so the output name has to be added directly after it and further options
    // after the name.
    const std::string view = "render demo.pan --az 40 --size 96x64 -o ";
    ASSERT_EQ(run_tsvrender(view + png, demo_project()).exitCode, 0);
    // The extension selects the format: both .jpg and .jpeg give JPEG, with the quality as an
    // option.
    ToolRun run = run_tsvrender(view + jpg + " --quality 95", demo_project());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run_tsvrender(view + rough + " --quality 10", demo_project()).exitCode, 0);

    const JpegDecoded decoded = jpeg_oracle(slurp(jpg));
    const Picture reference = read_png(png);
    // Equal sizes are needed before the samples are compared one by one.
    ASSERT_EQ(decoded.picture.width, 96);
    ASSERT_EQ(decoded.picture.height, 64);
    // JPEG loses detail, so the view may differ from the PNG by less than 4 levels of 255 on
    // average.
    EXPECT_LT(mean_difference(decoded.picture, reference), 4.0);
    const Picture coarse = jpeg_oracle(slurp(rough)).picture;
    // Shows that --quality reaches the encoder: at 10 the picture must lie further from the PNG
    // than at 95, and the file must be smaller.
    EXPECT_GT(mean_difference(coarse, reference), mean_difference(decoded.picture, reference));
    EXPECT_LT(slurp(rough).size(), slurp(jpg).size());
}

TEST(TsvrenderConventions, DashWritesPngToStandardOutput) {
    const std::string png = scratch_path("file.png");
    const std::string view = "render demo.pan --az 200 --size 48x32 --sprites -o ";
    ASSERT_EQ(run_tsvrender(view + png, demo_project()).exitCode, 0);
    const ToolRun piped = run_tsvrender(view + "-", demo_project());
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // Standard output must start with the PNG itself: text printed ahead of it would make this
    // read fail.
    const Picture fromPipe = png_from_memory(piped.out);
    // Stops on an empty picture from a failed read, before the comparison with the file.
    ASSERT_EQ(fromPipe.width, 48);
    // PNG keeps each sample, so the two must match exactly, with no tolerance.
    EXPECT_EQ(fromPipe, read_png(png));

    const std::string side = project_folder() + "/side.tif";
    // Without "-o -", decode prints its record on standard output; here that stream has to carry
    // the picture.
    const ToolRun decoded = run_tsvrender("decode " + side + " -o -");
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const Picture picture = png_from_memory(decoded.out);
    EXPECT_EQ(picture.width, 40);
    EXPECT_EQ(picture.height, 30);
}

TEST(TsvrenderConventions, ProgressShowsOnATerminalOnly) {
    // Both runs share these arguments, so a difference in output can only come from the terminal.
    const std::string views = "render demo.pan --views 3 --size 32x24 -o " + scratch_path("p.png");
    const ToolRun piped = run_tsvrender(views, demo_project());
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // Must be wholly empty: no progress, and no notes either.
    EXPECT_EQ(piped.err, "");
    const ToolRun terminal = run_tsvrender_on_terminal(views, demo_project());
    ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
    // The carriage return takes the cursor back to the start of the line, so that each update
    // overwrites the one before.
    EXPECT_NE(terminal.out.find("\rtsvrender render: 3/3 views, "), std::string::npos)
        << terminal.out;
    EXPECT_NE(terminal.out.find(" left"), std::string::npos) << terminal.out;
}

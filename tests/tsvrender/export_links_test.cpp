// tsvrender export of link values: what reaches the page's data, what is copied beside it,
// and what the export says it left out.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "programs.h"
#include "test_support.h"

#include <filesystem>

namespace {

// Builds small projects whose control files carry link values, exports them, and looks in three
// places: the data in panorama.js, the media folder beside it, and the notes on standard error. A
// link can be exported whole, in part or not at all, and the export exits with 0 in each of these
// cases. The later tests vary where a linked file lies: in another folder named by an option, or
// behind a symbolic link that stays inside the project or leads out of it.
struct LinkCase {
    const char *value;
    const char *exported; // the link's entry in panorama.js, or nullptr: not exported
    const char *note;     // a line the export writes to standard error, or nullptr
};

} // namespace

TEST(ExportLinks, PagesAddressesAndMusic) {
    const std::string folder = scratch_path("export_links");
    std::filesystem::create_directories(folder);
    TiffOptions rgb;
    rgb.photometric = 2;
    ASSERT_TRUE(write_tiff(folder + "/pan.tif", pattern_picture(360, 60, 3, 256), rgb));
    // The page refers to a picture that does exist in the project, so its absence from the export
    // shows that references in a page aren't followed.
    ASSERT_TRUE(write_file(folder + "/about.html", "<img src=\"pic.jpg\">"));
    ASSERT_TRUE(write_file(folder + "/pic.jpg", "not copied"));
    ASSERT_TRUE(write_file(folder + "/tune.mid", "MThd"));
    ASSERT_TRUE(write_file(folder + "/chime.wav", "RIFF"));

    // A row's position gives its link id, counted from 1, and the notes quote that id: moving a
    // row means changing its note. Where just one part is refused, the rest stays: link 4 loses
    // its address and keeps the sound, link 7 keeps its text without a sound. Link 2 shows that
    // the scheme may be in capitals.
    const LinkCase cases[] = {
        {"https://tessaview.invalid/about.html",
         "{\"text\": \"https://tessaview.invalid/about.html\", \"page\": "
         "\"https://tessaview.invalid/about.html\"}",
         nullptr},
        {"HTTP://tessaview.invalid/a.htm chime.wav",
         "{\"text\": \"HTTP://tessaview.invalid/a.htm chime.wav\", \"page\": "
         "\"HTTP://tessaview.invalid/a.htm\", \"sound\": \"media/chime.wav\"}",
         nullptr},
        {"javascript:alert(1)//x.htm", nullptr,
         "link 3: the address \"javascript:alert(1)//x.htm\" is left out: only http and "
         "https pages are exported"},
        {"file:///etc/x.htm chime.wav", "{\"text\": \"chime.wav\", \"sound\": \"media/chime.wav\"}",
         "link 4: the address \"file:///etc/x.htm\" is left out"},
        {"http:x.htm", nullptr, "link 5: the address \"http:x.htm\" is left out"},
        {"about.html", "{\"text\": \"about.html\", \"page\": \"media/about.html\"}",
         "link 6: the page about.html is copied alone, without the files it refers to"},
        {"tune.mid", "{\"text\": \"tune.mid\"}",
         "link 7: the music tune.mid is left out: browsers cannot play MIDI"},
        {"@EXTERNAL xdg-open https://tessaview.invalid/a.htm", nullptr,
         "link 8: the command \"@EXTERNAL xdg-open https://tessaview.invalid/a.htm\" is left "
         "out"},
    };
    std::string pan = "begin_color\n  pan.tif panorama\nend\n";
    // Ids start at 1 because the kernel's range is 1 to 255.
    for (size_t i = 0; i < std::size(cases); ++i)
        pan += "link_value " + std::to_string(i + 1) + " " + cases[i].value + "\n";
    ASSERT_TRUE(write_file(folder + "/links.pan", pan));

    // Runs inside the project folder, so both the control file and the output folder "site" are
    // relative to it.
    const ToolRun r = run_tsvrender("export links.pan -o site", folder);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string data = slurp(folder + "/site/panorama.js");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const LinkCase &c = cases[i];
        const std::string key = "\"" + std::to_string(i + 1) + "\": ";
        // For an exported link, the key and the complete entry must stand together; the closing
        // brace in it rules out further fields, such as a sound for link 7. For the others the key
        // alone is searched, and it must not occur at all.
        const size_t at = data.find(key + (c.exported ? c.exported : ""));
        EXPECT_EQ(at != std::string::npos, c.exported != nullptr) << c.value << "\n" << data;
        if (c.note) {
            EXPECT_NE(r.err.find(c.note), std::string::npos) << c.value << "\n" << r.err;
        }
    }
    // Looks through the whole data file, so that a refused address can't survive in some other
    // field either.
    EXPECT_EQ(data.find("javascript:"), std::string::npos);
    EXPECT_EQ(data.find("file:"), std::string::npos);
    // The page alone: neither what it refers to nor the music is beside it.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/site/media/about.html"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/site/media/pic.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/site/media/tune.mid"));
    // The outside pages need no note: only what is left out or cut short is reported.
    EXPECT_EQ(r.err.find("link 1:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("link 2:"), std::string::npos) << r.err;
}

// A copy of a control file exported from elsewhere (TsvEdit's composed document) names its
// link files from the project's folder.
TEST(ExportLinks, LinksFromAnotherFolder) {
    // The second path goes through the first with "..", so the project folder is created before
    // the copy.
    const std::string project = scratch_path("export_links_from"), copy = project + "/../copy";
    std::filesystem::create_directories(project);
    std::filesystem::create_directories(copy);
    TiffOptions rgb;
    rgb.photometric = 2;
    ASSERT_TRUE(write_tiff(copy + "/pan.tif", pattern_picture(360, 60, 3, 256), rgb));
    // The sound exists only in the project's folder, not beside the copied control file.
    ASSERT_TRUE(write_file(project + "/chime.wav", "RIFF"));
    ASSERT_TRUE(write_file(copy + "/doc.pan",
                           "link_value 1 chime.wav\nbegin_color\n  pan.tif panorama\nend\n"));

    // Without the option the sound isn't found. The export still succeeds, and the note is the
    // only sign. Each run has its own output folder, so a file left by one can't satisfy the
    // checks of another.
    const ToolRun alone = run_tsvrender("export doc.pan -o site1", copy);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_NE(alone.err.find("chime.wav is not a file of the project"), std::string::npos);

    const ToolRun from = run_tsvrender("export doc.pan -o site2 --links-from " + project, copy);
    ASSERT_EQ(from.exitCode, 0) << from.err;
    EXPECT_NE(slurp(copy + "/site2/panorama.js").find("\"sound\": \"media/chime.wav\""),
              std::string::npos);
    // The file is copied into the export and not merely named in its data.
    EXPECT_TRUE(std::filesystem::is_regular_file(copy + "/site2/media/chime.wav"));

    // A folder that doesn't exist counts as a bad argument, hence 2 and not the 1 of an unreadable
    // file.
    EXPECT_EQ(
        run_tsvrender("export doc.pan -o site3 --links-from " + project + "/none", copy).exitCode,
        2);
}

// A downloaded project may hold symbolic links: what they lead to outside it is not published.
TEST(ExportLinks, LinksOutOfTheProjectAreNotCopied) {
    const std::string root = scratch_path("export_symlinks"), project = root + "/project";
    std::filesystem::create_directories(project + "/sounds");
    TiffOptions rgb;
    rgb.photometric = 2;
    ASSERT_TRUE(write_tiff(project + "/pan.tif", pattern_picture(360, 60, 3, 256), rgb));
    // Lies beside the project folder, not in it, and can be reached from the project only through
    // the link made below.
    ASSERT_TRUE(write_file(root + "/secret.wav", "private"));
    ASSERT_TRUE(write_file(project + "/sounds/ding.wav", "RIFF"));
    std::filesystem::create_symlink(root + "/secret.wav", project + "/key.wav");
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // sounds/ding.wav within the project.
    std::filesystem::create_symlink("sounds/ding.wav", project + "/inside.wav");
    ASSERT_TRUE(write_file(project + "/doc.pan", "link_value 1 key.wav\nlink_value 2 inside.wav\n"
                                                 "begin_color\n  pan.tif panorama\nend\n"));
    const ToolRun r = run_tsvrender("export doc.pan -o site", project);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The link leading outside gets the same note as a file that is absent, and the export goes
    // on.
    EXPECT_NE(r.err.find("key.wav is not a file of the project"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(project + "/site/media/key.wav"));
    // The export uses the link's own name, with the contents of the file it leads to.
    EXPECT_EQ(slurp(project + "/site/media/inside.wav"), "RIFF"); // a link within the project
}

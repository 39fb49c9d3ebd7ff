// The editor's control-file reader: the image table, the link table and the kernel
// panorama it builds, its statuses, and the retry at start.
#include "files/control_read.h"

#include "pictures.h"
#include "programs.h"
#include "test_support.h"
#include "tsvplat_test.h"

#include "tsvplat_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

using ControlRead = DocumentTest;

// Three 60-degree sides whose link section comes before the color section, plus two link values.
// The maximum_angle of 300 deliberately disagrees with the sides' sum of 180, so a test can tell
// which one the reader keeps. The failure and retry tests use the same text as their good
// document.
const char kSidesWithLinks[] = "#v1.0\n"
                               "link_value 1 sky.pan ding.wav\n"
                               "link_value 2 @SPRITE ID=strip dAzim=10\n"
                               "maximum_angle 300\n"
                               "  begin_link\n"
                               "    l0.tif 60\n    l1.tif 60\n    l2.tif 60\n"
                               "  end\n"
                               "begin_color\n"
                               "   s0.tif 60\n   s1.tif 60\n   s2.tif 60\n"
                               "end\n";

// Sections pair up by line position, not by name: the first link line and the first color line
// describe the same side, so six picture lines make three entries.
TEST_F(ControlRead, SidesWithLinkMapsPairByPosition) {
    Project p("sides");
    ASSERT_EQ(read(p.control("a.pan", kSidesWithLinks)), 0);
    ASSERT_EQ(ctx->nImages, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ImageEntry &e = ctx->images[i];
        EXPECT_EQ(e.type, ELEM_SIDE);
        EXPECT_STREQ(e.fileNameColor, ("s" + std::to_string(i) + ".tif").c_str());
        EXPECT_STREQ(e.fileNameLink, ("l" + std::to_string(i) + ".tif").c_str());
        EXPECT_EQ(e.fileNameDepth, nullptr);
        EXPECT_FLOAT_EQ(e.angle, 60);
        // The radius is derived, not read from the file: it must match what SideRadius gives for a
        // picture 40 columns wide spanning 60 degrees.
        EXPECT_FLOAT_EQ(e.radius, SideRadius(40, 60));
        EXPECT_FLOAT_EQ(e.exposure, 1);
        // These assert rather than expect because the lines below dereference the image; a null
        // here ends the test instead of crashing it.
        ASSERT_NE(e.pImage, nullptr);
        ASSERT_NE(e.pWorkImage, nullptr);
        // Pictures are held by columns, so nRows counts the 40 columns and rowLength the 30 pixels
        // down each one. A pixel is therefore found at column * 30 + row.
        EXPECT_EQ(e.pImage->nRows, 40);
        EXPECT_EQ(e.pImage->rowLength, 30);
        EXPECT_EQ(e.pImage->bytesPerPixel, 4);
        ASSERT_NE(e.pImage->pLink, nullptr);
        // Each link picture carries its own value, 1 for l0.tif up to 3 for l2.tif, so a map
        // attached to the wrong side would show here.
        EXPECT_EQ(e.pImage->pLink[0 * 30 + 10], i + 1); // column 0, row 10
    }
    // The picture's pixels are the file's.
    Picture s0 = plane_picture(*ctx->images[0].pImage, SVR_PLANE_COLOR);
    EXPECT_TRUE(s0 == tiff_rgba_oracle(p.at("s0.tif")));
    // Sides are stored, not painted; the extent is the sides' sum.
    EXPECT_EQ(pano->pPanImage->pColor, nullptr);
    // 3 * 60 = 180; the 300 given by maximum_angle does not win.
    EXPECT_FLOAT_EQ(pano->maxAngle, 180);
    // Links in both tables.
    EXPECT_STREQ(pano->linkValues[1], "sky.pan ding.wav");
    // The panorama keeps the value as one string, while the editor's table splits the same text
    // into its panorama and sound words.
    EXPECT_STREQ(ctx->links[1].panoramaFile, "sky.pan");
    EXPECT_STREQ(ctx->links[1].audioFile, "ding.wav");
    EXPECT_STREQ(ctx->links[2].spriteId, "strip");
    // This is a flag, not the angle: dAzim=10 marks the azimuth as relative.
    EXPECT_EQ(ctx->links[2].relAzimuth, 1);
    EXPECT_EQ(ctx->nLinks, 2);
    EXPECT_EQ(ctx->curLinkId, 2);
}

// Covers both sprite step forms, the defaults of options left out, and how the depth and color
// lines of one cap merge into a single entry.
TEST_F(ControlRead, SpritesComeFirstAndTheBackgroundFollows) {
    Project p("sprites");
    const char text[] = "begin_sprite\n"
                        "  begin_color\n"
                        "    strip.tif  2*2  3 Azim=40 Elev=10 Rate=5 Size=2 Dist=7\n"
                        "    strip.tif  1*4*1  1\n"
                        "  end\n"
                        "end\n"
                        "begin_background\n"
                        "begin_depth\n" // the last line of an entry gives its tilt
                        "   depth.tif  top\n"
                        "end\n"
                        "begin_color\n"
                        "   top.tif  top/angle=30\n"
                        "   bot.tif  bottom\n"
                        "   pan.tif  panorama\n"
                        "end\n"
                        "end\n";
    ASSERT_EQ(read(p.control("b.pan", text)), 0);
    // Two sprites, then top, bottom and panorama. The depth line adds no sixth entry, because it
    // shares the top's position.
    ASSERT_EQ(ctx->nImages, 5);
    const ImageEntry &a = ctx->images[0], &b = ctx->images[1];
    EXPECT_EQ(a.type, ELEM_SPRITE);
    EXPECT_EQ(a.xSteps, 2);
    EXPECT_EQ(a.ySteps, 2);
    // Two factors mean x and y steps and leave tSteps at 0. With three, the time steps come first,
    // so 1*4*1 reads as t=1, x=4, y=1.
    EXPECT_EQ(a.tSteps, 0);
    // 2 * 2 = 4: the zero tSteps must not turn the product into 0.
    EXPECT_EQ(a.frameCount, 4);
    EXPECT_EQ(a.behavior, 3);
    EXPECT_FLOAT_EQ(a.azimuth, 40);
    EXPECT_FLOAT_EQ(a.elevationAngle, 10);
    EXPECT_FLOAT_EQ(a.rate, 5);
    EXPECT_FLOAT_EQ(a.size, 2);
    EXPECT_FLOAT_EQ(a.distance, 7);
    EXPECT_EQ(b.tSteps, 1);
    EXPECT_EQ(b.xSteps, 4);
    EXPECT_EQ(b.ySteps, 1);
    // The second sprite line names neither Rate nor Size, so both take their default of 1.
    EXPECT_FLOAT_EQ(b.rate, 1);
    EXPECT_FLOAT_EQ(b.size, 1);
    EXPECT_EQ(ctx->images[2].type, ELEM_TOP);
    EXPECT_FLOAT_EQ(ctx->images[2].tilt, 30);
    // A cap's angle= option goes into tilt; angle stays 0 because a cap covers no part of the
    // circle of sides.
    EXPECT_FLOAT_EQ(ctx->images[2].angle, 0);
    EXPECT_STREQ(ctx->images[2].fileNameDepth, "depth.tif");
    EXPECT_EQ(ctx->images[3].type, ELEM_BOTTOM);
    EXPECT_EQ(ctx->images[4].type, ELEM_PANORAMA);
    EXPECT_EQ(ctx->images[4].pImage->nRows, 120);
    // The kernel's sprite records.
    ASSERT_EQ(pano->nSprites, 2);
    // The kernel stores the elevation negated, so Elev=10 becomes -10.
    EXPECT_FLOAT_EQ(pano->pSprites[0]->negElev, -10);
    EXPECT_STREQ(pano->pSprites[0]->pName, "strip.tif");
    EXPECT_FLOAT_EQ(pano->topAngle, 30);
    // Unlike a document of sides, one with a panorama element has its color plane filled by the
    // read itself.
    EXPECT_NE(pano->pPanImage->pColor, nullptr);
}

// The one-line link section comes last on purpose: a reader that took its count from the latest
// section would end with 1 entry instead of 3.
TEST_F(ControlRead, AShorterSubsectionKeepsTheEntriesOfTheLongerOne) {
    Project p("short");
    const char text[] = "begin_color\n s0.tif 90\n s1.tif 90\n s2.tif 90\nend\n"
                        "begin_link\n l0.tif 90\nend\n";
    ASSERT_EQ(read(p.control("c.pan", text)), 0);
    EXPECT_EQ(ctx->nImages, 3);
    EXPECT_STREQ(ctx->images[0].fileNameLink, "l0.tif");
    // An entry the shorter section does not reach has no link name at all, which is null and not
    // an empty string.
    EXPECT_EQ(ctx->images[1].fileNameLink, nullptr);
    EXPECT_STREQ(ctx->images[2].fileNameColor, "s2.tif");
}

// Also in a folder whose name holds ".pan": only the file's own name tells.
TEST_F(ControlRead, APictureAloneIsThePanoramaWithoutEntries) {
    for (const char *folder : {"alone", "my.panoramas"}) {
        Project p(folder);
        ASSERT_EQ(read(p.at("pan.tif")), 0) << folder;
        // The picture goes straight into the kernel panorama, so success with an empty image table
        // is the expected result here.
        EXPECT_EQ(ctx->nImages, 0);
        ASSERT_NE(pano->pPanImage, nullptr);
        EXPECT_EQ(pano->pPanImage->nRows, 120);
    }
}

// A good document is read once, then each bad file must return its status and leave the image
// table, link table and panorama as that first read made them.
TEST_F(ControlRead, FailuresSayWhyAndLeaveTheDocument) {
    Project p("bad");
    ASSERT_EQ(read(p.control("good.pan", kSidesWithLinks)), 0);
    // A status of 0 or more must match exactly; a negative one is only a marker. Some cases share
    // a status: side angles of 0 and 200 are both out of range, and link id 0 is refused like a
    // repeated id 4.
    struct Case {
        const char *text;
        SvrStatus status;
    } cases[] = {
        {"begin_color\n begin_sprite\nend\n", 8},
        {"end\n", 8},
        {"begin_color\n begin_color\n", 258568},
        {"begin_color\n begin_depth\n", 258824},
        {"begin_color\n begin_link\n", 259080},
        {"begin_color\n s0.tif 90\n pan.tif panorama\nend\n", 259592},
        {"begin_color\n s0.tif 0\nend\n", 286985},
        {"begin_color\n s0.tif 200\nend\n", 286985},
        {"begin_color\n s0.tif 90\n", 259848},
        {"link_value 0 a.pan\n", 1280267},
        {"link_value 4 a.pan\nlink_value 4 b.pan\n", 1280267},
        {"begin_color\n missing.tif 90\nend\n", -1}, // the image reader's status
        {"begin_color\n s0.tif 90\nend\nbegin_depth\n small.tif 90\nend\n", 263692},
        {"begin_color\n s0.tif 90\n s1.tif side=30 45\nend\n", 259337},
        {"begin_link\n l0.tif side 45 30\nend\n", 259337},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SvrStatus st = read(p.control("bad.pan", c.text));
        // For a picture that cannot be read only the code part of the status is compared, since
        // the whole value is the image reader's own.
        if (c.status < 0)
            EXPECT_EQ(SVR_STATUS_CODE(st), SVR_ERR_IMAGE_FILE);
        else
            EXPECT_EQ(st, c.status);
        // Checked with an assert in each round, so a damaged table stops the test before images[1]
        // is read.
        ASSERT_EQ(ctx->nImages, 3);
        EXPECT_STREQ(ctx->images[1].fileNameColor, "s1.tif");
        EXPECT_STREQ(ctx->links[1].audioFile, "ding.wav");
        EXPECT_STREQ(pano->linkValues[1], "sky.pan ding.wav");
        EXPECT_FLOAT_EQ(pano->maxAngle, 180);
    }
    EXPECT_EQ(read(p.at("none.pan")), 261122);
    // A null panorama is refused even though the file itself reads well.
    EXPECT_EQ(ReadControlFile(ctx, nullptr, p.at("good.pan").c_str(), ctx->images, &ctx->nImages),
              7);
}

TEST_F(ControlRead, AsymmetricSidesAreNamedWithTheirLine) {
    // The demo's control file, as tsvdemo writes it, names the first of them.
    plat_test_clear_messages();
    EXPECT_EQ(read(demo_project() + "/demo.pan"), READ_ASYMMETRIC_SIDE);
    // Exactly one message: the refusal must not be followed by a second, more general one.
    ASSERT_EQ(plat_test_message_count(), 1) << shown_messages();
    const std::string text = plat_test_message_text(0);
    EXPECT_NE(text.find("demo.pan line "), std::string::npos) << text;
    EXPECT_NE(text.find(": asymmetric sides (\"side\" lines) are read by the viewer only; "
                        "TsvEdit cannot edit them."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Failed to open file"), std::string::npos);
    // The line is the first of the file's own lines (counted from 1) that gives a side so.
    std::istringstream demo(file_bytes(demo_project() + "/demo.pan"));
    std::string text_line;
    int line = 0;
    // The comma operator counts the line before testing it, so comment lines are skipped as
    // matches but still numbered. On an empty line, text_line[0] is the terminating null character
    // and is valid to read.
    while (std::getline(demo, text_line))
        if (++line, text_line[0] != '#' && text_line.find(" side") != std::string::npos) break;
    EXPECT_NE(text.find("demo.pan line " + std::to_string(line) + ":"), std::string::npos) << text;

    // A folder called "side" is no asymmetric side.
    Project p("side_folder");
    mkdir(p.at("side").c_str(), 0755);
    write_rgb_tiff(p.at("side/a.tif"), 30, 40, 3);
    plat_test_clear_messages();
    EXPECT_EQ(
        read(p.control("a.pan", std::string(300, '#') + "\nbegin_color\n side/a.tif 60\nend\n")), 0)
        << shown_messages();
    EXPECT_EQ(ctx->nImages, 1);
    // A comment longer than a read still counts as one line.
    EXPECT_EQ(
        read(p.control("b.pan", std::string(300, '#') + "\nbegin_color\n a.tif side=30 45\nend\n")),
        READ_ASYMMETRIC_SIDE);
    EXPECT_NE(shown_messages().find("b.pan line 3:"), std::string::npos) << shown_messages();
    EXPECT_EQ(ctx->nImages, 1); // the document as it was
}

// The first path fails and is reported, the dialog then supplies a good one, and the call returns
// 0 with that document loaded.
TEST_F(ControlRead, RetryAsksUntilAFileReads) {
    Project p("retry");
    std::string good = p.control("good.pan", kSidesWithLinks);
    const char *answers[] = {good.c_str()};
    plat_test_push_files(answers, 1);
    // The buffer goes both ways: it holds the path to try first and, on success, the path that was
    // actually read.
    char path[EDITOR_PATH_SIZE];
    snprintf(path, sizeof path, "%s", p.at("missing.pan").c_str());
    EXPECT_EQ(ReadControlFileRetry(ctx, pano, path, ctx->images, &ctx->nImages), 0);
    EXPECT_STREQ(path, good.c_str());
    EXPECT_EQ(ctx->nImages, 3);
    bool said = false;
    // Searches all messages for the exact text, so other messages may be shown without failing the
    // test.
    for (int i = 0; i < plat_test_message_count(); ++i)
        said = said || std::string(plat_test_message_text(i)) ==
                           "Could not read control file, status=261122\n" + p.at("missing.pan") +
                               ": the file cannot be opened\n";
    EXPECT_TRUE(said);
    EXPECT_STREQ(plat_test_file_dialog(0, 3), "*.PAN");
    EXPECT_STREQ(plat_test_file_dialog(0, 4), "open");
}

TEST_F(ControlRead, CancellingTheDialogGivesUp) {
    // Asked for a first file, or for another after a failed read: the caller decides what
    // a cancel ends (the program, at start).
    Project p("cancel");
    std::string missing = p.at("missing.pan");
    // An empty path goes straight to the dialog, while a missing file fails first and then asks.
    // No answer is queued in either round, so the dialog counts as cancelled.
    for (const std::string &given : {std::string(), missing}) {
        char path[EDITOR_PATH_SIZE];
        snprintf(path, sizeof path, "%s", given.c_str());
        // Messages are cleared in each round so that the count below belongs to this call alone.
        plat_test_clear_messages();
        EXPECT_EQ(ReadControlFileRetry(ctx, pano, path, ctx->images, &ctx->nImages),
                  READ_CANCELLED);
        // A cancel must leave the caller's path untouched, whether it was empty or named the
        // missing file.
        EXPECT_EQ(path, given);
        EXPECT_EQ(plat_test_message_count() > 0, !given.empty()); // the failed read is told
        EXPECT_EQ(ctx->nImages, 0);
    }
}

} // namespace

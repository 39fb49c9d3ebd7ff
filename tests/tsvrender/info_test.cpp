// tsvrender info and decode --panorama on control files written by the tests.
#include <gtest/gtest.h>

#include "project.h"
#include "programs.h"
#include "test_support.h"

TEST(TsvrenderInfo, PrintsThePanoramaRecord) {
    // The numbers expected below follow from this text: the two 60-degree strips add up to a
    // maxAngle of 120, the sprite's 2*3 gives xSteps 2, ySteps 3 and 6 frames, and Elev=5 comes
    // back with its sign turned as negElev -5. No bottom image is named, so its colour must print
    // as null and its angle as 0.
    std::string path = write_control("link_value 4 next.pan\n"
                                     "link_value 9 @SPRITE ID=sprite Azim=10\n"
                                     "begin_sprite\nbegin_color\n"
                                     "  sprite.tif 2*3 1 Azim=30 Elev=5\nend\nend\n"
                                     "begin_link\nlink.tif 60\nlink.tif 60\nend\n"
                                     "begin_color\ntop.tif top/angle=20\nside.tif 60\nside.tif 60\n"
                                     "end\n",
                                     "info.pan");
    ToolRun run = run_tsvrender("info '" + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each piece is searched for on its own, so the order of the fields is free, but the spacing
    // after a colon is part of the match.
    for (const char *field : {"\"status\": 0",
                              "\"mode\": \"cylinder\"",
                              "\"maxAngle\": 120",
                              "\"sideAngle\": 60",
                              "\"topAngle\": 20",
                              "\"bottomAngle\": 0",
                              "\"validHeight\": 30",
                              "\"nColors\": 0",
                              "\"nRows\": 83",
                              "\"bytesPerPixel\": 4",
                              "\"bottom\": {\"color\": null",
                              "\"link\": {\"linkRowLength\":",
                              "\"nSprites\": 1",
                              "\"name\": \"sprite.tif\"",
                              "\"nFrames\": 6",
                              "\"xSteps\": 2",
                              "\"ySteps\": 3",
                              "\"azim\": 30",
                              "\"negElev\": -5",
                              "\"4\": \"next.pan\"",
                              "\"9\": \"@SPRITE ID=sprite Azim=10\""})
        EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
}

TEST(TsvrenderInfo, FailuresNameTheFileAndTheStatus) {
    // The first end closes a colour section that holds no image, and the second has no open
    // section left to close.
    std::string path = write_control("begin_color\nend\nend\n", "bad.pan");
    ToolRun run = run_tsvrender("info '" + path + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("bad.pan"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("status 8"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("malformed control file"), std::string::npos) << run.err;
    // With no file named the tool exits with 2, which keeps a wrong command line apart from a file
    // that fails to load, exit code 1.
    EXPECT_EQ(run_tsvrender("info").exitCode, 2);
}

TEST(TsvrenderInfo, DecodeWritesTheAssembledPlane) {
    // Four strips of 90 degrees fill the circle for the links while the colour is one image, so
    // both ways of building a plane are compared. There is no depth section, which the last run
    // relies on.
    const std::string text = "begin_link\nlink.tif 90\nlink.tif 90\nlink.tif 90\n"
                             "link.tif 90\nend\nbegin_color\npan.tif panorama\nend\n";
    const std::string path = write_control(text, "decode.pan");
    // The kernel's own assembly, loaded in this process, is what the picture must show.
    Loaded loaded;
    load_text(loaded, text);
    ASSERT_EQ(loaded.status, 0);
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_LINK}) {
        const char *name = kind == SVR_PLANE_COLOR ? "colour" : "link";
        const std::string png = scratch_path(std::string("assembled_") + name + ".png");
        ToolRun run =
            run_tsvrender("decode --panorama '" + path + "' --kind " + name + " -o " + png);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Picture expected = plane_picture(*loaded.pano->pPanImage, kind);
        // Two empty pictures would compare equal, so the expected one must have pixels before the
        // comparison means anything.
        ASSERT_GT(expected.width, 0) << name;
        EXPECT_EQ(read_png(png), expected) << name;
    }
    ToolRun none = run_tsvrender("decode --panorama '" + path + "' --kind depth -o " +
                                 scratch_path("none.png"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("depth plane is empty"), std::string::npos) << none.err;
}

TEST(TsvrenderInfo, JsonStaysValidForAnyBytesInALinkValue) {
    // Latin-1 letters, a control character and quotes: escaped, never passed through.
    const std::string path = write_control("link_value 7 caf\xe9 \x01 \"q\\\" \xe2\x82\xac\n"
                                           "begin_color\npan.tif panorama\nend\n",
                                           "bytes.pan");
    ToolRun run = run_tsvrender("info '" + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"7\": \"caf\\u00e9 \\u0001 \\\"q\\\\\\\" \xe2\x82\xac\""),
              std::string::npos)
        << run.out;
}

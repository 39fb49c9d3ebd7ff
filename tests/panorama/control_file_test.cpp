// SvrReadControlFile over small control files written by the tests: sections and their
// statuses, options, partial panoramas, sprite slots, link values, and the release of
// everything on failure.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "images.h"
#include "project.h"
#include "tsvplat_test.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// The four angles add up to 360, so this text alone loads as a full panorama. It opens and closes
// its own section, which lets other tests put option or link_value lines in front of it.
const char *kFourSides = "begin_color\n"
                         "  side.tif 90\n  side.tif 90\n  side.tif 90\n  side.tif 90\n"
                         "end\n";

} // namespace

// Each row is a whole control file with the status its read must return. Several rows prove a
// point through the status they get: "legend.tif" and "seaside.tif" give 12, a picture that cannot
// be found, and not 8, so the "end" and "side" inside the names were not taken for keywords. In
// the same way a commented "begin_color" gives 0, since an opened section would have stayed
// unclosed and given 8.
TEST(ControlFile, SectionsAndStatuses) {
    struct Case {
        const char *what;
        std::string text;
        // This is compared with the full status, where 0 means the file loaded. Any other value
        // also makes the loop check that the panorama was emptied.
        SvrStatus want;
    } cases[] = {
        {"four sides", kFourSides, 0},
        {"implicit background, panorama line", "begin_color\npan.tif panorama\nend\n", 0},
        {"explicit background", "begin_background\nbegin_color\npan.tif panorama\nend\nend\n", 0},
        {"sprite section inside a colour section",
         "begin_color\npan.tif panorama\nbegin_sprite\nend\nend\n", 8},
        {"end without a section", "begin_color\npan.tif panorama\nend\nend\n", 8},
        {"inner section inside an inner section",
         "begin_color\npan.tif panorama\nbegin_link\nend\nend\n", 8},
        {"background inside background", "begin_background\nbegin_background\n", 8},
        {"file ends inside a section", "begin_color\npan.tif panorama\n", 8},
        {"panorama after a side", "begin_color\nside.tif 90\npan.tif panorama\nend\n", 8},
        {"panorama in a later section",
         "begin_link\nlink.tif 90\nend\nbegin_color\npan.tif panorama\nend\n", 0},
        {"side of 0 degrees", "begin_color\nside.tif 0\nend\n", 9},
        {"side of 180 degrees", "begin_color\nside.tif 180\nend\n", 9},
        {"side of nan degrees", "begin_color\nside.tif nan\nend\n", 9},
        {"side without angle", "begin_color\nside.tif\nend\n", 9},
        {"asymmetric side", "begin_color\nside.tif side 30 50\nend\n", 0},
        {"asymmetric side with =", "begin_color\nside.tif side=30 50\nend\n", 0},
        {"asymmetric side, negative", "begin_color\nside.tif side -1 50\nend\n", 9},
        {"asymmetric side, zero sum", "begin_color\nside.tif side 0 0\nend\n", 9},
        {"asymmetric side, 180", "begin_color\nside.tif side 10 180\nend\n", 9},
        {"asymmetric side too wide to warp", "begin_color\nside.tif side 100 10\nend\n", 16},
        {"link id 0", "link_value 0 a.pan\n" + std::string(kFourSides), 11},
        {"link id 256", "link_value 256 a.pan\n" + std::string(kFourSides), 11},
        {"link id twice", "link_value 7 a.pan\nlink_value 7 b.pan\n" + std::string(kFourSides), 11},
        {"link id missing", "link_value a.pan\n" + std::string(kFourSides), 11},
        {"link id 255", "link_value 255 a.pan\n" + std::string(kFourSides), 0},
        {"missing picture", "begin_color\nnothere.tif panorama\nend\n", 12},
        {"only a link plane", "begin_link\nlink.tif 90\nend\n", 2},
        {"empty file", "", 2},
        {"comment naming a section", "# begin_color\n" + std::string(kFourSides), 0},
        {"keywords are case-sensitive", "BEGIN_COLOR\nside.tif 90\nEND\n", 0},
        {"a picture named like end", "begin_color\nlegend.tif panorama\nend\n", 12},
        {"a picture named like side", "begin_color\nseaside.tif 90\nend\n", 12},
        // A comment longer than 254 characters goes on as a line of its own.
        {"long comment", "#" + std::string(260, 'x') + " end here\n" + kFourSides, 8},
        {"long line of blanks", std::string(600, ' ') + "\n" + kFourSides, 0},
        {"CRLF line ends", "begin_color\r\npan.tif panorama\r\nend\r\n", 0},
    };
    for (const Case &c : cases) {
        // A fresh panorama for each row keeps the contents and messages of one load from affecting
        // the next.
        Loaded l;
        load_text(l, c.text);
        EXPECT_EQ(l.status, c.want) << c.what;
        // A file can fail after some of its lines were already taken in, as when a panorama line
        // follows a side, so each failing row also checks that nothing of them stays behind.
        if (c.want != 0) {
            EXPECT_TRUE(holds_nothing(l.pano)) << c.what;
        }
    }
}

// One panorama serves all the reads below, so the successful ones also show that a failed read
// leaves it fit for use.
TEST(ControlFile, OpenFailuresAndPaths) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    // Messages from earlier work would spoil the count below, which must be of this one read.
    plat_test_clear_messages();
    EXPECT_EQ(SvrReadControlFile(pano, (project_folder() + "/missing.pan").c_str()), 2);
    // This has to be an ASSERT, because the next line asks for the title of message 0.
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Warning");
    // The null panorama is reported as 7, although "x.pan" is not written by this test; a file
    // that cannot be opened would give 2, as above.
    EXPECT_EQ(SvrReadControlFile(nullptr, "x.pan"), 7);

    // A single picture is a panorama of its own; an upper-case .PAN is a control file.
    EXPECT_EQ(SvrReadControlFile(pano, (project_folder() + "/pan.tif").c_str()), 0);
    // Pictures are stored column by column, so nRows is the picture's width, 90, and rowLength its
    // height, 20.
    EXPECT_EQ(pano->pPanImage->nRows, 90);
    EXPECT_EQ(pano->pPanImage->rowLength, 20);
    // An extent of 0 stands for a panorama without a limit, not for an empty one; four sides of 90
    // degrees give 0 as well.
    EXPECT_EQ(pano->maxAngle, 0);
    // Only the file's name tells: a folder's ".pan" does not make a picture a control file.
    const std::string folder = project_folder() + "/old.panoramas";
    // The result is not looked at because the folder may be left from an earlier run. The copy
    // overwrites for the same reason, and it throws if the folder is really absent.
    mkdir(folder.c_str(), 0755);
    std::filesystem::copy_file(project_folder() + "/pan.tif", folder + "/pan.tif",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(SvrReadControlFile(pano, (folder + "/pan.tif").c_str()), 0);
    EXPECT_EQ(pano->pPanImage->nRows, 90);
    // Two things are tried at once: the upper-case extension must still mark a control file, and
    // the upper-case picture name inside it must still lead to pan.tif.
    std::string upper = write_control("begin_color\nPAN.TIF panorama\nend\n", "UPPER.PAN");
    EXPECT_EQ(SvrReadControlFile(pano, upper.c_str()), 0); // names are lower-cased first
    EXPECT_EQ(pano->pPanImage->nRows, 90);
    SvrDestroyPanorama(pano);
}

// Each section fills one plane, and the planes of the same element must meet in one SvrImage. The
// link and depth sections come before the colour here, so an image has to accept its planes in
// that order, and the link plane is put together from sides while colour and depth come from
// panoramic pictures.
TEST(ControlFile, ElementLinesFillTheirPlanes) {
    Loaded l;
    load_text(
        l, "begin_link\n  link.tif 90\n  link.tif 90\n  link.tif 90\n  link.tif 90\n"
           "  toplink.tif top/angle=15\nend\n"
           "begin_depth\n  pandepth.tif panorama\nend\n"
           "begin_color\n  top.tif top/angle=30\n  bottom.tif bottom\n  pan.tif panorama\nend\n");
    ASSERT_EQ(l.status, 0);
    const SvrPanorama *p = l.pano;
    const SvrImage *pan = p->pPanImage;
    EXPECT_EQ(pan->nRows, 90);
    ASSERT_NE(pan->pLink, nullptr);
    // Without a column offset this index falls in column 0, halfway down, a place covered by
    // link.tif and not by a cap.
    EXPECT_EQ(pan->pLink[pan->linkRowLength / 2], 5);
    ASSERT_NE(pan->pDepth, nullptr);
    EXPECT_EQ(pan->pDepth[5], 9);
    // The top line of the link section says 15 and the later one in the colour section says 30.
    EXPECT_FLOAT_EQ(p->topAngle, 30); // the last top line wins
    EXPECT_FLOAT_EQ(p->bottomAngle, 0);
    // Link and colour of the top come from two different sections, so both being set shows that
    // the second line added to the image and did not replace it.
    EXPECT_NE(p->pTopImage->pLink, nullptr);
    EXPECT_NE(p->pTopImage->pColor, nullptr);
    EXPECT_NE(p->pBottomImage->pColor, nullptr);
    // The bottom is named in the colour section alone, so it must have no link plane.
    EXPECT_EQ(p->pBottomImage->pLink, nullptr);
    EXPECT_EQ(p->bytesPerPixel, 4);
    // The sides in this file carry links only, and the value still stands at 30000.
    // PartialPanoramasAreCut expects 30 where colour sides are listed.
    EXPECT_EQ(p->validHeight, 30000); // only a side lowers it
}

// Each row reads the same 8-bit picture, so differences in the result come from the option line or
// the promote flag. Options with unusable values, such as maximum_angle 800, -5 or nan, must be
// passed over without failing the load, which is why status 0 is asserted for all rows.
TEST(ControlFile, Options) {
    struct Case {
        const char *what;
        std::string text;
        // With true an 8-bit picture ends up with 4 bytes per pixel, with false it keeps 1. A
        // depth option in the file wins over the flag in both directions, as the
        // JpegDisplayBits=24 and nBitsPerPixel=8 rows show.
        bool promote;
        int bytesPerPixel, paintLevel, chromaKey, redHigh;
        // A value of 0 means that the file's maximum_angle was absent or refused; 720 is still
        // accepted and kept as given.
        float maxAngle;
    } cases[] = {
        {"defaults, 24-bit", "pan8.tif panorama\n", true, 4, 0, 0, 0, 0},
        {"defaults, 8-bit", "pan8.tif panorama\n", false, 1, 0, 0, 0, 0},
        {"JpegDisplayBits=24", "JpegDisplayBits=24\npan8.tif panorama\n", false, 4, 0, 0, 0, 0},
        {"nBitsPerPixel=8", "nBitsPerPixel=8\npan8.tif panorama\n", true, 1, 0, 0, 0, 0},
        {"other depths ignored", "nBitsPerPixel=16\npan8.tif panorama\n", true, 4, 0, 0, 0, 0},
        {"depth inside a section ignored", "begin_color\nnBitsPerPixel=8\npan8.tif panorama\nend\n",
         true, 4, 0, 0, 0, 0},
        {"image options", "PaintLevel=3 ChromaKey=1 RedHigh=200\npan8.tif panorama\n", true, 4, 3,
         1, 200, 0},
        {"image options inside a section ignored",
         "begin_color\nPaintLevel=3\npan8.tif panorama\nend\n", true, 4, 0, 0, 0, 0},
        {"maximum_angle 120", "maximum_angle 120\npan8.tif panorama\n", true, 4, 0, 0, 0, 120},
        {"maximum_angle 720", "maximum_angle 720\npan8.tif panorama\n", true, 4, 0, 0, 0, 720},
        {"maximum_angle 800", "maximum_angle 800\npan8.tif panorama\n", true, 4, 0, 0, 0, 0},
        {"maximum_angle -5", "maximum_angle -5\npan8.tif panorama\n", true, 4, 0, 0, 0, 0},
        {"maximum_angle nan", "maximum_angle nan\npan8.tif panorama\n", true, 4, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, c.text, 0, c.promote);
        ASSERT_EQ(l.status, 0) << c.what;
        const SvrImage *pan = l.pano->pPanImage;
        // The image and the panorama each hold a depth, and the two must agree.
        EXPECT_EQ(pan->bytesPerPixel, c.bytesPerPixel) << c.what;
        EXPECT_EQ(l.pano->bytesPerPixel, c.bytesPerPixel) << c.what;
        EXPECT_EQ(pan->paintLevel, c.paintLevel) << c.what;
        EXPECT_EQ(pan->chromaKey, c.chromaKey) << c.what;
        EXPECT_EQ(pan->redHigh, c.redHigh) << c.what;
        EXPECT_FLOAT_EQ(l.pano->maxAngle, c.maxAngle) << c.what;
    }
}

// The requested sizes are held between 8 and 128: a request for 2 is allowed up to 8 colours, and
// one for 300 no more than 128. The first two rows use the two names of the option, and the empty
// row leaves the default of 80.
TEST(ControlFile, PaletteSizeIsClamped) {
    struct Case {
        const char *option;
        int atMost;
    } cases[] = {
        {"JpegPaletteSize=2", 8}, {"Jpeg8bNumColors=8", 8}, {"", 80}, {"JpegPaletteSize=300", 128}};
    // The rows run from the smallest limit to the largest, so each load may be compared with the
    // one before it. A new row has to keep that order.
    int previous = 0;
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, std::string(c.option) + "\npan.jpg panorama\n", 0, false);
        ASSERT_EQ(l.status, 0) << c.option;
        // Only an upper bound is checked, because a picture may end up with fewer colours than it
        // was allowed.
        EXPECT_LE(l.pano->nColors, c.atMost) << c.option;
        EXPECT_GE(l.pano->nColors, previous) << c.option;
        previous = l.pano->nColors;
    }
    EXPECT_GT(previous, 80); // the clamped 128 gives more colours than the default 80
}

// Sides that do not close the circle give a shorter panorama, and the extent comes from the sides
// themselves: two of 60 make 120, even where maximum_angle says 240. The other rows show that
// neither a sprite section nor an explicit background around the sides changes this.
TEST(ControlFile, PartialPanoramasAreCut) {
    struct Case {
        const char *what;
        std::string text;
        float maxAngle;
        // Two sides of 60 cover 120 of 360 degrees, hence 1/3. The value 1 marks the uncut case
        // and selects the exact check in the loop.
        double share; // of the full cylinder's rows
    } cases[] = {
        {"four sides of 90", kFourSides, 0, 1},
        {"two sides of 60", "begin_color\nside.tif 60\nside.tif 60\nend\n", 120, 1.0 / 3},
        {"maximum_angle given first",
         "maximum_angle 120\nbegin_color\nside.tif 60\nside.tif 60\nend\n", 120, 1.0 / 3},
        {"maximum_angle wider than the sides",
         "maximum_angle 240\nbegin_color\nside.tif 60\nside.tif 60\nend\n", 120, 1.0 / 3},
        {"sprites after the sides",
         "begin_color\nside.tif 60\nside.tif 60\nend\nbegin_sprite\nbegin_color\nsprite.tif 1 "
         "1\nend\nend\n",
         120, 1.0 / 3},
        {"inside an explicit background",
         "begin_background\nbegin_color\nside.tif 60\nside.tif 60\nend\nend\n", 120, 1.0 / 3},
    };
    // The full cylinder of a 40-pixel-wide 60-degree side: round(2 pi xc / sin 30).
    const int full60 = (int)std::floor(2 * M_PI * 20 / std::sin(M_PI / 6) + 0.5);
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, c.text);
        ASSERT_EQ(l.status, 0) << c.what;
        EXPECT_FLOAT_EQ(l.pano->maxAngle, c.maxAngle) << c.what;
        const SvrImage *pan = l.pano->pPanImage;
        if (c.share == 1) {
            // For a side of 90 degrees the half angle is 45, so 125.66 / 0.7071 = 177.7 gives 178
            // columns.
            EXPECT_EQ(pan->nRows, (int)std::floor(2 * M_PI * 20 / std::sin(M_PI / 4) + 0.5));
        } else {
            // Cut to the covered share, whichever way the extent was known.
            EXPECT_NEAR(pan->nRows, full60 * c.share, 1.5) << c.what;
        }
        // This is the angle of one side and not the sum, so it stays 60 where maxAngle is 120.
        EXPECT_FLOAT_EQ(l.pano->sideAngle, c.share == 1 ? 90 : 60) << c.what;
        EXPECT_EQ(l.pano->validHeight, 30) << c.what;
    }
}

// Sprite lines fill slots in order, and each plane section starts again at slot 0. The depth line
// "6 2 Azim=45" therefore lands on the first sprite and sets its values anew, while slots 1 to 3
// keep what the colour section gave them.
TEST(ControlFile, SpriteSlots) {
    std::string text = "pan.tif panorama\nbegin_sprite\nbegin_color\n"
                       "  sprite.tif 3 1 Azim=30 Elev=10 Size=2 Dist=4 Rate=5 VideoRewind=1\n"
                       "  sprite.tif 2*3 4 Size=0 RedLow=10 BlueHigh=90\n"
                       "  sprite.tif 2*3*4 0 PaintLevel=0 ChromaKey=0\n"
                       "  marlovideo 1 1 Azim=12\n"
                       "end\nbegin_depth\n"
                       "  sprite.tif 6 2 Azim=45\n"
                       "end\nend\n";
    Loaded l;
    load_text(l, text);
    ASSERT_EQ(l.status, 0);
    const SvrPanorama *p = l.pano;
    ASSERT_EQ(p->nSprites, 4); // the depth section listing one sprite keeps the others
    // One row per slot, in the order of the fields. The layout 2*3 gives xSteps 2, ySteps 3 and 6
    // frames; 2*3*4 gives tSteps 2, xSteps 3, ySteps 4 and 24 frames; a plain 6 counts as xSteps
    // alone. In the last row the live source has 6 frames, behaviour 2 and rate 20 although its
    // line says "1 1", but its Azim=12 is kept.
    struct Want {
        int nFrames, tSteps, xSteps, ySteps, behavior, isVideo, videoRewind;
        float rate, azim, negElev, size, dist;
        int paintLevel, chromaKey, redLow, blueHigh;
        bool depth;
    } want[] = {
        {6, 0, 6, 0, 2, 0, 0, 1, 45, 0, 1, 0, 1, 1, 0, 0, true},
        {6, 0, 2, 3, 4, 0, 0, 1, 0, 0, 1, 0, 1, 1, 10, 90, false},
        {24, 2, 3, 4, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, false},
        {6, 0, 6, 0, 2, 1, 0, 20, 12, 0, 1, 0, 1, 1, 0, 0, false},
    };
    for (int i = 0; i < 4; ++i) {
        const SvrSprite *s = p->pSprites[i];
        ASSERT_NE(s, nullptr) << i;
        const Want &w = want[i];
        EXPECT_EQ(s->nFrames, w.nFrames) << i;
        EXPECT_EQ(s->tSteps, w.tSteps) << i;
        EXPECT_EQ(s->xSteps, w.xSteps) << i;
        EXPECT_EQ(s->ySteps, w.ySteps) << i;
        EXPECT_EQ(s->behavior, w.behavior) << i;
        EXPECT_EQ(s->isVideo, w.isVideo) << i;
        EXPECT_EQ(s->videoRewind, w.videoRewind) << i;
        // Slot 0 expects 1 and not the 5 of its colour line: a value missing from the depth line
        // goes back to its default.
        EXPECT_FLOAT_EQ(s->rate, w.rate) << i;
        EXPECT_FLOAT_EQ(s->azim, w.azim) << i;
        EXPECT_FLOAT_EQ(s->negElev, w.negElev) << i;
        // The Size=0 on the second line must come out as 1, the same as when no size is given.
        EXPECT_FLOAT_EQ(s->size, w.size) << i;
        EXPECT_FLOAT_EQ(s->dist, w.dist) << i;
        // Sprites start with paintLevel and chromaKey at 1, unlike the panorama image, where the
        // Options test expects 0. Only the third line, which sets both to 0, differs.
        EXPECT_EQ(s->pFrames->paintLevel, w.paintLevel) << i;
        EXPECT_EQ(s->pFrames->chromaKey, w.chromaKey) << i;
        EXPECT_EQ(s->pFrames->redLow, w.redLow) << i;
        EXPECT_EQ(s->pFrames->blueHigh, w.blueHigh) << i;
        // The depth section lists one sprite, so a depth plane belongs to slot 0 alone.
        EXPECT_EQ(s->pFrames->pDepth != nullptr, w.depth) << i;
        EXPECT_EQ(s->curFrame, 0) << i;
    }
    EXPECT_STREQ(p->pSprites[0]->pName, "sprite.tif");
    EXPECT_STREQ(p->pSprites[3]->pName, "marlovideo");
    EXPECT_EQ(p->pSprites[3]->pFrames->pColor, nullptr); // the live source reads nothing
    // The first sprite's values were replaced by its depth line; Elev=10 had given -10.
    Loaded first;
    // This needs a load of its own without a depth section. The elevation is stored with its sign
    // turned, so Elev=10 becomes -10.
    load_text(first,
              "pan.tif panorama\nbegin_sprite\nbegin_color\nsprite.tif 1 1 Elev=10\nend\nend\n");
    ASSERT_EQ(first.status, 0);
    EXPECT_FLOAT_EQ(first.pano->pSprites[0]->negElev, -10);
}

// A frame count of 0 means that the file's own count is used, here 3. A rate on the line goes
// before the one the animation's frame delay gives.
TEST(ControlFile, SpriteFramesAndRateComeFromTheFileUnlessGiven) {
    struct Case {
        const char *line;
        int nFrames, xSteps;
        float rate;
    } cases[] = {
        {"anim.gif 0 1", 3, 3, 4},            // 100 / 25 hundredths
        {"anim.gif 3 1 Rate=0.5", 3, 3, 0.5}, // given
        {"anim.gif 1*3 1", 3, 1, 4},          // the layout's own count
    };
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, std::string("pan.tif panorama\nbegin_sprite\nbegin_color\n") + c.line +
                         "\nend\nend\n");
        ASSERT_EQ(l.status, 0) << c.line;
        const SvrSprite *s = l.pano->pSprites[0];
        EXPECT_EQ(s->nFrames, c.nFrames) << c.line;
        EXPECT_EQ(s->xSteps, c.xSteps) << c.line;
        EXPECT_FLOAT_EQ(s->rate, c.rate) << c.line;
        // Columns are counted here: 24 over three frames makes each frame 8 wide. The layout of
        // the line does not alter how the frames are stored.
        EXPECT_EQ(s->pFrames->nRows, 24) << c.line; // the frames side by side
    }
}

// Lines beyond the sixteenth are no error; they overwrite the last slot.
TEST(ControlFile, SeventeenthSpriteReplacesTheSixteenth) {
    std::string text = "pan.tif panorama\nbegin_sprite\nbegin_color\n";
    // The loop index is written as the behaviour, which marks each line so that the slots can be
    // told apart afterwards.
    for (int i = 0; i < 17; ++i) text += "sprite.tif 1 " + std::to_string(i) + "\n";
    text += "end\nend\n";
    Loaded l;
    load_text(l, text);
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.pano->nSprites, 16);
    EXPECT_EQ(l.pano->pSprites[14]->behavior, 14);
    EXPECT_EQ(l.pano->pSprites[15]->behavior, 16);
}

// The picture name, the frame count and the behaviour must all match. Each row after the first
// changes one of the three and must give an ordinary sprite.
TEST(ControlFile, LiveVideoStandIn) {
    struct Case {
        const char *line;
        int isVideo;
    } cases[] = {
        {"black24.tif 6 2", 1},
        {"black24.tif 6 1", 0}, // another behaviour
        {"black24.tif 5 2", 0}, // another frame count
        {"sprite.tif 6 2", 0},  // another picture
    };
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, std::string("pan.tif panorama\nbegin_sprite\nbegin_color\n") + c.line +
                         "\nend\nend\n");
        ASSERT_EQ(l.status, 0) << c.line;
        EXPECT_EQ(l.pano->pSprites[0]->isVideo, c.isVideo) << c.line;
    }
    // Only in the first slot.
    Loaded second;
    // The second line is the one that counts as live video above; here another sprite has taken
    // slot 0 before it.
    load_text(second, "pan.tif panorama\nbegin_sprite\nbegin_color\nsprite.tif 1 1\n"
                      "black24.tif 6 2\nend\nend\n");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.pano->pSprites[1]->isVideo, 0);
}

// Blanks around a value are dropped and those inside it are kept. An id given without text holds
// an empty string, which differs from an id that was not given, whose entry is null.
TEST(ControlFile, LinkValues) {
    Loaded l;
    load_text(l, "link_value 12   other.pan   \n"
                 "link_value 3 @SPRITE ID=bird dAzim=10 Control=1\n"
                 "link_value 255\n" +
                     std::string(kFourSides));
    ASSERT_EQ(l.status, 0);
    const SvrPanorama *p = l.pano;
    EXPECT_STREQ(p->linkValues[12], "other.pan");
    EXPECT_STREQ(p->linkValues[3], "@SPRITE ID=bird dAzim=10 Control=1");
    EXPECT_STREQ(p->linkValues[255], "");
    // Id 0 is refused with status 11 when a file uses it, so no link line can fill this entry.
    EXPECT_EQ(p->linkValues[0], nullptr);
    EXPECT_EQ(p->lastLinkId, 255);
}

TEST(ControlFile, EightBitPanoramasShareOneMap) {
    Loaded sides;
    load_text(sides,
              "top8.tif top\nbegin_color\nside8.tif 90\nside8.tif 90\nside8.tif 90\n"
              "side8.tif 90\nend\nbegin_sprite\nbegin_color\nsprite8.tif 1 1\nend\nend\n",
              0, false);
    ASSERT_EQ(sides.status, 0);
    const SvrPanorama *p = sides.pano;
    EXPECT_EQ(p->bytesPerPixel, 1);
    // The pointers themselves are compared: sides, top and sprite must use the panorama's one map,
    // not equal copies of it.
    EXPECT_EQ(p->pPanImage->pColorMap, p->pColorMap);
    EXPECT_EQ(p->pTopImage->pColorMap, p->pColorMap);
    EXPECT_EQ(p->pSprites[0]->pFrames->pColorMap, p->pColorMap);
    EXPECT_LE(p->nColors, 128);

    // A single 8-bit picture is compacted to the entries it uses.
    Loaded single;
    load_text(single, "pan8.tif panorama\n", 0, false);
    ASSERT_EQ(single.status, 0);
    // The palette shrinks to the three colours that pan8.tif really has.
    EXPECT_EQ(single.pano->nColors, 3);

    // Sides over a panoramic image read with a map of its own: its three colours come
    // into the panorama's map first, the sides' red and blue after them, and every
    // pixel indexes that one map.
    Loaded over;
    load_text(over,
              "begin_color\npan8.tif panorama\nside8.tif 120\nside8.tif 120\nside8.tif 120\nend\n",
              0, false);
    ASSERT_EQ(over.status, 0);
    const SvrImage *pan = over.pano->pPanImage;
    EXPECT_EQ(over.pano->nColors, 5);
    EXPECT_EQ(pan->pColorMap, over.pano->pColorMap);
    bool inMap = true;
    // One byte is one pixel here, so nRows * stride visits them all. The results are gathered in
    // one flag to get a single failure message instead of one for each pixel.
    for (int i = 0; i < pan->nRows * pan->stride; ++i) inMap &= pan->pColor[i] < 5;
    EXPECT_TRUE(inMap);

    // A panorama line replacing the colour of earlier sides: the merged map the image
    // shared goes with it, once.
    Loaded replaced;
    load_text(replaced, "begin_color\nside8.tif 90\nend\nbegin_color\npan8.tif panorama\nend\n", 0,
              false);
    ASSERT_EQ(replaced.status, 0);
    // Three and not five: the red and blue of the replaced side are gone from the map as well.
    EXPECT_EQ(replaced.pano->nColors, 3);
    EXPECT_EQ(replaced.pano->pPanImage->nRows, 90);

    // A 4-byte top image with 8-bit sides.
    Loaded mixed;
    // Promotion has to be off for this case, since it would turn the side into 4 bytes per pixel
    // and the depths would agree.
    load_text(mixed, "top.tif top\nbegin_color\nside8.tif 90\nend\n", 0, false);
    EXPECT_EQ(mixed.status, 10);
    EXPECT_TRUE(holds_nothing(mixed.pano));
}

// Reading into a panorama that is already filled must start from empty, whether the second file is
// the same or a smaller one.
TEST(ControlFile, ReloadingReleasesTheOldContents) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    std::string text = "link_value 4 a.pan\npan8.tif panorama\ntop8.tif top\nbegin_sprite\n"
                       "begin_color\nsprite8.tif 1 1\nend\nend\n";
    std::string path = write_control(text, "reload.pan");
    EXPECT_EQ(SvrReadControlFile(pano, path.c_str()), 0);
    // Within one file a repeated id gives status 11, so a 0 here shows that the first read's link
    // values were cleared before the second began.
    EXPECT_EQ(SvrReadControlFile(pano, path.c_str()), 0); // the same link id again
    EXPECT_EQ(pano->nSprites, 1);
    std::string smaller = write_control(kFourSides, "smaller.pan");
    // The four sides bring no sprites, links or colour map, so whatever is still set below would
    // be left over from the earlier file.
    EXPECT_EQ(SvrReadControlFile(pano, smaller.c_str()), 0);
    EXPECT_EQ(pano->nSprites, 0);
    EXPECT_EQ(pano->pSprites[0], nullptr);
    EXPECT_EQ(pano->linkValues[4], nullptr);
    EXPECT_EQ(pano->pColorMap, nullptr);
    SvrDestroyPanorama(pano);
}

// The file mixes a link value, a cap, link and colour sides, and sprites with colour and depth, so
// that allocations fail in many different stages of the load.
TEST(ControlFile, AllocationFailuresReleaseEverything) {
    std::string text = "link_value 4 a.pan\ntop8.tif top\n"
                       "begin_link\nlink.tif 90\nlink.tif 90\nend\n"
                       "begin_color\nside8.tif 90\nside8.tif 90\nend\n"
                       "begin_sprite\nbegin_color\nsprite8.tif 2 1\nsprite8.tif 1 1\nend\n"
                       "begin_depth\nsprite8.tif 1 1\nend\nend\n";
    std::string path = write_control(text, "alloc.pan");
    int failures = 0;
    // Each round makes a later allocation fail, until n is larger than the number the load needs
    // and the read succeeds. The upper limit only keeps the loop from running on if that never
    // happens.
    for (long n = 1; n < 10000; ++n) {
        SvrPanorama *pano = nullptr;
        SvrCreatePanorama(&pano, 0);
        // The failure is armed after the panorama exists, so that only the reader's allocations
        // are counted, and it is turned off again straight after the read so that the checks and
        // the next round are not hit.
        svr_test_fail_alloc(n);
        SvrStatus st = SvrReadControlFile(pano, path.c_str());
        svr_test_fail_alloc(0);
        if (st == 0) {
            SvrDestroyPanorama(pano);
            break;
        }
        ++failures;
        EXPECT_TRUE(SVR_STATUS_CODE(st) == 1 || SVR_STATUS_CODE(st) == 100) << n << ": " << st;
        // This must come before the destroy call, because the reader itself has to release the
        // contents. The emptied panorama still belongs to the test.
        EXPECT_TRUE(holds_nothing(pano)) << n;
        SvrDestroyPanorama(pano);
    }
    // Without this the test would pass unnoticed if no failure took effect and the first round
    // already succeeded.
    EXPECT_GT(failures, 20);
}

// The editor writes "(null)" for an element without a picture of the section's plane: a side
// keeps its angle, so the maps after it land where they belong, and a cap or panorama is
// simply without that plane.
TEST(ControlFile, NullPlaceholdersKeepTheOtherElementsInPlace) {
    // Both loads share this colour section and differ only in their links, so the full set of link
    // maps can serve as the measure for the one with placeholders.
    const std::string colour = "begin_color\n  side.tif 90\n  side.tif 90\n  side.tif 90\n"
                               "  side.tif 90\n  top.tif top\n  bottom.tif bottom\nend\n";
    Loaded all, stand_ins;
    load_text(all, colour + "begin_link\n  link1.tif 90\n  link2.tif 90\n  link3.tif 90\n"
                            "  link4.tif 90\nend\n");
    // The placeholders cover 90 + 90 + (45 + 45) degrees, which with link2.tif closes the circle.
    // The "(null) 0" line must be accepted too, although a real side of 0 degrees gives status 9.
    load_text(stand_ins, colour + "begin_link\n  (null) 90\n  link2.tif 90\n  (null) 90\n"
                                  "  (null) side 45 45\n  (null) top\n  (null) 0\nend\n");
    ASSERT_EQ(all.status, 0);
    ASSERT_EQ(stand_ins.status, 0);
    const SvrImage *a = all.pano->pPanImage, *b = stand_ins.pano->pPanImage;
    EXPECT_EQ(b->nRows, a->nRows); // not cut to the one side that has a map
    EXPECT_EQ(stand_ins.pano->maxAngle, all.pano->maxAngle);
    ASSERT_NE(b->pLink, nullptr);
    // Equal sizes are needed before the two planes can be compared column by column.
    ASSERT_EQ(b->linkRows, a->linkRows);
    ASSERT_EQ(b->linkRowLength, a->linkRowLength);
    int second = 0;
    for (int x = 0; x < a->linkRows; ++x) {
        // Where the full load has the value 2 at mid-height the other must have it as well, and
        // the columns of the three placeholder sides must read 0.
        const uint8_t want = link_at(a, x, a->linkRowLength / 2) == 2 ? 2 : 0;
        second += want == 2;
        ASSERT_EQ(link_at(b, x, b->linkRowLength / 2), want) << "column " << x;
    }
    // The one real map covers about a quarter of the columns. Asking for more than an eighth
    // leaves room at the edges and still fails if no column held a 2.
    EXPECT_GT(second, a->linkRows / 8);
    EXPECT_EQ(stand_ins.pano->pTopImage->pLink, nullptr);
}

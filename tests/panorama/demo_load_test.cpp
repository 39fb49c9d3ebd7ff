// The demo project, as the demo generator writes it, loads through the kernel's reader
// and shows what its control files say.
#include <gtest/gtest.h>

#include "test_support.h"
#include "tsv32.h"

#include <fstream>
#include <map>
#include <string>

#ifdef TSVDEMO_PATH

namespace {

// The generator runs on the first call only, and later calls in the same process get the stored
// path. If the command fails the path is empty, which the test checks before it uses the folder.
const std::string &demo_folder() {
    static const std::string folder = [] {
        std::string path = scratch_path("demo");
        std::string command = std::string(TSVDEMO_PATH) + " '" + path + "' >/dev/null";
        return system(command.c_str()) == 0 ? path : std::string();
    }();
    return folder;
}

// The link values a control file defines, from its own lines.
std::map<int, std::string> link_lines(const std::string &path) {
    std::map<int, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // A match at position 0 means the line starts with the word. The prefix is 11 characters
        // long, so in "link_value 12 a.pan" the id starts at 11, the next blank is at 13 and the
        // text begins at 14.
        if (line.rfind("link_value ", 0) != 0) continue;
        size_t idEnd = line.find(' ', 11);
        values[std::stoi(line.substr(11))] =
            idEnd == std::string::npos ? "" : line.substr(idEnd + 1);
    }
    return values;
}

// A failed ASSERT leaves the test at once, so the panorama is released by the destructor.
struct Panorama {
    SvrPanorama *p = nullptr;
    ~Panorama() { SvrDestroyPanorama(p); }
};

} // namespace

// One test: every test process would generate the project anew.
TEST(DemoProject, EveryVariantLoadsWithWhatItsFilesSay) {
    ASSERT_FALSE(demo_folder().empty());
    struct Case {
        const char *file;
        int mode;
        float maxAngle;
    } cases[] = {{"demo.pan", 0, 0}, {"partial.pan", 0, 180}, {"cube.pan", 0, 0},
                 {"cube.pan", 1, 0}, {"sphere.jpg", 1, 0},    {"demo.pan", 1, 0}};
    // Mode 1 is the one in which a sphere must have been built, and demo.pan and cube.pan are
    // loaded in both modes.
    for (const Case &c : cases) {
        Panorama pano;
        SvrCreatePanorama(&pano.p, c.mode);
        SvrPromote24(pano.p, 1);
        const std::string path = demo_folder() + "/" + c.file;
        ASSERT_EQ(SvrReadControlFile(pano.p, path.c_str()), 0) << c.file << " mode " << c.mode;
        EXPECT_FLOAT_EQ(pano.p->maxAngle, c.maxAngle) << c.file;
        if (c.mode == 1) {
            EXPECT_GT(pano.p->pSphere->faceSize, 0) << c.file;
        }
        // The lone picture sphere.jpg has no link lines to compare with.
        if (path.find(".pan") == std::string::npos) continue;
        // The expected texts are read from the generated file itself, so a change to the demo's
        // links needs no change here.
        for (const auto &[id, text] : link_lines(path)) {
            ASSERT_NE(pano.p->linkValues[id], nullptr) << c.file << " id " << id;
            EXPECT_EQ(pano.p->linkValues[id], text) << c.file << " id " << id;
        }
    }

    // The cylinder with every plane and sprite.
    Panorama pano;
    SvrCreatePanorama(&pano.p, 0);
    SvrPromote24(pano.p, 1);
    ASSERT_EQ(SvrReadControlFile(pano.p, (demo_folder() + "/demo.pan").c_str()), 0);
    const SvrPanorama *p = pano.p;
    ASSERT_NE(p->pPanImage, nullptr);
    EXPECT_NE(p->pPanImage->pColor, nullptr);
    EXPECT_NE(p->pPanImage->pDepth, nullptr);
    EXPECT_NE(p->pPanImage->pLink, nullptr);
    EXPECT_NE(p->pTopImage->pColor, nullptr);
    EXPECT_NE(p->pBottomImage->pColor, nullptr);
    // ControlFile.ElementLinesFillTheirPlanes shows 30000 without colour sides, so a value below
    // the picture height means that sides were taken in.
    EXPECT_LT(p->validHeight, p->pPanImage->rowLength); // sides lower it
    EXPECT_GE(p->nSprites, 1);
    for (int i = 0; i < p->nSprites; ++i) {
        ASSERT_NE(p->pSprites[i], nullptr);
        EXPECT_GE(p->pSprites[i]->nFrames, 1);
        EXPECT_NE(p->pSprites[i]->pFrames->pColor, nullptr);
    }
}

#endif

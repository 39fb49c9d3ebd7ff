// Control files read into spherical panoramas: cube faces, a cylinder to resample, and
// what is kept for picking afterwards.
#include <gtest/gtest.h>

#include "project.h"

namespace {

const char *kCubeColor = "begin_color\n  top.tif top\n  bottom.tif bottom\n"
                         "  side.tif 90\n  side.tif 90\n  side.tif 90\n  side.tif 90\nend\n";
const char *kSideLinks = "begin_link\n  link1.tif 90\n  link2.tif 90\n  link3.tif 90\n"
                         "  link4.tif 90\n  toplink.tif top\nend\n";
const char *kSprite = "begin_sprite\nbegin_color\n  sprite.tif 1 1 Azim=100\nend\nend\n";

} // namespace

TEST(SphereRead, CubeFacesMakeTheSphereMap) {
    struct Case {
        const char *what;
        std::string text;
        bool linkPlane;
    } cases[] = {
        {"faces only", std::string(kSprite) + kCubeColor, false},
        {"links first", std::string(kSprite) + kSideLinks + kCubeColor, true},
        {"links last", std::string(kSprite) + kCubeColor + kSideLinks, true},
        {"colour and depth faces",
         std::string(kSprite) + kCubeColor +
             "begin_depth\n  depth.tif 90\n  depth.tif 90\n  depth.tif 90\n  depth.tif 90\nend\n",
         false},
    };
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, c.text, 1);
        ASSERT_EQ(l.status, 0) << c.what;
        const SvrPanorama *p = l.pano;
        EXPECT_EQ(p->pSphere->faceSize, 256) << c.what;
        EXPECT_NE(p->pSphere->pFaceColor[0], nullptr) << c.what;
        EXPECT_FLOAT_EQ(p->sideAngle, 90) << c.what;
        EXPECT_FLOAT_EQ(p->pSprites[0]->azim, 55) << c.what; // moved once into the cube's frame
        EXPECT_EQ(p->pPanImage != nullptr, c.linkPlane) << c.what;
        if (!c.linkPlane) continue;
        // Kept for picking: the link planes only, turned so that row 0 is the centre of
        // the first side.
        const SvrImage *pan = p->pPanImage;
        EXPECT_EQ(pan->pColor, nullptr) << c.what;
        ASSERT_NE(pan->pLink, nullptr) << c.what;
        const int m = pan->linkRows, L = pan->linkRowLength, eighth = m / 8;
        EXPECT_EQ(pan->pLink[L / 2], 1) << c.what;
        EXPECT_EQ(pan->pLink[(size_t)(m / 4 - eighth + 1) * L + L / 2], 2) << c.what;
        EXPECT_EQ(pan->pLink[(size_t)(m - 1) * L + L / 2], 1) << c.what;
        ASSERT_NE(p->pTopImage, nullptr) << c.what;
        EXPECT_NE(p->pTopImage->pLink, nullptr) << c.what;
        EXPECT_EQ(p->pBottomImage, nullptr) << c.what; // no link plane: not kept
    }
}

TEST(SphereRead, CylindersAreResampled) {
    struct Case {
        const char *what;
        std::string text;
        SvrStatus want;
    } cases[] = {
        {"panorama line", "begin_color\n  pan.tif panorama\n  top.tif top\nend\n", 0},
        {"sides that are not faces", "begin_color\n  side.tif 60\n  side.tif 60\nend\n", 0},
        {"faces turned into sides",
         "begin_color\n  side.tif 90\n  side.tif 90\n  side.tif 60\n  side.tif 60\n"
         "  side.tif 60\nend\n",
         0},
        {"a fifth face",
         "begin_color\n  side.tif 90\n  side.tif 90\n  side.tif 90\n  side.tif 90\n"
         "  side.tif 90\nend\n",
         0},
        {"malformed", "begin_color\n  pan.tif panorama\n", 8},
    };
    for (const Case &c : cases) {
        Loaded l;
        load_text(l, c.text, 1);
        ASSERT_EQ(l.status, c.want) << c.what;
        if (c.want != 0) {
            EXPECT_TRUE(holds_nothing(l.pano)) << c.what;
            continue;
        }
        EXPECT_NE(l.pano->pSphere->pFaceColor[0], nullptr) << c.what;
        EXPECT_EQ(l.pano->pPanImage, nullptr) << c.what; // nothing to pick from
    }
    // A single picture is a spherical panorama too.
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 1);
    SvrPromote24(pano, 1);
    EXPECT_EQ(SvrReadControlFile(pano, (project_folder() + "/pan.tif").c_str()), 0);
    EXPECT_EQ(pano->pPanImage, nullptr);
    EXPECT_EQ(pano->pSphere->faceSize, 256);
    SvrDestroyPanorama(pano);
}

TEST(SphereRead, CapsFillAboveAndBelowSidesOfASphere) {
    // Sides of 60 degrees are taller on the cylinder than the photographs: the wedges
    // above and below them come from the caps, as in a cylinder, never black.
    std::string text = "begin_color\n  top.tif top\n  bottom.tif bottom\n";
    for (int i = 0; i < 6; ++i) text += "  side.tif 60\n";
    Loaded l;
    load_text(l, text + "end\n", 1);
    ASSERT_EQ(l.status, 0);
    const SvrSphereMap *sphere = l.pano->pSphere;
    ASSERT_EQ(l.pano->bytesPerPixel, 4);
    int black = 0;
    for (int octant = 0; octant < 8; ++octant) {
        const uint8_t *cells = sphere->pFaceColor[octant];
        ASSERT_NE(cells, nullptr);
        for (int c = 0; c < sphere->faceCells; ++c)
            black += cells[4 * c] == 0 && cells[4 * c + 1] == 0 && cells[4 * c + 2] == 0;
    }
    EXPECT_EQ(black, 0);
}

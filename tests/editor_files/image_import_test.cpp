// Importing single pictures into the image table: which entry a picture completes,
// what it displaces, and the refusals.
#include "files/image_slots.h"

#include "pictures.h"
#include "test_support.h"
#include "tsvplat_test.h"

#include "tsvplat_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

const std::string kWarning = "Tessaview Warning: ";

class ImageImport : public ::testing::Test {
  protected:
    void SetUp() override {
        plat_test_reset();
        ctx = EditorCreateContext();
        EditorDefaultCamera(&ctx->camera);
        folder = scratch_path("import");
        mkdir(folder.c_str(), 0755);
        for (int i = 0; i < 3; ++i) {
            write_rgb_tiff(file("s" + std::to_string(i) + ".tif"), 40, 30, i);
            write_link_tiff(file("l" + std::to_string(i) + ".tif"), 40, 30, (uint8_t)(i + 1));
        }
        write_rgb_tiff(file("pan.tif"), 120, 30, 9);
        write_rgb_tiff(file("top.tif"), 20, 20, 7);
        write_rgb_tiff(file("strip.tif"), 400, 100, 3);
        write_link_tiff(file("depth.tif"), 11, 11, 1);
    }
    void TearDown() override { EditorDestroyContext(ctx); }
    std::string file(const std::string &name) { return folder + "/" + name; }
    int import(const std::string &name, int type, int plane) {
        return ImportImage(ctx, file(name).c_str(), type, plane, ctx->images, &ctx->nImages,
                           &ctx->camera);
    }
    EditorContext *ctx = nullptr;
    std::string folder;
};

TEST_F(ImageImport, LinkMapsPairWithTheSidesInOrder) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(import("s" + std::to_string(i) + ".tif", ELEM_SIDE, PLANE_COLOR), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(import("l" + std::to_string(i) + ".tif", ELEM_SIDE, PLANE_LINK), 0);
    ASSERT_EQ(ctx->nImages, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(ctx->images[i].fileNameLink), file("l" + std::to_string(i) + ".tif"));
        EXPECT_EQ(ctx->images[i].pImage->pLink[10], i + 1);
    }
    // The camera gives the field of view: a landscape picture, the film width.
    EXPECT_FLOAT_EQ(ctx->images[0].angle, ImportFieldOfView(&ctx->camera, 40, 30));
    EXPECT_FLOAT_EQ(ctx->images[0].radius, SideRadius(40, ctx->images[0].angle));
    // Every side has a link map: another one makes a side of its own.
    ASSERT_EQ(import("l0.tif", ELEM_SIDE, PLANE_LINK), 0);
    ASSERT_EQ(ctx->nImages, 4);
    EXPECT_EQ(ctx->images[3].fileNameColor, nullptr);
    EXPECT_NE(ctx->images[3].fileNameLink, nullptr);
    EXPECT_EQ(plat_test_message_count(), 0);
}

TEST_F(ImageImport, SpritesGoBeforeTheOtherEntriesAndGetTheirFrames) {
    ASSERT_EQ(import("s0.tif", ELEM_SIDE, PLANE_COLOR), 0);
    ASSERT_EQ(import("strip.tif", ELEM_SPRITE, PLANE_COLOR), 0);
    ASSERT_EQ(import("strip.tif", ELEM_SPRITE, PLANE_COLOR), 0);
    ASSERT_EQ(ctx->nImages, 3);
    const ImageEntry &s = ctx->images[0];
    EXPECT_EQ(s.type, ELEM_SPRITE);
    EXPECT_EQ(ctx->images[1].type, ELEM_SPRITE);
    EXPECT_EQ(ctx->images[2].type, ELEM_SIDE);
    EXPECT_EQ(s.frameCount, 4); // a 400 x 100 strip read as one frame
    EXPECT_EQ(s.xSteps, 4);
    EXPECT_EQ(s.behavior, 2);
    EXPECT_FLOAT_EQ(s.size, 1);
    EXPECT_EQ(s.pImage->paintLevel, 1);
    EXPECT_EQ(s.pImage->chromaKey, 1);
    // A top goes in front of the last entry that is neither side nor panorama.
    ASSERT_EQ(import("top.tif", ELEM_TOP, PLANE_COLOR), 0);
    EXPECT_EQ(ctx->images[1].type, ELEM_TOP);
    EXPECT_EQ(ctx->images[2].type, ELEM_SPRITE);
}

TEST_F(ImageImport, APanoramaAndSidesDisplaceEachOther) {
    ASSERT_EQ(import("s0.tif", ELEM_SIDE, PLANE_COLOR), 0);
    ASSERT_EQ(import("s1.tif", ELEM_SIDE, PLANE_COLOR), 0);
    ASSERT_EQ(import("l1.tif", ELEM_SIDE, PLANE_LINK), 0); // side 0 gets it
    ASSERT_EQ(import("pan.tif", ELEM_PANORAMA, PLANE_COLOR), 0);
    EXPECT_EQ(shown_messages(),
              kWarning + "Replacing " + file("s0.tif") + kWarning + "Replacing " + file("s1.tif"));
    // The side that kept its link map stays; the other went.
    ASSERT_EQ(ctx->nImages, 2);
    EXPECT_EQ(ctx->images[0].type, ELEM_SIDE);
    EXPECT_EQ(ctx->images[0].fileNameColor, nullptr);
    EXPECT_EQ(ctx->images[0].pImage->pColor, nullptr);
    EXPECT_EQ(ctx->images[1].type, ELEM_PANORAMA);

    // A second panorama replaces the first one's picture in place.
    plat_test_clear_messages();
    ASSERT_EQ(import("top.tif", ELEM_PANORAMA, PLANE_COLOR), 0);
    EXPECT_EQ(shown_messages(), kWarning + "Replacing " + file("pan.tif"));
    EXPECT_EQ(ctx->nImages, 2);
    EXPECT_EQ(ctx->images[1].pImage->nRows, 20);

    // A side colour picture completes the side without one.
    ASSERT_EQ(import("s2.tif", ELEM_SIDE, PLANE_COLOR), 0);
    EXPECT_EQ(std::string(ctx->images[0].fileNameColor), file("s2.tif"));
}

TEST_F(ImageImport, RefusalsLeaveTheTable) {
    EXPECT_EQ(import("missing.tif", ELEM_SIDE, PLANE_COLOR), 1);
    // The kernel's reader names the file; the import says what it means.
    EXPECT_EQ(shown_messages(), kWarning + "Failed to open file[" + file("missing.tif") + "]" +
                                    kWarning + "I cannot read that image!");
    EXPECT_EQ(ctx->nImages, 0);

    ASSERT_EQ(import("top.tif", ELEM_TOP, PLANE_COLOR), 0);
    plat_test_clear_messages();
    EXPECT_EQ(import("depth.tif", ELEM_TOP, PLANE_DEPTH), 1); // 11 x 11 under a 20 x 20 picture
    EXPECT_NE(shown_messages().find("does not match"), std::string::npos);
    EXPECT_EQ(ctx->images[0].pImage->pDepth, nullptr);
    EXPECT_NE(ctx->images[0].pImage->pColor, nullptr);

    for (int i = 1; i < EDITOR_MAX_IMAGES; ++i)
        ASSERT_EQ(import("s0.tif", ELEM_SIDE, PLANE_COLOR), 0);
    plat_test_clear_messages();
    EXPECT_EQ(import("s1.tif", ELEM_SIDE, PLANE_COLOR), 1);
    EXPECT_EQ(shown_messages(), kWarning + "Cannot load new image: no room");
    EXPECT_EQ(ctx->nImages, EDITOR_MAX_IMAGES);
}

} // namespace

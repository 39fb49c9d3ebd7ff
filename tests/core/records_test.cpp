// Records of the kernel interface: version, handles, panoramas, images, statuses.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdlib>
#include <cstring>
#include <string>

TEST(Interface, VersionAndHandles) {
    SvrVersionRecord v = SvrVersion();
    EXPECT_EQ(v.major, 0);
    EXPECT_EQ(v.minor, 1);
    EXPECT_EQ(v.release, 4);
    EXPECT_EQ(v.build, 57);

    int anything;
    // Starts at a non-null address, so the null seen below proves that looking up a null handle
    // writes the out pointer instead of leaving it as it was.
    SvrPanorama *out = (SvrPanorama *)&anything;
    EXPECT_EQ(_SvrHandleToPanorama(nullptr, &out), 0);
    EXPECT_EQ(out, nullptr);
    void *obj = nullptr;
    // The address of a plain uninitialised int comes back unchanged with status 0, so the expected
    // result does not depend on what lies behind the handle.
    EXPECT_EQ(_SvrHandleToObject(&anything, &obj), 0);
    EXPECT_EQ(obj, &anything);
}

TEST(Interface, StatusValues) {
    // A status is either a bare code or a larger number times 256 plus that code. 588817 is 2300 *
    // 256 + 17, so its low byte is the same 17 that SvrImageSize(null) returns bare.
    struct Case {
        const char *what;
        SvrStatus got, want;
    } cases[] = {
        {"SvrImageFree(null)", SvrImageFree(nullptr), 588817},
        {"SvrImageSize(null)", SvrImageSize(nullptr, 10, 10), 17},
        {"SvrCreateImage(null window)",
         [] {
             // The lambda is called on the spot: it gives the out pointer a place to live while
             // the table keeps only the status.
             SvrImage *img = nullptr;
             return SvrCreateImage(nullptr, &img);
         }(),
         3800 * 256 + 17},
        {"SvrDestroyPanorama(null)", SvrDestroyPanorama(nullptr), 7},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
        EXPECT_EQ(SVR_STATUS_CODE(c.got), c.want & 255) << c.what;
    }
}

TEST(Interface, OpenFileFallbackWarns) {
    plat_test_clear_messages();
    EXPECT_EQ(TsvOpenFile("/no/such/file.tif", "rb"), nullptr);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Warning");
    EXPECT_STREQ(plat_test_message_text(0), "Failed to open file[/no/such/file.tif]");

    // The text around the name alone adds 21 characters, so 421 would be needed; the logged text
    // is cut to 255. Index 1 relies on the log not being cleared since the box above.
    std::string longPath(400, 'x');
    TsvOpenFile(longPath.c_str(), "rb");
    EXPECT_EQ(strlen(plat_test_message_text(1)), 255u);
}

TEST(Panorama, CreateModesAndDestroy) {
    // A non-null start value shows that a refused mode also resets the out pointer to null.
    SvrPanorama *pano = (SvrPanorama *)1;
    EXPECT_EQ(SvrCreatePanorama(&pano, 2), 6);
    EXPECT_EQ(pano, nullptr);

    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    EXPECT_EQ(pano->pSphere, nullptr);
    EXPECT_EQ(SvrDestroyPanorama(pano), 0);

    ASSERT_EQ(SvrCreatePanorama(&pano, 1), 0);
    ASSERT_NE(pano->pSphere, nullptr);
    EXPECT_EQ(SvrDestroyPanorama(pano), 0); // null face buffers are not touched

    // Lets the first allocation succeed and refuses the second, so creation fails halfway. The
    // caller must then get code 1 and a null pointer, not a half-built panorama.
    svr_test_fail_alloc(2); // the sphere record
    EXPECT_EQ(SvrCreatePanorama(&pano, 1), 1);
    EXPECT_EQ(pano, nullptr);
    svr_test_fail_alloc(0);
}

// Builds a zeroed record on the heap that points at the given map without copying it, so several
// images can hold the same block. Record and map then belong to whatever the image is attached to.
static SvrImage *image_with_map(uint8_t *map) {
    SvrImage *img = (SvrImage *)calloc(1, sizeof(SvrImage));
    img->pColorMap = map;
    img->nColors = 1;
    return img;
}

TEST(Panorama, SharedColourMapIsFreedOnce) {
    // Under the sanitizer a double free of the shared block fails the test.
    SvrPanorama *pano = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    uint8_t *map = (uint8_t *)calloc(1, 6);
    // The panorama, its panoramic and top images and the frame of the sprite all point at this one
    // block.
    pano->pColorMap = map;
    pano->nColors = 1;
    pano->pPanImage = image_with_map(map);
    pano->pTopImage = image_with_map(map);
    uint8_t *capMap = (uint8_t *)calloc(1, 6); // shared by the panoramic image and the bottom
    pano->pBottomImage = image_with_map(capMap);
    pano->pSprites[0] = (SvrSprite *)calloc(1, sizeof(SvrSprite));
    pano->pSprites[0]->pFrames = image_with_map(map);
    pano->pSprites[0]->pName = strdup("sprite.gif");
    pano->nSprites = 1;
    pano->linkValues[3] = strdup("page.htm");
    EXPECT_EQ(SvrDestroyPanorama(pano), 0);

    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    // Second round: this test leaves pano->pColorMap unset, so the sharing shows only between the
    // two images and not through the pointer of the panorama itself.
    pano->pPanImage = image_with_map(capMap = (uint8_t *)calloc(1, 6));
    pano->pBottomImage = image_with_map(capMap);
    EXPECT_EQ(SvrDestroyPanorama(pano), 0);
}

TEST(Image, CreateForWindowAndResize) {
    SvrWindow win{};
    win.width = 3;
    win.height = 5;
    SvrImage *img = nullptr;
    // With numColors 0 a pixel takes 4 bytes: 3 * 4 gives a stride of 12, and 5 rows give 60
    // bytes. Only the sizes are filled in; pColor stays null until someone allocates the plane.
    ASSERT_EQ(SvrCreateImage(&win, &img), 0);
    EXPECT_EQ(img->bytesPerPixel, 4);
    EXPECT_EQ(img->stride, 12);
    EXPECT_EQ(img->colorSize, 60);
    EXPECT_EQ(img->pColor, nullptr);

    // A non-zero numColors selects one byte per pixel; the 3-byte row is padded to the next
    // multiple of 4.
    win.numColors = 80;
    ASSERT_EQ(SvrCreateImage(&win, &img), 0); // the given record is reused
    EXPECT_EQ(img->bytesPerPixel, 1);
    EXPECT_EQ(img->stride, 4);
    EXPECT_EQ(img->rowLength4, 4);

    // Both sides must lie within 2 to 16384; one step outside on either side gives status 16.
    struct {
        int w, h, status;
    } sizes[] = {{2, 2, 0},   {16384, 16384, 0}, {1, 10, 16},
                 {10, 1, 16}, {16385, 10, 16},   {10, 16385, 16}};
    for (auto s : sizes) EXPECT_EQ(SvrImageSize(img, s.w, s.h), s.status) << s.w << "x" << s.h;

    ASSERT_EQ(SvrImageSize(img, 7, 3), 0);
    img->pColor = (uint8_t *)malloc(img->colorSize);
    // Both plane pointers name one block, which resizing and freeing must treat as a single
    // allocation.
    img->pColor2 = img->pColor;
    uint8_t *kept = img->pColor;
    EXPECT_EQ(SvrImageSize(img, 7, 3), 0);
    EXPECT_EQ(img->pColor, kept); // same size keeps the planes
    // A new width drops the planes, since their size no longer fits: 9 bytes are padded to a
    // stride of 12.
    EXPECT_EQ(SvrImageSize(img, 9, 3), 0);
    EXPECT_EQ(img->pColor, nullptr);
    EXPECT_EQ(img->stride, 12);

    img->pColor = (uint8_t *)malloc(img->colorSize);
    img->pColor2 = img->pColor;
    EXPECT_EQ(SvrImageFree(img), 0); // pColor2 == pColor freed once
    EXPECT_EQ(img->rowLength, 0);
    // SvrImageFree releases the planes and clears the sizes but leaves the record itself to the
    // caller.
    free(img);

    svr_test_fail_alloc(1);
    img = nullptr;
    EXPECT_EQ(SvrCreateImage(&win, &img), 3801 * 256 + 1);
    EXPECT_EQ(img, nullptr);
    svr_test_fail_alloc(0);
}

TEST(Image, PromotionThroughTheColourMap) {
    SvrImage img{};
    img.rowLength = 2;
    img.nRows = 2;
    img.bytesPerPixel = 1;
    img.stride = 4; // padded rows are read by stride, written without padding
    img.pColor = (uint8_t *)calloc(1, 8);
    img.pColor[0] = 1;
    img.pColor[4] = 1;
    img.pColor[5] = 0;
    img.nColors = 2;
    img.pColorMap = (uint8_t *)calloc(2, 6);
    const uint8_t red = 200, green = 100, blue = 50;
    // A map entry takes 6 bytes with each component stored twice, so entry 1 starts at byte 6.
    // Entry 0 stays black.
    uint8_t *e = img.pColorMap + 6;
    e[0] = e[1] = red;
    e[2] = e[3] = green;
    e[4] = e[5] = blue;

    // A shallow copy that shares the pixels with img, so it must not be freed on its own.
    SvrImage failing = img;
    failing.pColorMap = nullptr;
    EXPECT_EQ(svr_image_promote(&failing), 6201 * 256 + 12);

    svr_test_fail_alloc(1);
    EXPECT_EQ(svr_image_promote(&img), 1);
    EXPECT_EQ(img.bytesPerPixel, 1); // unchanged
    svr_test_fail_alloc(0);

    ASSERT_EQ(svr_image_promote(&img), 0);
    EXPECT_EQ(img.bytesPerPixel, 4);
    EXPECT_EQ(img.stride, 8);
    EXPECT_EQ(img.colorSize, 16);
    EXPECT_EQ(img.nColors, 0);
    EXPECT_EQ(img.pColorMap, nullptr);
    // Index 1 becomes blue, green, red and a zero byte; index 0 becomes four zeros. The two
    // padding bytes of each source row leave no trace in the result.
    const uint8_t want[16] = {blue, green, red, 0, 0, 0, 0, 0, blue, green, red, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(img.pColor, want, 16), 0);
    SvrImageFree(&img);
}

// Planes up to what the records' 32-bit sizes describe are accepted; one step beyond is
// refused before anything is allocated, with the size and the limit.
TEST(Image, PlanesBeyondTheRecordsLimitAreRefused) {
    // These widths are above the 16384 that SvrImageSize accepts: here the byte count decides.
    // 23170 * 4 * 23170 fits below 2147483647, while one more column adds 92680 bytes and passes
    // it.
    struct Case {
        int width, height, numColors;
        SvrStatus want;
        const char *message;
    } windows[] = {
        {23170, 23170, 0, 0, nullptr}, // 2 147 395 600 bytes
        {23171, 23170, 0, 3802 * 256 + 16,
         "Output image of 23171 x 23170 pixels is too large: 2147488280 bytes, the limit is "
         "2147483647 bytes.\n"},
        {46340, 46340, 256, 0, nullptr},
        {46341, 46340, 256, 3802 * 256 + 16, // rows padded to 46344 bytes
         "Output image of 46341 x 46340 pixels is too large: 2147580960 bytes, the limit is "
         "2147483647 bytes.\n"},
    };
    for (const Case &c : windows) {
        SCOPED_TRACE(c.width);
        plat_test_clear_messages();
        SvrWindow win{};
        win.width = c.width;
        win.height = c.height;
        win.numColors = c.numColors;
        SvrImage *img = nullptr;
        EXPECT_EQ(SvrCreateImage(&win, &img), c.want);
        if (c.want == 0) {
            ASSERT_NE(img, nullptr);
            // Widened before multiplying, so that a product that wrapped in 32 bits could not
            // agree with itself.
            EXPECT_EQ((int64_t)img->colorSize, (int64_t)img->stride * img->nRows);
            EXPECT_EQ(plat_test_message_count(), 0);
            SvrImageFree(img);
            free(img);
        } else {
            EXPECT_EQ(img, nullptr);
            ASSERT_EQ(plat_test_message_count(), 1);
            EXPECT_STREQ(plat_test_message_text(0), c.message);
        }
    }

    // An 8-bit plane whose promotion to 4 bytes per pixel would pass the limit stays as
    // it is. Promotion reads nothing before it refuses: the pages stay untouched.
    plat_test_clear_messages();
    SvrImage img{};
    img.rowLength = img.nRows = 23171;
    img.bytesPerPixel = 1;
    img.stride = img.rowLength;
    // At one byte per pixel this is 536895241 bytes and fits; four times as much does not.
    img.colorSize = img.stride * img.nRows;
    img.pColor = (uint8_t *)calloc((size_t)img.colorSize, 1);
    ASSERT_NE(img.pColor, nullptr);
    img.nColors = 1;
    img.pColorMap = (uint8_t *)calloc(1, 6);
    EXPECT_EQ(svr_image_promote(&img), 6203 * 256 + 16);
    EXPECT_EQ(img.bytesPerPixel, 1);
    EXPECT_EQ(img.nColors, 1);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_text(0),
                 "Plane of 23171 x 23171 pixels is too large at 4 bytes per pixel: 2147580964 "
                 "bytes, the limit is 2147483647 bytes.\n");
    SvrImageFree(&img);
}

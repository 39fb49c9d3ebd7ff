// The rebuild as a whole: the kernel's own assembly of the same project as an oracle, caps,
// sprites, link values and the undo step.
#include <gtest/gtest.h>

#include "compose/rebuild.h"
#include "compose_fixture.h"
#include "files/control_read.h"
#include "fixtures.h"
#include "programs.h"
#include "test_support.h"

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The cylinder of four such sides has 1040 columns, so every seam falls on a whole column:
// there the editor's rounding of a side's first and last column and the kernel's truncation
// agree. (Between columns the editor starts a side one column later than the kernel does.)
constexpr int kSideWidth = 234, kSideHeight = 180;

struct Project {
    std::string control;
    std::string colour[4], link[4];
};

// Four sides of 90 degrees with link maps, written as TIFF files and as a control file.
const Project &FourSides() {
    static Project p;
    if (!p.control.empty()) return p;
    std::string text = "nBitsPerPixel=24\nbegin_color\n";
    std::string links = "begin_link\n";
    for (int k = 0; k < 4; ++k) {
        Picture colour = pattern_picture(kSideWidth, kSideHeight, 3, 256);
        for (size_t i = 0; i < colour.samples.size(); i += 3)
            colour.samples[i] += (uint8_t)(60 * k);
        Picture link{kSideWidth, kSideHeight, 1, {}};
        for (int y = 0; y < kSideHeight; ++y)
            for (int x = 0; x < kSideWidth; ++x)
                link.samples.push_back(x > 40 && x < 120 && y > 50 ? (uint8_t)(k + 1) : 0);
        p.colour[k] = scratch_path("s" + std::to_string(k) + ".tif");
        p.link[k] = scratch_path("l" + std::to_string(k) + ".tif");
        TiffOptions rgb;
        rgb.photometric = 2;
        EXPECT_TRUE(write_tiff(p.colour[k], colour, rgb));
        EXPECT_TRUE(write_tiff(p.link[k], link, TiffOptions()));
        text += "  s" + std::to_string(k) + ".tif 90\n";
        links += "  l" + std::to_string(k) + ".tif 90\n";
    }
    p.control = scratch_path("four.pan");
    EXPECT_TRUE(write_file(p.control, text + "end\n" + links + "end\n"));
    return p;
}

ContextPtr FourSideDocument() {
    const Project &p = FourSides();
    ContextPtr ctx = DocumentWithPanorama();
    for (int k = 0; k < 4; ++k) {
        SvrImage *img = (SvrImage *)calloc(1, sizeof(SvrImage));
        EXPECT_EQ(_SvrImageRead(p.colour[k].c_str(), 0, img, SVR_PLANE_COLOR, 24, 80), 0);
        EXPECT_EQ(_SvrImageRead(p.link[k].c_str(), 0, img, SVR_PLANE_LINK, 24, 80), 0);
        AddEntry(ctx.get(), ELEM_SIDE, img, 90);
    }
    return ctx;
}

SvrImage *Grey(int width, int height) {
    return MakePicture(width, height, [](int, int) {
        return std::array<uint8_t, 4>{70, 80, 90, 0};
    });
}

} // namespace

TEST(Rebuild, FourSidesComposeAsTheKernelAssemblesTheirControlFile) {
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    ASSERT_EQ(SvrReadControlFile(kernel, FourSides().control.c_str()), 0);
    ContextPtr ctx = FourSideDocument();
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);

    const SvrImage *want = kernel->pPanImage, *got = ctx->hPanorama->pPanImage;
    ASSERT_EQ(got->rowLength, want->rowLength);
    ASSERT_EQ(got->nRows, want->nRows);
    ASSERT_EQ(got->linkRows, want->linkRows);
    ASSERT_EQ(want->nRows, 1040);
    for (int row = 0; row < want->nRows; ++row) {
        const size_t at = (size_t)row * want->stride;
        ASSERT_EQ(memcmp(got->pColor + at, want->pColor + at, (size_t)want->stride), 0) << row;
        const size_t linkAt = (size_t)row * want->linkRowLength;
        ASSERT_EQ(memcmp(got->pLink + linkAt, want->pLink + linkAt, (size_t)want->linkRowLength),
                  0);
    }
    // The full circle is 0 for both, so the view turns across the seam.
    EXPECT_FLOAT_EQ(ctx->hPanorama->maxAngle, 0);
    EXPECT_FLOAT_EQ(kernel->maxAngle, 0);
    EXPECT_FLOAT_EQ(ctx->hPanorama->sideAngle, kernel->sideAngle);
    EXPECT_EQ(ctx->hPanorama->validHeight, kernel->validHeight);

    // A view that shows no seam is the same picture, pixel for pixel.
    SvrView *view = nullptr;
    ASSERT_EQ(SvrCreateView(&view), 0);
    SvrViewHome(view);
    SvrViewRightLeft(view, 45);
    SvrImage a = output_image(160, 120, 4), b = output_image(160, 120, 4);
    ASSERT_EQ(SvrProjectImage(kernel, view, &a, 0), 0);
    ASSERT_EQ(SvrProjectImage(ctx->hPanorama, view, &b, 0), 0);
    EXPECT_EQ(memcmp(a.pColor, b.pColor, (size_t)a.colorSize), 0);
    SvrImageFree(&a);
    SvrImageFree(&b);
    SvrDestroyView(view);
    SvrDestroyPanorama(kernel);
}

TEST(Rebuild, CapsFillTheDiscTheSidesLeaveOpen) {
    ContextPtr ctx = DocumentWithPanorama();
    for (int k = 0; k < 4; ++k) AddEntry(ctx.get(), ELEM_SIDE, Grey(200, 150), 90);
    ImageEntry *top = AddEntry(ctx.get(), ELEM_TOP, Grey(400, 400));
    top->tilt = 30;
    AddEntry(ctx.get(), ELEM_BOTTOM, Grey(400, 400));
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const SvrPanorama *pano = ctx->hPanorama;
    // The sides' upper edge lies atan(75 / 100) above the horizon; a cap of the sides' radius
    // sees that circle with a diameter of 2 r cot(phi).
    const double r = 100, disc = 2 * r * 100 / 75.0;
    EXPECT_NEAR(pano->pTopImage->rowLength, disc, 1.5);
    EXPECT_EQ(pano->pTopImage->rowLength, 400 - 2 * top->clipY);
    EXPECT_FLOAT_EQ(pano->topAngle, 30);
    EXPECT_EQ(pano->pBottomImage->rowLength, pano->pTopImage->rowLength);
    // A later rebuild without the bottom empties its slot.
    ctx->nImages = 5;
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EXPECT_EQ(pano->pBottomImage->pColor, nullptr);
    EXPECT_NE(pano->pTopImage->pColor, nullptr);
}

TEST(Rebuild, SpritesGoIntoTheKernelSlotsInTableOrder) {
    ContextPtr ctx = DocumentWithPanorama();
    AddEntry(ctx.get(), ELEM_SIDE, Grey(200, 150), 90);
    for (int i = 0; i < 2; ++i) {
        ImageEntry *s = AddEntry(ctx.get(), ELEM_SPRITE, Grey(60, 20));
        free(s->fileNameColor);
        s->fileNameColor = strdup(i ? "gull.gif" : "bird.gif");
        s->frameCount = 3 + i;
        s->xSteps = 3 + i;
        s->behavior = 2;
        s->rate = 12;
        s->azimuth = 100 + i;
        s->elevationAngle = 20;
        s->size = 1.5f;
        s->distance = 30;
        s->pImage->chromaKey = 1;
        s->pImage->paintLevel = 2;
        s->pImage->blueHigh = 4;
    }
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const SvrPanorama *pano = ctx->hPanorama;
    ASSERT_EQ(pano->nSprites, 2);
    const SvrSprite *s = pano->pSprites[1];
    EXPECT_STREQ(s->pName, "gull.gif");
    EXPECT_EQ(s->nFrames, 4);
    EXPECT_EQ(s->xSteps, 4);
    EXPECT_FLOAT_EQ(s->azim, 101);
    EXPECT_FLOAT_EQ(s->negElev, -20);
    EXPECT_FLOAT_EQ(s->size, 1.5f);
    EXPECT_FLOAT_EQ(s->dist, 30);
    EXPECT_EQ(s->pFrames->nRows, 60);
    // The colour key travels with the frames, so the kernel keys the sprite out as loaded.
    EXPECT_EQ(s->pFrames->chromaKey, 1);
    EXPECT_EQ(s->pFrames->paintLevel, 2);
    EXPECT_EQ(s->pFrames->blueHigh, 4);
}

TEST(Rebuild, LinkValuesAreComposedFromTheLinkRecords) {
    struct Case {
        const char *want;
        void (*fill)(LinkRecord *);
    };
    const Case cases[] = {
        {" @EXTERNAL xdg-open about.html",
         [](LinkRecord *l) { l->hasCommand = 1, l->command = strdup("xdg-open about.html"); }},
        {"@SPRITE ID=bird Azim=10 Elev=-3 Size=2 Rate=6 Dist=0",
         [](LinkRecord *l) {
             l->hasSprite = l->hasCommand = 1;
             l->spriteId = strdup("bird");
             l->command = strdup("ignored");
             l->spriteAzimuth = 10, l->spriteElevation = -3, l->spriteSize = 2, l->spriteRate = 6;
         }},
        {"@SPRITE ID=unknown dElev=-5 dSize=0.5 Control=NULL",
         [](LinkRecord *l) {
             l->hasSprite = l->control = 1;
             l->relAzimuth = l->relElevation = l->relSize = l->relRate = l->relDistance = 1;
             l->spriteElevation = -5, l->spriteSize = 0.5f;
         }},
        {"partial.pan chime.wav noname.mid",
         [](LinkRecord *l) {
             l->hasPanorama = l->hasAudio = l->hasMusic = 1;
             l->panoramaFile = strdup("partial.pan");
             l->audioFile = strdup("chime.wav");
         }},
        {"noname.htm", [](LinkRecord *l) { l->hasUrl = 1; }},
        {"@AUTOLOAD demo.pan",
         [](LinkRecord *l) {
             l->autoLoad = l->hasAudio = 1, l->panoramaFile = strdup("demo.pan");
         }},
        {"", [](LinkRecord *) {}},
    };
    ContextPtr ctx = DocumentWithPanorama();
    AddEntry(ctx.get(), ELEM_SIDE, Grey(200, 150), 90);
    const int n = (int)(sizeof cases / sizeof cases[0]);
    for (int i = 0; i < n; ++i) {
        LinkRecord *l = &ctx->links[10 + i];
        l->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
        cases[i].fill(l);
    }
    ctx->hPanorama->linkValues[3] = strdup("stale");
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const SvrPanorama *pano = ctx->hPanorama;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].want);
        EXPECT_STREQ(ctx->links[10 + i].valueText, cases[i].want);
        if (cases[i].want[0])
            EXPECT_STREQ(pano->linkValues[10 + i], cases[i].want);
        else
            EXPECT_EQ(pano->linkValues[10 + i], nullptr);
    }
    EXPECT_EQ(pano->linkValues[3], nullptr);
    EXPECT_EQ(pano->lastLinkId, 10 + n - 1); // the empty one still counts
}

TEST(Rebuild, LongLinkValuesStayInsideTheirBuffer) {
    ContextPtr ctx = DocumentWithPanorama();
    AddEntry(ctx.get(), ELEM_SIDE, Grey(200, 150), 90);
    LinkRecord *l = &ctx->links[1];
    l->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
    l->hasPanorama = l->hasAudio = 1;
    l->panoramaFile = strdup(std::string(200, 'p').c_str());
    l->audioFile = strdup(std::string(200, 'a').c_str());
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EXPECT_EQ(strlen(l->valueText), (size_t)EDITOR_LINK_TEXT - 1);
}

TEST(Rebuild, RecordsAnUndoStepUnlessSuppressed) {
    ContextPtr ctx = DocumentWithPanorama();
    AddEntry(ctx.get(), ELEM_SIDE, Grey(200, 150), 90);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0); // nothing changed: no step
    EXPECT_EQ(ctx->undoStack.depth, 1);
    ctx->images[0].clipX = 7;
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EXPECT_EQ(ctx->undoStack.depth, 2);
    const int32_t saved = EditorSuppressUndo(ctx.get());
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    EditorRestoreUndo(ctx.get(), saved);
    EXPECT_EQ(ctx->undoStack.depth, 2);
    ASSERT_EQ(EditorUndo(ctx.get()), 0);
    EXPECT_EQ(ctx->images[0].clipX, 0);
    // Without a panorama nothing but the undo step happens.
    SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    EXPECT_EQ(RebuildPanorama(ctx.get()), 0);
}

TEST(Rebuild, ASideStartsAtItsRoundedColumn) {
    // Four sides 240 pixels wide make a cylinder of 1066 columns: the second side starts at
    // column 266.5, which the editor rounds up where the kernel's reader truncates.
    ContextPtr ctx = DocumentWithPanorama();
    for (int k = 0; k < 4; ++k)
        AddEntry(ctx.get(), ELEM_SIDE,
                 MakePicture(240, 100,
                             [k](int, int) {
                                 return std::array<uint8_t, 4>{(uint8_t)(10 + 60 * k), 0, 0, 0};
                             }),
                 90);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    const SvrImage *pan = ctx->hPanorama->pPanImage;
    ASSERT_EQ(pan->nRows, 1066);
    const int middle = pan->rowLength / 2;
    EXPECT_EQ(PixelAt(pan, middle, 266)[0], 10);
    EXPECT_EQ(PixelAt(pan, middle, 267)[0], 70);
    EXPECT_EQ(PixelAt(pan, middle, 1065)[0], 190); // the last side reaches the end
}

TEST(Rebuild, TheDemosCubeProjectReadByTheEditorShowsWhatTheKernelShows) {
    // cube.pan: four 90-degree faces as sides, a top and a bottom, a sprite and link maps.
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(demo_project().c_str()), 0);
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    ASSERT_EQ(SvrReadControlFile(kernel, "cube.pan"), 0);
    ContextPtr ctx = DocumentWithPanorama();
    ASSERT_EQ(ReadControlFile(ctx.get(), ctx->hPanorama, "cube.pan", ctx->images, &ctx->nImages),
              0);
    ASSERT_EQ(RebuildPanorama(ctx.get()), 0);
    ASSERT_EQ(chdir(saved), 0);

    const SvrPanorama *pano = ctx->hPanorama;
    EXPECT_EQ(pano->pPanImage->nRows, kernel->pPanImage->nRows);
    EXPECT_EQ(pano->pPanImage->rowLength, kernel->pPanImage->rowLength);
    EXPECT_EQ(pano->nSprites, kernel->nSprites);
    EXPECT_STREQ(pano->linkValues[6], kernel->linkValues[6]); // the text as written
    // Views into the middle of each face, level and looking up into the top, are the same
    // pictures.
    SvrView *view = nullptr;
    ASSERT_EQ(SvrCreateView(&view), 0);
    for (float azimuth : {45.0f, 135.0f, 225.0f, 315.0f}) {
        std::vector<uint8_t> level;
        for (float up : {0.0f, 40.0f, -40.0f}) {
            SCOPED_TRACE(testing::Message() << azimuth << " " << up);
            SvrViewHome(view);
            SvrViewRightLeft(view, azimuth);
            SvrViewUpDown(view, up);
            SvrImage a = output_image(160, 120, 4), b = output_image(160, 120, 4);
            ASSERT_EQ(SvrProjectImage(kernel, view, &a, 0), 0);
            ASSERT_EQ(SvrProjectImage(ctx->hPanorama, view, &b, 0), 0);
            EXPECT_EQ(memcmp(a.pColor, b.pColor, (size_t)a.colorSize), 0);
            if (up == 0)
                level.assign(a.pColor, a.pColor + a.colorSize);
            else // the view did turn towards a cap
                EXPECT_NE(memcmp(level.data(), a.pColor, level.size()), 0);
            SvrImageFree(&a);
            SvrImageFree(&b);
        }
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(kernel);
}

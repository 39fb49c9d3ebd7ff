// Highlighting hot areas in the panoramic colour plane.
#include <gtest/gtest.h>

#include "tsv32.h"

#include <vector>

namespace {

struct Case {
    const char *what;
    int w, h, wl, hl, bpp;
};

// A cylindrical panorama W x H (colour) with a link plane Wl x Hl (its own resolution).
// Link ids: 3 (with a text) in a block, 5 (no text) in a block further along the same
// rows, 6 (with a text) in the last row starting at entry 0.
struct HotPanorama {
    SvrPanorama pano{};
    SvrImage image{};
    std::vector<uint8_t> colour, links;
    char text3[8] = "sound:a", text6[8] = "page:b";
    explicit HotPanorama(const Case &c) {
        image.rowLength = c.w;
        image.nRows = c.h;
        image.bytesPerPixel = c.bpp;
        image.stride = c.w * c.bpp;
        image.colorSize = image.stride * c.h;
        colour.resize(image.colorSize);
        for (size_t i = 0; i < colour.size(); ++i) colour[i] = (uint8_t)(i * 7 + 3);
        image.pColor = colour.data();
        links.assign(c.wl * c.hl, 0);
        for (int r = 0; r < c.hl; ++r)
            for (int e = 0; e < c.wl; ++e) {
                uint8_t &l = links[r * c.wl + e];
                if (r >= c.hl / 4 && r < c.hl / 2 && e >= c.wl / 4 && e < c.wl / 2) l = 3;
                if (r >= c.hl / 4 && r < c.hl * 3 / 4 && e >= c.wl * 3 / 4) l = 5;
                if (r == c.hl - 1 && e < c.wl / 4) l = 6;
            }
        image.linkRowLength = c.wl;
        image.linkRows = c.hl;
        image.pLink = links.data();
        pano.pPanImage = &image;
        pano.linkValues[3] = text3;
        pano.linkValues[6] = text6;
    }
    // The link id under colour sample (stored row y, position m) by proportion.
    uint8_t link_under(const Case &c, int y, int m) const {
        return links[(y * c.hl / c.h) * c.wl + m * c.wl / c.w];
    }
};

// Hot-area edges fall on colour-sample edges, so every sample lies in one link entry.
const Case kCases[] = {
    {"same resolution, 4 bytes", 16, 24, 16, 24, 4},
    {"coarser link plane, 1 byte", 32, 40, 8, 10, 1},
    {"finer link plane, 4 bytes", 8, 12, 32, 36, 4},
};

} // namespace

TEST(HotLinkPreview, HighlightsExactlyTheMatchingSamples) {
    for (const Case &c : kCases)
        for (int value : {0, 3, 5, 6}) {
            HotPanorama p(c);
            const std::vector<uint8_t> before = p.colour;
            ASSERT_EQ(SvrPreviewHot(&p.pano, value), 0) << c.what;
            int toggled = c.bpp == 4 ? 1 : 0;
            for (int y = 0; y < c.h; ++y)
                for (int m = 0; m < c.w; ++m) {
                    uint8_t id = p.link_under(c, y, m);
                    bool hot = value == 0 ? (id == 3 || id == 6) : id == value;
                    for (int b = 0; b < c.bpp; ++b) {
                        size_t i = (size_t)y * c.w * c.bpp + m * c.bpp + b;
                        uint8_t want = before[i];
                        if (hot && b == toggled) want = (uint8_t)(want + 128);
                        ASSERT_EQ(p.colour[i], want) << c.what << " value " << value << " at " << y
                                                     << "," << m << " byte " << b;
                    }
                }
            // The highlight is a toggle: applying it again restores the plane.
            ASSERT_EQ(SvrPreviewHot(&p.pano, value + 256), 0);
            EXPECT_EQ(p.colour, before) << c.what << " value " << value;
        }
}

TEST(HotLinkPreview, UnevenRatiosToggleBack) {
    for (Case c :
         {Case{"uneven, 1 byte", 30, 21, 12, 8, 1}, Case{"uneven, 4 bytes", 7, 9, 20, 31, 4}})
        for (int value : {0, 3, 5, 6}) {
            HotPanorama p(c);
            const std::vector<uint8_t> before = p.colour;
            ASSERT_EQ(SvrPreviewHot(&p.pano, value), 0);
            if (value == 3 || value == 5) {
                EXPECT_NE(p.colour, before) << c.what << " value " << value;
            }
            ASSERT_EQ(SvrPreviewHot(&p.pano, value), 0);
            EXPECT_EQ(p.colour, before) << c.what << " value " << value;
        }
}

TEST(HotLinkPreview, Statuses) {
    HotPanorama p(kCases[0]);
    EXPECT_EQ(SvrPreviewHot(nullptr, 0), 7);
    SvrSphereMap sphere{};
    p.pano.pSphere = &sphere;
    EXPECT_EQ(SvrPreviewHot(&p.pano, 0), 6);
    p.pano.pSphere = nullptr;
    p.image.bytesPerPixel = 3;
    EXPECT_EQ(SvrPreviewHot(&p.pano, 0), 6);
    p.image.bytesPerPixel = 4;
    p.image.pLink = nullptr;
    EXPECT_EQ(SvrPreviewHot(&p.pano, 0), 13);
    p.pano.pPanImage = nullptr;
    EXPECT_EQ(SvrPreviewHot(&p.pano, 0), 13);
}

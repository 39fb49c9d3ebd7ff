// Picking the link value in a view direction, and the texts of link values.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"
#include "tsv32.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A full-circle panorama whose link plane has one stored row per degree of azimuth and
// 180 positions along the axis; one hot area (id 9) spans azimuth 90..100 and the
// heights within 10 degrees of the horizon.
struct LinkedPanorama {
    SvrPanorama pano{};
    SvrImage image{}, top{};
    std::vector<uint8_t> links, topLinks;
    LinkedPanorama() {
        const int wl = 180, hl = 360;
        links.assign(wl * hl, 0);
        double rl = hl / (2 * M_PI);
        for (int row = 90; row < 100; ++row)
            for (int m = 0; m < wl; ++m) {
                double el = std::atan((m + 0.5 - wl / 2.0) / rl) * 180 / M_PI;
                if (std::fabs(el) < 10) links[row * wl + m] = 9;
            }
        image.linkRowLength = wl;
        image.linkRows = hl;
        image.pLink = links.data();
        pano.pPanImage = &image;
        pano.lastLinkId = 77;
    }
    void add_top_cap(uint8_t id) {
        topLinks.assign(16, id);
        top.linkRowLength = top.linkRows = 4;
        top.pLink = topLinks.data();
        pano.pTopImage = &top;
    }
};

uint8_t pick(SvrPanorama *pano, float azimuth, float elevation) {
    SvrView view{};
    view.fov = 60, view.azimuth = azimuth, view.elevation = elevation;
    uint8_t id = 0xEE;
    EXPECT_EQ(SvrGetPickMask(pano, &view, &id), 0);
    return id;
}

} // namespace

TEST(HotLinkPick, KnownDirections) {
    LinkedPanorama p;
    struct Case {
        float azimuth, elevation;
        uint8_t id;
    } cases[] = {
        {95, 0, 9},   {90.5f, 5, 9}, {99.5f, -8, 9}, {95, 15, 0},
        {95, -15, 0}, {120, 0, 0},   {85, 0, 0},     {455, 0, 9}, // a full circle wraps
    };
    for (const Case &c : cases)
        EXPECT_EQ(pick(&p.pano, c.azimuth, c.elevation), c.id) << c.azimuth << "," << c.elevation;

    // The horizon picks the middle of the plane.
    p.links[200 * 180 + 90] = 4;
    EXPECT_EQ(pick(&p.pano, 200.6f, 0), 4);
}

TEST(HotLinkPick, CapsPartialPanoramasAndMissingPlanes) {
    LinkedPanorama p;
    EXPECT_EQ(pick(&p.pano, 95, -80), 0) << "above the top without a cap link plane";
    p.add_top_cap(7);
    for (float az : {0.0f, 95.0f, 300.0f}) EXPECT_EQ(pick(&p.pano, az, -80), 7);
    EXPECT_EQ(pick(&p.pano, 95, 80), 0) << "below, no bottom image";

    // A panorama of 180 degrees spreads its rows over half a circle.
    p.pano.maxAngle = 180;
    EXPECT_EQ(pick(&p.pano, 47.5f, 0), 9);
    EXPECT_EQ(pick(&p.pano, 95, 0), 0);
    EXPECT_EQ(pick(&p.pano, 500, 0), 0) << "beyond the extent: the last row";

    p.image.pLink = nullptr;
    EXPECT_EQ(pick(&p.pano, 95, 0), 77) << "no link plane: the last link id";
    p.pano.pPanImage = nullptr;
    EXPECT_EQ(pick(&p.pano, 95, 0), 77);
}

// A link plane of close to 2^31 bytes (zero pages; 46000 stored rows of 46000 ids):
// a view aimed through a window point picks the sample that the rendered view shows
// there, far down and far along the stored rows.
TEST(HotLinkPick, WindowPointsFarDownALargeLinkPlane) {
    const int Wl = 46000, Hl = 46000;
    SvrPanorama *pano = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    SvrImage *image = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    pano->pPanImage = image;
    image->linkRowLength = Wl;
    image->linkRows = Hl;
    image->pLink = (uint8_t *)svr_calloc((size_t)Wl * Hl, 1);
    ASSERT_NE(image->pLink, nullptr);
    SvrWindow win{};
    win.width = 640;
    win.height = 480;
    struct Case {
        float azimuth, elevation, fov;
        int x, y;
        float maxAngle;
    } cases[] = {
        {340, 60, 40, 600, 450, 0}, {350, 70, 30, 20, 460, 0},    {359, 45, 60, 320, 240, 0},
        {200, -55, 40, 500, 20, 0}, {170, 50, 20, 100, 300, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << "," << c.elevation << " at " << c.x << ","
                                        << c.y << " of " << c.maxAngle);
        pano->maxAngle = c.maxAngle;
        SvrView view = make_view(c.azimuth, c.elevation, c.fov), aimed{};
        ASSERT_EQ(SvrViewFromXY(&view, &win, c.x, c.y, &aimed), 0);
        // The window point is the corner of pixel (x, y), where seen_at takes centres.
        const Seen s =
            seen_at(view, win.width, win.height, Wl, Hl, c.maxAngle, c.x - 0.5, c.y - 0.5);
        ASSERT_GT(s.pos, 10);
        ASSERT_LT(s.pos, Wl - 10);
        ASSERT_GT(s.row, 10);
        ASSERT_LT(s.row, Hl - 10);
        // Ids 1 to 81 around the point tell which sample was picked.
        const int64_t row0 = (int64_t)s.row - 4, pos0 = (int64_t)s.pos - 4;
        for (int di = 0; di < 9; ++di)
            for (int dm = 0; dm < 9; ++dm)
                image->pLink[(row0 + di) * Wl + pos0 + dm] = (uint8_t)(1 + di * 9 + dm);
        uint8_t id = 0;
        ASSERT_EQ(SvrGetPickMask(pano, &aimed, &id), 0);
        ASSERT_GE(id, 1);
        EXPECT_NEAR(row0 + (id - 1) / 9 + 0.5, s.row, 1.5);
        EXPECT_NEAR(pos0 + (id - 1) % 9 + 0.5, s.pos, 1.5);
    }
    SvrDestroyPanorama(pano);
}

TEST(HotLinkPick, HostileAnglesStayInsideThePlane) {
    LinkedPanorama p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf, 1e30f, -1e30f, 89.999f, -89.999f, 90.0f, -90.0f}) {
        pick(&p.pano, v, 0);
        pick(&p.pano, 95, v);
        pick(&p.pano, v, v);
        p.pano.maxAngle = 0.001f;
        pick(&p.pano, v, 0);
        p.pano.maxAngle = 0;
    }
}

TEST(HotLinkPick, Statuses) {
    LinkedPanorama p;
    SvrView view{};
    uint8_t id = 5;
    EXPECT_EQ(SvrGetPickMask(nullptr, &view, &id), 7);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(SvrGetPickMask(&p.pano, nullptr, &id), 7);
    EXPECT_EQ(SvrGetPickMask(&p.pano, &view, nullptr), 11);
}

TEST(HotLinkInfo, TextsOfLinkValues) {
    SvrPanorama pano{};
    char next[] = "pano:next.pan";
    pano.linkValues[3] = next;
    std::string longText(400, 'x');
    pano.linkValues[4] = longText.data();

    int32_t found = -1;
    char text[256];
    EXPECT_EQ(SvrGetPickInfo(&pano, 3, &found, text), 0);
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(text, "pano:next.pan");
    EXPECT_EQ(SvrGetPickInfo(&pano, 256 + 3, &found, text), 0) << "taken modulo 256";
    EXPECT_EQ(found, 1);
    EXPECT_EQ(SvrGetPickInfo(&pano, 5, &found, text), 0);
    EXPECT_EQ(found, 0);
    EXPECT_STREQ(text, "");
    // A text longer than the caller's 256 bytes is cut, not copied past them.
    EXPECT_EQ(SvrGetPickInfo(&pano, 4, &found, text), 0);
    EXPECT_EQ(strlen(text), 255u);

    EXPECT_EQ(SvrGetPickInfo(&pano, 3, nullptr, text), 11);
    EXPECT_EQ(SvrGetPickInfo(&pano, 3, &found, nullptr), 11);
    EXPECT_EQ(SvrGetPickInfo(nullptr, 3, &found, text), 7);
}

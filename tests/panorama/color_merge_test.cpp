// The colour-map merge and the unification of an 8-bit panorama, against maps worked
// out by hand.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "images.h"
#include "panorama/assembly.h"

#include <cstdlib>

namespace {

struct Merged {
    uint8_t *map = nullptr;
    int count = 0;
    uint8_t table[256] = {};
    ~Merged() { free(map); }
};

// A picture of one column whose pixels are the given indices.
SvrImage *using_indices(const std::vector<uint8_t> &indices, const std::vector<Rgb> &colors) {
    return indexed_image(
        1, (int)indices.size(), [&](int, int y) { return indices[y]; }, colors);
}

} // namespace

TEST(ColorMerge, ExactCoarseAppendAndUnused) {
    std::vector<uint8_t> current = color_map({{0, 0, 0}, {200, 100, 50}});
    // 0 black (exact), 1 (7, 5, 2) falls into black's /8 cell, 2 new, 3 unused,
    // 4 (203, 97, 55) into entry 1's cell, 5 the same colour as 2.
    SvrImage *src = using_indices(
        {0, 1, 2, 4, 5, 2},
        {{0, 0, 0}, {7, 5, 2}, {10, 20, 30}, {1, 2, 3}, {203, 100, 55}, {10, 20, 30}});
    Merged m;
    ASSERT_EQ(svr_color_map_merge(src, current.data(), 2, &m.map, &m.count, m.table), 0);
    ASSERT_EQ(m.count, 4); // entries 2 and 5 are both appended, index order
    EXPECT_EQ(map_entry(m.map, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(map_entry(m.map, 1), (Rgb{200, 100, 50}));
    EXPECT_EQ(map_entry(m.map, 2), (Rgb{10, 20, 30}));
    EXPECT_EQ(map_entry(m.map, 3), (Rgb{10, 20, 30}));
    EXPECT_EQ(m.map[2 * 6 + 5], 30); // stored as v * 257: both bytes carry the intensity
    const int want[6] = {0, 0, 2, 0, 1, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.table[i], want[i]) << "index " << i;
    svr_image_destroy(src);
}

TEST(ColorMerge, FullMapMapsToNearestFirstOfEqual) {
    // 127 greys 0, 2, 4, ... 252: one more entry fits.
    std::vector<Rgb> greys;
    for (int i = 0; i < 127; ++i) greys.push_back({uint8_t(2 * i), uint8_t(2 * i), uint8_t(2 * i)});
    std::vector<uint8_t> current = color_map(greys);
    // 0 (255, 0, 0) is appended as entry 127; 1 (254, 1, 0) is nearest to it;
    // 2 (104, 104, 95) lies at equal distance 57 from greys 100 and 102: the first wins;
    // 3 (254, 254, 254) shares its /8 cell with 248, which takes it before 252.
    SvrImage *src =
        using_indices({0, 1, 2, 3}, {{255, 0, 0}, {254, 1, 0}, {104, 104, 95}, {254, 254, 254}});
    Merged m;
    ASSERT_EQ(svr_color_map_merge(src, current.data(), 127, &m.map, &m.count, m.table), 0);
    EXPECT_EQ(m.count, 128);
    EXPECT_EQ(map_entry(m.map, 127), (Rgb{255, 0, 0}));
    EXPECT_EQ(m.table[0], 127);
    EXPECT_EQ(m.table[1], 127);
    EXPECT_EQ(m.table[2], 50);
    EXPECT_EQ(m.table[3], 124);

    // A map already at its limit gains nothing.
    Merged again;
    ASSERT_EQ(svr_color_map_merge(src, m.map, m.count, &again.map, &again.count, again.table), 0);
    EXPECT_EQ(again.count, 128);
    svr_image_destroy(src);
}

TEST(ColorMerge, IndicesPastTheMapReadEntryZeroAndAllocationFails) {
    SvrImage *src = using_indices({1, 200}, {{9, 9, 9}, {50, 60, 70}});
    Merged m;
    ASSERT_EQ(svr_color_map_merge(src, nullptr, 0, &m.map, &m.count, m.table), 0);
    EXPECT_EQ(m.count, 2);
    EXPECT_EQ(map_entry(m.map, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(m.table[200], m.table[0]);
    EXPECT_EQ(m.table[1], 1);

    uint8_t *out = nullptr;
    int count = -1;
    svr_test_fail_alloc(1);
    EXPECT_EQ(svr_color_map_merge(src, m.map, m.count, &out, &count, m.table), 2500 * 256 + 1);
    svr_test_fail_alloc(0);
    EXPECT_EQ(out, nullptr);
    svr_image_destroy(src);
}

namespace {

// A panorama holding a 256-colour panoramic image that uses entries 10, 3 and 10 again,
// a top image that uses a colour of its own and one the panoramic image has.
SvrPanorama *single_image_panorama() {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    std::vector<Rgb> colors(256, Rgb{1, 1, 1});
    colors[3] = {0, 0, 255};
    colors[10] = {255, 0, 0};
    pano->pPanImage = indexed_image(
        4, 2, [](int x, int) { return uint8_t(x == 1 ? 3 : 10); }, colors);
    pano->pTopImage =
        indexed_image(2, 2, [](int x, int) { return uint8_t(x); }, {{0, 255, 0}, {0, 0, 255}});
    pano->pBottomImage = (SvrImage *)svr_calloc(1, sizeof(SvrImage)); // no colour plane
    return pano;
}

} // namespace

TEST(ColorUnify, CompactsTheImageAndSharesOneMap) {
    SvrPanorama *pano = single_image_panorama();
    ASSERT_EQ(svr_color_map_unify(pano, 0), 0);
    SvrImage *pan = pano->pPanImage, *top = pano->pTopImage;
    EXPECT_EQ(pano->bytesPerPixel, 1);
    ASSERT_EQ(pano->nColors, 3); // compacted: blue (index 3), red (10), then the top's green
    EXPECT_EQ(map_entry(pano->pColorMap, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(map_entry(pano->pColorMap, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(map_entry(pano->pColorMap, 2), (Rgb{0, 255, 0}));
    EXPECT_EQ(pan->pColorMap, pano->pColorMap);
    EXPECT_EQ(top->pColorMap, pano->pColorMap);
    EXPECT_EQ(pan->nColors, 3);
    EXPECT_EQ(pano->pBottomImage->pColorMap, nullptr);
    EXPECT_EQ(pixel(pan, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(pan, 1, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(top, 0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(top, 1, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(SvrDestroyPanorama(pano), 0); // the shared map is released once
}

TEST(ColorUnify, FailuresKeepEveryBlockReleasable) {
    // A 4-byte top image in an 8-bit panorama.
    SvrPanorama *pano = single_image_panorama();
    svr_image_destroy(pano->pTopImage);
    pano->pTopImage = rgb_image(2, 2, [](int, int) { return Rgb{1, 2, 3}; });
    EXPECT_EQ(svr_color_map_unify(pano, 0), 2600 * 256 + 10);
    SvrDestroyPanorama(pano);

    // Every allocation of the unification failing in turn.
    for (long n = 1;; ++n) {
        pano = single_image_panorama();
        svr_test_fail_alloc(n);
        SvrStatus st = svr_color_map_unify(pano, 0);
        svr_test_fail_alloc(0);
        SvrDestroyPanorama(pano);
        if (st == 0) break;
        EXPECT_EQ(st, 2600 * 256 + 100);
    }
}

// SvrProjectImage on bad input: every status of the interface, and hostile values
// that must clamp without writing outside the output image.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"

#include <limits>
#include <string>

namespace {

// These tests feed SvrProjectImage null pointers, broken records, non-finite angles, failing
// allocations and extreme sizes, and check the status, the output plane and the view written back.
// An output from make_output starts without a colour plane and the renderer allocates one, so
// whether pColor is null afterwards shows how far a call got. Where writes must be contained, the
// test supplies its own plane with marked padding. The allocation failure switch is shared state
// and has to be turned off again after each use.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A pixel with three equal low bytes that vary by row and position: i = 200, m = 100 gives 300 &
// 255 = 44, so 0x2C2C2C. In a 1-byte plane just one byte is kept, and it serves as the colour map
// index.
uint32_t grey(int i, int m) {
    return 0x010101u * (uint32_t)((i + m) & 255);
}

// Compares the whole plane, including any bytes between the end of a row and its stride.
bool filled_with(const SvrImage *img, uint8_t value) {
    for (int k = 0; k < img->colorSize; ++k)
        if (img->pColor[k] != value) return false;
    return true;
}

// An output whose rows carry 8 bytes of padding holding a marker.
SvrImage *padded_output(int w, int h, int bpp) {
    SvrImage *img = make_output(w, h, bpp);
    img->stride = w * bpp + 8;
    img->colorSize = img->stride * h;
    // The plane is allocated here so that the renderer draws into it with the widened stride. It
    // comes from svr_malloc because free_output releases it together with the image.
    img->pColor = (uint8_t *)svr_malloc((size_t)img->colorSize);
    memset(img->pColor, 0xEE, (size_t)img->colorSize);
    return img;
}

// Looks only at the bytes between the end of each row's pixels and the stride. For a 3 x 2 image
// of 4 bytes a pixel the stride is 20, so bytes 12 to 19 and 32 to 39 must still hold the marker.
bool padding_intact(const SvrImage *img) {
    int used = img->rowLength * img->bytesPerPixel;
    for (int y = 0; y < img->nRows; ++y)
        for (int k = used; k < img->stride; ++k)
            if (img->pColor[(size_t)y * img->stride + k] != 0xEE) return false;
    return true;
}

} // namespace

// Each case gets a fresh 40 x 30 output and may spoil it or build its own panorama; the shared
// panorama is only read by the cases, so their order does not matter.
TEST(CylinderBadInput, Statuses) {
    SvrPanorama *pano = make_pano(make_plane(100, 360, 4, grey));
    SvrView good = make_view(10, 0, 60);
    struct Case {
        const char *what;
        SvrStatus want;
        bool grey;      // output filled with 0x80
        bool allocated; // the output plane exists afterwards
        std::function<SvrStatus(SvrImage *)> run;
    } cases[] = {
        {"null panorama", 7, false, false,
         [&](SvrImage *out) { return SvrProjectImage(nullptr, &good, out, 0); }},
        {"null view", 17, false, false,
         [&](SvrImage *out) { return SvrProjectImage(pano, nullptr, out, 0); }},
        {"null output", 17, false, false,
         [&](SvrImage *) { return SvrProjectImage(pano, &good, nullptr, 0); }},
        {"fresh view (fov 0)", 17, false, false,
         [&](SvrImage *out) {
             // A zeroed view that never went through SvrViewHome, so its field of view is 0.
             SvrView v{};
             return SvrProjectImage(pano, &v, out, 0);
         }},
        {"no panoramic image", 17, false, false,
         [&](SvrImage *out) {
             SvrPanorama *empty = nullptr;
             SvrCreatePanorama(&empty, 0);
             SvrStatus st = SvrProjectImage(empty, &good, out, 0);
             SvrDestroyPanorama(empty);
             return st;
         }},
        {"panorama without pixels", 17, true, true,
         [&](SvrImage *out) {
             SvrPanorama *p = make_pano(make_plane(100, 360, 4, grey));
             svr_free(p->pPanImage->pColor);
             // Cleared after the free so that SvrDestroyPanorama does not release the same plane
             // again.
             p->pPanImage->pColor = nullptr;
             SvrStatus st = SvrProjectImage(p, &good, out, 0);
             SvrDestroyPanorama(p);
             return st;
         }},
        {"panorama of no rows", 17, true, true,
         [&](SvrImage *out) {
             SvrPanorama *p = make_pano(make_plane(100, 360, 4, grey));
             p->pPanImage->nRows = 0;
             SvrStatus st = SvrProjectImage(p, &good, out, 0);
             // Puts the record back as it was built before it is destroyed.
             p->pPanImage->nRows = 360;
             SvrDestroyPanorama(p);
             return st;
         }},
        {"8-bit output, 4-byte panorama", 10, true, true,
         [&](SvrImage *out) {
             out->bytesPerPixel = 1; // stride and size still hold 4 bytes a pixel
             SvrStatus st = SvrProjectImage(pano, &good, out, 0);
             return st;
         }},
        {"8-bit output, 4-byte cap", 10, false, true,
         [&](SvrImage *out) {
             // An 8-bit panorama with an 8-bit output is a valid pair, which leaves the 4-byte cap
             // as the only reason for the refusal.
             SvrImage *pan = make_plane(100, 360, 1, grey);
             add_color_map(pan, 256, [](int e) { return (uint32_t)e; });
             SvrPanorama *p = make_pano(pan);
             p->pTopImage = make_plane(10, 10, 4, grey);
             out->bytesPerPixel = 1;
             SvrStatus st = SvrProjectImage(p, &good, out, 0);
             SvrDestroyPanorama(p);
             return st;
         }},
        {"3-byte output", 10, false, false,
         [&](SvrImage *out) {
             out->bytesPerPixel = 3;
             return SvrProjectImage(pano, &good, out, 0);
         }},
        {"output 1 wide", 16, false, false,
         [&](SvrImage *out) {
             out->rowLength = 1;
             return SvrProjectImage(pano, &good, out, 0);
         }},
        {"output 16385 high", 16, false, false,
         [&](SvrImage *out) {
             // One above the limit: the test of hostile values below renders 16384 successfully.
             out->nRows = 16385;
             return SvrProjectImage(pano, &good, out, 0);
         }},
        {"stride shorter than a row", 16, false, false,
         [&](SvrImage *out) {
             // A row of 40 pixels at 4 bytes needs 160 bytes.
             out->stride = 4;
             return SvrProjectImage(pano, &good, out, 0);
         }},
    };
    for (const Case &c : cases) {
        SvrImage *out = make_output(40, 30, 4);
        EXPECT_EQ(c.run(out), c.want) << c.what;
        EXPECT_EQ(out->pColor != nullptr, c.allocated) << c.what;
        // A false grey flag means the contents go unchecked, not that they must differ from 0x80.
        if (c.grey && out->pColor) {
            EXPECT_TRUE(filled_with(out, 0x80)) << c.what;
        }
        // Several cases changed these fields, so they are restored before the output is released.
        out->bytesPerPixel = 4;
        out->rowLength = 40;
        out->nRows = 30;
        free_output(out);
    }
    // The field of view must lie strictly between 0 and 180. Anything else is refused before the
    // output plane is allocated, not clamped.
    for (float fov : {0.0f, -1.0f, 180.0f, 200.0f, kNaN, kInf}) {
        SvrView v = make_view(10, 0, fov);
        SvrImage *out = make_output(40, 30, 4);
        EXPECT_EQ(SvrProjectImage(pano, &v, out, 0), 17) << fov;
        EXPECT_EQ(out->pColor, nullptr);
        free_output(out);
    }
    for (float angle : {kNaN, kInf, -kInf}) {
        // Two views, so that a non-finite azimuth and a non-finite elevation are each refused on
        // their own. Finite values, however large, are accepted and reduced, as the last test
        // shows with 1e30.
        SvrView a = make_view(angle, 0, 60), e = make_view(0, angle, 60);
        SvrImage *out = make_output(40, 30, 4);
        EXPECT_EQ(SvrProjectImage(pano, &a, out, 0), 17) << angle;
        EXPECT_EQ(SvrProjectImage(pano, &e, out, 0), 17) << angle;
        free_output(out);
    }
    SvrDestroyPanorama(pano);
}

TEST(CylinderBadInput, SphericalPanoramaMarksTheView) {
    SvrPanorama *sphere = nullptr, *cylinder = make_pano(make_plane(100, 360, 4, grey));
    ASSERT_EQ(SvrCreatePanorama(&sphere, 1), 0);
    SvrView v = make_view(0, 0, 60);
    SvrImage *out = make_output(40, 30, 4);
    // The status is ignored because this sphere has no image to draw; only the mark left in the
    // view matters. The same view then goes to the cylinder, which must clear the mark.
    SvrProjectImage(sphere, &v, out, 0);
    EXPECT_EQ(v.sphereMode, 1);
    ASSERT_EQ(SvrProjectImage(cylinder, &v, out, 0), 0);
    EXPECT_EQ(v.sphereMode, 0);
    free_output(out);
    SvrDestroyPanorama(sphere);
    SvrDestroyPanorama(cylinder);
}

TEST(CylinderBadInput, AllocationFailures) {
    SvrPanorama *pano = make_pano(make_plane(100, 360, 4, grey));
    add_depth(pano->pPanImage, [](int, int) { return 9; });
    SvrView v = make_view(10, 0, 60);
    for (int flags = 0; flags < 8; ++flags) {
        // Every allocation of the call fails in turn; each reports 1 and leaks nothing.
        for (long n = 1; n <= 6; ++n) {
            SvrImage *out = make_output(40, 30, 4);
            // Armed after make_output so that n counts only allocations made by SvrProjectImage,
            // and disarmed straight after the call so that neither the cleanup nor the next output
            // is hit.
            svr_test_fail_alloc(n);
            SvrStatus st = SvrProjectImage(pano, &v, out, flags);
            svr_test_fail_alloc(0);
            // Success is allowed because a flag combination may make fewer than n allocations, in
            // which case the armed failure is never reached.
            EXPECT_TRUE(st == 0 || st == 1) << flags << " " << n;
            free_output(out);
        }
    }
    SvrImage *out = make_output(40, 30, 4);
    // For an output without a plane, the first allocation to fail must leave pColor null.
    svr_test_fail_alloc(1);
    EXPECT_EQ(SvrProjectImage(pano, &v, out, 0), 1);
    svr_test_fail_alloc(0);
    EXPECT_EQ(out->pColor, nullptr);
    // With the output in place the fast path's own scratch fails: reported at once, with
    // no second attempt by the general renderer.
    ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
    svr_test_fail_alloc(1);
    EXPECT_EQ(SvrProjectImage(pano, &v, out, 0), 1);
    EXPECT_EQ(svr_test_alloc_count(), 1);
    svr_test_fail_alloc(0);
    free_output(out);
    SvrDestroyPanorama(pano);
}

// Runs 2592 renders: 6 views, 6 sizes and 8 flag values make 288 for each pairing of panorama and
// output depth. The five 4-byte panoramas have one pairing each and the two 8-bit ones have two.
TEST(CylinderBadInput, HostileValuesStayInsideTheOutput) {
    // Panoramas from one pixel to wide, 8-bit and 24-bit, with and without caps and
    // depth; views at and beyond their limits; every flag combination.
    struct Pano {
        int M, N, bpp;
        bool caps, depth;
        float maxAngle;
        int validHeight;
    } panos[] = {
        {1, 1, 4, false, false, 0, 30000},      {1, 5000, 4, true, true, 0, 30000},
        {3000, 2, 4, true, false, 0, 1},        {64, 64, 1, true, true, 0, 0},
        {64, 64, 4, false, true, 0.001f, -5},   {200, 720, 1, false, false, 720, 30000},
        {200, 720, 4, true, true, kNaN, 30000},
    };
    struct View {
        float azimuth, elevation, fov;
    } views[] = {{0, 0, 60},         {359.99f, 89, 179.9f}, {-1e30f, -1e30f, 1e-6f},
                 {1e30f, 1e30f, 90}, {720, 90, 100},        {-0.001f, -90, 0.01f}};
    struct Size {
        int w, h;
    } sizes[] = {{2, 2}, {3, 2}, {2, 300}, {301, 3}, {16384, 2}, {2, 16384}};
    for (const Pano &p : panos) {
        SvrImage *pan = make_plane(p.M, p.N, p.bpp, grey);
        // Only 200 entries, although grey produces indices up to 255 in the 200 x 720 panorama, so
        // some pixels there point past the end of the map.
        if (p.bpp == 1) add_color_map(pan, 200, [](int e) { return (uint32_t)e * 0x10101u; });
        if (p.depth) add_depth(pan, [](int i, int m) { return (uint8_t)(i ^ m); });
        SvrPanorama *pano = make_pano(pan);
        pano->maxAngle = p.maxAngle;
        pano->validHeight = p.validHeight;
        pano->sideAngle = 1e30f;
        if (p.caps) {
            // A single-pixel cap and a non-square one. Only the bottom cap gets depth, so
            // panoramas with caps also mix images with and without it.
            pano->pTopImage = make_plane(1, 1, p.bpp, grey);
            pano->pBottomImage = make_plane(5, 3, p.bpp, grey);
            add_depth(pano->pBottomImage, [](int, int) { return 1; });
        }
        for (const View &vw : views)
            for (const Size &s : sizes)
                for (int bpp : {4, 1})
                    for (int flags = 0; flags < 8; ++flags) {
                        if (bpp != p.bpp && bpp == 1) continue; // status 10, tested above
                        SvrImage *out = padded_output(s.w, s.h, bpp);
                        // Built anew for each render, since SvrProjectImage writes the clamped
                        // angles back into the view.
                        SvrView v = make_view(vw.azimuth, vw.elevation, vw.fov);
                        v.offset[0] = 0.01f;
                        SvrStatus st = SvrProjectImage(pano, &v, out, flags);
                        std::string what = std::to_string(p.M) + "x" + std::to_string(p.N) +
                                           " az " + std::to_string(vw.azimuth) + " " +
                                           std::to_string(s.w) + "x" + std::to_string(s.h) +
                                           " flags " + std::to_string(flags);
                        // A stereo amount the shift table cannot hold is refused.
                        double r = p.N / (2 * kTestPi) * (p.maxAngle > 0 ? 360 / p.maxAngle : 1);
                        bool refused = (flags & SVR_PROJECT_STEREO) && 0.01 * r >= 256 &&
                                       (bpp == 4 || p.depth);
                        EXPECT_EQ(st, refused ? 10 : 0) << what;
                        EXPECT_TRUE(padding_intact(out)) << what;
                        // The view must come back within range even when the stereo amount was
                        // refused. A NaN would fail these comparisons too.
                        EXPECT_TRUE(v.fov > 0 && v.fov < 180) << what;
                        EXPECT_TRUE(v.azimuth >= 0 && v.azimuth < 360) << what;
                        EXPECT_TRUE(v.elevation >= -90 && v.elevation <= 90) << what;
                        free_output(out);
                    }
        SvrDestroyPanorama(pano);
    }
}

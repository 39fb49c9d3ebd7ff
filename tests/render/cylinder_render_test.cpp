// The renderers beyond plain geometry: antialiasing, 8-bit sources and outputs, motion
// blur, the stereo shift and the depth-plane projection.
#include <gtest/gtest.h>

#include "core/image.h"
#include "cylinder_fixture.h"
#include "render/cylinder.h"

#include <vector>

namespace {

// Both xor-shifts and both multiplications by odd constants can be undone, so different inputs
// give different 32-bit results. Unsigned overflow simply wraps, which makes the values the same
// on each run; an input of 0 stays 0.
uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

// The key i * 4099 + m is unique as long as m stays below 4099, which holds for the planes built
// here. Neighbouring samples therefore get unrelated colours, and a renderer that is off by one
// sample shows up. The mask leaves the top byte 0.
uint32_t noise(int i, int m) {
    return hash((uint32_t)(i * 4099 + m)) & 0xFFFFFF;
}

// Reads through out_pixel, row by row from the top, and stops at rowLength, so padding at the end
// of a stored row never enters a comparison.
std::vector<uint32_t> pixels(const SvrImage *img) {
    std::vector<uint32_t> v;
    for (int y = 0; y < img->nRows; ++y)
        for (int x = 0; x < img->rowLength; ++x) v.push_back(out_pixel(img, x, y));
    return v;
}

// Gives the copy its own colour plane and map. Any other plane pointer would still be shared with
// the source and then belong to two images, so use this only on images that carry colour and map
// alone.
SvrImage *copy_plane(const SvrImage *src) {
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    *img = *src;
    // The struct assignment left the source's pointers here; both must be replaced before either
    // image is destroyed.
    img->pColor = (uint8_t *)svr_malloc((size_t)src->colorSize);
    memcpy(img->pColor, src->pColor, (size_t)src->colorSize);
    img->pColorMap = (uint8_t *)svr_malloc((size_t)src->nColors * 6);
    memcpy(img->pColorMap, src->pColorMap, (size_t)src->nColors * 6);
    return img;
}

// Averages each byte on its own: four bytes add up to at most 1020, and the shift brings that back
// below 256 before it is put in place, so nothing carries into the next channel. The result is
// cut, not rounded: 1, 2, 3 and 4 give 10 >> 2 = 2.
uint32_t mean4(uint32_t p, uint32_t q, uint32_t r, uint32_t s) {
    uint32_t out = 0;
    for (int b = 0; b < 32; b += 8)
        out |= ((((p >> b) & 255) + ((q >> b) & 255) + ((r >> b) & 255) + ((s >> b) & 255)) >> 2)
               << b;
    return out;
}

} // namespace

TEST(CylinderAntialias, MeanOfTheFourNearestSamples) {
    // Each output pixel is the mean of four source pixels: its column's left edge and
    // half a column on, the first at the row's top and half a row down, the second
    // half a row and a whole row down.
    const int M = 1200, N = 3000;
    SvrImage *pan = make_plane(M, N, 4, noise);
    SvrPanorama *pano = make_pano(pan);
    // Radius of the cylinder in source pixels, its circumference being the N stored rows: 3000 / 2
    // pi is about 477.5.
    const double r = N / (2 * kTestPi);
    for (float azimuth : {0.0f, 200.0f}) {
        const int W = 160, H = 120;
        SvrImage *out = make_output(W, H, 4);
        SvrView v = make_view(azimuth, 8, 50);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, SVR_PROJECT_ANTIALIAS), 0);
        // T is half the window's width at distance 1 and d the step per output pixel, here about
        // 0.00583. Times r that is about 2.8 source pixels, so half a step usually reaches another
        // sample and a wrong sub-sample position changes the mean.
        double T = tan(25 * kTestPi / 180), d = 2 * T / W, te = tan(8 * kTestPi / 180);
        // Predicts one sample in double precision. The angle atan(tx) selects the stored row; N is
        // added before fmod because columns left of azimuth 0 come out negative (about -208
        // becomes 2792). The height is scaled by c, the cosine of that angle, since the ray meets
        // the cylinder sooner at the sides. Positions stay roughly between 500 and 840 of 1200, so
        // no bounds check is needed.
        auto at = [&](double tx, double rows) {
            double c = 1 / sqrt(1 + tx * tx);
            double i = fmod((azimuth * kTestPi / 180 + atan(tx)) * r + N, N);
            double m = M / 2.0 + r * c * (te + (rows - H / 2.0) * d);
            uint32_t p;
            memcpy(&p, pan->pColor + (size_t)i * pan->stride + (size_t)floor(m) * 4, 4);
            return p;
        };
        int exact = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double tx = -T + x * d;
                uint32_t want = mean4(at(tx, y), at(tx, y + 0.5), at(tx + d / 2, y + 0.5),
                                      at(tx + d / 2, y + 1));
                exact += out_pixel(out, x, y) == want;
            }
        // Rounding at sample boundaries may pick a neighbour now and then.
        EXPECT_GT(exact, W * H * 97 / 100) << azimuth;
        free_output(out);
    }
    SvrDestroyPanorama(pano);
}

TEST(CylinderAntialias, EveryPathGivesTheScalarPixels) {
    // The SSE2 path takes two output rows at once, the AVX2 one four rows of a sub-column;
    // both must agree with the sample-by-sample path everywhere: inside, next to the
    // panorama's ends and caps, at odd sizes, where the step crosses a source pixel
    // per half row, and in views that shrink the picture (two loads per sub-column).
    const bool avx2 = svr_best_render_path() == kPathAvx2;
    SvrPanorama *pano = make_pano(make_plane(400, 2400, 4, noise));
    SvrPanorama *capped = make_pano(make_plane(400, 2400, 4, noise));
    capped->pTopImage = make_plane(64, 64, 4, noise);
    capped->pBottomImage = make_plane(48, 80, 4, noise);
    // The radius is about 382 here, so 100 columns over 30 degrees step about 2.05 source pixels,
    // or one per half row; over 45 degrees the step is about 3.2.
    struct Case {
        const char *what;
        SvrPanorama *pano;
        int W, H;
        float elevation, fov;
    } cases[] = {{"inside", pano, 301, 203, 5, 40},
                 {"whole height", pano, 64, 300, 0, 60},
                 {"about a pixel per half row", pano, 100, 60, 0, 30},
                 {"shrunk three times", pano, 100, 80, 0, 45},
                 {"shrunk to where two loads end", pano, 101, 70, 3, 63},
                 {"shrunk, with caps", capped, 90, 120, -40, 80},
                 {"top cap", capped, 160, 121, -50, 70},
                 {"bottom cap", capped, 161, 120, 50, 70}};
    for (const Case &c : cases)
        for (float azimuth : {0.0f, 123.4f, 359.9f}) {
            std::vector<uint32_t> scalar;
            // The scalar path has to come first: its pixels are the reference for the other two.
            for (RenderPath path : {kPathScalar, kPathSse2, kPathAvx2}) {
                if (path == kPathAvx2 && !avx2) continue;
                SvrImage *out = make_output(c.W, c.H, 4);
                // The view is built afresh for each path because the projection may clamp its
                // elevation, and a changed view would no longer be the same case.
                SvrView v = make_view(azimuth, c.elevation, c.fov);
                CylView g;
                ASSERT_EQ(cyl_setup(c.pano, &v, out, &g), 0) << c.what;
                ASSERT_EQ(cyl_render_antialias_path(g, &v, SVR_PROJECT_ANTIALIAS, path), 0);
                if (path == kPathScalar)
                    scalar = pixels(out);
                else
                    EXPECT_TRUE(pixels(out) == scalar)
                        << c.what << " at " << azimuth << " path " << path;
                free_output(out);
            }
        }
    SvrDestroyPanorama(pano);
    SvrDestroyPanorama(capped);
}

TEST(CylinderEightBit, SameColoursAsThePromotedTwin) {
    // Dividing m by 3 makes runs of three equal indices along a stored row; the modulus keeps them
    // within the 16 map entries.
    auto index = [](int i, int m) { return (uint32_t)(hash(i * 31 + m / 3) % 16); };
    auto colour = [](int e) { return hash(e + 7) & 0xFFFFFF; };
    SvrImage *pan8 = make_plane(300, 1800, 1, index);
    add_color_map(pan8, 16, colour);
    SvrImage *cap8 = make_plane(64, 64, 1, index);
    add_color_map(cap8, 16, colour);
    SvrPanorama *p8 = make_pano(pan8);
    // The copy is taken while the plane still holds indices, then promoted on its own, so p8 keeps
    // its 8-bit source and both panoramas start from the same picture.
    SvrPanorama *p32 = make_pano(copy_plane(pan8));
    ASSERT_EQ(svr_image_promote(p32->pPanImage), 0);

    struct Case {
        const char *what;
        int flags;
        bool caps;
    } cases[] = {{"plain", 0, false},
                 {"antialiased", SVR_PROJECT_ANTIALIAS, false},
                 {"caps", 0, true},
                 {"caps antialiased", SVR_PROJECT_ANTIALIAS, true}};
    for (const Case &c : cases) {
        if (c.caps) {
            // The second case with caps replaces those of the first, so the old ones are released
            // here. Each slot then gets its own copy, because each panorama frees its caps; cap8
            // stays with the test and is freed at the end.
            for (SvrImage **cap :
                 {&p8->pTopImage, &p8->pBottomImage, &p32->pTopImage, &p32->pBottomImage})
                svr_image_destroy(*cap);
            p8->pTopImage = copy_plane(cap8);
            p8->pBottomImage = copy_plane(cap8);
            p32->pTopImage = copy_plane(cap8);
            p32->pBottomImage = copy_plane(cap8);
            ASSERT_EQ(svr_image_promote(p32->pTopImage), 0);
            ASSERT_EQ(svr_image_promote(p32->pBottomImage), 0);
        }
        for (float elevation : {0.0f, 40.0f, -40.0f}) {
            SvrImage *a = make_output(90, 70, 4), *b = make_output(90, 70, 4);
            SvrView va = make_view(33, elevation, 70), vb = va;
            ASSERT_EQ(SvrProjectImage(p8, &va, a, c.flags), 0) << c.what;
            ASSERT_EQ(SvrProjectImage(p32, &vb, b, c.flags), 0) << c.what;
            EXPECT_EQ(va.elevation, vb.elevation);
            EXPECT_EQ(pixels(a), pixels(b)) << c.what << " " << elevation;

            // The 8-bit renderer keeps the indices: expanded, the same picture.
            SvrImage *idx = make_output(90, 70, 1);
            SvrView vi = make_view(33, elevation, 70);
            ASSERT_EQ(SvrProjectImage(p8, &vi, idx, 0), 0) << c.what;
            // The index picture is always rendered without flags, so it can only be compared with
            // a plain one; an antialiased mean of colours need not be in the map.
            if (c.flags == 0) {
                bool same = true;
                for (int y = 0; y < 70; ++y)
                    for (int x = 0; x < 90; ++x) {
                        uint32_t e = out_pixel(idx, x, y);
                        // Indices past the 16 entries count as black.
                        uint32_t rgb = e < 16 ? colour((int)e) : 0;
                        same = same && out_pixel(b, x, y) == rgb;
                    }
                EXPECT_TRUE(same) << c.what << " " << elevation;
            }
            free_output(a);
            free_output(b);
            free_output(idx);
        }
    }
    svr_image_destroy(cap8);
    SvrDestroyPanorama(p8);
    SvrDestroyPanorama(p32);
}

TEST(CylinderMotionBlur, AveragesWithThePreviousFrame) {
    SvrPanorama *pano = make_pano(make_plane(1000, 3600, 4, noise));
    SvrImage *plainA = make_output(64, 48, 4), *plainB = make_output(64, 48, 4);
    SvrView a = make_view(10, 0, 40), b = make_view(12, 3, 40);
    ASSERT_EQ(SvrProjectImage(pano, &a, plainA, 0), 0);
    ASSERT_EQ(SvrProjectImage(pano, &b, plainB, 0), 0);

    SvrImage *out = make_output(64, 48, 4);
    ASSERT_EQ(SvrProjectImage(pano, &a, out, SVR_PROJECT_MOTION_BLUR), 0);
    EXPECT_EQ(pixels(out), pixels(plainA)); // a fresh buffer is not blended
    EXPECT_NE(out->pColor2, out->pColor);   // the window copy has its own buffer
    // This call must follow the one for view a on the same output, whose pixels are the previous
    // frame it blends with.
    ASSERT_EQ(SvrProjectImage(pano, &b, out, SVR_PROJECT_MOTION_BLUR), 0);
    std::vector<uint32_t> got = pixels(out), pa = pixels(plainA), pb = pixels(plainB);
    bool blended = true;
    // The expected blend is the byte-wise mean, rounded down: 200 and 101 give 150.
    for (size_t k = 0; k < got.size(); ++k)
        for (int s = 0; s < 32; s += 8)
            blended = blended &&
                      ((got[k] >> s) & 255) == ((((pa[k] >> s) & 255) + ((pb[k] >> s) & 255)) >> 1);
    EXPECT_TRUE(blended);
    // The fast path never blends.
    ASSERT_EQ(SvrProjectImage(pano, &b, out, 0), 0);
    EXPECT_EQ(pixels(out), pixels(plainB));
    free_output(plainA);
    free_output(plainB);
    free_output(out);
    SvrDestroyPanorama(pano);
}

TEST(CylinderStereo, NearSamplesComeFromFurtherRows) {
    const int M = 600, N = 3600;
    const double r = N / (2 * kTestPi);
    SvrImage *pan = make_plane(M, N, 4, encode);
    add_depth(pan, [](int, int) { return 128; }); // everything equally near
    SvrPanorama *pano = make_pano(pan);
    SvrImage *plain = make_output(80, 60, 4), *shifted = make_output(80, 60, 4);
    SvrView v = make_view(50, 0, 40);
    ASSERT_EQ(SvrProjectImage(pano, &v, plain, 0), 0);
    // Offset times radius is 40.5 rather than 40, since an exact 40 could fall just short in float
    // and be cut to 39.
    v.offset[0] = (float)(40.5 / r); // shift 40: (128 * 40) >> 8 = 20 rows
    for (int flags : {(int)SVR_PROJECT_STEREO, SVR_PROJECT_STEREO | SVR_PROJECT_ANTIALIAS}) {
        ASSERT_EQ(SvrProjectImage(pano, &v, shifted, flags), 0);
        EXPECT_EQ(pano->shiftAmount, 40);
        if (flags & SVR_PROJECT_ANTIALIAS) continue; // the mean of codes is no code
        bool all = true;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                // With the same depth everywhere the shift is uniform: a pixel that showed row 499
                // now shows 519, at an unchanged position.
                uint32_t p = out_pixel(plain, x, y), q = out_pixel(shifted, x, y);
                all = all && decode_row(q) == (decode_row(p) + 20) % N &&
                      decode_pos(q) == decode_pos(p);
            }
        EXPECT_TRUE(all);
    }
    // Amounts the table cannot hold are refused; no offset means no shift.
    for (float offset : {(float)(300 / r), (float)(-5 / r), std::nanf("")}) {
        v.offset[0] = offset;
        EXPECT_EQ(SvrProjectImage(pano, &v, shifted, SVR_PROJECT_STEREO), 10) << offset;
    }
    v.offset[0] = 0;
    ASSERT_EQ(SvrProjectImage(pano, &v, shifted, SVR_PROJECT_STEREO), 0);
    // The stereo flag selects the general renderer even without a shift, so this also compares it
    // with the fast path that drew the plain picture.
    EXPECT_EQ(pixels(shifted), pixels(plain));
    EXPECT_EQ(pano->pShiftPlane, nullptr);
    free_output(plain);
    free_output(shifted);
    SvrDestroyPanorama(pano);
}

TEST(CylinderDepth, DepthFollowsTheColour) {
    const int M = 400, N = 3600;
    // The cast wraps modulo 256: row 100, position 50 gives 750, stored as 238.
    auto depthOf = [](int i, int m) { return (uint8_t)(i * 7 + m); };
    SvrImage *pan = make_plane(M, N, 4, encode);
    add_depth(pan, depthOf);
    SvrPanorama *pano = make_pano(pan);
    pano->pTopImage = make_plane(32, 32, 4, [](int, int) { return 0x123456u; });
    add_depth(pano->pTopImage, [](int, int) { return 200; });
    pano->pBottomImage = make_plane(32, 32, 4, [](int, int) { return 0x654321u; });
    SvrImage *out = make_output(120, 90, 4);
    // At the centre column the panorama ends at a tangent of about 0.35 (200 / 573), while the
    // view reaches 0.75 up and down, so both caps are in sight.
    SvrView v = make_view(300, 0, 90); // sees the panorama, both caps
    ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
    ASSERT_NE(out->pDepth, nullptr);
    int caps[2] = {0, 0};
    bool all = true;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            uint32_t p = out_pixel(out, x, y);
            // The depth plane is stored bottom-up like the colours, with 120 bytes a row and no
            // padding: the top output row starts at 89 * 120 = 10680.
            uint8_t d = out->pDepth[(size_t)(89 - y) * 120 + x];
            if (p == 0x123456u)
                all = all && d == 200, ++caps[0];
            else if (p == 0x654321u)
                all = all && d == 0, ++caps[1]; // no depth plane
            else
                all = all && d == depthOf(decode_row(p), decode_pos(p));
        }
    EXPECT_TRUE(all);
    // Without these counts the cap checks would pass even if no cap pixel had been drawn.
    EXPECT_GT(caps[0], 0);
    EXPECT_GT(caps[1], 0);
    free_output(out);
    SvrDestroyPanorama(pano);
}

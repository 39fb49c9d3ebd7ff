// The demo project through the kernel: every control file loads with status 0 into what the
// generator wrote, and rendered views show the scene's geometry: each pillar in its colour at
// its azimuth, pillars whole across the seams of the sides, and the same view from the six
// asymmetric sides with their caps as from the four cube faces with theirs; tsvrender info
// reports the same.
#include <gtest/gtest.h>

#include "programs.h"
#include "test_support.h"
#include "tsv32.h"
#include "view/view_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// The scene's pillars: one every 45 degrees, 11 m away, 1.2 m in radius, their tops 5.4 m
// above the eye; their base colours in the generator's order.
constexpr double kPillarDistance = 11, kPillarRadius = 1.2;
const int kPillarColours[8][3] = {{205, 45, 40},  {232, 132, 30}, {228, 200, 40}, {60, 165, 60},
                                  {30, 150, 140}, {45, 65, 200},  {130, 60, 195}, {205, 55, 150}};
// Elevation of the plain band below a pillar's top (no digits there), seen at its centre.
const double kBandElevation = -std::atan(4.6 / (kPillarDistance - kPillarRadius)) / kDeg;

struct Loaded {
    SvrPanorama *pano = nullptr;
    SvrStatus status = -1;
    Loaded(const std::string &file, int mode, bool promote24 = false) {
        SvrCreatePanorama(&pano, mode);
        SvrPromote24(pano, promote24 ? 1 : 0);
        status = SvrReadControlFile(pano, (demo_project() + "/" + file).c_str());
    }
    ~Loaded() { SvrDestroyPanorama(pano); }
};

// link_value lines of a control file, read independently of the kernel.
std::map<int, std::string> link_values(const std::string &file) {
    std::map<int, std::string> out;
    std::istringstream in(slurp(demo_project() + "/" + file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("link_value ", 0) != 0) continue;
        std::istringstream words(line.substr(11));
        int id;
        std::string value;
        words >> id;
        std::getline(words >> std::ws, value);
        out[id] = value;
    }
    return out;
}

struct View {
    int width, height;
    std::vector<uint8_t> rgb, depth; // reading order
};

View render(SvrPanorama *pano, float azimuth, float elevation, float fov, int w, int h) {
    SvrWindow win{};
    win.width = w;
    win.height = h;
    SvrImage *out = nullptr;
    EXPECT_EQ(SvrCreateImage(&win, &out), 0);
    SvrView v{};
    SvrViewHome(&v);
    v.azimuth = azimuth;
    v.elevation = elevation;
    v.fov = fov;
    svr_view_set_frame(&v, azimuth, elevation); // the spherical renderer follows the frame
    View view{w, h, {}, {}};
    EXPECT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
    EXPECT_NEAR(v.azimuth, azimuth, 1e-3) << "view clamped";
    EXPECT_NEAR(v.elevation, elevation, 1e-3) << "view clamped";
    if (out->pColor)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t *p = out->pColor + (size_t)(h - 1 - y) * out->stride + x * 4;
                view.rgb.insert(view.rgb.end(), {p[2], p[1], p[0]});
                if (out->pDepth) view.depth.push_back(out->pDepth[(size_t)(h - 1 - y) * w + x]);
            }
    SvrImageFree(out);
    free(out);
    return view;
}

// The pillar whose base colour has the nearest hue (colour direction) to the pixel.
int nearest_pillar(const uint8_t *rgb) {
    int best = -1;
    double bestCos = -2;
    for (int k = 0; k < 8; ++k) {
        double dot = 0, a = 0, b = 0;
        for (int c = 0; c < 3; ++c) {
            dot += rgb[c] * (double)kPillarColours[k][c];
            a += rgb[c] * (double)rgb[c];
            b += kPillarColours[k][c] * (double)kPillarColours[k][c];
        }
        double cosine = dot / std::sqrt(a * b + 1e-9);
        if (cosine > bestCos) {
            bestCos = cosine;
            best = k;
        }
    }
    return best;
}

// A pixel of pillar k: its hue and clearly coloured (not the grey of a cloud or the paving).
bool shows_pillar(const uint8_t *rgb, int k) {
    int hi = std::max({rgb[0], rgb[1], rgb[2]}), lo = std::min({rgb[0], rgb[1], rgb[2]});
    return nearest_pillar(rgb) == k && hi - lo > 40;
}

const uint8_t *pixel(const View &v, int x, int y) {
    return &v.rgb[((size_t)y * v.width + x) * 3];
}

} // namespace

TEST(DemoProject, MainProjectLoadsWhatTheGeneratorWrote) {
    Loaded demo("demo.pan", 0);
    ASSERT_EQ(demo.status, 0);
    const SvrPanorama *p = demo.pano;
    ASSERT_TRUE(p->pPanImage && p->pPanImage->pColor && p->pPanImage->pDepth &&
                p->pPanImage->pLink);
    EXPECT_EQ(p->bytesPerPixel, 4); // JpegDisplayBits=24
    EXPECT_EQ(p->maxAngle, 0);
    EXPECT_EQ(p->sideAngle, 30);
    EXPECT_EQ(p->topAngle, 45);
    EXPECT_EQ(p->bottomAngle, -45);
    EXPECT_EQ(p->validHeight, 768);
    const SvrImage *pan = p->pPanImage;
    EXPECT_EQ(pan->paintLevel, 2);
    EXPECT_EQ(pan->chromaKey, 1);
    EXPECT_EQ(pan->redHigh, 185);
    EXPECT_EQ(pan->blueLow, 170);
    ASSERT_TRUE(p->pTopImage && p->pTopImage->pColor && p->pBottomImage && p->pBottomImage->pDepth);

    ASSERT_EQ(p->nSprites, 2);
    const SvrSprite *bird = p->pSprites[0], *gull = p->pSprites[1];
    EXPECT_NE(strstr(bird->pName, "bird"), nullptr);
    EXPECT_EQ(bird->nFrames, 8);
    EXPECT_EQ(bird->behavior, 2);
    EXPECT_EQ(bird->rate, 12);
    EXPECT_EQ(bird->azim, 200);
    EXPECT_EQ(bird->negElev, -20);
    EXPECT_EQ(bird->size, 2);
    EXPECT_EQ(bird->dist, 30);
    ASSERT_TRUE(bird->pFrames && bird->pFrames->pColor && bird->pFrames->pDepth);
    EXPECT_EQ(bird->pFrames->nRows, 8 * 96); // frames side by side
    EXPECT_EQ(bird->pFrames->paintLevel, 1);
    EXPECT_EQ(bird->pFrames->chromaKey, 1);
    EXPECT_STREQ(gull->pName, "gull.gif");
    EXPECT_EQ(gull->nFrames, 3);
    EXPECT_EQ(gull->behavior, 0);
    EXPECT_EQ(gull->rate, 10); // from the file: a delay of 10 hundredths
    EXPECT_EQ(gull->size, 1.5f);

    std::map<int, std::string> links = link_values("demo.pan");
    EXPECT_GE(links.size(), 4u);
    for (int id = 1; id < 256; ++id) {
        SCOPED_TRACE(id);
        if (links.count(id)) {
            ASSERT_NE(p->linkValues[id], nullptr);
            EXPECT_EQ(links[id], p->linkValues[id]);
        } else {
            EXPECT_EQ(p->linkValues[id], nullptr);
        }
    }
}

TEST(DemoProject, VariantsLoad) {
    {
        Loaded partial("partial.pan", 0);
        ASSERT_EQ(partial.status, 0);
        EXPECT_EQ(partial.pano->maxAngle, 180);
        EXPECT_EQ(partial.pano->nSprites, 0);
        Loaded whole("demo.pan", 0);
        ASSERT_EQ(whole.status, 0);
        EXPECT_NEAR(partial.pano->pPanImage->nRows, whole.pano->pPanImage->nRows / 2.0, 1);
        ASSERT_NE(partial.pano->linkValues[9], nullptr);
        EXPECT_STREQ(partial.pano->linkValues[9], "@AUTOLOAD demo.pan");
    }
    for (const char *file : {"cube.pan", "cube8.pan"})
        for (int mode : {0, 1}) {
            SCOPED_TRACE(std::string(file) + " mode " + std::to_string(mode));
            Loaded cube(file, mode);
            ASSERT_EQ(cube.status, 0);
            EXPECT_EQ(cube.pano->sideAngle, 90);
            bool eightBit = strcmp(file, "cube8.pan") == 0; // JpegDisplayBits=8
            EXPECT_EQ(cube.pano->bytesPerPixel, eightBit ? 1 : 4);
            if (eightBit) {
                EXPECT_GT(cube.pano->nColors, 1);
                EXPECT_LE(cube.pano->nColors, 128);
            }
            ASSERT_EQ(cube.pano->nSprites, 1);
            // Sprite azimuths count from the first face's left edge; a sphere counts from its
            // centre.
            EXPECT_EQ(cube.pano->pSprites[0]->azim, mode ? 200 : 245);
            if (mode) {
                EXPECT_TRUE(cube.pano->pSphere && cube.pano->pSphere->pFaceColor[0]);
            }
        }
    SvrPanorama *sphere = nullptr;
    SvrCreatePanorama(&sphere, 1);
    EXPECT_EQ(SvrReadControlFile(sphere, (demo_project() + "/sphere.jpg").c_str()), 0);
    EXPECT_NE(sphere->pSphere->pFaceColor[0], nullptr);
    SvrDestroyPanorama(sphere);
}

// Each pillar appears in its colour where the scene puts it, in the cylinder from the sides
// (where the pillars at 0 and 180 stand across seams), in the sphere from the cube faces and
// in the sphere from the one panoramic image; the cylinder also carries each pillar's hot area
// and its distance in the depth plane.
TEST(DemoProject, ViewsShowEachPillarWhereItStands) {
    std::map<int, std::string> links = link_values("demo.pan");
    const double halfWidth = std::asin(kPillarRadius / kPillarDistance) / kDeg;
    const int W = 300, H = 60;
    const double fov = 30, focal = W / 2 / std::tan(fov / 2 * kDeg);
    for (const char *file : {"demo.pan", "cube.pan", "sphere.jpg"}) {
        const bool cylinder = strcmp(file, "demo.pan") == 0;
        // The single image is read as the viewer reads it, in 24-bit colour.
        Loaded loaded(file, cylinder ? 0 : 1, strcmp(file, "sphere.jpg") == 0);
        ASSERT_EQ(loaded.status, 0) << file;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(std::string(file) + ": pillar at " + std::to_string(45 * k));
            View v = render(loaded.pano, 45.0f * k, (float)kBandElevation, (float)fov, W, H);
            ASSERT_FALSE(v.rgb.empty());
            // Inside the pillar's outline its colour, just outside something else. The cylinder
            // keeps verticals upright; the sphere's view is tilted, which narrows the pillar.
            double narrow = cylinder ? 1 : std::cos(kBandElevation * kDeg);
            double inner = focal * narrow * std::tan((halfWidth - 0.8) * kDeg);
            double outer = focal * narrow * std::tan((halfWidth + 0.8) * kDeg);
            for (int side : {-1, 1}) {
                const uint8_t *in = pixel(v, (int)(W / 2 + side * inner), H / 2);
                const uint8_t *out = pixel(v, (int)(W / 2 + side * outer), H / 2);
                EXPECT_TRUE(shows_pillar(in, k)) << side;
                int step = 0;
                for (int c = 0; c < 3; ++c) step += std::abs(in[c] - out[c]);
                EXPECT_GT(step, 60) << "the pillar's edge " << side;
            }
            if (!cylinder) continue;
            ASSERT_FALSE(v.depth.empty());
            double along = (kPillarDistance - kPillarRadius) / std::cos(kBandElevation * kDeg);
            EXPECT_NEAR(v.depth[(size_t)(H / 2) * W + W / 2], 510 / along, 3);

            SvrView centre{};
            SvrViewHome(&centre);
            centre.azimuth = 45.0f * k;
            centre.elevation = 0;
            centre.fov = (float)fov;
            uint8_t id = 0;
            ASSERT_EQ(SvrGetPickMask(loaded.pano, &centre, &id), 0);
            EXPECT_EQ(id, k + 1);
            int found = 0;
            char text[256];
            ASSERT_EQ(SvrGetPickInfo(loaded.pano, id, &found, text), 0);
            EXPECT_EQ(found, 1);
            EXPECT_EQ(links[id], text);
        }
    }
}

// The same views from two independent sets of pictures of the scene: demo.pan's six sides
// (four asymmetric) with caps turned by 45 degrees, and cube.pan's four faces with caps
// turned by 90 and 0. Side seams, cap rotations and the fill above and below the sides must
// agree for the views to match; a view one degree off does not.
TEST(DemoProject, SidesAndCubeFacesShowTheSameScene) {
    Loaded demo("demo.pan", 0), cube("cube.pan", 0);
    ASSERT_EQ(demo.status, 0);
    ASSERT_EQ(cube.status, 0);
    const int W = 160, H = 120, block = 8;
    auto difference = [&](const View &a, const View &b) { // mean over block means
        double sum = 0;
        int n = 0;
        for (int by = 0; by + block <= H; by += block)
            for (int bx = 0; bx + block <= W; bx += block)
                for (int c = 0; c < 3; ++c) {
                    double ma = 0, mb = 0;
                    for (int y = by; y < by + block; ++y)
                        for (int x = bx; x < bx + block; ++x) {
                            ma += pixel(a, x, y)[c];
                            mb += pixel(b, x, y)[c];
                        }
                    sum += std::fabs(ma - mb) / (block * block);
                    ++n;
                }
        return sum / n;
    };
    struct Look {
        float azimuth, elevation;
    };
    // Cube azimuths count from the left edge of its first face, 45 degrees left of the scene's
    // azimuth 0. Seams of demo.pan at 105 and 210, wedges above and below them, the caps.
    for (Look l : {Look{105, 0}, Look{210, 0}, Look{0, 0}, Look{105, -33}, Look{300, 33},
                   Look{330, -40}, Look{30, 50}}) {
        SCOPED_TRACE(std::to_string(l.azimuth) + " " + std::to_string(l.elevation));
        View a = render(demo.pano, l.azimuth, l.elevation, 40, W, H);
        View b = render(cube.pano, std::fmod(l.azimuth + 45, 360.0f), l.elevation, 40, W, H);
        View off = render(cube.pano, std::fmod(l.azimuth + 46, 360.0f), l.elevation, 40, W, H);
        ASSERT_FALSE(a.rgb.empty() || b.rgb.empty());
        double same = difference(a, b), shifted = difference(a, off);
        EXPECT_LT(same, 3) << "shifted by a degree: " << shifted;
        EXPECT_LT(same * 2, shifted);
    }
}

// tsvrender info reports the loaded records: what the generator wrote is in its output.
TEST(DemoProject, InfoShowsWhatTheGeneratorWrote) {
    struct Expect {
        const char *file, *option;
        std::vector<std::string> parts;
    };
    const Expect cases[] = {
        {"demo.pan",
         "",
         {"\"status\": 0", "\"nSprites\": 2", "\"maxAngle\": 0", "\"topAngle\": 45",
          "\"bottomAngle\": -45", "\"name\": \"gull.gif\""}},
        {"partial.pan", "", {"\"status\": 0", "\"nSprites\": 0", "\"maxAngle\": 180"}},
        {"cube.pan", " --sphere", {"\"status\": 0", "\"nSprites\": 1", "\"azim\": 200"}},
    };
    for (const Expect &c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = run_tsvrender("info " + demo_project() + "/" + c.file + c.option);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string &json = run.out;
        for (const std::string &part : c.parts)
            EXPECT_NE(json.find(part), std::string::npos) << part;
        for (const auto &link : link_values(c.file)) {
            std::string entry = "\"" + std::to_string(link.first) + "\": \"" + link.second + "\"";
            EXPECT_NE(json.find(entry), std::string::npos) << entry;
        }
    }
}

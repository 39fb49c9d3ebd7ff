// Assembly on several threads gives the bytes of the sequential assembly (TSV_THREADS=1):
// the demo project, a large synthetic side whose rows fall into many bands, and projects
// whose sides are read ahead during the warp (same statuses, same messages in order).
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "fixtures.h"
#include "core/image.h"
#include "images.h"
#include "panorama/assembly.h"
#include "programs.h"
#include "test_support.h"
#include "tsvplat_test.h"
#include "tsv32.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Holds copies of one run's results, so both panoramas can be gone before expect_same compares
// them.
struct Planes {
    SvrStatus status = 0;
    std::vector<uint8_t> color, depth, link;
    std::vector<std::string> messages;
};

std::vector<uint8_t> bytes(const uint8_t *p, size_t n) {
    // A missing plane becomes an empty vector, so a plane that one run has and the other lacks
    // shows up as a difference.
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

Planes planes_of(const SvrPanorama *pano) {
    Planes out;
    const SvrImage *pan = pano->pPanImage;
    out.color = bytes(pan->pColor, (size_t)pan->colorSize);
    out.depth = bytes(pan->pDepth, (size_t)pan->rowLength * pan->nRows);
    // The link plane has its own row length and row count, apart from those used for depth. The
    // cast makes the product a size_t before it can overflow an int.
    out.link = bytes(pan->pLink, (size_t)pan->linkRowLength * pan->linkRows);
    return out;
}

Planes read_with_threads(const char *threads, const std::string &control) {
    // The variable must be set before the read starts and is removed at the end, so one run's
    // thread count does not reach the next.
    setenv("TSV_THREADS", threads, 1);
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    // Clearing here makes the messages collected below belong to this read alone.
    plat_test_clear_messages();
    const SvrStatus status = SvrReadControlFile(pano, control.c_str());
    // After a failed read the planes stay empty and pPanImage is not touched. The status and the
    // messages are still filled in, because the failing case compares them.
    Planes out = status ? Planes{} : planes_of(pano);
    out.status = status;
    for (int i = 0; i < plat_test_message_count(); ++i)
        out.messages.push_back(plat_test_message_text(i));
    SvrDestroyPanorama(pano);
    unsetenv("TSV_THREADS");
    return out;
}

// Drives svr_side_warp directly, without a control file, so the panorama image has to be supplied
// by hand as a zeroed SvrImage.
Planes warp_with_threads(const char *threads) {
    setenv("TSV_THREADS", threads, 1);
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    pano->pPanImage = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    pano->validHeight = 30000;
    SvrImage *side = rgb_image(1200, 1800, [](int x, int y) {
        // Every channel depends on the row, so a band written to the wrong place is likely to
        // change bytes. Values wrap at 256: x = 100, y = 50 gives red 750 - 512 = 238, green 150
        // and blue 86.
        return Rgb{uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y)};
    });
    Planes out;
    // Places the same side at 0, 120 and 240 degrees. The first failure ends the loop and keeps
    // its status.
    for (int k = 0; k < 3 && !out.status; ++k)
        out.status = svr_side_warp(side, pano, 120.0f * k, 60, 60, SVR_PLANE_COLOR);
    // planes_of returns a status of 0, so assigning its result after a failure would hide the
    // error.
    if (!out.status) out = planes_of(pano);
    svr_image_destroy(side);
    SvrDestroyPanorama(pano);
    unsetenv("TSV_THREADS");
    return out;
}

void expect_same(const Planes &a, const Planes &b) {
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    // Two empty colour planes would compare equal and prove nothing. Depth and link may be empty,
    // as long as they are so in both runs.
    EXPECT_FALSE(a.color.empty());
    EXPECT_TRUE(a.color == b.color);
    EXPECT_TRUE(a.depth == b.depth);
    EXPECT_TRUE(a.link == b.link);
}

} // namespace

TEST(ThreadedAssembly, SameBytesAsSequential) {
    const std::string demo = demo_project() + "/demo.pan";
    // C++ does not fix the order in which the two arguments are evaluated. Either order works,
    // since each helper sets and removes TSV_THREADS itself.
    expect_same(read_with_threads("1", demo), read_with_threads("7", demo));
    expect_same(warp_with_threads("1"), warp_with_threads("5"));
}

// Sides after a change of the palette size are read with it; a side read ahead past a
// failing one shows nothing.
TEST(ThreadedAssembly, ReadAheadKeepsStatusesAndMessages) {
    ASSERT_TRUE(write_jpeg(scratch_path("a.jpg"), pattern_picture(300, 200, 3, 256)));
    ASSERT_TRUE(write_jpeg(scratch_path("b.jpg"), pattern_picture(240, 180, 3, 256)));
    const struct {
        const char *sides;
        bool fails;
    } cases[] = {
        {"a.jpg 90\nb.jpg 90\nJpeg8bNumColors=32\nb.jpg 60\na.jpg side=30 60\n", false},
        {"a.jpg 90\nmissing1.jpg 90\nmissing2.jpg 90\nb.jpg 90\n", true},
    };
    for (const auto &c : cases) {
        const std::string control = scratch_path("ahead.pan");
        ASSERT_TRUE(write_file(control, std::string("JpegDisplayBits=8\nbegin_background\n"
                                                    "begin_color\n") +
                                            c.sides + "end\nend\n"));
        const Planes one = read_with_threads("1", control), many = read_with_threads("6", control);
        EXPECT_EQ(one.status, many.status) << c.sides;
        EXPECT_EQ(one.messages, many.messages) << c.sides;
        if (c.fails) {
            EXPECT_NE(one.status, 0);
            // The sequential run stops at the first missing file. Since the message lists were
            // compared above, a threaded run that also reported missing2.jpg from its read-ahead
            // would already have failed. The ASSERT protects the index below.
            ASSERT_EQ(one.messages.size(), 1u);
            EXPECT_NE(one.messages[0].find("missing1.jpg"), std::string::npos);
        } else {
            expect_same(one, many);
        }
    }
}

/*
 * Makes the inputs for the editor's file tests and brings results back for comparison. Pictures
 * held row by row are turned into image records held column by column, or written as small TIFF
 * files. A test fills a record, lets a writer save it, then reads the file again as raw bytes or
 * as a second record. Document tests start from a context tied to a fresh panorama, and a control
 * file is read into that pair. A folder made read-only has to be made writable again after use.
 */
#include "pictures.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

#include "files/control_read.h"
#include "tsvplat_test.h"

// A row of the record is a column of the picture: 100 x 20 in RGB gives rowLength 20, nRows 100
// and stride 80. An earlier plane is not freed here, so a caller that reuses a record frees it
// first.
void set_color_plane(SvrImage &img, const Picture &p, const std::vector<uint8_t> &mapRgb) {
    const int bpp = mapRgb.empty() ? 4 : 1;
    img.rowLength = p.height;
    img.nRows = p.width;
    img.rowLength4 = (p.height + 3) & ~3;
    img.bytesPerPixel = bpp;
    img.stride = p.height * bpp;
    img.colorSize = img.stride * p.width;
    img.pColor = (uint8_t *)calloc((size_t)img.colorSize, 1);
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y) {
            uint8_t *d = img.pColor + x * img.stride + y * bpp;
            if (bpp == 1) {
                d[0] = p.at(x, y);
            } else {
                // Bytes go blue, green, red; the fourth stays 0 from calloc.
                d[0] = p.at(x, y, 2);
                d[1] = p.at(x, y, 1);
                d[2] = p.at(x, y, 0);
            }
        }
    if (bpp == 1) {
        img.nColors = (int)mapRgb.size() / 3;
        img.pColorMap = (uint8_t *)calloc((size_t)img.nColors, 6);
        for (int i = 0; i < img.nColors * 3; ++i) {
            // Each map channel takes two bytes. The 8-bit value fills both, so 200 becomes 0xC8C8
            // and byte order does not matter.
            img.pColorMap[i * 2] = mapRgb[i];
            img.pColorMap[i * 2 + 1] = mapRgb[i];
        }
    }
}

void set_link_plane(SvrImage &img, const Picture &ids) {
    img.linkRowLength = ids.height;
    img.linkRows = ids.width;
    img.pLink = (uint8_t *)calloc((size_t)ids.width * ids.height, 1);
    for (int x = 0; x < ids.width; ++x)
        for (int y = 0; y < ids.height; ++y) img.pLink[x * ids.height + y] = ids.at(x, y);
}

// No size is recorded for depth, so the picture must match the colour plane.
void set_depth_plane(SvrImage &img, const Picture &depth) {
    img.pDepth = (uint8_t *)calloc((size_t)depth.width * depth.height, 1);
    for (int x = 0; x < depth.width; ++x)
        for (int y = 0; y < depth.height; ++y) img.pDepth[x * depth.height + y] = depth.at(x, y);
}

ReadBack::ReadBack(const std::string &path, int kind) {
    status = _SvrImageRead(path.c_str(), 0, &img, kind, 24, 80);
}

std::string file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_only_file(const std::string &name) {
    std::string folder = scratch_path("readonly_" + name);
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/" + name;
    if (!write_file(path, "previous")) return "";
    chmod(folder.c_str(), 0555);
    // Root passes this check in spite of the mode and goes on to the /sys file. Anyone else who
    // can still write gets an empty name.
    if (access(folder.c_str(), W_OK) != 0) return path;
    const char *system = "/sys/kernel/address_bits";
    return geteuid() == 0 && access(system, R_OK) == 0 ? system : "";
}

void restore_writable(const std::string &readOnlyFile) {
    if (readOnlyFile.rfind("/sys/", 0) == 0) return;
    chmod(readOnlyFile.substr(0, readOnlyFile.rfind('/')).c_str(), 0755);
}

void write_rgb_tiff(const std::string &path, int width, int height, int seed) {
    Picture p{width, height, 3, {}};
    for (int i = 0; i < width * height * 3; ++i) p.samples.push_back((uint8_t)(i * 7 + seed * 31));
    TiffOptions rgb;
    rgb.photometric = 2;
    write_tiff(path, p, rgb);
}

void write_link_tiff(const std::string &path, int width, int height, uint8_t id) {
    Picture p{width, height, 1, std::vector<uint8_t>((size_t)width * height, 0)};
    // The id fills the left half of the rows from a quarter to half the height. In a 40 x 30 map
    // that is columns 0 to 19 of rows 7 to 14; the rest is 0.
    for (int y = height / 4; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) p.samples[(size_t)y * width + x] = id;
    write_tiff(path, p, TiffOptions{});
}

Project::Project(const std::string &name) : folder(scratch_path(name)) {
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < 3; ++i) {
        write_rgb_tiff(at("s" + std::to_string(i) + ".tif"), 40, 30, i);
        write_link_tiff(at("l" + std::to_string(i) + ".tif"), 40, 30, (uint8_t)(i + 1));
    }
    write_rgb_tiff(at("top.tif"), 20, 20, 7);
    write_rgb_tiff(at("bot.tif"), 20, 20, 8);
    write_rgb_tiff(at("pan.tif"), 120, 30, 9);
    write_rgb_tiff(at("strip.tif"), 80, 20, 10);
    write_link_tiff(at("depth.tif"), 20, 20, 200);
    write_link_tiff(at("small.tif"), 10, 10, 9);
    write_link_tiff(at("toplink.tif"), 20, 20, 4);
    write_link_tiff(at("panlink.tif"), 120, 30, 5);
}

std::string shown_messages() {
    std::string all;
    for (int i = 0; i < plat_test_message_count(); ++i)
        all += std::string(plat_test_message_title(i)) + ": " + plat_test_message_text(i);
    return all;
}

void DocumentTest::SetUp() {
    plat_test_reset();
    ctx = EditorCreateContext();
    ASSERT_EQ(SvrCreatePanorama(&pano, 0), 0);
    ctx->hPanorama = pano; // the panorama the document is composed into
}

void DocumentTest::TearDown() {
    SvrDestroyPanorama(pano);
    EditorDestroyContext(ctx);
}

// Sets only the path in `into` before the read; its hPanorama is left as the caller set it, even
// when `p` is another panorama.
SvrStatus DocumentTest::read_into(EditorContext *into, SvrPanorama *p, const std::string &path) {
    // As the editor opens a document: the path first, then the read.
    snprintf(into->controlPath, sizeof into->controlPath, "%s", path.c_str());
    return ReadControlFile(into, p, path.c_str(), into->images, &into->nImages);
}

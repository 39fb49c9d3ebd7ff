// Image records built in memory for the editor's file tests, stored column by column as
// the readers store them, with planes from the kernel's allocator.
#ifndef EDITOR_FILES_PICTURES_H
#define EDITOR_FILES_PICTURES_H

#include "fixtures.h"
#include "test_support.h"
#include "app/document.h"
#include "tsv32.h"

#include <gtest/gtest.h>

#include <string>

// A colour plane of 4 bytes per pixel (RGB picture) or 1 byte per pixel with a colour map
// of `mapRgb` (RGB triples; index picture).
void set_color_plane(SvrImage &img, const Picture &picture,
                     const std::vector<uint8_t> &mapRgb = {});
void set_link_plane(SvrImage &img, const Picture &ids);
void set_depth_plane(SvrImage &img, const Picture &depth);

// An image read back through the kernel's reader (plane kind, 24 bits); the record is empty
// when the read failed.
struct ReadBack {
    SvrImage img{};
    SvrStatus status = 0;
    ReadBack(const std::string &path, int kind);
    ~ReadBack() { SvrImageFree(&img); }
};

std::string file_bytes(const std::string &path);

// An existing file in a folder the test cannot write to: a scratch folder made read-only,
// or, for root, whom permissions do not stop, a file of /sys. Empty when there is none.
std::string read_only_file(const std::string &name);
void restore_writable(const std::string &readOnlyFile); // so the scratch folder can go

// ---- Project folders ----
// Writes an RGB TIFF (pattern seeded by `seed`) or a grey link map through libtiff.
void write_rgb_tiff(const std::string &path, int width, int height, int seed);
void write_link_tiff(const std::string &path, int width, int height, uint8_t id);

// A folder of small pictures that control files name.
struct Project {
    std::string folder;
    explicit Project(const std::string &name);
    std::string at(const std::string &name) const { return folder + "/" + name; }
    std::string control(const std::string &name, const std::string &text) const {
        write_file(at(name), text);
        return at(name);
    }
};

// Every message box shown since the last reset, "title: text" one after another.
std::string shown_messages();

// A context and an empty cylinder panorama for the reader and writer tests.
class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a control file into `into` and `p` (by default the fixture's own): controlPath, then
    // the read.
    static SvrStatus read_into(EditorContext *into, SvrPanorama *p, const std::string &path);
    SvrStatus read(const std::string &path) { return read_into(ctx, pano, path); }
    EditorContext *ctx = nullptr;
    SvrPanorama *pano = nullptr;
};

#endif

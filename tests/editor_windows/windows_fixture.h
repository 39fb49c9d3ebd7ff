// The editor's image windows as start-up makes them (hidden, with the main view's output
// record), a recording main window, element pictures with known pixels, and the application
// loop on the virtual clock.
#ifndef WINDOWS_FIXTURE_H
#define WINDOWS_FIXTURE_H

#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

#include "app/document.h"
#include "test_pictures.h"
#include "tsvplat_test.h"

class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an element of a W x H picture (stored transposed, TestColor pixels) and makes it
    // current; returns its index.
    int AddImage(int32_t type, int32_t width, int32_t height);
    // Adds an 8-bit element whose index at picture (x, y) is (x + y) % colors, with a grey
    // colour map of `colors` entries (entry i is i * 10).
    int AddImage8(int32_t type, int32_t width, int32_t height, int32_t colors);
    // The colour a picture's pixel holds, as 0xRRGGBB.
    static uint32_t PictureColor(const SvrImage *pic, int32_t x, int32_t y);

    // Runs the application's loop for `ms` of virtual time.
    void Run(uint32_t ms = 50);
    // Real mouse input, each followed by the loop.
    void Press(PlatWindow *w, int button, int32_t x, int32_t y); // button: a PLAT_MK_ flag
    void Release(PlatWindow *w, int button, int32_t x, int32_t y);
    void Move(PlatWindow *w, int32_t x, int32_t y);
    void Drag(PlatWindow *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void Key(PlatWindow *w, int key, uint32_t character = 0);

  public:
    // Keys (codes) and characters (negated) the main window received.
    static std::vector<int> &MainKeys();

  protected:
    EditorContext *ctx = nullptr;
};

#endif

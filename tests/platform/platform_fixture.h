// A recording window class and helpers shared by the platform tests.
#ifndef PLATFORM_FIXTURE_H
#define PLATFORM_FIXTURE_H

#include <gtest/gtest.h>

#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>
#include <vector>

struct Delivered {
    PlatWindow *window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    uint32_t time;
};

// Every message that reached a window of the recording class, in order.
std::vector<Delivered> &delivered();

// Registers "RecordClass" (white background, double clicks) and resets the platform between tests.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A visible overlapped window of the recording class with the given client size, painted.
    PlatWindow *open_window(int client_width, int client_height, uint32_t extra_style = 0);
    // The messages of one kind delivered so far.
    std::vector<Delivered> of_kind(uint32_t message) const;
};

#endif

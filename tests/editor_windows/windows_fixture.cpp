/*
 * Gives each test the editor's main, image edit, thumbnails and depth map windows on the test
 * platform, with their handles in the context that EditorGetContext returns. SetUp resets platform
 * and context before it registers the classes and creates the windows, and TearDown closes what a
 * test left open before resetting both again. The input helpers hand an event to the platform and
 * then run the message loop, so a test can check the result as soon as they return.
 */
#include "windows_fixture.h"

#include <stdlib.h>
#include <string.h>

#include <utility>

#include "app/startup.h"
#include "windows/depth_map.h"
#include "windows/image_edit.h"
#include "windows/thumbnails.h"

namespace {

// The address of a static serves as a non-null module handle, the same one for every class
// registered here.
PlatModule *Module() {
    static char tag;
    return (PlatModule *)&tag;
}

// Characters are stored negated to tell them from key codes: character 97 is recorded as -97.
// Recording does not consume the message, which still goes to the default procedure.
intptr_t MainProc(PlatWindow *w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (message == PLAT_MSG_KEYDOWN || message == PLAT_MSG_CHAR)
        WindowsTest::MainKeys().push_back(message == PLAT_MSG_CHAR ? -(int)wparam : (int)wparam);
    return plat_default_proc(w, message, wparam, lparam);
}

} // namespace

// Static because MainProc is a plain function with no fixture object to reach. The list outlives a
// test, hence the clear in SetUp.
std::vector<int> &WindowsTest::MainKeys() {
    static std::vector<int> keys;
    return keys;
}

void WindowsTest::SetUp() {
    plat_test_reset();
    plat_test_clear_messages();
    EditorResetContext();
    MainKeys().clear();
    ctx = EditorGetContext();
    ASSERT_NE(ctx, nullptr);

    PlatWindowClass main = {"WindowsTestMain",
                            MainProc,
                            PLAT_CLASS_DBLCLKS,
                            Module(),
                            0,
                            0,
                            (int32_t)PLAT_RGB(255, 255, 255)};
    ASSERT_EQ(plat_class_register(&main), 0);
    const std::pair<const char *, PlatWindowProc> windows[] = {{IMAGE_EDIT_CLASS, ImageEditProc},
                                                               {THUMBNAIL_CLASS, ThumbnailsProc},
                                                               {DEPTH_MAP_CLASS, DepthMapProc}};
    for (const auto &[name, proc] : windows) {
        PlatWindowClass cls = {name,
                               proc,
                               PLAT_CLASS_OWNDC | PLAT_CLASS_DBLCLKS | PLAT_CLASS_REDRAW,
                               Module(),
                               0,
                               0,
                               (int32_t)PLAT_RGB(255, 255, 255)};
        ASSERT_EQ(plat_class_register(&cls), 0);
    }
    const uint32_t style = PLAT_WS_SYSMENU | PLAT_WS_SIZING | PLAT_WS_MAXIMIZE | PLAT_WS_CAPTION;
    ctx->hMain =
        plat_window_create("WindowsTestMain", "TsvEdit", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 200,
                           100, 320, 240, nullptr, nullptr);
    ctx->hImageEdit = plat_window_create(IMAGE_EDIT_CLASS, "Image Edit",
                                         style | PLAT_WS_HSCROLL | PLAT_WS_VSCROLL, 100, 200, 320,
                                         240, nullptr, nullptr);
    ctx->hThumbnails = plat_window_create(THUMBNAIL_CLASS, "Images", style | PLAT_WS_HSCROLL, 100,
                                          200, 320, 240, nullptr, nullptr);
    ctx->hDepthMap = plat_window_create(DEPTH_MAP_CLASS, "Depth Map Image",
                                        style | PLAT_WS_HSCROLL | PLAT_WS_VSCROLL, 100, 200, 320,
                                        240, nullptr, nullptr);
    ASSERT_TRUE(ctx->hMain && ctx->hImageEdit && ctx->hThumbnails && ctx->hDepthMap);

    // The fixture owns this record; TearDown frees it and clears the pointer before the context is
    // reset.
    ctx->pDspyInfo = (SvrWindow *)calloc(1, sizeof(SvrWindow));
    ctx->pDspyInfo->hWnd = ctx->hMain;
    ctx->pDspyInfo->displayBits = plat_display_bits();
    ctx->editWidth = 320;
    ctx->editHeight = 240;
    ImageEditResetState(ctx);
    ThumbnailsResetState(ctx);
    ctx->docLoaded = 1;
}

void WindowsTest::TearDown() {
    // Open windows are toggled shut first, while the display record still exists.
    if (ctx->imageEditOpen) ImageEditToggle(ctx);
    if (ctx->depthMap.open) DepthMapToggle(ctx);
    if (ctx->thumbnailsOpen) ThumbnailsToggle(ctx);
    free(ctx->pDspyInfo);
    ctx->pDspyInfo = nullptr;
    EditorResetContext();
    plat_test_loop_unbound();
    plat_test_reset();
}

int WindowsTest::AddImage(int32_t type, int32_t width, int32_t height) {
    const int i = AddTestImage(ctx, type, width, height);
    // A non-fatal check: on failure the test goes on and gets -1 as the index.
    EXPECT_GE(i, 0);
    return i;
}

int WindowsTest::AddImage8(int32_t type, int32_t width, int32_t height, int32_t colors) {
    const int i = ctx->nImages++;
    ImageEntry *e = &ctx->images[i];
    EXPECT_EQ(EditorInitEntry(e), 0);
    SvrImageFree(e->pImage);
    free(e->pImage);
    e->pImage = NewTestPicture(width, height, 1);
    // Rows of 8-bit pixels are padded to 4 bytes, so a height of 6 gives a stride of 8.
    // NewTestPicture allocates for the unpadded stride, so the buffer is replaced and pColor2
    // pointed at the new one.
    e->pImage->stride = (height + 3) & ~3;
    e->pImage->colorSize = e->pImage->stride * width;
    free(e->pImage->pColor);
    e->pImage->pColor = (uint8_t *)calloc(1, (size_t)e->pImage->colorSize);
    e->pImage->pColor2 = e->pImage->pColor;
    for (int32_t x = 0; x < width; x++)
        for (int32_t y = 0; y < height; y++)
            e->pImage->pColor[(size_t)x * e->pImage->stride + y] = (uint8_t)((x + y) % colors);
    e->pImage->nColors = colors;
    e->pImage->pColorMap = (uint8_t *)calloc((size_t)colors, 6);
    for (int32_t c = 0; c < colors; c++)
        for (int k = 0; k < 3; k++) {
            // Multiplying by 257 repeats the byte in both halves of the 16-bit channel: entry 2 is
            // 20 * 257 = 0x1414. Grey wraps at 256, so entry 26 gets 4.
            const uint16_t v = (uint16_t)((c * 10) & 255) * 257;
            memcpy(e->pImage->pColorMap + c * 6 + k * 2, &v, 2);
        }
    e->type = type;
    ctx->curImage = i;
    return i;
}

uint32_t WindowsTest::PictureColor(const SvrImage *pic, int32_t x, int32_t y) {
    // Bytes lie blue, green, red, so the picture needs at least three bytes per pixel; an 8-bit
    // one holds indices instead.
    const uint8_t *p = pic->pColor + (size_t)x * pic->stride + (size_t)y * pic->bytesPerPixel;
    return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

void WindowsTest::Run(uint32_t ms) {
    // The bound is set anew for each run and lifted afterwards, so it does not carry over to the
    // next.
    plat_test_loop_bound(ms, nullptr, nullptr);
    PlatMessage m;
    while (plat_message_get(&m)) {
        plat_message_translate(&m);
        plat_message_dispatch(&m);
    }
    plat_test_loop_unbound();
}

void WindowsTest::Press(PlatWindow *w, int button, int32_t x, int32_t y) {
    plat_test_mouse_button(w, button, 1, x, y);
    Run();
}

void WindowsTest::Release(PlatWindow *w, int button, int32_t x, int32_t y) {
    plat_test_mouse_button(w, button, 0, x, y);
    Run();
}

void WindowsTest::Move(PlatWindow *w, int32_t x, int32_t y) {
    plat_test_mouse_move(w, x, y);
    Run();
}

void WindowsTest::Drag(PlatWindow *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Move(w, x0, y0);
    Press(w, PLAT_MK_LBUTTON, x0, y0);
    // The stop halfway lets the window handle a move between the two ends with the button still
    // down.
    Move(w, (x0 + x1) / 2, (y0 + y1) / 2);
    Move(w, x1, y1);
    Release(w, PLAT_MK_LBUTTON, x1, y1);
}

void WindowsTest::Key(PlatWindow *w, int key, uint32_t character) {
    // Down and up are both sent before the loop runs once; the character goes with the down only.
    plat_test_key(w, key, 1, character);
    plat_test_key(w, key, 0, 0);
    Run();
}

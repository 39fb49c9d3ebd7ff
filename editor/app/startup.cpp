/* Start-up and tear-down: the context, the window classes, the command line, the four windows,
 * the kernel objects and the message loop. */
#include "app/startup.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/menu_state.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/recent_files.h"
#include "app/resources.h"
#include "app/stereo.h"
#include "windows/depth_map.h"
#include "windows/image_edit.h"
#include "windows/thumbnails.h"

namespace {

// Builds the running editor around one shared context and takes it apart again. Start-up registers
// four window classes, creates the main window and three auxiliary ones, then makes the kernel
// objects, which need the main window's client size; a document named on the command line is
// loaded last. The message loop offers each message to the main window's accelerators before it is
// dispatched. A start that returns 0 leaves in the context what it had made so far, and EditorMain
// then runs the shutdown, which copes with a partly built state.
constexpr uint32_t kClassStyle = PLAT_CLASS_OWNDC | PLAT_CLASS_DBLCLKS | PLAT_CLASS_REDRAW;
constexpr int32_t kWhite = (int32_t)PLAT_RGB(255, 255, 255);

PlatWindowClass Class(const char *name, PlatWindowProc proc, int32_t menu) {
    return PlatWindowClass{name, proc, kClassStyle, editor_module(), IDI_TSVEDIT, menu, kWhite};
}

// The chain stops at the first class that fails, and the classes registered before it stay
// registered until EditorShutdown.
bool RegisterClasses() {
    PlatWindowClass main = Class(MAIN_CLASS, MainWndProc, IDR_MAINMENU);
    PlatWindowClass edit = Class(IMAGE_EDIT_CLASS, ImageEditProc, 0);
    PlatWindowClass thumbs = Class(THUMBNAIL_CLASS, ThumbnailsProc, 0);
    PlatWindowClass depth = Class(DEPTH_MAP_CLASS, DepthMapProc, 0);
    return plat_class_register(&main) == 0 && plat_class_register(&edit) == 0 &&
           plat_class_register(&thumbs) == 0 && plat_class_register(&depth) == 0;
}

// The failure message is shown here, so callers just test for null and stop the start.
PlatWindow *AuxiliaryWindow(const char *cls, const char *title, uint32_t style, int width,
                            int height, const char *failure) {
    PlatWindow *w =
        plat_window_create(cls, title, style, 100, 200, width, height, nullptr, nullptr);
    if (!w) EditorErrorBox("%s", failure);
    return w;
}

void LoadCursors(EditorContext *ctx) {
    ctx->cursorArrow = plat_cursor_system(PLAT_CURSOR_ARROW);
    ctx->cursorSizeWE = plat_cursor_system(PLAT_CURSOR_SIZE_WE);
    ctx->cursorSizeNS = plat_cursor_system(PLAT_CURSOR_SIZE_NS);
    ctx->cursorSizeNESW = plat_cursor_system(PLAT_CURSOR_SIZE_NESW);
    ctx->cursorSizeNWSE = plat_cursor_system(PLAT_CURSOR_SIZE_NWSE);
    ctx->cursorHand = plat_cursor_load(editor_module(), IDC_OPEN_HAND);
    ctx->cursorPoint = plat_cursor_load(editor_module(), IDC_POINTING_HAND);
    ctx->cursorCross = plat_cursor_system(PLAT_CURSOR_CROSS);
}

} // namespace

// The validity test covers a window that was closed in the meantime. The handle is cleared in
// either case, so a second call does nothing.
void DestroyWindow(PlatWindow **w) {
    if (*w && plat_window_valid(*w)) plat_window_destroy(*w);
    *w = nullptr;
}

// The order matters: the panorama exists before its palette is read, and pDspyInfo is opened
// before the stereo window copies it and before an image is created for it. objectsCreated is set
// on the last line, so it stays 0 after an early return.
void CreateKernelObjects(EditorContext *ctx, PlatWindow *mainWindow) {
    if (ctx->app.objectsCreated) return;
    ctx->hMain = ctx->hMainWindow = mainWindow;

    // calloc zeroes the new record, which lets the palette pointer be tested for null below.
    if (!ctx->pPanWin) ctx->pPanWin = (PanoramaWindowInfo *)calloc(1, sizeof(PanoramaWindowInfo));
    // EditorErrorBox returns nothing, so returning its call shows the message and leaves in one
    // statement.
    if (!ctx->pPanWin) return EditorErrorBox("Main: Could not allocate storage for pPanWin. \n");
    if (!ctx->pPanWin->palette) ctx->pPanWin->palette = (uint8_t *)calloc(1, EDITOR_PALETTE_SIZE);
    if (!ctx->pPanWin->palette)
        return EditorErrorBox("Main: Could not allocate storage for palette. \n");
    // A second pointer to the same block. pPanWin keeps the ownership, and the teardown frees the
    // block through it once and clears this pointer too.
    ctx->palette = ctx->pPanWin->palette;
    if (!ctx->pDspyInfo) ctx->pDspyInfo = (SvrWindow *)calloc(1, sizeof(SvrWindow));
    if (!ctx->pDspyInfo) return EditorErrorBox("Main: Could not allocate storage for pDspyInfo.\n");
    if (!ctx->pDspyEdit) ctx->pDspyEdit = (SvrWindow *)calloc(1, sizeof(SvrWindow));
    if (!ctx->pDspyEdit) return EditorErrorBox("Main: Could not allocate storage for pDspyEdit.\n");

    SvrStatus status = SvrCreatePanorama(&ctx->hPanorama, ctx->panoramaMode);
    if (status) return EditorErrorBox("Could not create a panorama, status=%d\n", status);

    int width = 0, height = 0;
    plat_window_client_size(mainWindow, &width, &height);
    // The output window is opened with no colours; the count and the palette are filled from the
    // panorama by SvrGetPalette further down.
    ctx->pPanWin->colorCount = 0;
    ctx->pDspyInfo->hWnd = mainWindow;
    ctx->pDspyInfo->width = width;
    ctx->pDspyInfo->height = height;
    ctx->pPanWin->width = width;
    ctx->pPanWin->height = height;
    status =
        SvrWinOpen(ctx->pDspyInfo, width, height, ctx->pPanWin->colorCount, ctx->pPanWin->palette);
    if (status) return EditorErrorBox("Could not open window, status=%d\n", status);
    ctx->pDspyInfo->displayBits = plat_display_bits();

    status = SvrGetPalette(ctx->hPanorama, &ctx->pPanWin->colorCount, ctx->pPanWin->palette);
    if (status) return EditorErrorBox("Could not get palette, status=%d\n", status);
    ctx->paletteCount = ctx->pPanWin->colorCount;

    if (!CreateStereoWindow(ctx, width, height)) return;

    status = SvrCreateImage(ctx->pDspyInfo, &ctx->pProjImage);
    if (status) return EditorErrorBox("AArrgghh!  Could not create projected image.\n");
    if (SvrCreateView(&ctx->hView))
        return EditorErrorBox("AArrgghh!  Could not create image view handle.\n");
    if (SvrCreateObject(&ctx->hObject)) return EditorErrorBox("Could not create object.\n");

    SvrViewHome(ctx->hView);
    ctx->renderFlags &= ~SVR_PROJECT_MOTION_BLUR;
    ctx->zoomStep = 0.05f;
    EditorDefaultCamera(&ctx->camera);

    // Without a timer the editor still works, so this failure is shown but does not end the
    // creation.
    if (!plat_timer_set(mainWindow, EDITOR_TIMER_ID, 100))
        plat_message_box("Could not allocate timer. Objects will not move.", "SVR", PLAT_MB_OK);

    UpdateMenus(ctx);
    plat_window_invalidate(mainWindow, nullptr);
    ctx->app.objectsCreated = 1;
}

// Dialogs and image windows close first, then the view and the images go, then the output windows
// and last the panorama. The stereo window itself remains and is destroyed in EditorShutdown.
void TearDownKernelObjects(EditorContext *ctx) {
    PlatWindow **dialogs[] = {&ctx->hDlgCamera,   &ctx->hDlgMaxAzimuth, &ctx->hDlgResolution,
                              &ctx->hDlgHotSpots, &ctx->hDlgStitch,     &ctx->hDlgBalance};
    for (PlatWindow **d : dialogs) DestroyWindow(d);
    CloseImageWindows(ctx);
    if (ctx->hObject) SvrDeleteObject(ctx->hObject);
    ctx->hObject = nullptr;
    if (ctx->hView) SvrDestroyView(ctx->hView);
    ctx->hView = nullptr;
    FreeImageRecord(&ctx->pProjImage);
    FreeImageRecord(&ctx->pStereoImage);
    FreeOutputWindow(&ctx->pDspyInfo);
    FreeOutputWindow(&ctx->pDspyEdit);
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    // The palette hangs on the record, so it has to be freed before the record is.
    if (ctx->pPanWin) {
        free(ctx->pPanWin->palette);
        free(ctx->pPanWin);
    }
    ctx->pPanWin = nullptr;
    ctx->palette = nullptr;
    ctx->app.objectsCreated = 0;
}

int EditorStart(const char *argumentText, int *exitCode) {
    return EditorStartWith(ParseCommandLine(argumentText), exitCode);
}

// Failures while setting up return 0 with *exitCode still 0; only a document that does not load
// sets it to -1.
int EditorStartWith(const CommandLine &line, int *exitCode) {
    *exitCode = 0;
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return 0;
    ctx->app.lookMode = 1;
    // Comes before the classes, which name the module's icon and menu by number.
    editor_register_resources();
    if (!RegisterClasses()) return 0;

    // Stored ahead of plat_window_create, so the size is already in the context should the window
    // procedure run during creation.
    ctx->app.windowWidth = line.width;
    ctx->app.windowHeight = line.height;
    PlatWindow *main =
        plat_window_create(MAIN_CLASS, "TsvEdit", PLAT_WS_OVERLAPPED | PLAT_WS_VISIBLE, 200, 100,
                           line.width, line.height, nullptr, nullptr);
    if (!main) {
        EditorErrorBox("Could not create window!");
        return 0;
    }
    // Set at once, because EditorShutdown finds the main window through this handle when a later
    // step fails.
    ctx->hMain = ctx->hMainWindow = main;

    RecentFilesLoad(&ctx->app.recent);
    RecentFilesRebuildMenu(&ctx->app.recent, plat_window_menu(main));
    ctx->cursorStart = plat_cursor_current();
    ctx->cursorWait = plat_cursor_system(PLAT_CURSOR_WAIT);
    ctx->editWidth = line.width;
    ctx->editHeight = line.height;

    // PLAT_WS_VISIBLE, which the main window has, is left out here: these windows are made at
    // start but not shown.
    constexpr uint32_t kAux = PLAT_WS_SYSMENU | PLAT_WS_SIZING | PLAT_WS_MAXIMIZE;
    ctx->hImageEdit =
        AuxiliaryWindow(IMAGE_EDIT_CLASS, "Image Edit", kAux | PLAT_WS_VSCROLL | PLAT_WS_HSCROLL,
                        line.width, line.height, "Could not create ImageEditClass window!");
    if (!ctx->hImageEdit) return 0;
    ctx->hThumbnails =
        AuxiliaryWindow(THUMBNAIL_CLASS, "Images", kAux | PLAT_WS_HSCROLL, line.width, line.height,
                        "Could not create ThumbNailClass window!");
    if (!ctx->hThumbnails) return 0;
    ctx->hDepthMap =
        AuxiliaryWindow(DEPTH_MAP_CLASS, "Depth Map Image", kAux | PLAT_WS_HSCROLL, line.width,
                        line.height, "Could not create DepthMapClass window!");
    if (!ctx->hDepthMap) return 0;

    // A failure in here is shown to the user but does not stop the start. Code that uses the
    // kernel objects therefore tests its handles first, as Ready does in the viewer.
    CreateKernelObjects(ctx, main);
    LoadCursors(ctx);

    plat_window_activate(main);
    plat_window_show_state(main, plat_start_show_state());
    plat_window_update(main);

    if (!line.file.empty()) {
        // The terminating zero needs a place too: a buffer of N bytes holds a path of at most N -
        // 1 characters. A longer path is reported and the editor starts without a document.
        if (line.file.size() >= sizeof ctx->controlPath) {
            EditorErrorBox("File name too long: %s", line.file.c_str());
        } else {
            snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", line.file.c_str());
            /* The file named at start is what the program was started for: without it (the
             * dialog asking for another one cancelled) the program ends. */
            if (!LoadDocument(ctx, ctx->panoramaMode)) {
                *exitCode = -1;
                return 0;
            }
        }
    }
    return 1;
}

void EditorHandleMessage(const PlatMessage *msg) {
    EditorContext *ctx = EditorGetContext();
    // Noted before the accelerators are tried, because a translated key is directed at hMain and
    // no longer tells which window had it.
    if (ctx && msg->message == PLAT_MSG_KEYDOWN) ctx->app.keyWindow = msg->window;
    // A key taken as an accelerator ends here; dispatching it as well would make it act twice.
    if (ctx && ctx->hMain &&
        plat_accelerator_translate(ctx->hMain, editor_module(), IDR_MAINMENU, msg))
        return;
    plat_message_translate(msg);
    plat_message_dispatch(msg);
}

int EditorRunLoop(void) {
    PlatMessage msg;
    while (plat_message_get(&msg)) EditorHandleMessage(&msg);
    // The loop ends on the quit message, which is still in msg and carries the exit code in
    // wparam.
    return (int)msg.wparam;
}

void EditorShutdown(void) {
    EditorContext *ctx = EditorGetContext();
    if (ctx) {
        /* The loop may end before the main window closed (a test, a failed start). */
        PlatWindow *main = ctx->hMain;
        // Cleared before anything is destroyed, so code that runs during the teardown finds no
        // main window. StereoWndProc, for example, then posts nothing to it.
        ctx->hMain = ctx->hMainWindow = nullptr;
        // The kernel objects go before the main window, whose handle pDspyInfo holds.
        if (ctx->app.objectsCreated) TearDownKernelObjects(ctx);
        if (main && plat_window_valid(main)) plat_window_destroy(main);
    }
    if (plat_class_unregister(MAIN_CLASS) != 0) EditorWarningBox("Unable to UnregisterClass.\n");
    if (ctx) {
        DestroyWindow(&ctx->hImageEdit);
        DestroyWindow(&ctx->hThumbnails);
        DestroyWindow(&ctx->hDepthMap);
        DestroyWindow(&ctx->app.hStereo);
    }
    // These follow the destruction of their windows. The results are ignored, since a start that
    // ended early may not have registered all four classes.
    plat_class_unregister(IMAGE_EDIT_CLASS);
    plat_class_unregister(THUMBNAIL_CLASS);
    plat_class_unregister(DEPTH_MAP_CLASS);
    plat_class_unregister(STEREO_CLASS);
    // Comes last, because the steps above still read their handles from the context.
    EditorResetContext();
}

// Both paths pass through EditorShutdown. The exit code is that of the failed start or the one
// carried by the quit message.
int EditorMain(int argc, const char *const *argv) {
    int code = 0;
    if (!EditorStartWith(ParseArguments(argc, argv), &code)) {
        EditorShutdown();
        return code;
    }
    code = EditorRunLoop();
    EditorShutdown();
    return code;
}

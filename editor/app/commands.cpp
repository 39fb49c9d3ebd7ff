/* The command table of the main window and the operations it reaches. */
#include "app/commands.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "app/help.h"
#include "app/import_command.h"
#include "app/main_window.h"
#include "app/menu_state.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/recent_files.h"
#include "app/resources.h"
#include "app/startup.h"
#include "app/unsaved_changes.h"
#include "app/viewer.h"
#include "app/web_export.h"
#include "compose/autostitch_dialog.h"
#include "compose/balance_dialog.h"
#include "compose/search_guard.h"
#include "app/dialog_templates.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/hot_spots.h"
#include "dialogs/small_dialogs.h"
#include "files/control_read.h"
#include "files/control_write.h"
#include "files/edit_list.h"
#include "files/file_dialogs.h"
#include "files/link_actions.h"
#include "windows/clipboard.h"
#include "windows/image_edit.h"
#include "windows/thumbnails.h"

namespace {

const char kViewingGuide[] =
    "Experimental version of Tessaview.\n \nFile:\n    Open:\n        Select a control file.\n"
    "    Root:\n        Return to initial panorama.\n    Exit: (also Q or ESC)\n        Close "
    "and quit\n\nOptions:\n    Sphere Mode:\n        Can look far up and down, but slowly.\n"
    "        Try the 'l' key to keep scene level.\n    Show Hot Links:\n        Highlight all "
    "active areas in panorama.\n    Activate Sprites \n        Enable/disable animated "
    "overlays.\n    AutoLevel:\n        Keep elevation = 0 (not Sphere Mode)\n        Keep "
    "up/down vertical (Sphere Mode)\n    Motion Blur:\n        (True color images only)\n\n"
    "Viewing:\n  Look up/down left/right:\n    Left mouse button drag or arrow keys \n  Zoom in "
    "and out:\n    Right mouse button\n  Home (or keypad 8):\n    Reset Azimuth, Elevation, "
    "and Field of View\n  Level (or keypad 5):\n    Reset Elevation\n  Keypad 9-6-3-2-1-4-7: "
    "(with Num-Lock)\n    Turn to 45-90-135-180-225-270-315 degrees\n\n";

/* A relative path is taken from the current directory, before a load moves away from it. */
void MakeAbsolute(char *path, size_t size) {
    // An empty path means that no file is named, and it must stay empty rather than turn into the
    // current folder.
    if (path[0] == '/' || path[0] == '\0') return;
    char folder[EDITOR_PATH_SIZE];
    if (!getcwd(folder, sizeof folder)) return;
    std::string full = std::string(folder) + "/" + path;
    // The strict comparison leaves room for the NUL that the extra byte copies. A joined path that
    // does not fit leaves the relative one in place instead of a truncated one.
    if (full.size() < size) memcpy(path, full.c_str(), full.size() + 1);
}

// Redraws the views for the commands below. They can change their flags without a document,
// because this check drops the drawing until ShowDocument has set docLoaded.
void Render(EditorContext *ctx) {
    if (!ctx->docLoaded) return;
    RenderViews(ctx);
}

/* Commands that replace, reorder or rewrite the document's pictures or the kernel panorama, or
 * save them (a save extracts through the scratch pictures): they wait for a running search. */
bool ChangesPictures(int command) {
    // The recent files use a range of command numbers, so they are tested before the switch. Each
    // of them replaces the document just as CMD_OPEN does.
    if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) return true;
    if (IsImportCommand(command)) return true;
    switch (command) {
    case CMD_NEW:
    case CMD_OPEN:
    case CMD_EXPORT_WEB:
    case CMD_SAVE:
    case CMD_SAVE_AS:
    case CMD_SAVE_SIDES:
    case CMD_SAVE_PANORAMA:
    case CMD_LOAD_EDIT_LIST:
    case CMD_SAVE_EDIT_LIST:
    case CMD_UNDO:
    case CMD_REDO:
    case CMD_PASTE:
        return true;
    default:
        // Commands not listed, such as turning the view or opening a dialog, are not held back
        // here. A new command that touches the pictures has to be added to the cases above.
        return false;
    }
}

} // namespace

void SetCurrentImage(EditorContext *ctx, int index) {
    ImageEditSelect(ctx, index, 0);
}

// Turns to an absolute direction. The view goes home first, so the angle counts from there and not
// from where the user was looking: asking for 90 twice ends at 90, not at 180. Zero is simply the
// home view.
void TurnTo(EditorContext *ctx, float degrees) {
    if (!ctx->hView) return;
    SvrViewHome(ctx->hView);
    if (degrees != 0) SvrViewRightLeft(ctx->hView, degrees);
    Render(ctx);
}

void ToggleAutoLevel(EditorContext *ctx) {
    ctx->autoLevel = !ctx->autoLevel;
    UpdateMenus(ctx);
    // Levelling happens only when the mode is switched on. Switching it off leaves the view where
    // it is.
    if (ctx->autoLevel && ctx->hView) SvrViewLevel(ctx->hView);
    Render(ctx);
}

void ToggleMotionBlur(EditorContext *ctx) {
    // The exclusive-or flips this one bit and keeps the other render flags.
    ctx->renderFlags ^= SVR_PROJECT_MOTION_BLUR;
    UpdateMenus(ctx);
    Render(ctx);
}

void ToggleShowHotLinks(EditorContext *ctx) {
    if (!ctx->docLoaded || !ctx->hPanorama) return;
    // With a current link and the Hot Spots dialog open, the toggle is refused and showHotLinks
    // keeps its value. The menus are still updated, so that they go on matching the unchanged
    // flag.
    if (ctx->curLinkId && ctx->hDlgHotSpots) {
        UpdateMenus(ctx);
        return;
    }
    ctx->showHotLinks = !ctx->showHotLinks;
    SvrPreviewHot(ctx->hPanorama, 0);
    UpdateMenus(ctx);
    Render(ctx);
}

void ToggleActivateSprites(EditorContext *ctx) {
    if (!ctx->hasSprites) return;
    // The three flags change together: animating and active are equal, and the inactive render
    // flag is their opposite. SetSpriteFlags sets up the same relation when a document is shown,
    // so a change to one place needs the other.
    int active = !ctx->spritesActive;
    ctx->spritesAnimating = active;
    ctx->spritesActive = active;
    ctx->spritesInactiveRender = !active;
    UpdateMenus(ctx);
    Render(ctx);
}

void ToggleBlend(EditorContext *ctx) {
    ctx->blend = !ctx->blend;
    // Blending affects the built panorama and not just the view, so a rebuild is requested here
    // instead of a call to Render. The request is set before the window is invalidated and
    // updated, so that it is already there for whatever the repaint does.
    ctx->needsRebuild = 1;
    if (ctx->hMain) {
        plat_window_invalidate(ctx->hMain, nullptr);
        plat_window_update(ctx->hMain);
    }
    UpdateMenus(ctx);
}

void ToggleImageEdit(EditorContext *ctx) {
    ImageEditToggle(ctx);
    UpdateMenus(ctx);
}

void ToggleThumbnails(EditorContext *ctx) {
    ThumbnailsToggle(ctx);
    UpdateMenus(ctx);
}

// Replaces the document with an empty panorama. It does not ask about unsaved changes:
// EditorCommand calls ConfirmDiscardChanges before it gets here. Windows and dialogs are closed
// first, because they work on the images and the panorama that are released further down.
void NewDocument(EditorContext *ctx) {
    BusyCursor(ctx, 1);
    CloseImageWindows(ctx);
    CloseDocumentDialogs(ctx);
    /* AutoStitch and Exposure Balance close with the document too. */
    PlatWindow **dialogs[] = {&ctx->hDlgBalance, &ctx->hDlgStitch};
    for (PlatWindow **dialog : dialogs) DestroyWindow(dialog);
    FreeImageRecord(&ctx->pProjImage);
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    // The handle is cleared as soon as its panorama is destroyed, so the calls that follow cannot
    // pick up a dead one through the context.
    ctx->hPanorama = nullptr;
    ctx->docLoaded = 0;
    ctx->app.modified = 0;
    EditorClearLinks(ctx);
    EditorClearImages(ctx);
    // The mode goes back to 0 here, so OpenDocument and OpenRecentFile, which pass panoramaMode on
    // after calling this, load in mode 0.
    ctx->panoramaMode = 0;
    SvrStatus status = SvrCreatePanorama(&ctx->hPanorama, 0);
    if (status)
        EditorErrorBox("Could not create a panorama, status=%d\n", status);
    else
        UpdateMenus(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    BusyCursor(ctx, 0);
}

void OpenDocument(EditorContext *ctx) {
    char path[EDITOR_PATH_SIZE] = "*.pan";
    PlatFileDialog dialog = {ctx->hMain,
                             "Open Tessaview Control File",
                             "Tessaview control files",
                             "*.pan",
                             PLAT_FD_MUST_EXIST,
                             path,
                             255};
    // A result other than 1 leaves the current document and controlPath untouched.
    if (plat_file_open(&dialog) != 1) return;
    // This has to come before files_enter_folder. Once the current directory has moved, a relative
    // path would be completed with the wrong folder.
    MakeAbsolute(path, sizeof path);
    files_enter_folder(path); // picture names are relative to it
    snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", path);
    RecentFilesAdd(&ctx->app.recent, plat_window_menu(ctx->hMain), path);
    BusyCursor(ctx, 1);
    // NewDocument does not assign controlPath, so the path stored above is still there for
    // LoadDocument to read.
    NewDocument(ctx);
    LoadDocument(ctx, ctx->panoramaMode);
}

// Gives a freshly shown document its sprite state: with sprites they start active and animating,
// without them everything is off and the inactive render flag is set.
void SetSpriteFlags(EditorContext *ctx, int hasSprites) {
    ctx->hasSprites = hasSprites;
    ctx->spritesAnimating = hasSprites;
    ctx->spritesActive = hasSprites;
    ctx->spritesInactiveRender = !hasSprites;
}

/* The camera that took the first side; an open Camera Properties dialog, which edits a copy,
 * is given the lens to apply instead. */
static void CameraFromFirstSide(EditorContext *ctx, const ImageEntry *side) {
    if (!ctx->hDlgCamera) {
        CameraFromSide(&ctx->camera, side->angle, EntryWidth(side), EntryHeight(side));
        return;
    }
    // The lens is worked out on a copy, so ctx->camera keeps its values while the dialog is open.
    // Only the focal length and barrel fields of the dialog are filled in.
    CameraProperties camera = ctx->camera;
    CameraFromSide(&camera, side->angle, EntryWidth(side), EntryHeight(side));
    DlgSetFormat(ctx, ctx->hDlgCamera, CTL_CAMERA_FOCAL, "%g", camera.focalLength);
    DlgSetText(ctx, ctx->hDlgCamera, CTL_CAMERA_BARREL, "0.0");
}

// Derives the has... flags and the current element of each kind from the image list. The first
// side becomes current, but for top, bottom and panorama the last one found wins: with side, top,
// side, top in the list, curSide is 0 and curTop is 3. A kind that is absent keeps its old index,
// so check the flag before using the index.
void ScanElements(EditorContext *ctx, bool cameraFromFirstSide) {
    ctx->hasTop = ctx->hasBottom = ctx->hasPanorama = ctx->hasSides = 0;
    bool firstSide = true;
    for (int i = 0; i < ctx->nImages; i++) {
        const ImageEntry *e = &ctx->images[i];
        switch (e->type) {
        case ELEM_SIDE:
            // The camera is set from the first side only, and only if the caller asks for it.
            // Later sides do not alter it.
            if (firstSide && cameraFromFirstSide) CameraFromFirstSide(ctx, e);
            if (firstSide) ctx->curSide = i;
            firstSide = false;
            ctx->hasSides = 1;
            break;
        case ELEM_TOP:
            ctx->hasTop = 1;
            ctx->curTop = i;
            break;
        case ELEM_BOTTOM:
            ctx->hasBottom = 1;
            ctx->curBottom = i;
            break;
        case ELEM_PANORAMA:
            ctx->hasPanorama = 1;
            ctx->curPanorama = i;
            break;
        case ELEM_SPRITE:
            // Unlike the other flags, hasSprites is not cleared at the top; the scan can only
            // raise it. ShowDocument therefore calls SetSpriteFlags before the scan, since the
            // reverse order would overwrite this result.
            ctx->hasSprites = 1;
            break;
        default:
            break;
        }
    }
}

// Prepares the main window's output for the current panorama: its palette is fetched, passed to
// the display, and the display's colours are then handed back to the panorama. Last, the projected
// image is made anew for that display. On false the error box has already been shown, so the
// caller only has to stop.
bool OpenMainOutput(EditorContext *ctx) {
    SvrStatus status =
        SvrGetPalette(ctx->hPanorama, &ctx->pPanWin->colorCount, ctx->pPanWin->palette);
    if (status) {
        EditorErrorBox("Could not get palette, status=%d\n", status);
        return false;
    }
    // The colour count is kept in the window, the context and the display record. All three are
    // set from the same value and have to stay equal.
    ctx->paletteCount = ctx->pPanWin->colorCount;
    ctx->pDspyInfo->numColors = ctx->pPanWin->colorCount;
    SvrWinPalette(ctx->pDspyInfo, ctx->pPanWin->colorCount, ctx->pPanWin->palette);
    SvrSetColors(ctx->hPanorama, ctx->pDspyInfo);
    // The old projected image is released first, because the pointer is about to be filled again
    // and the record would otherwise be lost.
    FreeImageRecord(&ctx->pProjImage);
    if (SvrCreateImage(ctx->pDspyInfo, &ctx->pProjImage)) {
        EditorErrorBox("AArrgghh!  Could not create projected image.\n");
        return false;
    }
    // The stereo output copies the main display record, so this must follow the palette and image
    // set-up above.
    if (ctx->stereoOn) CopyOutputWindow(ctx->pDspyEdit, ctx->pDspyInfo, 1);
    return true;
}

// Loads the file in controlPath. False means that the user gave up after a failed read. True does
// not prove that a document is shown: it is also returned when there is no output window yet or
// when the panorama could not be created.
bool LoadDocument(EditorContext *ctx, int32_t mode) {
    if (!ctx->pDspyInfo || !ctx->pPanWin) return true;
    // The path is made absolute while the current directory is still the one it was given against.
    // files_enter_folder changes that directory below.
    MakeAbsolute(ctx->controlPath, sizeof ctx->controlPath);
    BusyCursor(ctx, 1);
    FreeImageRecord(&ctx->pProjImage);
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    EditorClearLinks(ctx);
    EditorClearImages(ctx);
    ctx->panoramaMode = mode;
    SvrStatus status = SvrCreatePanorama(&ctx->hPanorama, mode);
    if (status) {
        EditorErrorBox("Could not create a panorama, status=%d\n", status);
        BusyCursor(ctx, 0);
        return true;
    }
    files_enter_folder(ctx->controlPath);
    // Promotion is requested for every display depth except 8 bits, where the palette is used.
    SvrPromote24(ctx->hPanorama, ctx->pDspyInfo->displayBits != 8 ? 1 : 0);
    ctx->nImages = 0;
    status =
        ReadControlFileRetry(ctx, ctx->hPanorama, ctx->controlPath, ctx->images, &ctx->nImages);
    if (status == READ_CANCELLED) {
        // The empty document must not be saved over the file that failed.
        ctx->controlPath[0] = '\0';
        BusyCursor(ctx, 0);
        return false;
    }
    // Another file may have been chosen: its folder is the document's.
    MakeAbsolute(ctx->controlPath, sizeof ctx->controlPath);
    files_enter_folder(ctx->controlPath);
    ShowDocument(ctx);
    return true;
}

// Brings a document that has been read onto the screen. The order matters: the sprite flags come
// before the scan, the output with its palette and image before the rebuild, and the rebuild
// before the view is examined and drawn.
void ShowDocument(EditorContext *ctx) {
    BusyCursor(ctx, 1);
    ctx->showHotLinks = 0;
    ctx->docLoaded = 1;
    // SvrHaveSprite answers like a status, so 0 means that there are sprites.
    SetSpriteFlags(ctx, SvrHaveSprite(ctx->hPanorama) == 0);
    PickControlSprite(ctx, 0, 0, nullptr, nullptr, nullptr);
    ScanElements(ctx, true);
    if (!OpenMainOutput(ctx)) {
        BusyCursor(ctx, 0);
        return;
    }
    UpdateMenus(ctx);
    ctx->needsRebuild = 1;
    RefreshPanorama(ctx);
    // Cleared after the rebuild, so that a mark set while building cannot make a newly opened
    // document look changed.
    ctx->app.modified = 0;
    BusyCursor(ctx, 0);
    float angles[4];
    SvrGetViewAngles(ctx->hView, angles);
    // A view whose fourth angle is below 15 is sent home before the first drawing; exactly 15 is
    // kept.
    if (angles[3] < 15) SvrViewHome(ctx->hView);
    ctx->pickX = ctx->pickY = 16;
    RenderViews(ctx);
    LinkPointerShape(ctx, ctx->pickX, ctx->pickY, ctx->hView, ctx->pDspyInfo, ctx->hPanorama);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
}

void OpenRecentFile(EditorContext *ctx, int index) {
    // The index comes from a menu command number, so it is checked against the number of paths
    // held now, which may be lower than RECENT_MAX.
    if (index < 0 || index >= ctx->app.recent.count) return;
    // The path is copied before anything is loaded. Entering its folder is left to LoadDocument,
    // and the list is not reordered here.
    snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", ctx->app.recent.paths[index]);
    BusyCursor(ctx, 1);
    NewDocument(ctx);
    LoadDocument(ctx, ctx->panoramaMode);
}

// Brings everything on screen in line with the document after an undo or redo: the edit image, the
// thumbnails, the panorama, the element dialogs and the menus.
static void Redisplay(EditorContext *ctx) {
    DisplayEditImage(ctx);
    ThumbnailsRefresh(ctx);
    // Undo recording is suppressed while the panorama is rebuilt, so the rebuild cannot add steps
    // to the history being walked through. The returned depth must go back to EditorRestoreUndo,
    // so do not return early between the two calls.
    int32_t depth = EditorSuppressUndo(ctx);
    RefreshPanorama(ctx);
    EditorRestoreUndo(ctx, depth);
    RefreshElementDialogs(ctx);
    // Undo and redo both count as changes. Stepping back to the state that was last saved still
    // leaves the document marked.
    ctx->app.modified = 1;
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    UpdateMenus(ctx);
}

void UndoCommand(EditorContext *ctx) {
    // Zero means that a step was taken back. With any other result the screen and the modified
    // mark are left alone.
    if (EditorUndo(ctx) == 0) Redisplay(ctx);
}

void RedoCommand(EditorContext *ctx) {
    if (EditorRedo(ctx) == 0) Redisplay(ctx);
}

void ShowAbout(void) {
    plat_message_box(kViewingGuide, "Tessaview", PLAT_MB_OK);
}

void ShowVersion(void) {
    SvrVersionRecord kernel = SvrVersion();
    // Sized for the longest message plus its NUL; snprintf cuts the text there if it should ever
    // be longer.
    char text[PLAT_MESSAGE_MAX + 1];
    snprintf(text, sizeof text, "TsvEdit Version %d.%d.%d.%d\nKernel Version %d.%d.%d.%d",
             EDITOR_VERSION_MAJOR, EDITOR_VERSION_MINOR, EDITOR_VERSION_RELEASE,
             EDITOR_VERSION_BUILD, kernel.major, kernel.minor, kernel.release, kernel.build);
    plat_message_box(text, "TsvEdit", PLAT_MB_OK);
}

// Runs one command of the main window in three stages: a pending help request takes it first, then
// a running search may hold it back, and only then is it carried out.
void EditorCommand(EditorContext *ctx, int command) {
    if (ctx->app.contextHelp && command != CMD_CONTEXT_HELP) {
        // The request serves one command and is cleared before help opens. CMD_CONTEXT_HELP is
        // excepted above, so choosing it again keeps the request pending instead of asking for
        // help on itself.
        ctx->app.contextHelp = 0;
        HelpForCommand(ctx, command);
        return;
    }
    // The hold comes before any question about unsaved changes, so a command that has to wait does
    // not ask the user first. The command number is passed along so that the held message can be
    // identified.
    if (ChangesPictures(command) &&
        HoldWhileSearching(ctx, ctx->hMain, PLAT_MSG_COMMAND, (uintptr_t)command, 0))
        return;
    if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) {
        // The distance from the first number is the index in the list: CMD_RECENT_FIRST + 2 opens
        // paths[2], the third entry.
        if (ConfirmDiscardChanges(ctx)) OpenRecentFile(ctx, command - CMD_RECENT_FIRST);
        return;
    }
    switch (command) {
    case CMD_NEW:
        if (ConfirmDiscardChanges(ctx)) NewDocument(ctx);
        break;
    case CMD_OPEN:
        if (ConfirmDiscardChanges(ctx)) OpenDocument(ctx);
        break;
    case CMD_EXPORT_WEB:
        ExportForWeb(ctx);
        break;
    case CMD_SAVE:
        SaveMarkingSaved(ctx, WRITE_SAVE);
        break;
    case CMD_SAVE_AS:
        SaveMarkingSaved(ctx, WRITE_SAVE_AS);
        break;
    case CMD_SAVE_SIDES:
        SaveDocument(ctx, WRITE_SIDES);
        break;
    case CMD_SAVE_PANORAMA:
        SavePanorama(ctx);
        break;
    case CMD_LOAD_EDIT_LIST:
        LoadEditListCommand(ctx);
        break;
    case CMD_SAVE_EDIT_LIST:
        SaveEditListCommand(ctx);
        break;
    case CMD_IMPORT_TOP:
        // The import, link and depth commands share one routine and differ only in the element
        // type and the plane passed to it. IsImportCommand makes ChangesPictures hold them during
        // a search.
        ImportCommand(ctx, ELEM_TOP, PLANE_COLOR);
        break;
    case CMD_IMPORT_BOTTOM:
        ImportCommand(ctx, ELEM_BOTTOM, PLANE_COLOR);
        break;
    case CMD_IMPORT_SIDES:
        ImportCommand(ctx, ELEM_SIDE, PLANE_COLOR);
        break;
    case CMD_IMPORT_PANORAMA:
        ImportCommand(ctx, ELEM_PANORAMA, PLANE_COLOR);
        break;
    case CMD_IMPORT_SPRITE:
        ImportCommand(ctx, ELEM_SPRITE, PLANE_COLOR);
        break;
    case CMD_LINKS_TOP:
        ImportCommand(ctx, ELEM_TOP, PLANE_LINK);
        break;
    case CMD_LINKS_BOTTOM:
        ImportCommand(ctx, ELEM_BOTTOM, PLANE_LINK);
        break;
    case CMD_LINKS_SIDES:
        ImportCommand(ctx, ELEM_SIDE, PLANE_LINK);
        break;
    case CMD_LINKS_PANORAMA:
        ImportCommand(ctx, ELEM_PANORAMA, PLANE_LINK);
        break;
    case CMD_LINKS_SPRITE:
        ImportCommand(ctx, ELEM_SPRITE, PLANE_LINK);
        break;
    case CMD_DEPTH_TOP:
        ImportCommand(ctx, ELEM_TOP, PLANE_DEPTH);
        break;
    case CMD_DEPTH_BOTTOM:
        ImportCommand(ctx, ELEM_BOTTOM, PLANE_DEPTH);
        break;
    case CMD_DEPTH_SIDES:
        ImportCommand(ctx, ELEM_SIDE, PLANE_DEPTH);
        break;
    case CMD_DEPTH_PANORAMA:
        ImportCommand(ctx, ELEM_PANORAMA, PLANE_DEPTH);
        break;
    case CMD_DEPTH_SPRITE:
        ImportCommand(ctx, ELEM_SPRITE, PLANE_DEPTH);
        break;
    case CMD_EXIT:
        // The close is posted, not carried out here, so this command returns before the window
        // handles it and ctx is not torn down underneath the caller.
        if (ctx->hMain) plat_message_post(ctx->hMain, PLAT_MSG_CLOSE, 0, 0);
        break;
    case CMD_UNDO:
        UndoCommand(ctx);
        break;
    case CMD_REDO:
        RedoCommand(ctx);
        break;
    case CMD_BLEND:
        ToggleBlend(ctx);
        break;
    case CMD_AUTOSTITCH:
        ToggleAutoStitch(ctx);
        break;
    case CMD_BALANCE:
        ToggleBalance(ctx);
        break;
    case CMD_ACTIVATE_SPRITES:
        ToggleActivateSprites(ctx);
        break;
    case CMD_SHOW_HOT_LINKS:
        ToggleShowHotLinks(ctx);
        break;
    case CMD_HOME:
        TurnTo(ctx, 0);
        break;
    case CMD_LEVEL:
        // Unlike CMD_HOME this does not go through TurnTo, so the view is levelled without being
        // sent home first.
        if (ctx->hView) SvrViewLevel(ctx->hView);
        Render(ctx);
        break;
    case CMD_RIGHT_45:
        TurnTo(ctx, 45);
        break;
    case CMD_RIGHT_90:
        TurnTo(ctx, 90);
        break;
    case CMD_RIGHT_135:
        TurnTo(ctx, 135);
        break;
    case CMD_REVERSE:
        TurnTo(ctx, 180);
        break;
    case CMD_LEFT_135:
        TurnTo(ctx, 315);
        break;
    case CMD_LEFT_90:
        TurnTo(ctx, 270);
        break;
    case CMD_LEFT_45:
        TurnTo(ctx, 225);
        break;
    case CMD_COPY:
        EditCopy(ctx);
        break;
    case CMD_PASTE:
        EditPaste(ctx);
        break;
    case CMD_EDIT_IMAGES:
        ToggleImageEdit(ctx);
        break;
    case CMD_EDIT_SIDES:
        ToggleEditSides(ctx);
        break;
    case CMD_EDIT_TOP:
        ToggleEditTop(ctx);
        break;
    case CMD_EDIT_BOTTOM:
        ToggleEditBottom(ctx);
        break;
    case CMD_EDIT_PANORAMA:
        ToggleEditPanorama(ctx);
        break;
    case CMD_EDIT_SPRITES:
        ToggleEditSprite(ctx);
        break;
    case CMD_HOT_SPOTS:
        ToggleHotSpots(ctx);
        break;
    case CMD_MAX_AZIMUTH:
        ToggleMaxAzimuth(ctx);
        break;
    case CMD_RESOLUTION:
        ToggleResolution(ctx);
        break;
    case CMD_CAMERA:
        ToggleCamera(ctx);
        break;
    case CMD_DEPTH_MAPS:
        ToggleDepthMaps(ctx);
        break;
    case CMD_WIZARD:
        ToggleWizard(ctx);
        break;
    case CMD_THUMBNAILS:
        ToggleThumbnails(ctx);
        break;
    case CMD_HELP_TOPICS:
    case CMD_HELP_FINDER:
        HelpContents(ctx);
        break;
    case CMD_HELP:
        HelpOnTask(ctx);
        break;
    case CMD_CONTEXT_HELP:
        // Only sets the request; the next command to arrive is the one explained, at the top of
        // this function.
        ctx->app.contextHelp = 1;
        break;
    case CMD_ABOUT:
        ShowAbout();
        break;
    case CMD_VERSION:
        ShowVersion();
        break;
    // Unknown command numbers are ignored.
    default:
        break;
    }
}

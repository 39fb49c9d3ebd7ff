/* Help topics of the editor: which page belongs to which command and window. */
#include "app/help.h"

#include <stdio.h>

#include "app/import_command.h"
#include "app/program_folder.h"
#include "app/resources.h"

namespace {

/* Opens a page of the help folder; false when it could not be opened. */
bool Open(const std::string &page) {
    // Nothing is kept between calls: the folder is asked for each time. An empty answer has to
    // fail here, because the path built below would otherwise start at the root, as "/index.html".
    std::string folder = HelpFolder();
    if (folder.empty()) return false;
    // The page may carry an anchor: "file.html#recent" gives the file "file.html" and the topic
    // "recent". Without a '#', find returns npos and substr(0, npos) takes the whole string.
    size_t hash = page.find('#');
    std::string file = folder + "/" + page.substr(0, hash);
    std::string topic = hash == std::string::npos ? std::string() : page.substr(hash + 1);
    // A page without an anchor passes a null topic, not an empty string. A result of 0 counts as
    // success.
    return plat_help_open(file.c_str(), topic.empty() ? nullptr : topic.c_str()) == 0;
}

// Pairs a window with its page through a pointer to member, so the table can be constant while the
// handle is read from the context at the moment of the lookup. Dialogs come and go, and their
// handles change with them.
struct WindowTopic {
    PlatWindow *EditorContext::*window;
    // PageOfWindow returns this pointer as it is, so it must stay valid for the whole run, as a
    // string literal does.
    const char *page;
};

// A window with a page of its own needs a row here; without one, the lookup goes on to its owner.
// The main window has no row, so it ends at the viewing guide.
const WindowTopic kWindowTopics[] = {
    {&EditorContext::hDlgSides, "edit-sides.html"},
    {&EditorContext::hDlgSprite, "edit-sprite.html"},
    {&EditorContext::hDlgTop, "edit-top-bottom.html"},
    {&EditorContext::hDlgBottom, "edit-top-bottom.html"},
    {&EditorContext::hDlgPanorama, "edit-panorama.html"},
    {&EditorContext::hDlgCamera, "camera.html"},
    {&EditorContext::hDlgMaxAzimuth, "max-azimuth.html"},
    {&EditorContext::hDlgResolution, "resolution.html"},
    {&EditorContext::hDlgHotSpots, "hot-spots.html"},
    {&EditorContext::hDlgStitch, "autostitch.html"},
    {&EditorContext::hDlgBalance, "balance.html"},
    {&EditorContext::hDlgDepthMaps, "depth-maps.html"},
    {&EditorContext::hDlgWizard, "wizard.html"},
    {&EditorContext::hImageEdit, "image-edit.html"},
    {&EditorContext::hThumbnails, "thumbnails.html"},
    {&EditorContext::hDepthMap, "depth-map-window.html"},
};

} // namespace

// The search is for index.html, and cutting the path found at its last slash leaves the folder.
// The 3 must match the number of candidates.
std::string HelpFolder(void) {
    const char *const candidates[] = {"/hlp", "/../hlp", "/../share/tessaview/hlp"};
    std::string index = FindBesideProgram(candidates, 3, "index.html");
    return index.empty() ? index : index.substr(0, index.rfind('/'));
}

// Import commands and the range of recent files are tested before the switch, which handles single
// ids. An id that is not listed gives the contents page, so the result is never empty.
std::string HelpTopicOfCommand(int command) {
    if (command >= CMD_RECENT_FIRST && command <= CMD_RECENT_LAST) return "file.html#recent";
    if (IsImportCommand(command)) return "file.html#import";
    switch (command) {
    case CMD_NEW:
    case CMD_OPEN:
        return "file.html#open";
    case CMD_SAVE:
    case CMD_SAVE_AS:
    case CMD_SAVE_SIDES:
    case CMD_SAVE_PANORAMA:
        return "file.html#save";
    case CMD_EXPORT_WEB:
        return "file.html#export";
    case CMD_LOAD_EDIT_LIST:
    case CMD_SAVE_EDIT_LIST:
        return "file.html#edit-lists";
    case CMD_EXIT:
        return "file.html#exit";
    case CMD_UNDO:
    case CMD_REDO:
    case CMD_COPY:
    case CMD_PASTE:
        return "edit.html";
    case CMD_EDIT_SIDES:
        return "edit-sides.html";
    case CMD_EDIT_TOP:
    case CMD_EDIT_BOTTOM:
        return "edit-top-bottom.html";
    case CMD_EDIT_PANORAMA:
        return "edit-panorama.html";
    case CMD_EDIT_SPRITES:
        return "edit-sprite.html";
    case CMD_HOT_SPOTS:
        return "hot-spots.html";
    case CMD_DEPTH_MAPS:
        return "depth-maps.html";
    case CMD_WIZARD:
        return "wizard.html";
    case CMD_CAMERA:
        return "camera.html";
    case CMD_MAX_AZIMUTH:
        return "max-azimuth.html";
    case CMD_RESOLUTION:
        return "resolution.html";
    case CMD_BALANCE:
        return "balance.html";
    case CMD_AUTOSTITCH:
        return "autostitch.html";
    case CMD_BLEND:
    case CMD_ACTIVATE_SPRITES:
    case CMD_SHOW_HOT_LINKS:
        return "options.html";
    case CMD_HOME:
    case CMD_LEVEL:
    case CMD_RIGHT_45:
    case CMD_RIGHT_90:
    case CMD_RIGHT_135:
    case CMD_REVERSE:
    case CMD_LEFT_135:
    case CMD_LEFT_90:
    case CMD_LEFT_45:
        return "view.html";
    case CMD_EDIT_IMAGES:
        return "image-edit.html";
    case CMD_THUMBNAILS:
        return "thumbnails.html";
    case CMD_ABOUT:
        return "viewing.html";
    default:
        return "index.html";
    }
}

void HelpContents(EditorContext *ctx) {
    (void)ctx;
    if (!Open("index.html")) plat_debug_print("MainWndProc: OnHelpFinder failed.");
}

// Climbs from the window through its owners, at most eight levels, so the walk ends however long
// the chain is. For a button in the camera dialog, the first pass finds no row and the second
// matches hDlgCamera, giving "camera.html". A null window skips the loop.
const char *PageOfWindow(const EditorContext *ctx, const PlatWindow *window) {
    /* A control belongs to its dialog, a dialog to the main window: the nearest one with a
     * page of its own wins. */
    for (int depth = 0; window && depth < 8; depth++, window = plat_window_owner(window))
        for (const WindowTopic &t : kWindowTopics)
            if (ctx->*t.window == window) return t.page;
    return "viewing.html";
}

void HelpOnTask(EditorContext *ctx) {
    // The window noted for the key press may have been destroyed since, so it is used only while
    // it is still valid; otherwise the active window decides.
    PlatWindow *window = ctx->app.keyWindow && plat_window_valid(ctx->app.keyWindow)
                             ? ctx->app.keyWindow
                             : plat_window_active();
    // Cleared once it has been read, so that a later request from the menu does not get the page
    // of an old key press.
    ctx->app.keyWindow = nullptr;
    if (!Open(PageOfWindow(ctx, window))) plat_debug_print("MainWndProc: OnHelp failed.");
}

void HelpForCommand(EditorContext *ctx, int command) {
    (void)ctx;
    if (!Open(HelpTopicOfCommand(command))) plat_debug_print("MainWndProc: OnContextHelp failed.");
}

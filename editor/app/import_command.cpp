/* The import commands. */
#include "app/import_command.h"

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/menu_state.h"
#include "app/message_box.h"
#include "app/output_window.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "files/image_slots.h"

// The ids are compared one by one, so they need not be consecutive. A new import command must be
// added to this table, or HelpTopicOfCommand will not send it to the import section.
bool IsImportCommand(int command) {
    static const int kCommands[] = {
        CMD_IMPORT_TOP, CMD_IMPORT_BOTTOM, CMD_IMPORT_SIDES, CMD_IMPORT_PANORAMA, CMD_IMPORT_SPRITE,
        CMD_LINKS_TOP,  CMD_LINKS_BOTTOM,  CMD_LINKS_SIDES,  CMD_LINKS_PANORAMA,  CMD_LINKS_SPRITE,
        CMD_DEPTH_TOP,  CMD_DEPTH_BOTTOM,  CMD_DEPTH_SIDES,  CMD_DEPTH_PANORAMA,  CMD_DEPTH_SPRITE};
    for (int c : kCommands)
        if (c == command) return true;
    return false;
}

namespace {

/* One buffer for every import, as large as the dialog's answer may be. */
char g_files[512];

/* The chosen files: one path, or a folder followed by names. */
std::vector<std::string> ChosenFiles(const char *buffer, size_t size, std::string *folder) {
    // The buffer holds strings that each end in a zero byte. "/pics", "a.jpg", "b.jpg" and an
    // empty string give "/pics/a.jpg" and "/pics/b.jpg", with the folder "/pics".
    std::vector<std::string> names;
    const char *end = buffer + size;
    const char *p = buffer;
    // The length is bounded by the end of the buffer, so a string without its zero byte is not
    // read past it.
    std::string first(p, strnlen(p, (size_t)(end - p)));
    p += first.size() + 1;
    // When nothing follows the first string, it is the path of a single file and not a folder.
    if (p >= end || *p == '\0') {
        // "/pics/a.jpg" gives the folder "/pics". For "/a.jpg" the slash is at 0, and one
        // character is kept so that the folder is "/" and not empty. A name without a slash leaves
        // the folder empty, and ImportCommand then stays where it is.
        size_t slash = first.rfind('/');
        *folder = slash == std::string::npos ? std::string() : first.substr(0, slash ? slash : 1);
        names.push_back(first);
        return names;
    }
    *folder = first;
    while (p < end && *p) {
        std::string name(p, strnlen(p, (size_t)(end - p)));
        names.push_back(*folder + "/" + name);
        p += name.size() + 1;
    }
    return names;
}

/* The first pictures bring the palette: the main output is opened again for it. */
bool ReopenMainOutput(EditorContext *ctx) {
    // Relies on ImportCommand having checked pPanWin, pDspyInfo and hPanorama for null.
    PanoramaWindowInfo *pan = ctx->pPanWin;
    SvrGetPalette(ctx->hPanorama, &pan->colorCount, pan->palette);
    ctx->pDspyInfo->numColors = pan->colorCount;
    // The edit and thumbnail windows may not exist yet. Those that do take the new colour count
    // too, but only the main output is opened again.
    if (ctx->pEditWin) ctx->pEditWin->numColors = pan->colorCount;
    if (ctx->pThumbWin) ctx->pThumbWin->numColors = pan->colorCount;
    SvrStatus status =
        SvrWinOpen(ctx->pDspyInfo, pan->width, pan->height, pan->colorCount, pan->palette);
    if (status) {
        EditorErrorBox("Could not open window, status=%d\n", status);
        return false;
    }
    return OpenMainOutput(ctx);
}

} // namespace

const char *ImportTitle(int type, int plane) {
    static const char *const kTitles[3][5] = {
        /* side, top, bottom, sprite, panorama */
        {"Import Side Image(s)", "Import Top Image", "Import Bottom Image", "Import Sprite Image",
         "Import Panoramic Image"},
        {"Import Side Depth Map(s)", "Import Top Depth Map", "Import Bottom Depth Map",
         "Import Sprite Depth Map", "Import Panoramic Depth Map"},
        {"Import Side Link Map(s)", "Import Top Link Map", "Import Bottom Link map",
         "Import Sprite Link Map", "Import Panoramic Link Map"},
    };
    // Both values index the table directly, so anything outside the two enums gets the plain
    // title. Rows follow ImagePlane and columns ElementType: plane 1 with type 3 gives "Import
    // Sprite Depth Map".
    if (type < ELEM_SIDE || type > ELEM_PANORAMA || plane < PLANE_COLOR || plane > PLANE_LINK)
        return "Import";
    return kTitles[plane][type];
}

// An angle of 0 stands for the full circle and is taken as 360, so a full panorama stays full: 0
// with a side of 45 gives 405, which returns 0. An angle of 90 with the same side gives 135.
// Results below 10 are raised to 10, and from 359 up the circle counts as closed.
float WidenMaxAngle(float maxAngle, float fov) {
    float wider = (maxAngle > 0 ? maxAngle : 360.0f) + fov;
    if (wider < 10) wider = 10;
    return wider >= 359 ? 0 : wider;
}

void ImportCommand(EditorContext *ctx, int type, int plane) {
    if (!ctx->pDspyInfo || !ctx->pPanWin || !ctx->hPanorama) return;
    // Remembers whether the table was empty, since only the first pictures make the main output
    // open again.
    const int before = ctx->nImages;
    const bool several = type == ELEM_SIDE || type == ELEM_SPRITE;
    PlatFileDialog dialog = {ctx->hMain,
                             ImportTitle(type, plane),
                             "Image Files",
                             "*.tif;*.gif;*.jpg",
                             PLAT_FD_MUST_EXIST | (several ? (uint32_t)PLAT_FD_MULTIPLE : 0u),
                             g_files,
                             511};
    int answer = plat_file_open(&dialog); /* the number of files chosen */
    if (answer == -1)
        EditorWarningBox("The names of the chosen files are too long together; choose fewer.");
    if (answer < 1) return;
    // Each way out from here on has to switch the busy cursor off again, the early return
    // included.
    BusyCursor(ctx, 1);
    std::string folder;
    std::vector<std::string> files = ChosenFiles(g_files, sizeof g_files, &folder);
    // A failure only warns; the import still goes ahead with the paths already built.
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        EditorWarningBox("Cannot enter the folder %s", folder.c_str());
    for (const std::string &file : files) {
        // Taken anew for each file, so the growth of the table is judged picture by picture. Three
        // new sides of 45 degrees widen an angle of 90 to 135, 180 and 225, while a picture that
        // adds no entry leaves it alone.
        int32_t count = ctx->nImages;
        ImportImage(ctx, file.c_str(), type, plane, ctx->images, &ctx->nImages, &ctx->camera);
        /* A side that the table did not hold yet widens the panorama. */
        if (type == ELEM_SIDE && ctx->nImages > count)
            ctx->hPanorama->maxAngle = WidenMaxAngle(ctx->hPanorama->maxAngle, ctx->camera.fov);
    }
    if (ctx->nImages > 0) {
        // From now on PaintMainWindow shows the panorama instead of the start text, and
        // RefreshPanorama marks the document as modified.
        ctx->docLoaded = 1;
        ctx->showHotLinks = 0;
        if (ctx->images[0].type == ELEM_SPRITE) ctx->hasSprites = 1;
        SetSpriteFlags(ctx, ctx->hasSprites);
        ScanElements(ctx, false);
    }
    if (before == 0 && ctx->nImages > 0 && !ReopenMainOutput(ctx)) {
        BusyCursor(ctx, 0);
        return;
    }
    UpdateMenus(ctx);
    // RefreshPanorama returns at once without this flag. If a running search holds the rebuild
    // back, the flag stays set and a later paint does the work.
    ctx->needsRebuild = 1;
    RefreshPanorama(ctx); /* rebuilds, sets the colours, renders */
    BusyCursor(ctx, 0);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
}

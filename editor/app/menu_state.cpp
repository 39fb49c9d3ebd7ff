/* The menu-state rule: which commands a document of this kind allows, and which toggles are
 * on. Without a document only the commands that start one are enabled. */
#include "app/menu_state.h"

#include "app/resources.h"

namespace {

// Works out how each listed menu command should look from the document, the selection and the open
// windows. UpdateMenus reads the context into a table with one ItemState per command, then passes
// each row to Apply, which turns it into platform calls. Nothing is remembered between calls, so a
// changed document or window shows in the menu only after another call. Commands without a row,
// such as Open and Exit, keep the state they already have.
struct ItemState {
    int command;
    bool enabled;
    int checked; /* -1: the item has no check mark */
};

// A checked value of -1 leaves the item's mark alone, which differs from 0: that value is passed
// on and clears the mark.
void Apply(PlatMenu *menu, const ItemState &item) {
    plat_menu_enable(menu, item.command, item.enabled ? PLAT_MF_ENABLED : PLAT_MF_GRAYED);
    if (item.checked >= 0) plat_menu_check(menu, item.command, item.checked);
}

} // namespace

void UpdateMenus(EditorContext *ctx) {
    if (!ctx->hMain) return;
    PlatMenu *menu = plat_window_menu(ctx->hMain);
    if (!menu) return;
    const bool doc = ctx->docLoaded != 0;
    const bool pano = ctx->hasPanorama != 0, sides = ctx->hasSides != 0;
    const bool sprites = ctx->hasSprites != 0;
    // A link id counts as a selection only while the hot spot dialog is open, so an id left over
    // after it closes does not lock the Show Hot Links item.
    const bool hotSelected = ctx->curLinkId != 0 && ctx->hDlgHotSpots != nullptr;
    auto open = [](const PlatWindow *w) { return w != nullptr ? 1 : 0; };

    // Sides and a panorama exclude each other: with a document that has sides and no panorama,
    // Import Sides stays enabled and Import Panorama is grey. Without a document both are enabled,
    // as either can start one. During a hot spot selection Show Hot Links is checked and grey,
    // whatever showHotLinks holds.
    const ItemState items[] = {
        {CMD_NEW, true, -1},
        {CMD_LOAD_EDIT_LIST, doc, -1},
        {CMD_SAVE_EDIT_LIST, doc, -1},
        {CMD_SAVE, doc, -1},
        {CMD_SAVE_AS, doc, -1},
        {CMD_SAVE_SIDES, doc, -1},
        {CMD_SAVE_PANORAMA, doc, -1},
        {CMD_EXPORT_WEB, doc && ctx->controlPath[0] != '\0', -1},
        {CMD_IMPORT_TOP, doc, -1},
        {CMD_IMPORT_BOTTOM, doc, -1},
        {CMD_IMPORT_SPRITE, doc, -1},
        {CMD_IMPORT_SIDES, !doc || !pano, -1},
        {CMD_LINKS_SIDES, doc && !pano, -1},
        {CMD_DEPTH_SIDES, doc && !pano, -1},
        {CMD_IMPORT_PANORAMA, !doc || !sides, -1},
        {CMD_LINKS_TOP, doc, -1},
        {CMD_LINKS_BOTTOM, doc, -1},
        {CMD_LINKS_PANORAMA, doc, -1},
        {CMD_LINKS_SPRITE, doc, -1},
        {CMD_DEPTH_TOP, doc, -1},
        {CMD_DEPTH_BOTTOM, doc, -1},
        {CMD_DEPTH_PANORAMA, doc, -1},
        {CMD_DEPTH_SPRITE, doc, -1},
        {CMD_WIZARD, true, open(ctx->hDlgWizard)},
        {CMD_CAMERA, true, open(ctx->hDlgCamera)},
        {CMD_BALANCE, doc, open(ctx->hDlgBalance)},
        {CMD_AUTOSTITCH, doc, open(ctx->hDlgStitch)},
        {CMD_MAX_AZIMUTH, doc, open(ctx->hDlgMaxAzimuth)},
        {CMD_DEPTH_MAPS, doc, open(ctx->hDlgDepthMaps)},
        {CMD_HOT_SPOTS, doc, open(ctx->hDlgHotSpots)},
        {CMD_BLEND, doc, ctx->blend ? 1 : 0},
        {CMD_ACTIVATE_SPRITES, doc && sprites, ctx->spritesActive ? 1 : 0},
        {CMD_SHOW_HOT_LINKS, doc && !hotSelected, (hotSelected || ctx->showHotLinks) ? 1 : 0},
        {CMD_UNDO, doc && EditorCanUndo(ctx), -1},
        {CMD_REDO, doc && EditorCanRedo(ctx), -1},
        {CMD_COPY, doc, -1},
        {CMD_PASTE, doc && ctx->imageEditOpen && plat_clipboard_has_bitmap(), -1},
        {CMD_RESOLUTION, doc && !pano, open(ctx->hDlgResolution)},
        {CMD_EDIT_TOP, doc && ctx->hasTop, open(ctx->hDlgTop)},
        {CMD_EDIT_BOTTOM, doc && ctx->hasBottom, open(ctx->hDlgBottom)},
        {CMD_EDIT_PANORAMA, doc && pano, open(ctx->hDlgPanorama)},
        {CMD_EDIT_SIDES, doc && sides, open(ctx->hDlgSides)},
        {CMD_EDIT_SPRITES, doc && sprites, open(ctx->hDlgSprite)},
        {CMD_EDIT_IMAGES, doc, ctx->imageEditOpen ? 1 : 0},
        {CMD_THUMBNAILS, doc, ctx->thumbnailsOpen ? 1 : 0},
        {CMD_HOME, doc, -1},
        {CMD_LEVEL, doc, -1},
        {CMD_RIGHT_45, doc, -1},
        {CMD_RIGHT_90, doc, -1},
        {CMD_RIGHT_135, doc, -1},
        {CMD_REVERSE, doc, -1},
        {CMD_LEFT_135, doc, -1},
        {CMD_LEFT_90, doc, -1},
        {CMD_LEFT_45, doc, -1},
    };
    for (const ItemState &item : items) Apply(menu, item);
    // The label depends on the image edit window, so the menu has to be updated again whenever
    // that window opens or closes.
    plat_menu_set_text(menu, CMD_COPY, ctx->imageEditOpen ? "&Copy Edit Image" : "&Copy Panorama");
}

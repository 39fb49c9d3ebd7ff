/* Hot Spots and Link Actions (dialog 114). The dialog edits the decoded link records only; the
 * rebuild composes the link values from them. A link id exists while its record has a value
 * text buffer; linkOrder lists the existing ids in the order "Previous" and "Next" visit them. */
#include "dialogs/hot_spots.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include <string>
#include <vector>

#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "dialogs/dialog_framework.h"
#include "windows/clipboard.h"
#include "windows/image_edit.h"

namespace {

// Nonzero, so an open dialog with an empty table stays distinct from a closed dialog, where
// ToggleHotSpots sets the current id to 0. DeleteLink sets it once no record is left, so Current()
// then returns null.
constexpr int kNoLinkId = 128; // current while the table has no link

// The range is tested before the table is indexed, so a caller may pass an id that has no slot. A
// record's flags and strings play no part: the value text buffer alone decides whether the id
// exists.
bool Exists(const EditorContext *ctx, int id) {
    return id >= 0 && id < EDITOR_MAX_LINKS && ctx->links[id].valueText;
}

// Null while the dialog is closed or the table is empty, so callers must test the result. It
// points at the record in the table, not at a copy: what is written through it is what the next
// rebuild reads.
LinkRecord *Current(EditorContext *ctx) {
    return Exists(ctx, ctx->curLinkId) ? &ctx->links[ctx->curLinkId] : nullptr;
}

void FreeText(char **s) {
    free(*s);
    *s = nullptr;
}

/* Releases the record's strings and text and resets its values: the id no longer exists. */
void ClearLink(LinkRecord *l) {
    // This list has to name each string the record owns. The memset below wipes the pointers, so
    // an owned string left out here would leak. free() accepts null, so strings that were never
    // set need no test.
    for (char **s : {&l->panoramaFile, &l->url, &l->audioFile, &l->musicFile, &l->spriteId,
                     &l->command, &l->valueText})
        FreeText(s);
    // This also zeroes the five relative flags, which is why NewLink sets them to 1 after calling
    // ClearLink and not before.
    memset(l, 0, sizeof *l);
}

/* A text box's string: replaced by a copy of the typed text unless it already contains it. */
void ApplyString(PlatWindow *dlg, int control, char **s) {
    char text[256];
    plat_dialog_text(dlg, control, text, sizeof text);
    if (*s && strstr(*s, text)) return;
    // The copy is made before the old string is freed: when malloc fails, the record keeps its
    // former text and no dangling pointer. The length counts the terminator, so memcpy brings it
    // along.
    size_t n = strlen(text) + 1;
    char *copy = (char *)malloc(n);
    if (!copy) return;
    memcpy(copy, text, n);
    free(*s);
    *s = copy;
}

/* The sprite id as a sprite entry names it: the colour file's base name up to its first '.'. */
void SpriteName(const ImageEntry *e, char *name, size_t size) {
    // For "art/bird.big.bmp" the base is "bird.big.bmp" and the name becomes "bird". A sprite
    // entry without a colour file yields an empty name.
    const char *file = e->fileNameColor ? e->fileNameColor : "";
    const char *base = strrchr(file, '/');
    base = base ? base + 1 : file;
    size_t n = strcspn(base, ".");
    // Cuts a long name so that the terminator still fits; size must therefore be at least 1.
    if (n >= size) n = size - 1;
    memcpy(name, base, n);
    name[n] = '\0';
}

/* The combo box lists every sprite entry's name and, when no entry has it, the link's own
 * sprite id, which is selected. When the list already has as many names as expected, the
 * id's item only moves to the end. */
void FillSpriteList(EditorContext *ctx, PlatWindow *dlg, const LinkRecord *l) {
    const int box = CTL_LINK_SPRITE_ID;
    if (DlgIsPending(ctx, dlg, box)) return; // an id being typed stays as it is
    std::vector<std::string> names;
    const char *id = l->spriteId ? l->spriteId : "";
    // Tells whether some sprite entry carries the link's id. If none does, a nonempty id is
    // appended to the names, so a link to a sprite absent from the table still shows its id.
    bool named = false;
    for (int i = 0; i < ctx->nImages; i++) {
        if (ctx->images[i].type != ELEM_SPRITE) continue;
        char name[256];
        SpriteName(&ctx->images[i], name, sizeof name);
        names.push_back(name);
        named = named || strcmp(name, id) == 0;
    }
    if (!named && *id) names.push_back(id);
    int count = plat_combo_count(dlg, box), at = -1;
    char item[256];
    // Looks for the id among the items already in the box; the search ends at the first match, and
    // at stays -1 when there is none.
    for (int i = 0; i < count && at < 0; i++)
        if (plat_combo_item(dlg, box, i, item, sizeof item) >= 0 && strcmp(item, id) == 0) at = i;
    // Needs both conditions: as many items as names, and the id among them. With items bird, tree,
    // sun and the id tree, item 1 is deleted and tree is added again; the index the add returns is
    // the one selected below.
    if (count == (int)names.size() && at >= 0) {
        // Keep the list as the user saw it; only the bound id's item goes to the end.
        plat_combo_delete(dlg, box, at);
        at = plat_combo_add(dlg, box, id);
    } else {
        plat_combo_clear(dlg, box);
        at = -1;
        for (const std::string &name : names) {
            int i = plat_combo_add(dlg, box, name.c_str());
            // Two sprite entries can share a name; the test on at keeps the first of them
            // selected. An empty id matches nothing here.
            if (at < 0 && *id && name == id) at = i;
        }
    }
    // Without a match the first item is selected, or -1 when there are no names. This changes the
    // display alone: the record's sprite id is not written here.
    plat_combo_select(dlg, box, at >= 0 ? at : (names.empty() ? -1 : 0));
}

// The action controls outside the sprite group, which EnableSpriteGroup handles. Code that greys
// out the whole action area must use both, as EnableActions and FillHotSpots do.
const int kActionControls[] = {
    CTL_LINK_AUTOLOAD,     CTL_LINK_PANORAMA, CTL_LINK_PANORAMA_FILE, CTL_LINK_PANORAMA_BROWSE,
    CTL_LINK_URL,          CTL_LINK_URL_TEXT, CTL_LINK_AUDIO,         CTL_LINK_AUDIO_FILE,
    CTL_LINK_AUDIO_BROWSE, CTL_LINK_MUSIC,    CTL_LINK_MUSIC_FILE,    CTL_LINK_MUSIC_BROWSE,
    CTL_LINK_SPRITE,       CTL_LINK_COMMAND,  CTL_LINK_COMMAND_TEXT,
};

/* The sprite group: the frame, the combo box, "Control", the five values, their spins and
 * their "Absolute" boxes. */
void EnableSpriteGroup(PlatWindow *dlg, bool on) {
    // The "Sprite" check box itself is not part of the group: it has to stay usable while the
    // group is off, or the user could not switch the group on.
    DlgEnable(dlg, CTL_LINK_SPRITE_GROUP, on);
    DlgEnable(dlg, CTL_LINK_SPRITE_ID, on);
    DlgEnable(dlg, CTL_LINK_CONTROL, on);
    // The three id ranges run in parallel, five consecutive ids each: offset 0 is azimuth, 1
    // elevation, 2 size, 3 rate and 4 distance. ShowValues and HotSpotsProc count on the same
    // order.
    for (int k = 0; k < 5; k++) {
        DlgEnable(dlg, CTL_LINK_SPRITE_AZIMUTH + k, on);
        DlgEnable(dlg, CTL_LINK_SPIN_FIRST + k, on);
        DlgEnable(dlg, CTL_LINK_ABSOLUTE_FIRST + k, on);
    }
}

void EnableActions(PlatWindow *dlg, LinkRecord *l) {
    if (l->autoLoad) {
        // An auto-load link has no other action, so everything is disabled first. The three
        // controls enabled after that are in the same list, so the order matters.
        for (int c : kActionControls) DlgEnable(dlg, c, 0);
        EnableSpriteGroup(dlg, false);
        DlgEnable(dlg, CTL_LINK_AUTOLOAD, 1);
        DlgEnable(dlg, CTL_LINK_PANORAMA_FILE, 1);
        DlgEnable(dlg, CTL_LINK_PANORAMA_BROWSE, 1);
        return;
    }
    // The panorama flag is left out: auto-load uses the same file box, so a panorama does not
    // stand in its way, while one of these five actions does.
    bool other = l->hasUrl || l->hasAudio || l->hasMusic || l->hasSprite || l->hasCommand;
    DlgEnable(dlg, CTL_LINK_AUTOLOAD, !other);
    // A panorama and a page exclude each other.
    DlgEnable(dlg, CTL_LINK_PANORAMA, !l->hasUrl);
    // A file box needs its action's flag as well as the exclusion rule, so it stays grey until its
    // check box is set.
    DlgEnable(dlg, CTL_LINK_PANORAMA_FILE, l->hasPanorama && !l->hasUrl);
    DlgEnable(dlg, CTL_LINK_PANORAMA_BROWSE, l->hasPanorama && !l->hasUrl);
    DlgEnable(dlg, CTL_LINK_URL, !l->hasPanorama);
    DlgEnable(dlg, CTL_LINK_URL_TEXT, l->hasUrl && !l->hasPanorama);
    for (int c : {CTL_LINK_AUDIO, CTL_LINK_MUSIC, CTL_LINK_COMMAND, CTL_LINK_SPRITE})
        DlgEnable(dlg, c, 1);
    DlgEnable(dlg, CTL_LINK_AUDIO_FILE, l->hasAudio);
    DlgEnable(dlg, CTL_LINK_AUDIO_BROWSE, l->hasAudio);
    DlgEnable(dlg, CTL_LINK_MUSIC_FILE, l->hasMusic);
    DlgEnable(dlg, CTL_LINK_MUSIC_BROWSE, l->hasMusic);
    DlgEnable(dlg, CTL_LINK_COMMAND_TEXT, l->hasCommand);
    EnableSpriteGroup(dlg, l->hasSprite);
    // A size that is not positive cannot be absolute, so the record is forced to relative and the
    // box disabled. This writes to the model, which is why the record is not const here. A new
    // link, whose size is 0, takes this path.
    if (!(l->spriteSize > 0)) {
        DlgEnable(dlg, CTL_LINK_ABSOLUTE_FIRST + 2, 0);
        l->relSize = 1;
    }
}

void ShowValues(EditorContext *ctx, PlatWindow *dlg, const LinkRecord *l) {
    DlgShowText(ctx, dlg, CTL_LINK_PANORAMA_FILE, l->panoramaFile ? l->panoramaFile : "");
    DlgShowText(ctx, dlg, CTL_LINK_URL_TEXT, l->url ? l->url : "");
    DlgShowText(ctx, dlg, CTL_LINK_AUDIO_FILE, l->audioFile ? l->audioFile : "");
    DlgShowText(ctx, dlg, CTL_LINK_MUSIC_FILE, l->musicFile ? l->musicFile : "");
    DlgShowText(ctx, dlg, CTL_LINK_COMMAND_TEXT, l->command ? l->command : "");
    // FillSpriteList can return early, so begin and end sit around the call and not inside it;
    // that keeps them paired on each path.
    DlgFillBegin(ctx);
    FillSpriteList(ctx, dlg, l);
    DlgFillEnd(ctx);
    // The position in these two arrays is the offset added to the control ids below, so both must
    // keep the order azimuth, elevation, size, rate, distance.
    const float values[5] = {l->spriteAzimuth, l->spriteElevation, l->spriteSize, l->spriteRate,
                             l->spriteDistance};
    const int32_t relative[5] = {l->relAzimuth, l->relElevation, l->relSize, l->relRate,
                                 l->relDistance};
    for (int k = 0; k < 5; k++) {
        DlgShowFloat(ctx, dlg, CTL_LINK_SPRITE_AZIMUTH + k, values[k]);
        // The record stores "relative" while the box says "Absolute", hence the negation.
        // ApplyHotSpots negates again when it reads the box.
        DlgSetCheck(dlg, CTL_LINK_ABSOLUTE_FIRST + k, !relative[k]);
    }
    DlgSetCheck(dlg, CTL_LINK_AUTOLOAD, l->autoLoad);
    DlgSetCheck(dlg, CTL_LINK_PANORAMA, l->hasPanorama);
    DlgSetCheck(dlg, CTL_LINK_URL, l->hasUrl);
    DlgSetCheck(dlg, CTL_LINK_AUDIO, l->hasAudio);
    DlgSetCheck(dlg, CTL_LINK_MUSIC, l->hasMusic);
    DlgSetCheck(dlg, CTL_LINK_SPRITE, l->hasSprite);
    DlgSetCheck(dlg, CTL_LINK_COMMAND, l->hasCommand);
    DlgSetCheck(dlg, CTL_LINK_CONTROL, l->control);
}

// Brings the stored ordinal into range and returns it. The upper test comes first: with no links
// it yields -1, which the second test turns into 0. An ordinal of 5 with 3 links becomes 2.
int ClampOrdinal(EditorContext *ctx) {
    if (ctx->curLinkOrdinal >= ctx->nLinks) ctx->curLinkOrdinal = ctx->nLinks - 1;
    if (ctx->curLinkOrdinal < 0) ctx->curLinkOrdinal = 0;
    return ctx->curLinkOrdinal;
}

// For changes to the set of links, the current id or the painted map. The rebuild comes first,
// since it composes the link values from the records.
void Redisplay(EditorContext *ctx) {
    DlgRebuild(ctx);
    DlgRedisplayEditImage(ctx);
}

// Null when no image is current or the index is past the table; the map commands then do nothing.
ImageEntry *CurrentImage(EditorContext *ctx) {
    return ctx->curImage >= 0 && ctx->curImage < ctx->nImages ? &ctx->images[ctx->curImage]
                                                              : nullptr;
}

void NewLink(EditorContext *ctx) {
    if (ctx->nLinks >= EDITOR_MAX_LINKS) return;
    // Steps 16 on from the last id in the order list: 16, 32 and so on up to 240, then (240 + 16)
    // % 255 = 1, then 17. The remainder stays within 0 to 254, so it fits the one-byte order list.
    int id = ctx->nLinks > 0 ? (ctx->linkOrder[ctx->nLinks - 1] + 16) % 255 : 16;
    // Id 0 is "no link": a hot area painted with it could never be saved or picked.
    int tries = 0;
    while ((id == 0 || Exists(ctx, id)) && tries++ < 255) id = (id + 1) % 255;
    // The walk above can also end because its 255 tries are used up, which brings it back to the
    // id it started from. The test is repeated so that a table without a free id is left as it
    // was.
    if (id == 0 || Exists(ctx, id)) return;
    LinkRecord *l = &ctx->links[id];
    ClearLink(l);
    // This buffer is what makes the id exist. If the allocation fails, the id stays free, and the
    // order list and the count have not been touched yet.
    l->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
    if (!l->valueText) return;
    l->relAzimuth = l->relElevation = l->relSize = l->relRate = l->relDistance = 1;
    ctx->linkOrder[ctx->nLinks] = (uint8_t)id;
    // The old count is the index of the entry just appended, so the new link becomes current.
    // Ordinal and id must both be set before FillHotSpots looks the record up.
    ctx->curLinkOrdinal = ctx->nLinks++;
    ctx->curLinkId = id;
    FillHotSpots(ctx);
    Redisplay(ctx);
}

void DeleteLink(EditorContext *ctx) {
    if (ctx->nLinks <= 0) return;
    int ordinal = ClampOrdinal(ctx);
    ClearLink(&ctx->links[ctx->curLinkId]);
    // Closes the gap in the one-byte order list. With 16, 32, 48 and ordinal 1, one byte moves and
    // the freed end is zeroed, leaving 16, 48; the ordinal stays 1, so 48 becomes current.
    // Deleting the last entry moves nothing and steps the ordinal back.
    memmove(&ctx->linkOrder[ordinal], &ctx->linkOrder[ordinal + 1],
            (size_t)(ctx->nLinks - ordinal - 1));
    ctx->nLinks--;
    ctx->linkOrder[ctx->nLinks] = 0;
    if (ctx->curLinkOrdinal >= ctx->nLinks)
        ctx->curLinkOrdinal = ctx->nLinks > 0 ? ctx->nLinks - 1 : 0;
    ctx->curLinkId = ctx->nLinks > 0 ? ctx->linkOrder[ctx->curLinkOrdinal] : kNoLinkId;
    FillHotSpots(ctx);
    Redisplay(ctx);
}

intptr_t HotSpotsProc(PlatWindow *dlg, uint32_t msg, uintptr_t wp, intptr_t lp) {
    EditorContext *ctx = EditorGetContext();
    int control = 0, delta = 0;
    // No filling takes place here: ToggleHotSpots does it once DlgCreate has returned and the list
    // of links has been built.
    if (msg == PLAT_MSG_INITDIALOG) return 1;
    if (ctx && msg == PLAT_MSG_DESTROY) {
        DlgDestroyed(ctx, dlg, &ctx->hDlgHotSpots);
        return 0;
    }
    // Messages from a window other than the one recorded in the context are ignored. Destruction
    // is handled above this test, since it clears up that very handle.
    if (!ctx || dlg != ctx->hDlgHotSpots) return 0;
    if (msg == PLAT_MSG_PAINT) {
        // Painting refills the boxes, so invalidating the window is enough to bring the dialog up
        // to date with the model.
        FillHotSpots(ctx);
        return 0;
    }
    if (DlgSpinNotice(msg, lp, &control, &delta)) {
        // Turns the spin's id into the id of its box: the third spin is offset 2 and gives the
        // size box.
        SpinHotSpots(ctx, control - CTL_LINK_SPIN_FIRST + CTL_LINK_SPRITE_AZIMUTH, delta);
        return 0;
    }
    // The low word of wp is the control and the high word the notification. Opening the list and
    // picking from it are handled here; other combo box notices go on to DlgCommand.
    if (msg == PLAT_MSG_COMMAND && (int)(wp & 0xFFFF) == CTL_LINK_SPRITE_ID) {
        int code = (int)((wp >> 16) & 0xFFFF);
        if (code == PLAT_CBN_DROPDOWN) {
            if (LinkRecord *l = Current(ctx)) FillSpriteList(ctx, dlg, l);
            return 0;
        }
        if (code == PLAT_CBN_SELCHANGE) {
            DlgFlush(ctx, dlg); // a pick replaces what was being typed
            ApplyHotSpots(ctx, CTL_LINK_SPRITE_ID);
            return 0;
        }
    }
    if (DlgCommand(ctx, dlg, msg, wp, &control)) ApplyHotSpots(ctx, control);
    return 0;
}

} // namespace

void ToggleHotSpots(EditorContext *ctx) {
    if (ctx->hDlgHotSpots) {
        // Closing ends the highlight and the painting of the current id, however it closes.
        ctx->curLinkId = 0;
        DlgDestroy(ctx, &ctx->hDlgHotSpots);
        Redisplay(ctx);
        return;
    }
    PlatWindow *dlg = DlgCreate(ctx, &ctx->hDlgHotSpots, DLG_HOT_SPOTS, HotSpotsProc, 0);
    if (!dlg) return;
    ctx->curLinkId = 1;
    // The order list is rebuilt at each opening, in rising id order, so the order of creation
    // lasts as long as the dialog. Ids created as 240 and then 1 come back as 1 first; a new link
    // then tries 1, finds it taken and gets 2.
    ctx->nLinks = 0;
    memset(ctx->linkOrder, 0, sizeof ctx->linkOrder);
    for (int id = 1; id < EDITOR_MAX_LINKS; id++)
        if (Exists(ctx, id)) ctx->linkOrder[ctx->nLinks++] = (uint8_t)id;
    ctx->curLinkOrdinal = 0;
    ctx->curLinkId = ctx->nLinks > 0 ? ctx->linkOrder[0] : kNoLinkId;
    for (int k = 0; k < 5; k++) plat_updown_set_pos(dlg, CTL_LINK_SPIN_FIRST + k, 0);
    FillHotSpots(ctx);
    UpdateMenus(ctx); // "Show Hot Links" follows the selected link
}

void FillHotSpots(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgHotSpots;
    if (!dlg) return;
    DlgEnable(dlg, CTL_CLOSE, 1);
    DlgEnable(dlg, CTL_LINK_NEW, ctx->nLinks < 255);
    // With a single link both buttons would lead back to it.
    DlgEnable(dlg, CTL_PREVIOUS, ctx->nLinks >= 2);
    DlgEnable(dlg, CTL_NEXT, ctx->nLinks >= 2);
    LinkRecord *l = ctx->nLinks > 0 ? Current(ctx) : nullptr;
    const int kLinkControls[] = {CTL_LINK_ORDINAL,  CTL_LINK_ID,        CTL_LINK_QUICKLINK,
                                 CTL_LINK_COPY_MAP, CTL_LINK_PASTE_MAP, CTL_LINK_ERASE_MAP,
                                 CTL_DELETE};
    if (!l) {
        for (int c : kLinkControls) DlgEnable(dlg, c, 0);
        for (int c : kActionControls) DlgEnable(dlg, c, 0);
        EnableSpriteGroup(dlg, false);
        DlgShowText(ctx, dlg, CTL_LINK_ORDINAL, "(no links)");
        DlgShowText(ctx, dlg, CTL_LINK_ID, "(no slot)");
        return;
    }
    char text[32];
    // The link number is the place in the order list counted from 1, the slot number is the id
    // itself: the first link made in an empty table shows "Link # 1" and "Slot # 16".
    snprintf(text, sizeof text, "Link # %d", ClampOrdinal(ctx) + 1);
    DlgShowText(ctx, dlg, CTL_LINK_ORDINAL, text);
    snprintf(text, sizeof text, "Slot # %d", ctx->curLinkId);
    DlgShowText(ctx, dlg, CTL_LINK_ID, text);
    for (int c : kLinkControls) DlgEnable(dlg, c, 1);
    // Must come before ShowValues: it may switch the size to relative, and the "Absolute" box
    // should show the flag as it then stands.
    EnableActions(dlg, l);
    ShowValues(ctx, dlg, l);
}

void ApplyHotSpots(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgHotSpots;
    if (!dlg) return;
    // Commands that do not need a current link are dealt with first and return. What is left edits
    // a record, and the test for null below covers those cases together.
    switch (control) {
    case CTL_CLOSE:
    case CTL_CANCEL:
        ToggleHotSpots(ctx);
        return;
    case CTL_PREVIOUS:
    case CTL_NEXT:
        if (ctx->nLinks <= 0) return;
        // Adding the count before the remainder keeps the sum from going negative. With 3 links,
        // "Previous" at 0 gives (0 - 1 + 3) % 3 = 2, and "Next" at 2 gives 0.
        ctx->curLinkOrdinal =
            (ClampOrdinal(ctx) + (control == CTL_NEXT ? 1 : -1) + ctx->nLinks) % ctx->nLinks;
        ctx->curLinkId = ctx->linkOrder[ctx->curLinkOrdinal];
        FillHotSpots(ctx);
        Redisplay(ctx);
        return;
    case CTL_LINK_NEW:
        NewLink(ctx);
        return;
    case CTL_LINK_COPY_MAP:
        if (!ctx->curLinkId) ctx->curLinkId = 1;
        if (ImageEntry *e = CurrentImage(ctx)) CopyLinkMap(e->pImage, ctx->curLinkId);
        return;
    case CTL_LINK_PASTE_MAP:
        if (ImageEntry *e = CurrentImage(ctx)) {
            // PasteLinkMap returns 0 on success, and the image is marked as changed just in that
            // case.
            if (PasteLinkMap(e->pImage, ctx->curLinkId) == 0) e->changeFlags |= CHANGE_LINK;
            Redisplay(ctx);
        }
        return;
    case CTL_LINK_ERASE_MAP:
        QuickLinkErase(ctx);
        return;
    case CTL_LINK_QUICKLINK:
        QuickLinkStart(ctx);
        return;
    case CTL_DELETE:
        DeleteLink(ctx);
        return;
    default:
        break;
    }
    LinkRecord *l = Current(ctx);
    if (!l) return;
    float f = 0;
    // Cases that end in break changed an action flag and reach the refill at the end, because
    // EnableActions depends on those flags. Cases that return changed a value that no enable rule
    // needs.
    switch (control) {
    case CTL_LINK_AUTOLOAD:
        l->autoLoad = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_PANORAMA:
        l->hasPanorama = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_URL:
        l->hasUrl = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_AUDIO:
        l->hasAudio = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_MUSIC:
        l->hasMusic = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_COMMAND:
        l->hasCommand = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_SPRITE:
        l->hasSprite = DlgGetCheck(dlg, control);
        break;
    case CTL_LINK_CONTROL:
        l->control = DlgGetCheck(dlg, control);
        return;
    case CTL_LINK_PANORAMA_FILE:
        ApplyString(dlg, control, &l->panoramaFile);
        return;
    case CTL_LINK_URL_TEXT:
        ApplyString(dlg, control, &l->url);
        return;
    case CTL_LINK_AUDIO_FILE:
        if (ctx->curLinkId >= 1) ApplyString(dlg, control, &l->audioFile);
        return;
    case CTL_LINK_MUSIC_FILE:
        ApplyString(dlg, control, &l->musicFile);
        return;
    case CTL_LINK_COMMAND_TEXT:
        ApplyString(dlg, control, &l->command);
        return;
    case CTL_LINK_SPRITE_ID: {
        char text[256];
        plat_dialog_text(dlg, control, text, sizeof text);
        // The comparison is exact, so an unchanged id is not allocated again. Null stands for "no
        // id yet" and must be tested before strcmp.
        if (!l->spriteId || strcmp(l->spriteId, text) != 0) {
            free(l->spriteId);
            l->spriteId = strdup(text);
        }
        FillSpriteList(ctx, dlg, l);
        return;
    }
    case CTL_LINK_SPRITE_AZIMUTH:
        if (DlgReadFloat(dlg, control, &f)) {
            // An angle beyond a full turn is not stored; its remainder is written to the box
            // instead. fmod keeps the sign, so 400 becomes 40 and -400 becomes -40, while 360
            // itself is accepted.
            if (f > 360 || f < -360) {
                DlgSetFormat(ctx, dlg, control, "%8.2f", fmod(f, 360.0));
            } else {
                l->spriteAzimuth = f;
            }
        }
        return;
    case CTL_LINK_SPRITE_ELEVATION: {
        // An absolute elevation ends at the poles, 90 either way. A relative one is an offset, and
        // going from one pole to the other takes 180.
        float limit = l->relElevation ? 180 : 90;
        if (DlgReadFloatIn(ctx, dlg, control, -limit, limit, "%8.2f", &f)) l->spriteElevation = f;
        return;
    }
    case CTL_LINK_SPRITE_SCALE:
        if (!DlgReadFloat(dlg, control, &f)) return;
        // A relative size may be zero or negative, but then "Absolute" is disabled, the same rule
        // EnableActions applies when it fills the dialog.
        if (l->relSize) {
            l->spriteSize = f;
            DlgEnable(dlg, CTL_LINK_ABSOLUTE_FIRST + 2, f > 0);
        } else if (f > 0) {
            l->spriteSize = f;
        } else {
            // An absolute size has to be positive. A bad entry puts the last good size back in the
            // box: with 2.5 stored, typing 0 shows 2.50 again. Without a good size, 1 is stored
            // and shown.
            if (!(l->spriteSize > 0)) l->spriteSize = 1.0f;
            DlgSetFormat(ctx, dlg, control, "%8.2f", l->spriteSize);
        }
        return;
    case CTL_LINK_SPRITE_RATE:
        if (DlgReadFloat(dlg, control, &f)) l->spriteRate = f;
        return;
    case CTL_LINK_SPRITE_DISTANCE:
        if (DlgReadFloat(dlg, control, &f)) l->spriteDistance = f;
        return;
    case CTL_LINK_ABSOLUTE_FIRST:
        l->relAzimuth = !DlgGetCheck(dlg, control);
        return;
    case CTL_LINK_ABSOLUTE_FIRST + 1:
        l->relElevation = !DlgGetCheck(dlg, control);
        return;
    case CTL_LINK_ABSOLUTE_FIRST + 2:
        l->relSize = !DlgGetCheck(dlg, control);
        return;
    case CTL_LINK_ABSOLUTE_FIRST + 3:
        l->relRate = !DlgGetCheck(dlg, control);
        return;
    case CTL_LINK_ABSOLUTE_FIRST + 4:
        l->relDistance = !DlgGetCheck(dlg, control);
        return;
    default:
        return; // the Browse buttons change nothing
    }
    FillHotSpots(ctx); // a changed action flag: the enable rules follow
}

void SpinHotSpots(EditorContext *ctx, int box, int delta) {
    PlatWindow *dlg = ctx->hDlgHotSpots;
    LinkRecord *l = Current(ctx);
    if (!dlg || !l) return;
    // Steps start from the record's value, and delta is subtracted because the up arrow sends -1:
    // an azimuth of 10 becomes 10 - (-1) = 11. Size and rate move by 0.1. The result goes to the
    // box, not to the record; ApplyHotSpots checks and stores it.
    switch (box) {
    case CTL_LINK_SPRITE_AZIMUTH:
        DlgSetFormat(ctx, dlg, box, "%8.2f", l->spriteAzimuth - delta);
        break;
    case CTL_LINK_SPRITE_ELEVATION:
        DlgSetFormat(ctx, dlg, box, "%8.2f", l->spriteElevation - delta);
        break;
    case CTL_LINK_SPRITE_SCALE:
        DlgSetFormat(ctx, dlg, box, "%8.2f", l->spriteSize - 0.1 * delta);
        break;
    case CTL_LINK_SPRITE_RATE:
        DlgSetFormat(ctx, dlg, box, "%8.2f", l->spriteRate - 0.1 * delta);
        break;
    case CTL_LINK_SPRITE_DISTANCE:
        DlgSetFormat(ctx, dlg, box, "%8.2f", l->spriteDistance - delta);
        break;
    default:
        break;
    }
}

// The editor's resources as tables: menu 101, its accelerators, the program icon and the two
// hand cursors of the viewer and the image edit window.
#include "app/resources.h"

#include "app/dialog_templates.h"

namespace {

// Describes the editor's menu, accelerators, cursors and icon as constant tables and hands them to
// the platform layer in one PlatResources record. The macros below write the menu as a flat list
// of rows whose nesting comes from their order alone. make_resources points the record at the
// tables and adds the dialog templates, editor_resources builds it on first use, and
// editor_register_resources registers it under the handle from editor_module. The record holds
// pointers and no copies, so the tables have to last as long as the program, as these do.
#define ITEM(text, command)                                                                        \
    { PLAT_MENU_ITEM, text, command, 0 }
// Opens a level that lasts until its matching END. A popup inside another, such as Import Images
// within File, needs its own END, or the rows after it would land one level too deep.
#define POPUP(text)                                                                                \
    { PLAT_MENU_POPUP, text, 0, 0 }
// Closes the innermost open popup. It does not end the table, whose length is passed separately as
// a row count.
#define END                                                                                        \
    { PLAT_MENU_END, nullptr, 0, 0 }
// Carries command 0, so a separator from this table has no number of its own by which to find it
// later. The separator after the recent files is inserted elsewhere with a number for that reason.
#define SEPARATOR                                                                                  \
    { PLAT_MENU_SEPARATOR, nullptr, 0, 0 }

// The rows give only the starting texts and order. UpdateMenus later sets the grey and checked
// states and replaces the text of CMD_COPY. RecentFilesRebuildMenu inserts the recent paths in
// front of CMD_EXIT, so that item has to stay in the File popup for them to have a place. A new
// command whose state depends on the document also needs a row in UpdateMenus.
const PlatMenuTemplateItem kMainMenu[] = {
    POPUP("&File"),
    ITEM("&New", CMD_NEW),
    ITEM("&Open", CMD_OPEN),
    ITEM("&Save", CMD_SAVE),
    ITEM("Save &As", CMD_SAVE_AS),
    ITEM("Save Sides", CMD_SAVE_SIDES),
    ITEM("Save &Panorama", CMD_SAVE_PANORAMA),
    ITEM("Export for the Web...", CMD_EXPORT_WEB),
    SEPARATOR,
    ITEM("Load &Edit List", CMD_LOAD_EDIT_LIST),
    ITEM("Save Edit List", CMD_SAVE_EDIT_LIST),
    SEPARATOR,
    POPUP("Import Images"),
    ITEM("Top", CMD_IMPORT_TOP),
    ITEM("Bottom", CMD_IMPORT_BOTTOM),
    ITEM("Sides", CMD_IMPORT_SIDES),
    ITEM("Panorama", CMD_IMPORT_PANORAMA),
    ITEM("Sprite", CMD_IMPORT_SPRITE),
    END,
    POPUP("Import Links"),
    ITEM("Top", CMD_LINKS_TOP),
    ITEM("Bottom", CMD_LINKS_BOTTOM),
    ITEM("Sides", CMD_LINKS_SIDES),
    ITEM("Panorama", CMD_LINKS_PANORAMA),
    ITEM("Sprite", CMD_LINKS_SPRITE),
    END,
    POPUP("Import Depth Maps"),
    ITEM("Top", CMD_DEPTH_TOP),
    ITEM("Bottom", CMD_DEPTH_BOTTOM),
    ITEM("Sides", CMD_DEPTH_SIDES),
    ITEM("Panorama", CMD_DEPTH_PANORAMA),
    ITEM("Sprite", CMD_DEPTH_SPRITE),
    END,
    SEPARATOR,
    ITEM("E&xit", CMD_EXIT),
    END,

    POPUP("Edit"),
    ITEM("&Undo", CMD_UNDO),
    ITEM("&Redo", CMD_REDO),
    SEPARATOR,
    ITEM("&Copy Panorama", CMD_COPY),
    ITEM("&Paste", CMD_PASTE),
    SEPARATOR,
    ITEM("Sides...", CMD_EDIT_SIDES),
    ITEM("Top...", CMD_EDIT_TOP),
    ITEM("Bottom...", CMD_EDIT_BOTTOM),
    ITEM("Panorama...", CMD_EDIT_PANORAMA),
    ITEM("Sprites...", CMD_EDIT_SPRITES),
    SEPARATOR,
    ITEM("Hot Spots...", CMD_HOT_SPOTS),
    ITEM("Depth Maps...", CMD_DEPTH_MAPS),
    END,

    POPUP("&Options"),
    ITEM("Panorama Wizard...", CMD_WIZARD),
    ITEM("Camera...", CMD_CAMERA),
    ITEM("Max Azimuth...", CMD_MAX_AZIMUTH),
    ITEM("Resolution...", CMD_RESOLUTION),
    SEPARATOR,
    ITEM("Blend", CMD_BLEND),
    ITEM("Balance Exposures...", CMD_BALANCE),
    ITEM("AutoStitch...", CMD_AUTOSTITCH),
    SEPARATOR,
    ITEM("&Activate Sprites", CMD_ACTIVATE_SPRITES),
    ITEM("Show &Hot Links", CMD_SHOW_HOT_LINKS),
    END,

    POPUP("View"),
    ITEM("Home", CMD_HOME),
    ITEM("Level", CMD_LEVEL),
    SEPARATOR,
    ITEM("Right45", CMD_RIGHT_45),
    ITEM("Right 90", CMD_RIGHT_90),
    ITEM("Right 135", CMD_RIGHT_135),
    ITEM("Reverse", CMD_REVERSE),
    ITEM("Left 135", CMD_LEFT_135),
    ITEM("Left 90", CMD_LEFT_90),
    ITEM("Left 45", CMD_LEFT_45),
    END,

    POPUP("Window"),
    ITEM("Edit Images", CMD_EDIT_IMAGES),
    ITEM("Thumbnails", CMD_THUMBNAILS),
    END,

    POPUP("&Help"),
    ITEM("&Help Topics", CMD_HELP_TOPICS),
    SEPARATOR,
    ITEM("&About", CMD_ABOUT),
    ITEM("Version", CMD_VERSION),
    END,
};

#undef ITEM
#undef POPUP
#undef END
#undef SEPARATOR

// The row count comes from the array itself, so menu rows can be added or removed without touching
// this entry.
const PlatMenuResource kMenus[] = {
    {IDR_MAINMENU, kMainMenu, (int32_t)(sizeof kMainMenu / sizeof kMainMenu[0])}};

// Both rows carry the menu's number as the number of their accelerator table. F1 alone sends
// CMD_HELP and Shift with F1 sends CMD_CONTEXT_HELP; neither command has an item in kMainMenu, so
// within these tables only the keys lead to them.
const PlatAccelerator kAccelerators[] = {
    {IDR_MAINMENU, PLAT_KEY_F1, 0, CMD_HELP},
    {IDR_MAINMENU, PLAT_KEY_F1, PLAT_MK_SHIFT, CMD_CONTEXT_HELP},
};

// '.' transparent, '#' black, 'o' white; rows past the last written one are transparent.
// clang-format off
const PlatPictureResource kCursors[] = {
    {IDC_OPEN_HAND, 9, 8, {
        ".......##.##",
        "......#oo#oo#",
        "...##.#oo#oo#.##",
        "..#oo##oo#oo##oo#",
        "..#oo##oo#oo##oo#",
        "..#oo##oo#oo##oo#",
        "..#oo##oo#oo##oo#",
        "..#oo##oo#oo##oo#",
        "..#oo##oo#oo##oo#",
        "..#oooooooooooo#",
        "##.#ooooooooooo#",
        "#oo#ooooooooooo#",
        "#ooo#oooooooooo#",
        ".#ooooooooooooo#",
        "..#oooooooooooo#",
        "...#ooooooooooo#",
        "....#ooooooooo#",
        ".....#oooooooo#",
        ".....#oooooooo#",
        ".....##########",
    }},
    {IDC_POINTING_HAND, 5, 0, {
        ".....##",
        "....#oo#",
        "....#oo#",
        "....#oo#",
        "....#oo#",
        "....#oo###",
        "....#oo#oo###",
        "....#oo#oo#oo##",
        ".##.#oo#oo#oo#o#",
        "#oo##oo#oo#oo#o#",
        "#ooo#ooooooooooo#",
        ".#ooooooooooooo#",
        ".#ooooooooooooo#",
        "..#oooooooooooo#",
        "..#ooooooooooo#",
        "...#oooooooooo#",
        "...#oooooooooo#",
        "....#oooooooo#",
        "....#oooooooo#",
        "....##########",
    }},
};

// A strip of panorama: sky over a mountain range, framed, with a turn arrow below.
const PlatPictureResource kIcons[] = {
    {IDI_TSVEDIT, 0, 0, {
        "",
        "",
        "",
        "################################",
        "#oooooooooooooooooooooooooooooo#",
        "#oooooooo##oooooooooooooooooooo#",
        "#ooooooo####oooooooooooo#oooooo#",
        "#oooooo######oooooooooo###ooooo#",
        "#ooooo########oooooooo#####oooo#",
        "#oooo##########oooooo#######ooo#",
        "#ooo############oooo#########oo#",
        "#oo##############oo###########o#",
        "#o############################o#",
        "################################",
        "################################",
        "#oooooooooooooooooooooooooooooo#",
        "#o##o##o##o##o##o##o##o##o##o#o#",
        "#oooooooooooooooooooooooooooooo#",
        "################################",
        "",
        "",
        "......#.................#",
        ".....##.................##",
        "....####################.##",
        "...#######################o#",
        "....####################.##",
        ".....##.................##",
        "......#.................#",
    }},
};
// clang-format on

PlatResources make_resources() {
    // The empty initialiser zeroes the record, so a field that is not set below stays null or 0.
    PlatResources r = {};
    r.cursors = kCursors;
    r.cursor_count = (int32_t)(sizeof kCursors / sizeof kCursors[0]);
    r.icons = kIcons;
    // This count and menu_count are written out, unlike those taken from array sizes. A second
    // icon or menu is seen only when its count is raised as well.
    r.icon_count = 1;
    r.menus = kMenus;
    r.menu_count = 1;
    r.accelerators = kAccelerators;
    r.accelerator_count = (int32_t)(sizeof kAccelerators / sizeof kAccelerators[0]);
    // One call supplies both fields: the table is returned and its length is written through the
    // pointer.
    r.dialogs = EditorDialogTemplates(&r.dialog_count);
    return r;
}

} // namespace

// The address of a static variable serves as a handle that is unique within the process and the
// same on every call. There is no PlatModule behind it, so it may be compared and passed on, but
// its contents must not be read.
PlatModule *editor_module() {
    static int tag;
    return (PlatModule *)&tag;
}

// The record is built during the first call, and C++ guarantees that this happens once even if
// several threads arrive together. Later calls return the same pointer, which the caller must not
// free.
const PlatResources *editor_resources() {
    static const PlatResources resources = make_resources();
    return &resources;
}

// Has to run before the editor's menu, icon or cursors are looked up under its module. Each call
// passes the same handle and the same record.
void editor_register_resources() {
    plat_module_register(editor_module(), editor_resources());
}

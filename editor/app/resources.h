// The editor's resource table: menu 101 with its command numbers, the accelerators, icon 103
// and the cursors 119 and 120, registered with the platform layer under the editor's module.
#ifndef EDITOR_APP_RESOURCES_H
#define EDITOR_APP_RESOURCES_H

#include "tsvplat.h"

enum {
    IDR_MAINMENU = 101, // the menu and the accelerator table
    IDI_TSVEDIT = 103,
    IDC_OPEN_HAND = 119,
    IDC_POINTING_HAND = 120,
};

// Menu command numbers.
enum {
    CMD_NEW = 40017,
    CMD_OPEN = 57601,
    CMD_SAVE = 57603,
    CMD_SAVE_AS = 40072,
    CMD_IMPORT_TOP = 40018,
    CMD_IMPORT_BOTTOM = 40019,
    CMD_IMPORT_SIDES = 40020,
    CMD_IMPORT_PANORAMA = 40021,
    CMD_IMPORT_SPRITE = 40042,
    CMD_LINKS_TOP = 40059,
    CMD_LINKS_BOTTOM = 40060,
    CMD_LINKS_SIDES = 40052,
    CMD_LINKS_PANORAMA = 40053,
    CMD_LINKS_SPRITE = 40061,
    CMD_DEPTH_TOP = 40054,
    CMD_DEPTH_BOTTOM = 40055,
    CMD_DEPTH_SIDES = 40056,
    CMD_DEPTH_PANORAMA = 40057,
    CMD_DEPTH_SPRITE = 40058,
    CMD_LOAD_EDIT_LIST = 40016,
    CMD_SAVE_EDIT_LIST = 40015,
    CMD_SAVE_SIDES = 40039,
    CMD_SAVE_PANORAMA = 40025,
    CMD_EXPORT_WEB = 40081, // beyond the classic menu: the folder a browser shows
    CMD_EXIT = 40009,
    CMD_UNDO = 57643,
    CMD_REDO = 57644,
    CMD_COPY = 57634,
    CMD_PASTE = 57637,
    CMD_MAX_AZIMUTH = 40037,
    CMD_RESOLUTION = 40035,
    CMD_HOT_SPOTS = 40069,
    CMD_DEPTH_MAPS = 40075,
    CMD_EDIT_SIDES = 40063,
    CMD_EDIT_PANORAMA = 40064,
    CMD_EDIT_TOP = 40065,
    CMD_EDIT_BOTTOM = 40066,
    CMD_EDIT_SPRITES = 40067,
    CMD_WIZARD = 40076,
    CMD_CAMERA = 40040,
    CMD_BLEND = 40011,
    CMD_BALANCE = 40012,
    CMD_AUTOSTITCH = 40070,
    CMD_ACTIVATE_SPRITES = 40008,
    CMD_SHOW_HOT_LINKS = 40007,
    CMD_HOME = 40043,
    CMD_LEVEL = 40044,
    CMD_RIGHT_45 = 40045,
    CMD_RIGHT_90 = 40046,
    CMD_RIGHT_135 = 40047,
    CMD_REVERSE = 40048,
    CMD_LEFT_135 = 40049,
    CMD_LEFT_90 = 40050,
    CMD_LEFT_45 = 40051,
    CMD_EDIT_IMAGES = 40014,
    CMD_THUMBNAILS = 40041,
    CMD_HELP_TOPICS = 57667,
    CMD_HELP_FINDER = 57671,
    CMD_HELP = 57670,
    CMD_CONTEXT_HELP = 57669,
    CMD_ABOUT = 40006,
    CMD_VERSION = 40026,
    CMD_RECENT_FIRST = 6001, // 6001 .. 6011: the recent files of the File menu
    CMD_RECENT_LAST = 6011,
};

// The editor's module handle: where its menu, icon and cursors are looked up.
PlatModule *editor_module();
// Registers the resource table under editor_module(); safe to call again.
void editor_register_resources();
const PlatResources *editor_resources();

#endif

#ifndef TSVEDIT_APP_DIALOG_TEMPLATES_H
#define TSVEDIT_APP_DIALOG_TEMPLATES_H
/* The editor's dialog templates (resources 106 to 121) and their control numbers.
 *
 * The numbers are fixed resource numbers: menu commands, dialog
 * procedures and tests refer to controls by them, and one number may name different
 * controls in different dialogs (1017 is a box in Maximum Azimuth and Edit Sprite, a button
 * in Hot Spots). Each dialog's group below lists the numbers that dialog uses; a spin
 * button follows its buddy box in the template, so the platform places it at the box's
 * right. The layout is ours. */

#include "tsvplat.h"

/* ---- Dialog resource numbers ------------------------------------------------------- */
enum {
    DLG_MAX_AZIMUTH = 106,
    DLG_RESOLUTION = 107,
    DLG_EDIT_SIDES = 108,
    DLG_EDIT_TOP = 110,
    DLG_EDIT_BOTTOM = 111,
    DLG_EDIT_SPRITE = 112,
    DLG_EDIT_PANORAMA = 113,
    DLG_HOT_SPOTS = 114,
    DLG_CAMERA = 115,
    DLG_AUTOSTITCH = 116,
    DLG_BALANCE = 117,
    DLG_DEPTH_MAPS = 120,
    DLG_WIZARD = 121,
};

/* ---- Buttons shared by many dialogs ------------------------------------------------ */
enum {
    CTL_OK = 1,     /* also what Enter sends in the dialogs whose default button is OK */
    CTL_CANCEL = 2, /* also what Escape and the frame's close button send */
    CTL_APPLY = 1015,
    CTL_CLOSE = 1016,
    CTL_PREVIOUS = 1022,
    CTL_NEXT = 1023,
    CTL_DELETE = 1089,
};

/* ---- Element dialogs: Edit Sides, Top, Bottom, Panorama, Sprite (108, 110..113) ----- */
enum {
    CTL_COLOR_SOURCE = 1087,
    CTL_COLOR_BROWSE = 1088,
    CTL_DEPTH_SOURCE = 1090,
    CTL_DEPTH_BROWSE = 1091,
    CTL_LINK_SOURCE = 1092,
    CTL_LINK_BROWSE = 1093,

    CTL_CLIPPED_WIDTH = 1024, /* each box's spin is the next number */
    CTL_CLIPPED_HEIGHT = 1026,
    CTL_HSHIFT = 1028,
    CTL_CROP_LEFT = 1030,
    CTL_CROP_RIGHT = 1032,
    CTL_CROP_TOP = 1034,
    CTL_CROP_BOTTOM = 1036,
    CTL_SKEW = 1038,
    CTL_ELEVATION = 1040,
    CTL_FIELD_OF_VIEW = 1042, /* read-only */
    CTL_RADIUS = 1044,
    CTL_VSHIFT = 1051,
    CTL_TILT_ANGLE = 1154, /* top and bottom */
    CTL_ROTATION = 1072,   /* top and bottom */

    /* the propagation switches of Edit Sides */
    CTL_CLIPPED_WIDTH_NEXT = 1107,
    CTL_CLIPPED_HEIGHT_ALL = 1108,
    CTL_HSHIFT_NEXT = 1109,
    CTL_VSHIFT_ALL = 1110,
    CTL_CROP_LEFT_ALL = 1111,
    CTL_CROP_RIGHT_ALL = 1112,
    CTL_CROP_TOP_ALL = 1113,
    CTL_CROP_BOTTOM_ALL = 1114,
    CTL_RADIUS_ALL = 1116, /* also in Edit Top and Edit Bottom */
    CTL_ELEVATION_ALL = 1117,
    CTL_SKEW_ALL = 1118,
    CTL_SYNCHRONIZE = 1143,

    /* Edit Sprite */
    CTL_SPRITE_AZIMUTH = 1017,
    CTL_SPRITE_ELEVATION = 1060,
    CTL_SPRITE_SCALE = 1062,
    CTL_SPRITE_RATE = 1064,
    CTL_SPRITE_X_STEPS = 1066,
    CTL_SPRITE_BEHAVIOR = 1068,
    CTL_SPRITE_DEPTH = 1070,
    CTL_SPRITE_T_STEPS = 1072,
    CTL_SPRITE_Y_STEPS = 1074,
};

/* ---- Hot Spots and Link Actions (114) ----------------------------------------------- */
enum {
    CTL_LINK_ORDINAL = 1145,
    CTL_LINK_ID = 1076,
    CTL_LINK_AUTOLOAD = 1190,
    CTL_LINK_PANORAMA = 1094,
    CTL_LINK_PANORAMA_FILE = 1079,
    CTL_LINK_PANORAMA_BROWSE = 1080,
    CTL_LINK_URL = 1191,
    CTL_LINK_URL_TEXT = 1157,
    CTL_LINK_AUDIO = 1095,
    CTL_LINK_AUDIO_FILE = 1158,
    CTL_LINK_AUDIO_BROWSE = 1164,
    CTL_LINK_MUSIC = 1096,
    CTL_LINK_MUSIC_FILE = 1159,
    CTL_LINK_MUSIC_BROWSE = 1165,
    CTL_LINK_SPRITE = 1192,
    CTL_LINK_SPRITE_ID = 1163,
    CTL_LINK_CONTROL = 1194,
    CTL_LINK_SPRITE_GROUP = 1146,
    CTL_LINK_SPRITE_AZIMUTH = 1171, /* the five values; spins 1176..1180, Absolute 1185..1189 */
    CTL_LINK_SPRITE_ELEVATION = 1172,
    CTL_LINK_SPRITE_SCALE = 1173,
    CTL_LINK_SPRITE_RATE = 1174,
    CTL_LINK_SPRITE_DISTANCE = 1175,
    CTL_LINK_SPIN_FIRST = 1176,
    CTL_LINK_ABSOLUTE_FIRST = 1185,
    CTL_LINK_COMMAND = 1193,
    CTL_LINK_COMMAND_TEXT = 1160,
    CTL_LINK_COPY_MAP = 1017,
    CTL_LINK_PASTE_MAP = 1018,
    CTL_LINK_ERASE_MAP = 1156,
    CTL_LINK_NEW = 1091,
    CTL_LINK_QUICKLINK = 1195,
};

/* ---- Maximum Azimuth (106), Resolution (107) ---------------------------------------- */
enum {
    CTL_MAX_AZIMUTH = 1017,
    CTL_MAX_AZIMUTH_SPIN = 1018,
    CTL_RESOLUTION = 1020,
    CTL_RESOLUTION_SPIN = 1021,
};

/* ---- Camera Properties (115) -------------------------------------------------------- */
enum {
    CTL_CAMERA_FILM = 1097,
    CTL_CAMERA_DIGITAL = 1098,
    CTL_CAMERA_DC40 = 1099,
    CTL_CAMERA_OTHER = 1100,
    CTL_CAMERA_PORTRAIT = 1101,
    CTL_CAMERA_LANDSCAPE = 1102,
    CTL_CAMERA_FOCAL = 1103,
    CTL_CAMERA_FOCAL_SPIN = 1104,
    CTL_CAMERA_FOV = 1105,
    CTL_CAMERA_BARREL = 1106,
};

/* ---- AutoStitch (116) ---------------------------------------------------------------- */
enum {
    CTL_STITCH_IMAGE = 1126,
    CTL_STITCH_IMAGE_SPIN = 1127,
    CTL_STITCH_TYPE = 1128,
    CTL_STITCH_NAME = 1129,
    CTL_STITCH_ALIGN = 1130,
    CTL_STITCH_DIFF = 1131,
    CTL_STITCH_ALIGN_ALL = 1132,
    CTL_STITCH_VRANGE = 1133, /* spin 1134 */
    CTL_STITCH_HRANGE = 1135, /* spin 1136 */
    CTL_STITCH_PATTERN_WIDTH = 1137,
    CTL_STITCH_CYCLES = 1139, /* spin 1140 */
    CTL_STITCH_PATTERN_HEIGHT = 1141,
    CTL_STITCH_ALIGN_ENDS = 1143,
    CTL_STITCH_WIDTH_LABEL = 1148,
    CTL_STITCH_HEIGHT_LABEL = 1149,
    CTL_STITCH_PROGRESS = 1150,
    CTL_STITCH_PROGRESS_LABEL = 1151,
};

/* ---- Balance Exposures (117) --------------------------------------------------------- */
enum {
    CTL_BALANCE_IMAGE = 1126,
    CTL_BALANCE_IMAGE_SPIN = 1127,
    CTL_BALANCE_TYPE = 1128,
    CTL_BALANCE_NAME = 1129,
    CTL_BALANCE_BALANCE = 1135,
    CTL_BALANCE_BALANCE_ALL = 1136,
    CTL_BALANCE_EXPOSURE = 1137,
    CTL_BALANCE_RESET_ALL = 1139,
    CTL_BALANCE_EXPOSURE_SPIN = 1141,
};

/* ---- Depth Maps (120) ---------------------------------------------------------------- */
enum {
    CTL_DEPTH_COLOR_NAME = 1199,
    CTL_DEPTH_DEPTH_NAME = 1201,
    CTL_DEPTH_SHOW = 1202,
    CTL_DEPTH_COPY = 1203,
    CTL_DEPTH_PASTE = 1204,
};

/* ---- Panorama Wizard (121): numbers of our own ----------------------------------------- */
enum {
    CTL_WIZARD_STEP1 = 1300, /* the frames of the four steps: 1300..1303 */
    CTL_WIZARD_NEW = 1310,
    CTL_WIZARD_PREVIOUS = 1311,
    CTL_WIZARD_PHOTOGRAPHS = 1312,
    CTL_WIZARD_COMPUTER = 1313,
    CTL_WIZARD_FLAT_SIDES = 1314,
    CTL_WIZARD_PANORAMIC = 1315,
    CTL_WIZARD_TOP = 1316,
    CTL_WIZARD_BOTTOM = 1317,
    CTL_WIZARD_SPRITES = 1318,
    CTL_WIZARD_BACK = 1320,
    CTL_WIZARD_NEXT = 1321,
};

/* The editor's dialog templates; *count receives their number. They are part of the editor's
 * resource table (editor_module()). */
const PlatDialogTemplate *EditorDialogTemplates(int32_t *count);
/* The template with a resource number, or null. */
const PlatDialogTemplate *EditorDialogTemplate(int id);

#endif

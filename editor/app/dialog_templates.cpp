/* The editor's dialog templates as data. Controls sit on a grid of 30-pixel rows so that the
 * boxes stay readable at the desktop's default font; the order of the controls is the tab
 * order, left to right and top to bottom. */
#include "app/dialog_templates.h"

namespace {

// Builds the editor's dialog boxes as constant tables. Small constexpr helpers turn a column, a
// row number and a caption into one control record, and macros string such records together where
// several dialogs repeat the same run of controls. Each dialog's array then goes into kTemplates
// with its number, title, client size and control count, and the two functions at the end hand out
// that table or look up one entry. The data is constant and lives as long as the program, so
// callers neither free nor change it. Array order matters twice: it is the tab order, and it ties
// a spin to the box before it.
constexpr int kRowPitch = 30;
// A row is 30 pixels high, so boxes in neighbouring rows stay 4 pixels apart. A height above
// kRowPitch would make them overlap.
constexpr int kEditHeight = 26;
// Buttons leave only 2 pixels to the next row, which is why most dialogs keep an empty row above
// their bottom buttons.
constexpr int kButtonHeight = 28;
// Used twice: as the size of the spin itself and in SwitchX, which must leave room for it between
// a box and its switch.
constexpr int kSpinWidth = 20;

// Top edge of a row in client pixels, counted from 0 below a 10-pixel margin: row 0 is at 10, row
// 4 at 130. The cast is needed because the helpers fill 16-bit fields inside braces, where C++
// rejects an implicit narrowing from int.
constexpr int16_t RowY(int row) {
    return (int16_t)(10 + row * kRowPitch);
}

// The text is 20 pixels high and sits 4 pixels down, which centres it on the 26-pixel box of the
// same row to within a pixel. The id stays -1 for a fixed caption; pass a real number when a label
// has to be addressed, as the link ordinal and the depth map names are.
constexpr PlatControlTemplate Label(int x, int row, int width, const char *text, int id = -1) {
    return {PLAT_CTL_STATIC, id, text, (int16_t)x, (int16_t)(RowY(row) + 4), (int16_t)width, 20, 0};
}
// Starts with empty text. The style is 0 for a box the user may type in and PLAT_CTL_READONLY for
// one that only displays a value.
constexpr PlatControlTemplate Edit(int id, int x, int row, int width, uint32_t style = 0) {
    return {PLAT_CTL_EDIT, id, "", (int16_t)x, RowY(row), (int16_t)width, kEditHeight, style};
}
// Has no position of its own, so it must come directly after its Edit in the array. A control put
// between the two would break the pairing.
constexpr PlatControlTemplate Spin(int id) { // placed by the platform beside its buddy
    return {PLAT_CTL_UPDOWN, id, nullptr, 0, 0, kSpinWidth, kEditHeight, 0};
}
// At 22 pixels high and 2 pixels down, the switch shares its centre line with a box in the same
// row: row 0 gives 12 to 34 against 10 to 36.
constexpr PlatControlTemplate Check(int id, int x, int row, int width, const char *text,
                                    uint32_t style = 0) {
    return {PLAT_CTL_CHECKBOX, id, text, (int16_t)x, (int16_t)(RowY(row) + 2),
            (int16_t)width,    22, style};
}
// Placed like a check box. The first radio of each set passes PLAT_CTL_GROUP, which marks where
// the set begins: Camera does so for the film camera and again for Portrait, keeping body and
// orientation as separate choices.
constexpr PlatControlTemplate Radio(int id, int x, int row, int width, const char *text,
                                    uint32_t style = 0) {
    return {PLAT_CTL_RADIO, id, text, (int16_t)x, (int16_t)(RowY(row) + 2),
            (int16_t)width, 22, style};
}
// Starts at the row's own top edge, without the offset used for labels and switches.
// PLAT_CTL_DEFAULT goes to one button per dialog; an ampersand in the caption marks its access
// key.
constexpr PlatControlTemplate Button(int id, int x, int row, int width, const char *text,
                                     uint32_t style = 0) {
    return {PLAT_CTL_BUTTON, id, text, (int16_t)x, RowY(row), (int16_t)width, kButtonHeight, style};
}
// Here row is the first row inside the frame, not the row of the caption. The frame begins 20
// pixels higher to make space for its title and ends where the row after the last one starts: row
// 4 with 4 rows runs from 110 to 250, and RowY(8) is 250. Row 0 would put the top at -10, so
// frames start at row 1 or lower down, and the row above should be left free for the caption.
constexpr PlatControlTemplate Group(int id, int x, int row, int width, int rows, const char *text,
                                    uint32_t style = 0) {
    return {PLAT_CTL_GROUPBOX,
            id,
            text,
            (int16_t)x,
            (int16_t)(RowY(row) - 20),
            (int16_t)width,
            (int16_t)(rows * kRowPitch + 20),
            style};
}

// Expands to two initializers, the array and its element count, so the count follows when controls
// are added or removed. The argument must be the array itself; with a pointer the sizeof division
// would give a wrong number.
#define CONTROLS(a) a, (int32_t)(sizeof a / sizeof a[0])

// ---- Maximum Azimuth (106) and Resolution (107) ----------------------------------------

const PlatControlTemplate kMaxAzimuth[] = {
    Label(10, 0, 150, "Maximum Azimuth (degrees)"),
    Edit(CTL_MAX_AZIMUTH, 170, 0, 60),
    Spin(CTL_MAX_AZIMUTH_SPIN),
    Button(CTL_APPLY, 10, 2, 80, "&Apply"),
    Button(CTL_OK, 100, 2, 80, "OK", PLAT_CTL_DEFAULT),
    Button(CTL_CLOSE, 190, 2, 80, "&Close"),
};

// Laid out exactly like Maximum Azimuth, with row 1 left empty above the buttons. Its numbers
// differ from that dialog's box and spin, while Apply, OK and Close are the shared ones.
const PlatControlTemplate kResolution[] = {
    Label(10, 0, 150, "Resolution (per cent)"),
    Edit(CTL_RESOLUTION, 170, 0, 60),
    Spin(CTL_RESOLUTION_SPIN),
    Button(CTL_APPLY, 10, 2, 80, "&Apply"),
    Button(CTL_OK, 100, 2, 80, "OK", PLAT_CTL_DEFAULT),
    Button(CTL_CLOSE, 190, 2, 80, "&Close"),
};

// ---- Element dialogs --------------------------------------------------------------------
// Two columns of boxes, each with a label at its left and its spin and switch at its right.
constexpr int kColA = 10, kColB = 290, kLabelWidth = 110, kBoxWidth = 70;
// Left edge of the value box in a column: 120 for kColA and 400 for kColB. The source name boxes
// also start at 120, so they line up with the first column.
constexpr int BoxX(int col) {
    return col + kLabelWidth;
}
// Left edge of the switch, past the label, the box and the spin with a gap of 6: 216 for kColA and
// 496 for kColB. A read-only box has no spin, yet the space stays reserved so that the switches
// form a straight column.
constexpr int SwitchX(int col) {
    return col + kLabelWidth + kBoxWidth + kSpinWidth + 6;
}

// Fills rows 0 to 2 with nine controls, one label, box and Browse button per source. It is a macro
// because a function could return only one record, not a run of array elements. The Browse buttons
// end at 570, which sets the 580-pixel width of the element dialogs.
#define NAME_BOXES                                                                                 \
    Label(10, 0, 100, "Color Source"), Edit(CTL_COLOR_SOURCE, 120, 0, 360),                        \
        Button(CTL_COLOR_BROWSE, 490, 0, 80, "Browse"), Label(10, 1, 100, "Depth Source"),         \
        Edit(CTL_DEPTH_SOURCE, 120, 1, 360), Button(CTL_DEPTH_BROWSE, 490, 1, 80, "Browse"),       \
        Label(10, 2, 100, "Link Source"), Edit(CTL_LINK_SOURCE, 120, 2, 360),                      \
        Button(CTL_LINK_BROWSE, 490, 2, 80, "Browse")

// Gives three controls and numbers the spin one above its box: 1024 for Clipped Width gives spin
// 1025. A new box therefore needs the following number free within the same dialog. Boxes numbered
// without gaps, such as the link values, cannot use this macro.
#define NUMBER_BOX(col, row, label, id)                                                            \
    Label(col, row, kLabelWidth, label), Edit(id, BoxX(col), row, kBoxWidth), Spin(id + 1)

// Takes the same place as NUMBER_BOX but adds no spin, so the number after the box stays unused in
// that dialog.
#define READONLY_BOX(col, row, label, id)                                                          \
    Label(col, row, kLabelWidth, label), Edit(id, BoxX(col), row, kBoxWidth, PLAT_CTL_READONLY)

// The only element dialog with a full set of propagation switches. Clipped Width and Horizontal
// Shift offer "Next", the other switches "All", and Field of View has none because it is
// read-only. The Cropping frame spans rows 4 to 7 and is listed before the boxes it surrounds;
// with id -1 it cannot be told apart from the captions by number.
const PlatControlTemplate kEditSides[] = {
    NAME_BOXES,
    NUMBER_BOX(kColA, 4, "Clipped Width", CTL_CLIPPED_WIDTH),
    Check(CTL_CLIPPED_WIDTH_NEXT, SwitchX(kColA), 4, 70, "Next"),
    NUMBER_BOX(kColA, 5, "Clipped Height", CTL_CLIPPED_HEIGHT),
    Check(CTL_CLIPPED_HEIGHT_ALL, SwitchX(kColA), 5, 70, "All"),
    NUMBER_BOX(kColA, 6, "Horizontal Shift", CTL_HSHIFT),
    Check(CTL_HSHIFT_NEXT, SwitchX(kColA), 6, 70, "Next"),
    NUMBER_BOX(kColA, 7, "Vertical Shift", CTL_VSHIFT),
    Check(CTL_VSHIFT_ALL, SwitchX(kColA), 7, 70, "All"),
    NUMBER_BOX(kColA, 8, "Skew", CTL_SKEW),
    Check(CTL_SKEW_ALL, SwitchX(kColA), 8, 70, "All"),
    NUMBER_BOX(kColA, 9, "Elevation", CTL_ELEVATION),
    Check(CTL_ELEVATION_ALL, SwitchX(kColA), 9, 70, "All"),
    Group(-1, kColB - 6, 4, 286, 4, "Cropping"),
    NUMBER_BOX(kColB, 4, "Crop Left", CTL_CROP_LEFT),
    Check(CTL_CROP_LEFT_ALL, SwitchX(kColB), 4, 60, "All"),
    NUMBER_BOX(kColB, 5, "Crop Right", CTL_CROP_RIGHT),
    Check(CTL_CROP_RIGHT_ALL, SwitchX(kColB), 5, 60, "All"),
    NUMBER_BOX(kColB, 6, "Crop Top", CTL_CROP_TOP),
    Check(CTL_CROP_TOP_ALL, SwitchX(kColB), 6, 60, "All"),
    NUMBER_BOX(kColB, 7, "Crop Bottom", CTL_CROP_BOTTOM),
    Check(CTL_CROP_BOTTOM_ALL, SwitchX(kColB), 7, 60, "All"),
    READONLY_BOX(kColB, 8, "Field of View", CTL_FIELD_OF_VIEW),
    NUMBER_BOX(kColB, 9, "Radius", CTL_RADIUS),
    Check(CTL_RADIUS_ALL, SwitchX(kColB), 9, 60, "All"),
    Check(CTL_SYNCHRONIZE, kColA, 10, 200, "Synchronize"),
    Button(CTL_PREVIOUS, 10, 11, 90, "&Previous"),
    Button(CTL_NEXT, 110, 11, 90, "&Next"),
    Button(CTL_DELETE, 210, 11, 90, "&Delete"),
    Button(CTL_APPLY, 380, 11, 90, "&Apply", PLAT_CTL_DEFAULT),
    Button(CTL_CLOSE, 480, 11, 90, "&Close"),
};

// Shared contents of the top and bottom dialogs. Compared with Edit Sides, Clipped Height is
// read-only, Tilt Angle and Rotation take the rows of Skew and Elevation, Radius alone keeps a
// switch, and there are no Previous and Next buttons.
#define CAP_CONTROLS                                                                               \
    NAME_BOXES, NUMBER_BOX(kColA, 4, "Clipped Width", CTL_CLIPPED_WIDTH),                          \
        READONLY_BOX(kColA, 5, "Clipped Height", CTL_CLIPPED_HEIGHT),                              \
        NUMBER_BOX(kColA, 6, "Horizontal Shift", CTL_HSHIFT),                                      \
        NUMBER_BOX(kColA, 7, "Vertical Shift", CTL_VSHIFT),                                        \
        NUMBER_BOX(kColA, 8, "Tilt Angle", CTL_TILT_ANGLE),                                        \
        NUMBER_BOX(kColA, 9, "Rotation", CTL_ROTATION),                                            \
        Group(-1, kColB - 6, 4, 286, 4, "Cropping"),                                               \
        NUMBER_BOX(kColB, 4, "Crop Left", CTL_CROP_LEFT),                                          \
        NUMBER_BOX(kColB, 5, "Crop Right", CTL_CROP_RIGHT),                                        \
        NUMBER_BOX(kColB, 6, "Crop Top", CTL_CROP_TOP),                                            \
        NUMBER_BOX(kColB, 7, "Crop Bottom", CTL_CROP_BOTTOM),                                      \
        READONLY_BOX(kColB, 8, "Field of View", CTL_FIELD_OF_VIEW),                                \
        NUMBER_BOX(kColB, 9, "Radius", CTL_RADIUS),                                                \
        Check(CTL_RADIUS_ALL, SwitchX(kColB), 9, 60, "All"),                                       \
        Button(CTL_DELETE, 10, 11, 90, "&Delete"),                                                 \
        Button(CTL_APPLY, 380, 11, 90, "&Apply", PLAT_CTL_DEFAULT),                                \
        Button(CTL_CLOSE, 480, 11, 90, "&Close")

// Edit Top and Edit Bottom use identical control numbers, so code serving both has to tell them
// apart by the dialog, not by the control.
const PlatControlTemplate kEditTop[] = {CAP_CONTROLS};
// A change to CAP_CONTROLS reaches both dialogs; a control meant for the bottom alone belongs
// here, after the macro.
const PlatControlTemplate kEditBottom[] = {CAP_CONTROLS};

// Has no propagation switches and no Previous or Next. Clipped Height can be edited here, unlike
// in the top and bottom dialogs, whereas Elevation and Radius are only displayed.
const PlatControlTemplate kEditPanorama[] = {
    NAME_BOXES,
    NUMBER_BOX(kColA, 4, "Clipped Width", CTL_CLIPPED_WIDTH),
    NUMBER_BOX(kColA, 5, "Clipped Height", CTL_CLIPPED_HEIGHT),
    NUMBER_BOX(kColA, 6, "Horizontal Shift", CTL_HSHIFT),
    NUMBER_BOX(kColA, 7, "Vertical Shift", CTL_VSHIFT),
    NUMBER_BOX(kColA, 8, "Skew", CTL_SKEW),
    READONLY_BOX(kColA, 9, "Elevation", CTL_ELEVATION),
    Group(-1, kColB - 6, 4, 286, 4, "Cropping"),
    NUMBER_BOX(kColB, 4, "Crop Left", CTL_CROP_LEFT),
    NUMBER_BOX(kColB, 5, "Crop Right", CTL_CROP_RIGHT),
    NUMBER_BOX(kColB, 6, "Crop Top", CTL_CROP_TOP),
    NUMBER_BOX(kColB, 7, "Crop Bottom", CTL_CROP_BOTTOM),
    READONLY_BOX(kColB, 8, "Field of View", CTL_FIELD_OF_VIEW),
    READONLY_BOX(kColB, 9, "Radius", CTL_RADIUS),
    Button(CTL_DELETE, 10, 11, 90, "&Delete"),
    Button(CTL_APPLY, 380, 11, 90, "&Apply", PLAT_CTL_DEFAULT),
    Button(CTL_CLOSE, 480, 11, 90, "&Close"),
};

// One row shorter than the other element dialogs, with its buttons in row 10, so its entry in
// kTemplates uses Height(11). Some numbers mean other things elsewhere: 1072 is T steps here and
// Rotation in Edit Top, and 1017 with its spin 1018 are the Copy and Paste buttons of Hot Spots.
const PlatControlTemplate kEditSprite[] = {
    NAME_BOXES,
    NUMBER_BOX(kColA, 4, "Azimuth", CTL_SPRITE_AZIMUTH),
    NUMBER_BOX(kColA, 5, "Elevation", CTL_SPRITE_ELEVATION),
    NUMBER_BOX(kColA, 6, "Scale (%)", CTL_SPRITE_SCALE),
    NUMBER_BOX(kColA, 7, "Rate (per second)", CTL_SPRITE_RATE),
    NUMBER_BOX(kColA, 8, "Depth", CTL_SPRITE_DEPTH),
    NUMBER_BOX(kColB, 4, "X steps", CTL_SPRITE_X_STEPS),
    NUMBER_BOX(kColB, 5, "Y steps", CTL_SPRITE_Y_STEPS),
    NUMBER_BOX(kColB, 6, "T steps", CTL_SPRITE_T_STEPS),
    NUMBER_BOX(kColB, 7, "Behavior", CTL_SPRITE_BEHAVIOR),
    Button(CTL_PREVIOUS, 10, 10, 90, "&Previous"),
    Button(CTL_NEXT, 110, 10, 90, "&Next"),
    Button(CTL_DELETE, 210, 10, 90, "&Delete"),
    Button(CTL_APPLY, 380, 10, 90, "&Apply", PLAT_CTL_DEFAULT),
    Button(CTL_CLOSE, 480, 10, 90, "&Close"),
};

// ---- Hot Spots and Link Actions (114) ---------------------------------------------------

#define LINK_VALUE(row, label, id, n)                                                              \
    Label(20, row, 90, label), Edit(id, 110, row, kBoxWidth), Spin(CTL_LINK_SPIN_FIRST + n),       \
        Check(CTL_LINK_ABSOLUTE_FIRST + n, 210, row, 100, "Absolute")

// The five sprite values have consecutive box numbers, so their spins and Absolute switches are
// found by offset instead of by id + 1. For Rate, n is 3: box 1174, spin 1179, switch 1188. Their
// order must match the numbers in the header. The Sprite Properties frame covers rows 8 to 12,
// with row 7 left free for its caption. The combo box is written out in full because no helper
// makes that kind.
const PlatControlTemplate kHotSpots[] = {
    Button(CTL_PREVIOUS, 10, 0, 90, "&Previous"),
    Button(CTL_NEXT, 110, 0, 90, "&Next"),
    Label(220, 0, 110, "(no links)", CTL_LINK_ORDINAL),
    Label(340, 0, 110, "(no slot)", CTL_LINK_ID),
    Check(CTL_LINK_AUTOLOAD, 10, 1, 120, "AutoLoad"),
    Check(CTL_LINK_PANORAMA, 10, 2, 100, "Panorama"),
    Edit(CTL_LINK_PANORAMA_FILE, 120, 2, 360),
    Button(CTL_LINK_PANORAMA_BROWSE, 490, 2, 80, "Browse"),
    Check(CTL_LINK_URL, 10, 3, 100, "URL"),
    Edit(CTL_LINK_URL_TEXT, 120, 3, 360),
    Check(CTL_LINK_AUDIO, 10, 4, 100, "Audio"),
    Edit(CTL_LINK_AUDIO_FILE, 120, 4, 360),
    Button(CTL_LINK_AUDIO_BROWSE, 490, 4, 80, "Browse"),
    Check(CTL_LINK_MUSIC, 10, 5, 100, "Music"),
    Edit(CTL_LINK_MUSIC_FILE, 120, 5, 360),
    Button(CTL_LINK_MUSIC_BROWSE, 490, 5, 80, "Browse"),
    Check(CTL_LINK_SPRITE, 10, 6, 100, "Sprite"),
    {PLAT_CTL_COMBO, CTL_LINK_SPRITE_ID, nullptr, 120, RowY(6), 200, kEditHeight,
     PLAT_CTL_EDITABLE},
    Check(CTL_LINK_CONTROL, 340, 6, 100, "Control"),
    Group(CTL_LINK_SPRITE_GROUP, 10, 8, 320, 5, "Sprite Properties"),
    LINK_VALUE(8, "Azimuth", CTL_LINK_SPRITE_AZIMUTH, 0),
    LINK_VALUE(9, "Elevation", CTL_LINK_SPRITE_ELEVATION, 1),
    LINK_VALUE(10, "Scale", CTL_LINK_SPRITE_SCALE, 2),
    LINK_VALUE(11, "Rate", CTL_LINK_SPRITE_RATE, 3),
    LINK_VALUE(12, "1/Distance", CTL_LINK_SPRITE_DISTANCE, 4),
    Button(CTL_LINK_COPY_MAP, 350, 8, 140, "Copy Link Map"),
    Button(CTL_LINK_PASTE_MAP, 350, 9, 140, "Paste Link Map"),
    Button(CTL_LINK_ERASE_MAP, 350, 10, 140, "Erase Link Map"),
    Button(CTL_LINK_QUICKLINK, 350, 11, 140, "QuickLink"),
    Check(CTL_LINK_COMMAND, 10, 13, 100, "Command"),
    Edit(CTL_LINK_COMMAND_TEXT, 120, 13, 360),
    Button(CTL_LINK_NEW, 10, 14, 100, "New Link"),
    Button(CTL_DELETE, 120, 14, 100, "&Delete"),
    Button(CTL_CLOSE, 480, 14, 90, "&Close", PLAT_CTL_DEFAULT),
};

// ---- Camera Properties (115) ---------------------------------------------------------

const PlatControlTemplate kCamera[] = {
    Group(-1, 10, 1, 300, 4, "Camera"),
    Radio(CTL_CAMERA_FILM, 20, 1, 280, "Standard 35mm film camera", PLAT_CTL_GROUP),
    Radio(CTL_CAMERA_DIGITAL, 20, 2, 280, "35mm digital camera"),
    Radio(CTL_CAMERA_DC40, 20, 3, 280, "Kodak DC40 or compatible"),
    Radio(CTL_CAMERA_OTHER, 20, 4, 280, "Other"),
    Group(-1, 320, 1, 140, 2, "Orientation"),
    Radio(CTL_CAMERA_PORTRAIT, 330, 1, 120, "Portrait", PLAT_CTL_GROUP),
    Radio(CTL_CAMERA_LANDSCAPE, 330, 2, 120, "Landscape"),
    Label(10, 6, 170, "Focal Length (mm)"),
    Edit(CTL_CAMERA_FOCAL, 190, 6, 80),
    Spin(CTL_CAMERA_FOCAL_SPIN),
    Label(10, 7, 170, "Field of View (degrees)"),
    Edit(CTL_CAMERA_FOV, 190, 7, 80),
    Label(10, 8, 170, "Barrel Distortion (%)"),
    Edit(CTL_CAMERA_BARREL, 190, 8, 80),
    Button(CTL_APPLY, 10, 10, 80, "&Apply"),
    Button(CTL_OK, 100, 10, 80, "OK", PLAT_CTL_DEFAULT),
    Button(CTL_CANCEL, 190, 10, 80, "Cancel"),
    Button(CTL_CLOSE, 280, 10, 80, "&Close"),
};

// ---- AutoStitch (116) and Balance Exposures (117) ----------------------------------------

const PlatControlTemplate kAutoStitch[] = {
    Label(10, 0, 100, "Image"),
    Edit(CTL_STITCH_IMAGE, 120, 0, 60, PLAT_CTL_READONLY),
    Spin(CTL_STITCH_IMAGE_SPIN),
    Label(220, 0, 50, "Type"),
    Edit(CTL_STITCH_TYPE, 270, 0, 100, PLAT_CTL_READONLY),
    Label(390, 0, 50, "Diff"),
    Edit(CTL_STITCH_DIFF, 440, 0, 80, PLAT_CTL_READONLY),
    Label(10, 1, 100, "Name"),
    Edit(CTL_STITCH_NAME, 120, 1, 400, PLAT_CTL_READONLY),
    Label(10, 2, 200, "Horizontal Search Range"),
    Edit(CTL_STITCH_HRANGE, 220, 2, 60),
    Spin(CTL_STITCH_HRANGE + 1),
    Label(10, 3, 200, "Vertical Search Range"),
    Edit(CTL_STITCH_VRANGE, 220, 3, 60),
    Spin(CTL_STITCH_VRANGE + 1),
    Label(10, 4, 200, "Pattern Match Width", CTL_STITCH_WIDTH_LABEL),
    Edit(CTL_STITCH_PATTERN_WIDTH, 220, 4, 60),
    Spin(CTL_STITCH_PATTERN_WIDTH + 1),
    Label(10, 5, 200, "Pattern Match Height", CTL_STITCH_HEIGHT_LABEL),
    Edit(CTL_STITCH_PATTERN_HEIGHT, 220, 5, 60),
    Spin(CTL_STITCH_PATTERN_HEIGHT + 1),
    Label(10, 6, 200, "Max Alignment Cycles"),
    Edit(CTL_STITCH_CYCLES, 220, 6, 60),
    Spin(CTL_STITCH_CYCLES + 1),
    Label(10, 7, 200, "", CTL_STITCH_PROGRESS_LABEL),
    {PLAT_CTL_PROGRESS, CTL_STITCH_PROGRESS, nullptr, 220, (int16_t)(RowY(7) + 6), 300, 14, 0},
    Button(CTL_STITCH_ALIGN, 10, 9, 100, "Align"),
    Button(CTL_STITCH_ALIGN_ALL, 120, 9, 100, "Align All"),
    Button(CTL_STITCH_ALIGN_ENDS, 230, 9, 100, "Align Ends"),
    Button(CTL_OK, 440, 9, 80, "OK", PLAT_CTL_DEFAULT),
};

// Image, Type and Name carry the same numbers as in AutoStitch, 1126 to 1129, but others clash:
// 1135 is the Balance button here and the horizontal search box there. The exposure spin is 1141,
// not one above its box, so it is named explicitly.
const PlatControlTemplate kBalance[] = {
    Label(10, 0, 100, "Image"),
    Edit(CTL_BALANCE_IMAGE, 120, 0, 60, PLAT_CTL_READONLY),
    Spin(CTL_BALANCE_IMAGE_SPIN),
    Label(220, 0, 50, "Type"),
    Edit(CTL_BALANCE_TYPE, 270, 0, 100, PLAT_CTL_READONLY),
    Label(10, 1, 100, "Name"),
    Edit(CTL_BALANCE_NAME, 120, 1, 400, PLAT_CTL_READONLY),
    Label(10, 2, 160, "Exposure Change (%)"),
    Edit(CTL_BALANCE_EXPOSURE, 180, 2, 80),
    Spin(CTL_BALANCE_EXPOSURE_SPIN),
    Button(CTL_BALANCE_BALANCE, 10, 4, 100, "Balance"),
    Button(CTL_BALANCE_BALANCE_ALL, 120, 4, 100, "Balance All"),
    Button(CTL_BALANCE_RESET_ALL, 230, 4, 100, "Reset All"),
    Button(CTL_APPLY, 350, 4, 80, "&Apply"),
    Button(CTL_OK, 440, 4, 80, "OK", PLAT_CTL_DEFAULT),
};

// ---- Depth Maps (120) ---------------------------------------------------------------

const PlatControlTemplate kDepthMaps[] = {
    Label(10, 0, 100, "Color Image"),
    Label(120, 0, 400, "", CTL_DEPTH_COLOR_NAME),
    Label(10, 1, 100, "Depth Map"),
    Label(120, 1, 400, "", CTL_DEPTH_DEPTH_NAME),
    Button(CTL_DEPTH_SHOW, 10, 3, 80, "Show"),
    Button(CTL_DEPTH_COPY, 100, 3, 80, "Copy"),
    Button(CTL_DEPTH_PASTE, 190, 3, 80, "Paste"),
    Button(CTL_OK, 350, 3, 80, "OK", PLAT_CTL_DEFAULT),
    Button(CTL_CANCEL, 440, 3, 80, "Cancel"),
};

// ---- Panorama Wizard (121) ------------------------------------------------------------
// The four steps share one place; the wizard shows one frame with its choices at a time.

const PlatControlTemplate kWizard[] = {
    Group(CTL_WIZARD_STEP1, 10, 1, 340, 3, "Step 1: Which panorama?"),
    Radio(CTL_WIZARD_NEW, 20, 1, 320, "New Panorama", PLAT_CTL_GROUP),
    Radio(CTL_WIZARD_PREVIOUS, 20, 2, 320, "Previous Panorama"),
    Group(CTL_WIZARD_STEP1 + 1, 10, 1, 340, 3, "Step 2: What kind of images?", PLAT_CTL_HIDDEN),
    Radio(CTL_WIZARD_PHOTOGRAPHS, 20, 1, 320, "Photographs", PLAT_CTL_GROUP | PLAT_CTL_HIDDEN),
    Radio(CTL_WIZARD_COMPUTER, 20, 2, 320, "Computer Generated Images", PLAT_CTL_HIDDEN),
    Group(CTL_WIZARD_STEP1 + 2, 10, 1, 340, 3, "Step 3: Which shape?", PLAT_CTL_HIDDEN),
    Radio(CTL_WIZARD_FLAT_SIDES, 20, 1, 320, "Flat Side Photos", PLAT_CTL_GROUP | PLAT_CTL_HIDDEN),
    Radio(CTL_WIZARD_PANORAMIC, 20, 2, 320, "Panoramic Image", PLAT_CTL_HIDDEN),
    Group(CTL_WIZARD_STEP1 + 3, 10, 1, 340, 3, "Step 4: Anything else?", PLAT_CTL_HIDDEN),
    Check(CTL_WIZARD_TOP, 20, 1, 320, "Top Image", PLAT_CTL_HIDDEN),
    Check(CTL_WIZARD_BOTTOM, 20, 2, 320, "Bottom Image", PLAT_CTL_HIDDEN),
    Check(CTL_WIZARD_SPRITES, 20, 3, 320, "Animated Sprites", PLAT_CTL_HIDDEN),
    Button(CTL_WIZARD_BACK, 10, 5, 100, "Go Back", PLAT_CTL_HIDDEN),
    Button(CTL_WIZARD_NEXT, 120, 5, 100, "Next Step", PLAT_CTL_DEFAULT),
    Button(CTL_CANCEL, 250, 5, 100, "Cancel"),
};

// Client sizes: the widest row plus a margin, the last row plus a margin.
constexpr int16_t Height(int rows) {
    // Takes the number of rows, which is the index of the last row plus one. Maximum Azimuth has
    // its buttons in row 2, from 70 to 98; Height(3) gives 106 and leaves 8 pixels below them.
    return (int16_t)(RowY(rows) + 6);
}

// Each width is the right edge of the widest row plus 10: Browse ends at 490 + 80, hence 580, and
// the Camera frame at 320 + 140, hence 470. When a dialog gains a row or a wider control, its size
// here has to be changed by hand; only the control count follows by itself.
const PlatDialogTemplate kTemplates[] = {
    {DLG_MAX_AZIMUTH, "Maximum Azimuth", 280, Height(3), CONTROLS(kMaxAzimuth)},
    {DLG_RESOLUTION, "Resolution", 280, Height(3), CONTROLS(kResolution)},
    {DLG_EDIT_SIDES, "Edit Sides", 580, Height(12), CONTROLS(kEditSides)},
    {DLG_EDIT_TOP, "Edit Top", 580, Height(12), CONTROLS(kEditTop)},
    {DLG_EDIT_BOTTOM, "Edit Bottom", 580, Height(12), CONTROLS(kEditBottom)},
    {DLG_EDIT_SPRITE, "Edit Sprite", 580, Height(11), CONTROLS(kEditSprite)},
    {DLG_EDIT_PANORAMA, "Edit Panorama", 580, Height(12), CONTROLS(kEditPanorama)},
    {DLG_HOT_SPOTS, "Hot Spots and Link Actions", 580, Height(15), CONTROLS(kHotSpots)},
    {DLG_CAMERA, "Camera Properties", 470, Height(11), CONTROLS(kCamera)},
    {DLG_AUTOSTITCH, "AutoStitch", 530, Height(10), CONTROLS(kAutoStitch)},
    {DLG_BALANCE, "Balance Exposures", 530, Height(5), CONTROLS(kBalance)},
    {DLG_DEPTH_MAPS, "Depth Maps", 530, Height(4), CONTROLS(kDepthMaps)},
    {DLG_WIZARD, "Panorama Wizard", 360, Height(6), CONTROLS(kWizard)},
};

} // namespace

// Returns the whole table for registration as resources. A null count is accepted when the caller
// does not need the number.
const PlatDialogTemplate *EditorDialogTemplates(int32_t *count) {
    if (count) *count = (int32_t)(sizeof kTemplates / sizeof kTemplates[0]);
    return kTemplates;
}

// Searches by number because the dialog numbers have gaps, so a number cannot serve as an index.
// The result points into the static table.
const PlatDialogTemplate *EditorDialogTemplate(int id) {
    for (const PlatDialogTemplate &t : kTemplates)
        if (t.id == id) return &t;
    // Reached for numbers without a template, such as 109 or 118, so callers must test the result.
    return nullptr;
}

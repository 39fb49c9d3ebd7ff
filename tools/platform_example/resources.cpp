// The example's menu, accelerators and dialog template.
#include "resources.h"

namespace {
// The list is flat: a PLAT_MENU_POPUP row opens a menu and the next PLAT_MENU_END closes it, so
// each new popup needs its own end row. The starting flags must agree with the program's starting
// state: Animate is checked because Example::animate starts true, and Paste is grayed until
// main_proc looks at the clipboard on PLAT_MSG_MENU_OPEN.
const PlatMenuTemplateItem kMenu[] = {
    {PLAT_MENU_POPUP, "&Picture", 0, 0},
    {PLAT_MENU_ITEM, "&Mark", kCmdMark, 0},
    {PLAT_MENU_ITEM, "&Animate", kCmdAnimate, PLAT_MF_CHECKED},
    {PLAT_MENU_ITEM, "&Speed...", kCmdDialog, 0},
    {PLAT_MENU_ITEM, "&Open...", kCmdOpen, 0},
    {PLAT_MENU_ITEM, "&Copy", kCmdCopy, 0},
    {PLAT_MENU_ITEM, "&Paste", kCmdPaste, PLAT_MF_GRAYED},
    {PLAT_MENU_SEPARATOR, nullptr, 0, 0},
    {PLAT_MENU_ITEM, "E&xit", kCmdExit, 0},
    {PLAT_MENU_END, nullptr, 0, 0},
    {PLAT_MENU_POPUP, "&Help", 0, 0},
    {PLAT_MENU_ITEM, "&About", kCmdAbout, 0},
    {PLAT_MENU_END, nullptr, 0, 0},
};
// The item count comes from sizeof, so rows can be added to kMenu without touching this line.
const PlatMenuResource kMenus[] = {{kMenuMain, kMenu, sizeof kMenu / sizeof kMenu[0]}};

// These rows carry kMenuMain because the message loop passes that number to
// plat_accelerator_translate. Their count is written by hand as 6 in kResources and must change
// with the table.
const PlatAccelerator kAccelerators[] = {
    {kMenuMain, PLAT_KEY_F1, 0, kCmdAbout},        {kMenuMain, 'M', PLAT_MK_CONTROL, kCmdMark},
    {kMenuMain, 'D', PLAT_MK_CONTROL, kCmdDialog}, {kMenuMain, 'O', PLAT_MK_CONTROL, kCmdOpen},
    {kMenuMain, 'C', PLAT_MK_CONTROL, kCmdCopy},   {kMenuMain, 'V', PLAT_MK_CONTROL, kCmdPaste}};

// Labels have id 0, as dialog_proc addresses none of them. The edit's "2" matches the initial
// Example::step, and PLAT_MSG_INITDIALOG overwrites it with the current step.
const PlatControlTemplate kSpeedControls[] = {
    {PLAT_CTL_STATIC, 0, "Step (pixels)", 10, 12, 90, 20, 0},
    {PLAT_CTL_EDIT, kCtlSpeed, "2", 100, 8, 50, 26, 0},
    {PLAT_CTL_UPDOWN, kCtlSpeedSpin, nullptr, 152, 8, 20, 26, 0},
    {PLAT_CTL_CHECKBOX, kCtlReverse, "&Reverse", 10, 44, 120, 22, 0},
    {PLAT_CTL_PROGRESS, kCtlProgress, nullptr, 10, 76, 160, 12, 0},
    {PLAT_CTL_STATIC, 0, "Label", 10, 104, 50, 20, 0},
    {PLAT_CTL_COMBO, kCtlLabel, nullptr, 60, 98, 110, 28, PLAT_CTL_EDITABLE},
    {PLAT_CTL_BUTTON, kCtlClose, "&Close", 100, 134, 70, 28, PLAT_CTL_DEFAULT},
};
// The size has to hold the controls above: the spin control ends at 152 + 20 = 172 of 180 across,
// the Close button at 134 + 28 = 162 of 170 down.
const PlatDialogTemplate kDialogs[] = {{kDialogSpeed, "Speed", 180, 170, kSpeedControls,
                                        sizeof kSpeedControls / sizeof kSpeedControls[0]}};

// A target: a ring with a dot, drawn by rows.
// clang-format off
const PlatPictureResource kPictures[] = {{kCursorTarget, 15, 15, {
    "",
    "",
    "",
    "",
    "",
    "",
    "...........#########",
    ".........##ooooooooo##",
    "........#oo#########oo#",
    ".......#o##.........##o#",
    ".......#o#...........#o#",
    "......#o#.............#o#",
    "......#o#.............#o#",
    "......#o#.............#o#",
    "......#o#......#......#o#",
    "......#o#.....###.....#o#",
    "......#o#......#......#o#",
    "......#o#.............#o#",
    "......#o#.............#o#",
    ".......#o#...........#o#",
    ".......#o##.........##o#",
    "........#oo#########oo#",
    ".........##ooooooooo##",
    "...........#########",
}}};
// clang-format on

const PlatResources kResources = {kPictures,     1, kPictures, 1, kMenus, 1,
                                  kAccelerators, 6, kDialogs,  1};
} // namespace

// The table is static, so the pointer stays valid for the whole run. main registers it before it
// creates the window class that names kMenuMain.
const PlatResources *example_resources() {
    return &kResources;
}

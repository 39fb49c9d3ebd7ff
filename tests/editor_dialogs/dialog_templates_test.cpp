// The dialog templates hold every control that the dialogs and their callers address, with the
// kind they treat it as. The table is written from the control lists of the dialogs, not read
// back from the templates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/dialog_templates.h"

namespace {

// One row of the tables: the dialog with this number has to hold a control with this id and kind.
// A label is compared character by character, including the ampersand before its shortcut letter,
// so "&Next" and "Next" are different.
struct Expected {
    // 0 in kElementCommon, whose rows are given a real dialog number before they are checked.
    int dialog;
    int id;
    int kind;
    const char *label; // null: the label is free
};

constexpr int E = PLAT_CTL_EDIT, B = PLAT_CTL_BUTTON, C = PLAT_CTL_CHECKBOX, R = PLAT_CTL_RADIO,
              U = PLAT_CTL_UPDOWN, S = PLAT_CTL_STATIC, G = PLAT_CTL_GROUPBOX,
              P = PLAT_CTL_PROGRESS, CB = PLAT_CTL_COMBO;

// Controls every element dialog has.
const Expected kElementCommon[] = {
    {0, 1087, E, nullptr},  {0, 1088, B, "Browse"}, {0, 1090, E, nullptr},
    {0, 1091, B, "Browse"}, {0, 1092, E, nullptr},  {0, 1093, B, "Browse"},
    {0, 1015, B, "&Apply"}, {0, 1016, B, "&Close"}, {0, 1089, B, "&Delete"},
};

// An id means something only together with its dialog: 1017 is an edit box in 106 and 112 but a
// button in 114. The ids are plain numbers, so a control renumbered in a template fails here. The
// check goes one way: a template control that has no row is not reported. Dialogs 108 and 110 to
// 113 must also hold the rows of kElementCommon.
const Expected kExpected[] = {
    // Maximum Azimuth, Resolution
    {106, 1017, E, nullptr},
    {106, 1018, U, nullptr},
    {106, 1015, B, nullptr},
    {106, 1, B, "OK"},
    {107, 1020, E, nullptr},
    {107, 1021, U, nullptr},
    {107, 1015, B, nullptr},
    {107, 1, B, "OK"},
    // Edit Sides
    {108, 1024, E, nullptr},
    {108, 1026, E, nullptr},
    {108, 1028, E, nullptr},
    {108, 1051, E, nullptr},
    {108, 1030, E, nullptr},
    {108, 1032, E, nullptr},
    {108, 1034, E, nullptr},
    {108, 1036, E, nullptr},
    {108, 1038, E, nullptr},
    {108, 1040, E, nullptr},
    {108, 1042, E, nullptr},
    {108, 1044, E, nullptr},
    {108, 1107, C, "Next"},
    {108, 1108, C, "All"},
    {108, 1109, C, "Next"},
    {108, 1110, C, "All"},
    {108, 1111, C, "All"},
    {108, 1112, C, "All"},
    {108, 1113, C, "All"},
    {108, 1114, C, "All"},
    {108, 1116, C, "All"},
    {108, 1117, C, "All"},
    {108, 1118, C, "All"},
    {108, 1143, C, "Synchronize"},
    {108, 1022, B, "&Previous"},
    {108, 1023, B, "&Next"},
    // Edit Top and Bottom
    {110, 1024, E, nullptr},
    {110, 1026, E, nullptr},
    {110, 1028, E, nullptr},
    {110, 1051, E, nullptr},
    {110, 1030, E, nullptr},
    {110, 1036, E, nullptr},
    {110, 1042, E, nullptr},
    {110, 1044, E, nullptr},
    {110, 1116, C, "All"},
    {110, 1154, E, nullptr},
    {110, 1072, E, nullptr},
    {111, 1024, E, nullptr},
    {111, 1026, E, nullptr},
    {111, 1044, E, nullptr},
    {111, 1116, C, "All"},
    {111, 1154, E, nullptr},
    {111, 1072, E, nullptr},
    // Edit Sprite
    {112, 1017, E, nullptr},
    {112, 1060, E, nullptr},
    {112, 1062, E, nullptr},
    {112, 1064, E, nullptr},
    {112, 1066, E, nullptr},
    {112, 1074, E, nullptr},
    {112, 1072, E, nullptr},
    {112, 1068, E, nullptr},
    {112, 1070, E, nullptr},
    {112, 1022, B, nullptr},
    {112, 1023, B, nullptr},
    // Edit Panorama
    {113, 1024, E, nullptr},
    {113, 1026, E, nullptr},
    {113, 1028, E, nullptr},
    {113, 1051, E, nullptr},
    {113, 1030, E, nullptr},
    {113, 1038, E, nullptr},
    {113, 1040, E, nullptr},
    {113, 1042, E, nullptr},
    {113, 1044, E, nullptr},
    // Hot Spots and Link Actions
    {114, 1022, B, nullptr},
    {114, 1023, B, nullptr},
    {114, 1145, S, nullptr},
    {114, 1076, S, nullptr},
    {114, 1190, C, "AutoLoad"},
    {114, 1094, C, "Panorama"},
    {114, 1079, E, nullptr},
    {114, 1080, B, "Browse"},
    {114, 1191, C, "URL"},
    {114, 1157, E, nullptr},
    {114, 1095, C, "Audio"},
    {114, 1158, E, nullptr},
    {114, 1164, B, "Browse"},
    {114, 1096, C, "Music"},
    {114, 1159, E, nullptr},
    {114, 1165, B, "Browse"},
    {114, 1192, C, "Sprite"},
    {114, 1163, CB, nullptr},
    {114, 1194, C, "Control"},
    {114, 1146, G, "Sprite Properties"},
    {114, 1171, E, nullptr},
    {114, 1172, E, nullptr},
    {114, 1173, E, nullptr},
    {114, 1174, E, nullptr},
    {114, 1175, E, nullptr},
    {114, 1176, U, nullptr},
    {114, 1177, U, nullptr},
    {114, 1178, U, nullptr},
    {114, 1179, U, nullptr},
    {114, 1180, U, nullptr},
    {114, 1185, C, "Absolute"},
    {114, 1186, C, "Absolute"},
    {114, 1187, C, "Absolute"},
    {114, 1188, C, "Absolute"},
    {114, 1189, C, "Absolute"},
    {114, 1193, C, "Command"},
    {114, 1160, E, nullptr},
    {114, 1017, B, "Copy Link Map"},
    {114, 1018, B, "Paste Link Map"},
    {114, 1156, B, "Erase Link Map"},
    {114, 1091, B, "New Link"},
    {114, 1089, B, "&Delete"},
    {114, 1016, B, "&Close"},
    {114, 1195, B, "QuickLink"},
    // Camera Properties
    {115, 1097, R, "Standard 35mm film camera"},
    {115, 1098, R, "35mm digital camera"},
    {115, 1099, R, "Kodak DC40 or compatible"},
    {115, 1100, R, "Other"},
    {115, 1101, R, "Portrait"},
    {115, 1102, R, "Landscape"},
    {115, 1103, E, nullptr},
    {115, 1104, U, nullptr},
    {115, 1105, E, nullptr},
    {115, 1106, E, nullptr},
    {115, 1015, B, nullptr},
    {115, 1, B, "OK"},
    {115, 2, B, "Cancel"},
    // AutoStitch
    {116, 1126, E, nullptr},
    {116, 1127, U, nullptr},
    {116, 1128, E, nullptr},
    {116, 1131, E, nullptr},
    {116, 1129, E, nullptr},
    {116, 1135, E, nullptr},
    {116, 1136, U, nullptr},
    {116, 1133, E, nullptr},
    {116, 1134, U, nullptr},
    {116, 1137, E, nullptr},
    {116, 1138, U, nullptr},
    {116, 1148, S, "Pattern Match Width"},
    {116, 1141, E, nullptr},
    {116, 1142, U, nullptr},
    {116, 1149, S, "Pattern Match Height"},
    {116, 1139, E, nullptr},
    {116, 1140, U, nullptr},
    {116, 1, B, "OK"},
    {116, 1130, B, "Align"},
    {116, 1143, B, "Align Ends"},
    {116, 1132, B, "Align All"},
    {116, 1150, P, nullptr},
    {116, 1151, S, nullptr},
    // Balance Exposures
    {117, 1126, E, nullptr},
    {117, 1127, U, nullptr},
    {117, 1128, E, nullptr},
    {117, 1129, E, nullptr},
    {117, 1137, E, nullptr},
    {117, 1141, U, nullptr},
    {117, 1135, B, "Balance"},
    {117, 1136, B, "Balance All"},
    {117, 1139, B, "Reset All"},
    {117, 1, B, "OK"},
    {117, 1015, B, nullptr},
    // Depth Maps
    {120, 1199, S, nullptr},
    {120, 1201, S, nullptr},
    {120, 1202, B, "Show"},
    {120, 1203, B, "Copy"},
    {120, 1204, B, "Paste"},
    {120, 1, B, "OK"},
    {120, 2, B, "Cancel"},
    // Panorama Wizard
    {121, 1310, R, "New Panorama"},
    {121, 1311, R, "Previous Panorama"},
    {121, 1312, R, "Photographs"},
    {121, 1313, R, "Computer Generated Images"},
    {121, 1314, R, "Flat Side Photos"},
    {121, 1315, R, "Panoramic Image"},
    {121, 1316, C, "Top Image"},
    {121, 1317, C, "Bottom Image"},
    {121, 1318, C, "Animated Sprites"},
    {121, 1320, B, "Go Back"},
    {121, 1321, B, "Next Step"},
};

// Returns the first control with the id, or null when the dialog has none. A second control with
// the same id would go unseen here; NumbersAreUniqueAndSpinsFollowTheirBoxes is the test that
// catches it.
const PlatControlTemplate *Find(const PlatDialogTemplate *t, int id) {
    for (int i = 0; i < t->count; i++)
        if (t->controls[i].id == id) return &t->controls[i];
    return nullptr;
}

// The two ASSERTs stand before the pointers they check are used. In a helper like this a failed
// ASSERT returns from the helper alone, so the loops of the calling test go on and one run lists
// each missing control.
void ExpectControl(const Expected &e) {
    const PlatDialogTemplate *t = EditorDialogTemplate(e.dialog);
    ASSERT_NE(t, nullptr) << "dialog " << e.dialog;
    const PlatControlTemplate *c = Find(t, e.id);
    ASSERT_NE(c, nullptr) << "dialog " << e.dialog << " control " << e.id;
    // An EXPECT, so a control of the wrong kind still has its label compared.
    EXPECT_EQ(c->kind, e.kind) << "dialog " << e.dialog << " control " << e.id;
    // A null label must skip the comparison: EXPECT_STREQ with null would pass only for a null
    // text.
    if (e.label) {
        EXPECT_STREQ(c->text, e.label) << "dialog " << e.dialog << " control " << e.id;
    }
}

// Checks the rows of kExpected as they stand, then the nine common rows once for each of the five
// element dialogs, which makes 45 more checks.
TEST(DialogTemplates, EveryNamedControlExistsWithItsKind) {
    for (const Expected &e : kExpected) ExpectControl(e);
    for (int dialog : {108, 110, 111, 112, 113})
        for (Expected e : kElementCommon) {
            // e is a copy, so the number set here does not reach the constant table, whose rows
            // keep their 0.
            e.dialog = dialog;
            ExpectControl(e);
        }
}

// Walks the whole list of templates instead of a table of expectations, so a dialog or control
// added to the list is covered without a change here.
TEST(DialogTemplates, NumbersAreUniqueAndSpinsFollowTheirBoxes) {
    int32_t count = 0;
    // The call sets count, which bounds the loop over the returned array.
    const PlatDialogTemplate *all = EditorDialogTemplates(&count);
    std::set<int> ids;
    for (int d = 0; d < count; d++) {
        const PlatDialogTemplate &t = all[d];
        // insert gives false in second when the number is already in the set.
        EXPECT_TRUE(ids.insert(t.id).second) << "dialog " << t.id << " twice";
        // Made anew for each dialog, as ids may repeat between dialogs: 1015 is in 106 and in 107.
        std::set<int> controls;
        for (int i = 0; i < t.count; i++) {
            const PlatControlTemplate &c = t.controls[i];
            // Ids of 0 and below may occur more than once in a dialog and are left out of the
            // check.
            if (c.id > 0) {
                EXPECT_TRUE(controls.insert(c.id).second) << t.id << ": " << c.id << " twice";
            }
            // The platform binds a spin to the control before it: that must be its box.
            if (c.kind == PLAT_CTL_UPDOWN) {
                // Has to be an ASSERT: for a spin in the first place, the next line would read
                // controls[-1]. It ends the whole test, so later dialogs are then not checked.
                ASSERT_GT(i, 0);
                EXPECT_EQ(t.controls[i - 1].kind, PLAT_CTL_EDIT) << t.id << ": spin " << c.id;
            }
            // Inside the client area, so that nothing is cut off.
            if (c.kind != PLAT_CTL_UPDOWN) {
                EXPECT_GE(c.x, 0);
                EXPECT_GE(c.y, 0) << t.id << ": " << c.id;
                // The right edge has a slack of 2 units that the bottom edge lacks: in a dialog
                // 200 wide a control at x 150 may be 52 wide, but not 53.
                EXPECT_LE(c.x + c.width, t.width + 2) << t.id << ": " << c.id;
                EXPECT_LE(c.y + c.height, t.height) << t.id << ": " << c.id;
            }
        }
    }
    // A number without a template gives null and not some default dialog; the first ASSERT in
    // ExpectControl depends on that.
    EXPECT_EQ(EditorDialogTemplate(999), nullptr);
}

} // namespace

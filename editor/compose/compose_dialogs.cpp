/*
 * Turns an element type number into the word that the dialogs show, giving "unknown" for a number
 * outside the table.
 */
#include "compose/compose_dialogs.h"

const char *ElementTypeName(int type, bool capitalised) {
    // The type is used directly as the row index, so the rows must keep the order of the ELEM_
    // values.
    static const char *const names[][2] = {
        {"side", "Side"},     {"top", "Top"},           {"bottom", "Bottom"},
        {"sprite", "Sprite"}, {"panorama", "Panorama"},
    };
    if (type < 0 || type >= (int)(sizeof names / sizeof names[0])) return "unknown";
    return names[type][capitalised ? 1 : 0];
}

#include "compose/compose_dialogs.h"

#include "app/menu_state.h"
#include "app/resources.h"

void ToggleComposeDialog(EditorContext *ctx, PlatWindow **slot, int templateId,
                         PlatWindowProc proc) {
    if (*slot) {
        PlatWindow *dlg = *slot;
        *slot = nullptr;
        plat_window_destroy(dlg);
    } else if (ctx->docLoaded || ctx->nImages > 0) {
        plat_dialog_create(editor_module(), templateId, ctx->hMain, proc, 0);
    }
    UpdateMenus(ctx);
}

const char *ElementTypeName(int type, bool capitalised) {
    static const char *const names[][2] = {
        {"side", "Side"},     {"top", "Top"},           {"bottom", "Bottom"},
        {"sprite", "Sprite"}, {"panorama", "Panorama"},
    };
    if (type < 0 || type >= (int)(sizeof names / sizeof names[0])) return "unknown";
    return names[type][capitalised ? 1 : 0];
}

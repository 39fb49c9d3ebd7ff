// Starts the editor on the real backend with a document of three sides, the image edit window
// showing the first and Edit Sides open, then runs its loop as TsvEdit does. It writes into the
// folder given as its argument where Edit Sides' Crop Top box and Apply button are on the
// screen ("box" and "apply": x y) and every value that the first side's crop top takes
// ("crop", one a line).
#include <stdio.h>

#include <string>

#include "app/commands.h"
#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "app/startup.h"
#include "test_pictures.h"

namespace {

void WriteFile(const std::string &path, const std::string &text) {
    std::string partial = path + ".part"; // the script never reads half a file
    FILE *f = fopen(partial.c_str(), "w");
    if (!f) return;
    fputs(text.c_str(), f);
    fclose(f);
    rename(partial.c_str(), path.c_str());
}

// Where a control of Edit Sides is on the screen, a few pixels inside its top left corner.
std::string ScreenPlace(PlatWindow *dlg, int id) {
    const PlatDialogTemplate *t = EditorDialogTemplate(DLG_EDIT_SIDES);
    for (int i = 0; i < t->count; i++) {
        if (t->controls[i].id != id) continue;
        int x = 0, y = 0;
        plat_window_client_origin(dlg, &x, &y);
        return std::to_string(x + t->controls[i].x + 10) + " " +
               std::to_string(y + t->controls[i].y + 8) + "\n";
    }
    return "";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    int code = 0;
    if (!EditorStart("", &code)) return 1;
    EditorContext *ctx = EditorGetContext();
    ctx->docLoaded = 1;
    for (int i = 0; i < 3; i++) {
        int index = AddTestImage(ctx, ELEM_SIDE, 240, 160);
        if (index < 0) return 1;
        ImageEntry *e = &ctx->images[index];
        e->radius = 207.8f;
        e->angle = ClippedFieldOfView(240, e->radius);
    }
    ctx->hasSides = 1;
    ctx->curImage = 0;
    UpdateMenus(ctx);

    // The windows open once the main window has settled, as when a person chooses them.
    uint32_t start = plat_time_ms();
    PlatWindow *dlg = nullptr;
    int32_t crop = ctx->images[0].cropTop;
    std::string history;
    PlatMessage msg;
    while (plat_message_get(&msg)) {
        EditorHandleMessage(&msg);
        if (!dlg && plat_time_ms() - start > 500) {
            EditorCommand(ctx, CMD_EDIT_IMAGES);
            PlatRect r = plat_window_rect(ctx->hImageEdit);
            plat_window_move(ctx->hImageEdit, 640, 40, r.right - r.left, r.bottom - r.top);
            EditorCommand(ctx, CMD_EDIT_SIDES);
            if (!(dlg = ctx->hDlgSides)) return 1;
            r = plat_window_rect(dlg);
            plat_window_move(dlg, 20, 40, r.right - r.left, r.bottom - r.top);
            WriteFile(out + "/apply", ScreenPlace(dlg, CTL_APPLY));
            WriteFile(out + "/box", ScreenPlace(dlg, CTL_CROP_TOP));
        }
        if (ctx->images[0].cropTop != crop) {
            crop = ctx->images[0].cropTop;
            history += std::to_string(crop) + "\n";
            WriteFile(out + "/crop", history);
        }
    }
    EditorShutdown();
    return (int)msg.wparam;
}

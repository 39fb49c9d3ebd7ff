// Starts the editor on the real backend with a document of three sides and Edit Sides open,
// then runs its loop as TsvEdit does. It writes into the folder given as its argument where
// the Crop Top box is on the screen ("box": x y) and every value that the first side's crop
// top takes ("crop", one a line).
#include <stdio.h>

#include <string>

#include "app/commands.h"
#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "app/startup.h"

namespace {

void WriteFile(const std::string &path, const std::string &text) {
    std::string partial = path + ".part"; // the script never reads half a file
    FILE *f = fopen(partial.c_str(), "w");
    if (!f) return;
    fputs(text.c_str(), f);
    fclose(f);
    rename(partial.c_str(), path.c_str());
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
        ImageEntry *e = &ctx->images[i];
        if (EditorInitEntry(e)) return 1;
        e->type = ELEM_SIDE;
        e->pImage->nRows = 400;
        e->pImage->rowLength = 300;
        e->radius = 346.4f;
        e->angle = ClippedFieldOfView(400, e->radius);
        ctx->nImages++;
    }
    ctx->hasSides = 1;
    UpdateMenus(ctx);

    // Edit Sides opens once the main window has settled, as when a person chooses it.
    uint32_t start = plat_time_ms();
    PlatWindow *dlg = nullptr;
    int32_t crop = ctx->images[0].cropTop;
    bool placed = false;
    std::string history; // every value the crop took, one a line
    PlatMessage msg;
    while (plat_message_get(&msg)) {
        EditorHandleMessage(&msg);
        if (!dlg && plat_time_ms() - start > 500) {
            EditorCommand(ctx, CMD_EDIT_SIDES);
            if (!(dlg = ctx->hDlgSides)) return 1;
            PlatRect r = plat_window_rect(dlg);
            plat_window_move(dlg, 40, 40, r.right - r.left, r.bottom - r.top);
        }
        if (dlg && !placed) {
            const PlatDialogTemplate *t = EditorDialogTemplate(DLG_EDIT_SIDES);
            for (int i = 0; i < t->count; i++) {
                if (t->controls[i].id != CTL_CROP_TOP) continue;
                int x = 0, y = 0;
                plat_window_client_origin(dlg, &x, &y);
                WriteFile(out + "/box", std::to_string(x + t->controls[i].x + 10) + " " +
                                            std::to_string(y + t->controls[i].y + 8) + "\n");
            }
            placed = true;
        }
        if (ctx->nImages > 0 && ctx->images[0].cropTop != crop) {
            crop = ctx->images[0].cropTop;
            history += std::to_string(crop) + "\n";
            WriteFile(out + "/crop", history);
        }
    }
    EditorShutdown();
    return (int)msg.wparam;
}

// Runs the editor on the gtk backend with one side picture for the X clipboard test: it copies
// the picture, waits for the test to put a picture on the X clipboard, pastes that with Enter
// and reports each step as a file in the folder it is given.
//   expected.rgb  the side picture, top row first, 3 bytes a pixel, read straight from the entry
//   copied        after "Copy" (the image edit window shows the picture)
//   clip.txt      clip x and horizontal shift after the test dragged with the X mouse
//   pasted.rgb    the side picture after the paste, same layout
// It waits for the files "dragged", "paste" and "quit" from the test, at most a minute each.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "app/commands.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "app/startup.h"
#include "test_pictures.h"

namespace {

std::string g_dir;

bool Exists(const char *name) {
    return access((g_dir + "/" + name).c_str(), F_OK) == 0;
}

bool Touch(const char *name) {
    FILE *f = fopen((g_dir + "/" + name).c_str(), "wb");
    return f && fclose(f) == 0;
}

// Written whole under another name first, so that the test never reads half of it.
bool WriteText(const char *name, const std::string &text) {
    const std::string path = g_dir + "/" + name, part = path + ".part";
    FILE *f = fopen(part.c_str(), "w");
    if (!f) return false;
    const bool written = fputs(text.c_str(), f) >= 0;
    return fclose(f) == 0 && written && rename(part.c_str(), path.c_str()) == 0;
}

bool WaitFor(const char *name) {
    for (int i = 0; i < 6000; i++) {
        plat_message_pump();
        if (Exists(name)) return true;
        usleep(10000);
    }
    fprintf(stderr, "clipboard_driver: no %s within a minute\n", name);
    return false;
}

void Settle() {
    for (int i = 0; i < 20; i++) {
        plat_message_pump();
        usleep(10000);
    }
}

bool WritePicture(const SvrImage *pic, const char *name) {
    FILE *f = fopen((g_dir + "/" + name).c_str(), "wb");
    if (!f) return false;
    for (int32_t y = 0; y < pic->rowLength; y++)
        for (int32_t x = 0; x < pic->nRows; x++) {
            const uint8_t *p = pic->pColor + (size_t)x * pic->stride + (size_t)y * 4;
            const uint8_t rgb[3] = {p[2], p[1], p[0]};
            fwrite(rgb, 1, 3, f);
        }
    return fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: clipboard_driver FOLDER\n");
        return 2;
    }
    g_dir = argv[1];
    int exitCode = 0;
    if (!EditorStart("", &exitCode)) return 1;
    EditorContext *ctx = EditorGetContext();
    const int i = AddTestImage(ctx, ELEM_SIDE, 64, 48);
    if (i < 0) return 1;
    ImageEntry *side = &ctx->images[i];
    side->clipX = 8;
    side->clipY = 4;
    side->radius = 64; // a partial panorama, whose rebuild keeps the clip the drag leaves
    SvrPanorama *pano = nullptr;
    if (_SvrHandleToPanorama(ctx->hPanorama, &pano) != 0 || !pano) return 1;
    pano->maxAngle = 90;
    ctx->docLoaded = 1;
    UpdateMenus(ctx);
    EditorCommand(ctx, CMD_EDIT_IMAGES);
    EditorCommand(ctx, CMD_COPY);
    Settle();
    int status = 1;
    if (WritePicture(side->pImage, "expected.rgb") && Touch("copied") && WaitFor("dragged")) {
        Settle();
        const std::string clip = std::to_string(side->clipX) + " " + std::to_string(side->hShift);
        if (!WriteText("clip.txt", clip + "\n") || !WaitFor("paste")) {
            EditorShutdown();
            return 1;
        }
        memset(side->pImage->pColor, 0, (size_t)side->pImage->colorSize);
        EditorCommand(ctx, CMD_PASTE);
        if (!ctx->imageEdit.pasteMode) fprintf(stderr, "clipboard_driver: nothing to paste\n");
        plat_message_send(ctx->hImageEdit, PLAT_MSG_KEYDOWN, PLAT_KEY_ENTER, 0);
        Settle();
        if (WritePicture(side->pImage, "pasted.rgb") && WaitFor("quit")) status = 0;
    }
    EditorShutdown();
    return status;
}

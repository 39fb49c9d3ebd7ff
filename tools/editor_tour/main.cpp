// editor_tour PHOTOS OUT: runs TsvEdit on the gtk backend and makes a first panorama from the
// demo's photographs as a person would (import, AutoStitch, Exposure Balance, Blend, a hot
// area's action, Save As), photographing the screen after every step into OUT/NAME.png.
// File choosers are answered by typing into them with xdotool, as a person types a path.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/document.h"
#include "app/dialog_templates.h"
#include "app/resources.h"
#include "app/startup.h"

extern char **environ;

namespace {

std::string g_out;

// Runs the messages for about ms milliseconds of real time, so that the screen catches up.
void Settle(int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        plat_message_pump();
        usleep(10000);
    }
}

pid_t Spawn(const std::string &script) {
    const char *argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, (char **)argv, environ) != 0) return -1;
    return pid;
}

bool Wait(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool Shot(const char *name) {
    Settle(600);
    std::string path = g_out + "/" + name + ".png";
    bool ok = Wait(Spawn("import -window root '" + path + "'"));
    if (!ok) fprintf(stderr, "editor_tour: no screenshot %s\n", path.c_str());
    return ok;
}

// Starts a typist that waits for the chooser titled `title`, optionally photographs it, and
// types `path` into it.
pid_t AnswerChooser(const char *title, const std::string &path, const char *shot) {
    std::string script =
        std::string("for i in $(seq 100); do xdotool search --onlyvisible --name '") + title +
        "' >/dev/null 2>&1 && break; sleep 0.1; done; sleep 1; ";
    if (shot) script += "import -window root '" + g_out + "/" + shot + ".png'; ";
    script += "xdotool key ctrl+l; sleep 0.3; xdotool type --delay 10 '" + path +
              "'; sleep 0.3; xdotool key Return";
    return Spawn(script);
}

// What a click on a button does: the dialog hears of it.
void Click(PlatWindow *dialog, int id, int settleMs) {
    PlatWindow *control = dialog ? plat_dialog_item(dialog, id) : nullptr;
    if (!control) return;
    plat_message_post(dialog, PLAT_MSG_COMMAND, (uintptr_t)PLAT_BN_CLICKED << 16 | (uintptr_t)id,
                      (intptr_t)control);
    Settle(settleMs);
}

// A click on a check box turns it over first.
void ClickCheck(PlatWindow *dialog, int id, int settleMs) {
    if (!dialog) return;
    plat_dialog_set_check(dialog, id, !plat_dialog_check(dialog, id));
    Click(dialog, id, settleMs);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: editor_tour PHOTOS_FOLDER OUT_FOLDER\n");
        return 2;
    }
    const std::string photos = argv[1];
    g_out = argv[2];
    if (chdir(photos.c_str()) != 0) { // the choosers open here
        perror(photos.c_str());
        return 1;
    }
    int code = 0;
    if (!EditorStart("-w 880 -h 520", &code)) return 1;
    EditorContext *ctx = EditorGetContext();
    bool ok = Shot("start");

    // Options > Camera: the photographs are portraits 60 degrees wide.
    CameraFromSide(&ctx->camera, 60.0f, 2, 3);

    // Import: the eight photographs, one chooser each.
    for (int k = 1; k <= 8; ++k) {
        const std::string photo = photos + "/photo_" + std::to_string(k) + ".jpg";
        pid_t typist =
            AnswerChooser("Import Side Image", photo, k == 1 ? "import-chooser" : nullptr);
        EditorCommand(ctx, CMD_IMPORT_SIDES);
        ok = Wait(typist) && ok;
        Settle(300);
    }
    ok = Shot("imported") && ok;

    EditorCommand(ctx, CMD_THUMBNAILS);
    ok = Shot("thumbnails") && ok;
    EditorCommand(ctx, CMD_THUMBNAILS);

    EditorCommand(ctx, CMD_AUTOSTITCH);
    Click(ctx->hDlgStitch, CTL_STITCH_ALIGN_ALL, 2000);
    ok = Shot("autostitch") && ok;
    Click(ctx->hDlgStitch, CTL_OK, 300);

    EditorCommand(ctx, CMD_BALANCE);
    Click(ctx->hDlgBalance, CTL_BALANCE_BALANCE_ALL, 1000);
    ok = Shot("balance") && ok;
    Click(ctx->hDlgBalance, CTL_OK, 300);

    EditorCommand(ctx, CMD_BLEND);
    ok = Shot("blended") && ok;

    EditorCommand(ctx, CMD_HOT_SPOTS);
    Click(ctx->hDlgHotSpots, CTL_LINK_NEW, 300);
    ClickCheck(ctx->hDlgHotSpots, CTL_LINK_URL, 300);
    ok = Shot("hotspots") && ok;
    if (ctx->hDlgHotSpots) Click(ctx->hDlgHotSpots, CTL_CLOSE, 300);

    pid_t typist = AnswerChooser("Save Raw Control File", g_out + "/first.pan", "save-chooser");
    EditorCommand(ctx, CMD_SAVE_AS);
    ok = Wait(typist) && ok;

    EditorCommand(ctx, CMD_RIGHT_90);
    ok = Shot("view") && ok;

    EditorShutdown();
    return ok ? 0 : 1;
}

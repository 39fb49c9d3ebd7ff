#include "files/link_actions.h"

#include "files/file_dialogs.h"
#include "app/message_box.h"
#include "files/link_values.h"
#include "panorama/control_lines.h"

#include "tsvplat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum { CURSOR_NORMAL = 0, CURSOR_BUSY = 1, CURSOR_PANORAMA = 3, CURSOR_SOUND = 5, CURSOR_LINK = 7 };

// One pick view per use, so that a pointer move never disturbs a double click in progress.
enum PickUse { PICK_CLICK, PICK_POINTER, PICK_DRAG, PICK_USES };
SvrView *gPickViews[PICK_USES];

struct ControlCache {
    int linkId = -1;
    SvrSprite *sprite = nullptr;
};
ControlCache gControl;

// The value of the hot area under (x, y) into `value` (256 bytes), with its link id; false
// when the point shows no hot area or the id has no value.
bool value_at(PickUse use, int x, int y, SvrView *view, SvrWindow *win, SvrPanorama *pano,
              char *value, int *linkId) {
    if (!gPickViews[use] && SvrCreateView(&gPickViews[use]) != 0) {
        gPickViews[use] = nullptr;
        EditorErrorBox("AArrgghh!  Could not create pick view handle.\n");
        return false;
    }
    if (SvrViewFromXY(view, win, x, y, gPickViews[use]) != 0) return false;
    uint8_t id = 0;
    if (SvrGetPickMask(pano, gPickViews[use], &id) != 0 || id == 0) return false;
    int32_t found = 0;
    value[0] = '\0';
    if (SvrGetPickInfo(pano, id, &found, value) != 0 || !found) return false;
    value[EDITOR_LINK_TEXT - 1] = '\0';
    *linkId = id;
    return true;
}

bool contains(const char *text, const char *word) {
    return strstr(text, word) != nullptr;
}

// The sprite an "@SPRITE ... ID=name" value names, and where the text after the id starts.
SvrSprite *named_sprite(SvrPanorama *pano, const char *value, const char **after) {
    const char *id = strstr(value, "ID=");
    if (!id) return nullptr;
    id += 3;
    size_t len = strcspn(id, " ");
    if (len == 0) return nullptr;
    std::string name(id, len);
    *after = id + len;
    for (int i = 0; i < SVR_MAX_SPRITES; ++i) {
        SvrSprite *s = nullptr;
        if (SvrSpritePointer(pano, i, &s) != 0 || !s) continue;
        if (s->pName && strstr(s->pName, name.c_str())) return s;
    }
    return nullptr;
}

// A setting's number, and whether it is a change ("d" before the name); false when absent.
bool setting(const char *text, const char *name, double &value, bool &change) {
    const char *at = strstr(text, name);
    if (!at) return false;
    change = at > text && at[-1] == 'd';
    value = svr_real(at + strlen(name));
    return true;
}

void change_sprite(SvrSprite *s, const char *settings) {
    double v;
    bool d;
    if (setting(settings, "Azim=", v, d)) {
        if (d) v += s->azim;
        if (v < 0)
            v += 360;
        else if (v >= 360)
            v -= 360;
        s->azim = svr_float(v);
    }
    if (setting(settings, "Elev=", v, d)) {
        if (d) v += s->negElev;
        s->negElev = (float)(v < -90 ? -90 : v > 90 ? 90 : v);
    }
    if (setting(settings, "Size=", v, d)) {
        if (d) v += s->size;
        if (v > 0) s->size = svr_float(v);
    }
    if (setting(settings, "Rate=", v, d)) {
        if (d) v += s->rate;
        if (v >= 0) s->rate = svr_float(v);
    }
    if (setting(settings, "Time=", v, d) && v >= 0) s->timeBase = -svr_truncate(v);
}

const char *const kDangerousWords[] = {" rm ",   " del ",    " erase ", " delete ", " mv ",
                                       " move ", " format ", " rmdir ", " deldir ", " deltree ",
                                       " copy ", " cp ",     " ln "};

bool looks_dangerous(const char *value) {
    std::string lower = svr_lower_case(value);
    for (const char *w : kDangerousWords)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// A word that reaches outside the control file's folder.
bool leaves_folder(const char *word) {
    return word[0] == '/' || strstr(word, "..") != nullptr;
}

// The question shows the words as they will run, one quoted word per argument, and which of
// them reach outside the control file's folder.
void run_command(EditorContext *ctx, const char *value, const char *command) {
    char **argv = nullptr;
    int n = plat_command_split(command, &argv);
    if (n <= 0) {
        EditorWarningBox("Cannot run the command [%s]: %s\n", command,
                         n < 0 ? "a quote is left open" : "it is empty");
        plat_command_free(argv);
        return;
    }
    std::string words, outside;
    for (int i = 0; i < n; ++i) {
        words += (i ? " \"" : "\"") + std::string(argv[i]) + "\"";
        if (leaves_folder(argv[i])) outside += std::string(outside.empty() ? "" : ", ") + argv[i];
    }
    std::string text = "Do you want to do this?\n(" + words + ")";
    if (!outside.empty()) text += "\nOutside the control file's folder: " + outside;
    // A question cut to fit the box would hide words that run: such a command is not run.
    if (text.size() > PLAT_MESSAGE_MAX) {
        EditorWarningBox("The command of this hot area is not run: its %d words are too many to "
                         "be shown in full before it runs.\n",
                         n);
        plat_command_free(argv);
        return;
    }
    const char *title = looks_dangerous(value) ? "Potentially dangerous operation detected!"
                                               : "Run a command of this panorama?";
    if (plat_message_box(text.c_str(), title, PLAT_MB_YESNO) == PLAT_ID_YES) {
        files_enter_folder(ctx->controlPath);
        if (plat_command_start((const char *const *)argv) != 0)
            EditorWarningBox("Could not start [%s]\n", argv[0]);
    }
    plat_command_free(argv);
}

// The sound word of the value ("ding.wav" of "sky.pan ding.wav"), not the whole value, found
// beside the control file as its pictures are: Save As, Import and the dialogs move the
// current directory elsewhere.
void play_sound(const EditorContext *ctx, const char *value) {
    LinkRecord link{};
    DecodeLinkText(&link, value);
    if (link.audioFile)
        plat_sound_play(files_resolve(files_folder_of(ctx->controlPath), link.audioFile).c_str());
    ResetLinkRecord(&link);
}

} // namespace

int LinkDoubleClick(EditorContext *ctx, int x, int y, SvrView *view, SvrWindow *win,
                    SvrPanorama *pano) {
    char value[EDITOR_LINK_TEXT];
    int id = 0;
    if (!pano || !view || !win || !value_at(PICK_CLICK, x, y, view, win, pano, value, &id))
        return 0;
    SvrWinCursor(win, CURSOR_BUSY);
    int result = 0;
    if (contains(value, "@AUTOLOAD")) {
        result = 0; // the kernel loads it when the view enters the area
    } else if (contains(value, "@SPRITE")) {
        const char *settings = nullptr;
        SvrSprite *s = named_sprite(pano, value, &settings);
        if (s) {
            change_sprite(s, settings);
            result = 1;
        }
    } else if (const char *ext = strstr(value, "@EXTERNAL")) {
        const char *command = ext + 9;
        if (*command == ' ') ++command;
        run_command(ctx, value, command);
    } else if (contains(value, ".wav") || contains(value, ".WAV")) {
        play_sound(ctx, value);
    } else {
        result = 1; // a control file, a page or music: the editor stays where it is
    }
    SvrWinCursor(win, CURSOR_NORMAL);
    return result;
}

void LinkPointerShape(EditorContext *, int x, int y, SvrView *view, SvrWindow *win,
                      SvrPanorama *pano) {
    if (!pano || !view || !win) return;
    char value[EDITOR_LINK_TEXT];
    int id = 0, cursor = CURSOR_NORMAL;
    if (value_at(PICK_POINTER, x, y, view, win, pano, value, &id)) {
        if (contains(value, ".wav") || contains(value, ".WAV"))
            cursor = CURSOR_SOUND;
        else if (contains(value, ".pan") || contains(value, ".PAN"))
            cursor = CURSOR_PANORAMA;
        else
            cursor = CURSOR_LINK;
    }
    SvrWinCursor(win, cursor);
}

SvrSprite *PickControlSprite(EditorContext *, int x, int y, SvrView *view, SvrWindow *win,
                             SvrPanorama *pano) {
    if (!pano || !view || !win) {
        gControl = ControlCache{};
        return nullptr;
    }
    char value[EDITOR_LINK_TEXT];
    int id = 0;
    if (!value_at(PICK_DRAG, x, y, view, win, pano, value, &id)) return nullptr;
    if (id == gControl.linkId) return gControl.sprite;
    if (!contains(value, "@SPRITE")) return nullptr;
    const char *settings = nullptr;
    SvrSprite *s = named_sprite(pano, value, &settings);
    if (!s || !contains(settings, "Control=")) return nullptr;
    gControl.linkId = id;
    gControl.sprite = s;
    return s;
}

// The panorama writer and the save commands. The assembled panorama starts where the first
// side starts; the pictures are written turned so that they start at column 0 of the
// control file's panorama. The kernel's own planes are left as they are: the view keeps
// showing what the user saw.
#include "files/control_write.h"

#include "compose/rebuild.h"
#include "files/atomic_save.h"
#include "files/file_dialogs.h"
#include "files/file_messages.h"
#include "files/link_values.h"
#include "files/tiff_writer.h"

#include "tsvplat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

enum { kCannotCreate = 1234 };

// The columns of a plane, the first `k` moved to the end.
std::vector<uint8_t> turned(const uint8_t *plane, size_t columns, size_t columnBytes, size_t k) {
    std::vector<uint8_t> out(plane, plane + columns * columnBytes);
    if (columns) std::rotate(out.begin(), out.begin() + (k % columns) * columnBytes, out.end());
    return out;
}

// Where the panorama's relative names are read (empty: where the control file goes, `to`), and
// whether the link values name their files from `to` too.
struct Folders {
    std::string from, to;
    bool links;
};

void write_link_values(FILE *f, const SvrPanorama *p, const Folders &folders) {
    std::string kept;
    for (int id = 1; id < 256; ++id) {
        if (!p->linkValues[id]) continue;
        std::string value = p->linkValues[id];
        if (folders.links && !folders.from.empty() &&
            !RebaseLinkValue(p->linkValues[id], folders.from, folders.to, value))
            kept += (kept.empty() ? "" : ", ") + std::to_string(id);
        fprintf(f, "link_value %d %s\n", id, value.c_str());
    }
    files_links_kept(kept);
}

void write_sprites(FILE *f, const SvrPanorama *p, const Folders &folders) {
    if (p->nSprites < 1) return;
    fprintf(f, "\nbegin_sprite\n  begin_color\n");
    for (int i = 0; i < p->nSprites && i < SVR_MAX_SPRITES; ++i) {
        const SvrSprite *s = p->pSprites[i];
        if (!s) continue;
        fprintf(f, "    %s  ", files_rebased_name(folders.from, s->pName).c_str());
        if (s->tSteps) fprintf(f, "%d*", s->tSteps);
        fprintf(f, "%d", s->xSteps);
        if (s->ySteps) fprintf(f, "*%d", s->ySteps);
        fprintf(f, "  %d", s->behavior);
        if (s->azim != 0) fprintf(f, " Azim=%g", s->azim);
        if (s->negElev != 0) fprintf(f, " Elev=%g", -s->negElev);
        if (s->rate != 1.0f) fprintf(f, " Rate=%g", s->rate);
        if (s->size != 1.0f) fprintf(f, " Size=%g", s->size);
        if (s->dist != 0) fprintf(f, " Dist=%g", s->dist);
        fprintf(f, "\n");
    }
    fprintf(f, "  end\nend\n");
}

struct PendingPicture {
    const SvrImage *img = nullptr;
    int plane = 0;
    std::string path;
};

// Where the pictures go: true with the path to write and the name the control file gives it;
// false (the name still set) when the picture is not to be written.
using PictureTarget = std::function<bool(const char *title, const char *initial, std::string &name,
                                         std::string &path)>;

void cap_line(FILE *f, const SvrImage *cap, float tilt, const char *title, const char *initial,
              const char *word, const PictureTarget &target,
              std::vector<PendingPicture> &pictures) {
    if (!cap || !cap->pColor) return;
    std::string name, path;
    bool ok = target(title, initial, name, path);
    if (tilt != 0)
        fprintf(f, "   %s  %s/angle=%g\n", name.c_str(), word, tilt);
    else
        fprintf(f, "   %s  %s\n", name.c_str(), word);
    if (ok) pictures.push_back({cap, SVR_PLANE_COLOR, path});
}

// Writes the panorama `p` (with a colour plane) as the control file `path` with its
// pictures; its sprites and link files are named as `folders` says.
SvrStatus write_panorama_files(EditorContext *ctx, const SvrPanorama *p, const char *path,
                               const PictureTarget &target, const Folders &folders) {
    AtomicSave save;
    if (!atomic_save_begin(save, path, true)) {
        files_save_failed(path, errno);
        return kCannotCreate;
    }
    FILE *f = save.file;
    fprintf(f, "#v1.0\n#New control file created by Quorvel Tessaview Editor\n");
    write_link_values(f, p, folders);
    write_sprites(f, p, folders);
    if (p->maxAngle > 0 && p->maxAngle < 360) fprintf(f, "\nmaximum_angle %g\n", p->maxAngle);

    const SvrImage *pan = p->pPanImage;
    const double span = p->maxAngle > 0 ? p->maxAngle : 360.0;
    auto turn_of = [&](int columns) {
        return p->sideAngle > 0 ? (size_t)(int)(p->sideAngle * columns * 0.5 / span) : 0;
    };
    std::vector<PendingPicture> pictures;
    SvrImage linkCopy{}, colorCopy{};
    std::vector<uint8_t> linkBytes, colorBytes;
    if (pan->pLink && pan->linkRows > 0 && pan->linkRowLength > 0) {
        std::string name, chosen;
        bool ok = target("Save Panoramic Link Map", "newlink.tif", name, chosen);
        fprintf(f, "begin_link\n   %s  panorama\nend\n", name.c_str());
        if (ok) {
            linkBytes = turned(pan->pLink, (size_t)pan->linkRows, (size_t)pan->linkRowLength,
                               turn_of(pan->linkRows));
            linkCopy = *pan;
            linkCopy.pLink = linkBytes.data();
            pictures.push_back({&linkCopy, SVR_PLANE_LINK, chosen});
        }
    }
    fprintf(f, "\nbegin_color\n");
    cap_line(f, p->pTopImage, p->topAngle, "Save Top Image", "newtop.tif", "top", target, pictures);
    cap_line(f, p->pBottomImage, p->bottomAngle, "Save Bottom Image", "newbot.tif", "bottom",
             target, pictures);
    std::string name, chosen;
    bool ok = target("Save Panoramic Image", "newpan.tif", name, chosen);
    fprintf(f, "   %s  panorama\nend\n", name.c_str());
    if (ok) {
        colorBytes =
            turned(pan->pColor, (size_t)pan->nRows, (size_t)pan->stride, turn_of(pan->nRows));
        colorCopy = *pan;
        colorCopy.pColor = colorBytes.data();
        pictures.push_back({&colorCopy, SVR_PLANE_COLOR, chosen});
    }
    if (!atomic_save_commit(save)) {
        files_save_failed(path, errno);
        return kCannotCreate;
    }
    SvrStatus st = 0;
    for (const PendingPicture &pic : pictures)
        if (WriteTiffImage(ctx, pic.img, pic.plane, pic.path.c_str()) != 0) st = kCannotCreate;
    return st;
}

} // namespace

SvrStatus WritePanorama(EditorContext *ctx, SvrPanorama *handle) {
    SvrPanorama *p = nullptr;
    if (handle) _SvrHandleToPanorama(handle, &p);
    if (!p || !p->pPanImage || !p->pPanImage->pColor) return 0;
    char path[EDITOR_PATH_SIZE];
    if (!files_ask_save("Save Tessaview Control File", "Tessaview Control Files", "*.pan", "*.pan",
                        path, sizeof path))
        return 0;
    const std::string from = files_document_folder(ctx->controlPath);
    files_enter_folder(path);
    const std::string to = files_current_folder();
    return write_panorama_files(ctx, p, path, files_ask_picture,
                                {from == to ? std::string() : from, to, true});
}

namespace {

// The highlight of hot areas is drawn into the kernel's planes: it is toggled off around a
// save and on again afterwards, when one is shown.
void toggle_highlight(EditorContext *ctx) {
    if (!ctx->hPanorama) return;
    if (ctx->showHotLinks)
        SvrPreviewHot(ctx->hPanorama, 0);
    else if (ctx->curLinkId && ctx->hDlgHotSpots)
        SvrPreviewHot(ctx->hPanorama, ctx->curLinkId);
}

void busy(EditorContext *ctx, int on) {
    if (ctx->pDspyInfo) SvrWinCursor(ctx->pDspyInfo, on);
}

} // namespace

bool ComposeBeforeSave(EditorContext *ctx) {
    if (!ctx->needsRebuild) return false;
    RebuildPanorama(ctx);
    if (ctx->blend) BlendPanorama(ctx);
    return true;
}

void ComposedSaveDone(EditorContext *ctx, bool rebuilt) {
    if (rebuilt && ctx->hPanorama && ctx->pDspyInfo) SvrSetColors(ctx->hPanorama, ctx->pDspyInfo);
    ctx->needsRebuild = 0;
}

void SaveDocument(EditorContext *ctx, int mode) {
    if (ctx->nImages < 1) return;
    busy(ctx, 1);
    const bool rebuilt = mode == WRITE_SIDES && ComposeBeforeSave(ctx);
    toggle_highlight(ctx);
    WriteDocument(ctx, ctx->images, ctx->nImages, mode);
    toggle_highlight(ctx);
    if (mode == WRITE_SIDES) ComposedSaveDone(ctx, rebuilt);
    busy(ctx, 0);
}

void SavePanorama(EditorContext *ctx) {
    if (ctx->nImages < 1) return;
    busy(ctx, 1);
    const bool rebuilt = ComposeBeforeSave(ctx);
    toggle_highlight(ctx);
    WritePanorama(ctx, ctx->hPanorama);
    toggle_highlight(ctx);
    ComposedSaveDone(ctx, rebuilt);
    busy(ctx, 0);
}

SvrStatus WritePanoramaProject(EditorContext *ctx, const char *folder, std::string *controlFile) {
    if (!ctx->hPanorama) return SVR_ERR_NULL_RECORD;
    const bool rebuilt = ComposeBeforeSave(ctx);
    SvrPanorama *p = nullptr;
    _SvrHandleToPanorama(ctx->hPanorama, &p);
    SvrStatus st = SVR_ERR_NULL_RECORD;
    if (p && p->pPanImage && p->pPanImage->pColor) {
        const std::string into = std::string(folder) + "/";
        // The pictures lie beside the control file; sprites stay where the document has them.
        const PictureTarget beside = [&](const char *, const char *initial, std::string &name,
                                         std::string &path) {
            name = initial;
            path = into + initial;
            return true;
        };
        // Sprites keep their whole paths; the link values stay as the document has them, for
        // their reader names the link files from the document's folder.
        const Folders folders{files_document_folder(ctx->controlPath), folder, false};
        const std::string path = into + "panorama.pan";
        toggle_highlight(ctx);
        st = write_panorama_files(ctx, p, path.c_str(), beside, folders);
        toggle_highlight(ctx);
        if (!st && controlFile) *controlFile = path;
    }
    ComposedSaveDone(ctx, rebuilt);
    return st;
}

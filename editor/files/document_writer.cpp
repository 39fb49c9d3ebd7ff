// The document writer. Lines follow the reader's grammar; each element is written either by
// reference (the file it came from) or, when its plane or (in new mode) its geometry
// changed, through a dialog asking for a new picture that is then saved.
#include "files/control_write.h"

#include "compose/rebuild.h"
#include "files/atomic_save.h"
#include "files/file_dialogs.h"
#include "files/file_messages.h"
#include "files/link_values.h"
#include "files/tiff_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPaintedFlag = 2, kLinkFlag = 4, kOtherFlag = 1;
constexpr double kAngleRounding = 0.00005; // so that "%g" never shows 59.99999 for 60

const char *kRawHeader = "#Raw control file created by Quorvel Tessaview Editor\n";
const char *kNewHeader = "#New control file created by Quorvel Tessaview Editor\n";

struct Writer {
    EditorContext *ctx;
    ImageEntry *images;
    int32_t count;
    int mode;
    FILE *f;
    std::string rebase; // the document's folder when the control file goes elsewhere
    std::string folder; // the control file's
    // The link values as written (rebased when the folder changed), by id.
    std::vector<std::pair<int, std::string>> links;
    // A plane saved as imported into a new file: once the control file is saved, the entry
    // names that file and the plane counts as unchanged.
    struct Saved {
        ImageEntry *entry;
        char *ImageEntry::*name;
        int flag;
        std::string file;
    };
    std::vector<Saved> saved;
    bool raw() const { return mode != WRITE_SIDES; }
    // A picture written by reference, as the new control file must name it.
    std::string reference(const char *name) const { return files_rebased_name(rebase, name); }
};

const char *or_null(const char *name) {
    return name ? name : "(null)";
}

bool geometry_changed(const ImageEntry &e) {
    return e.clipX || e.clipY || e.skew || e.hShift || e.vShift || e.elevationOffset;
}

// Written by reference: the plane kept its file and, in new mode, the element its geometry.
bool by_reference(const Writer &w, const ImageEntry &e, int planeFlag) {
    if (e.changeFlags & planeFlag) return false;
    return w.raw() || (!(e.changeFlags & kOtherFlag) && !geometry_changed(e));
}

double side_angle(const Writer &w, const ImageEntry &e) {
    double a = e.angle;
    if (w.raw()) a = 114.59155902616465 * std::atan2(EntryWidth(&e) * 0.5, (double)e.radius);
    return a + kAngleRounding;
}

const char *type_title(int type, bool link) {
    switch (type) {
    case ELEM_SIDE:
        return link ? "Save Side Link Map" : "Save Side Image";
    case ELEM_TOP:
        return link ? "Save Top Link Map" : "Save Top Image";
    case ELEM_BOTTOM:
        return link ? "Save Bottom Link Map" : "Save Bottom Image";
    default:
        return link ? "Save Panoramic Link Map" : "Save Panoramic Image";
    }
}

bool has_plane(const SvrImage *img, int plane) {
    return img && (plane == SVR_PLANE_LINK ? img->pLink != nullptr : img->pColor != nullptr);
}

// The element's extract (clip, shifts, skew, elevation offset and crop applied) made into its
// working picture, saved, and released again.
void save_extract(const Writer &w, ImageEntry &e, int plane, const std::string &path) {
    if (!e.pWorkImage) return;
    ExtractElement(w.ctx, &e, e.pWorkImage, plane);
    WriteTiffImage(w.ctx, e.pWorkImage, plane, path.c_str());
    SvrImageFree(e.pWorkImage);
}

// Saves a plane of the element: as imported in raw mode; in new mode as composed, the
// working picture the last rebuild made of a side or the panorama, a cap's extract.
void save_plane(Writer &w, ImageEntry &e, int plane, const std::string &path,
                const std::string &name) {
    if (!w.raw() && (e.type == ELEM_TOP || e.type == ELEM_BOTTOM)) {
        save_extract(w, e, plane, path);
        return;
    }
    const SvrImage *img = e.pImage;
    if (!w.raw() && has_plane(e.pWorkImage, plane)) img = e.pWorkImage;
    if (WriteTiffImage(w.ctx, img, plane, path.c_str()) != 0 || !w.raw()) return;
    if (plane == SVR_PLANE_LINK)
        w.saved.push_back({&e, &ImageEntry::fileNameLink, kLinkFlag, name});
    else
        w.saved.push_back({&e, &ImageEntry::fileNameColor, kPaintedFlag, name});
}

// The link values, their file words named from the control file's folder when it moved.
void write_link_values(Writer &w) {
    std::string kept;
    for (int id = 1; id < EDITOR_MAX_LINKS; ++id) {
        const char *text = w.ctx->links[id].valueText;
        if (!text) continue;
        std::string value = text;
        if (!w.rebase.empty() && !RebaseLinkValue(text, w.rebase, w.folder, value))
            kept += (kept.empty() ? "" : ", ") + std::to_string(id);
        fprintf(w.f, "link_value %d %s\n", id, value.c_str());
        w.links.push_back({id, value});
    }
    files_links_kept(kept);
}

void replace_name(char **slot, const std::string &name) {
    char *copy = strdup(name.c_str());
    if (!copy) return;
    free(*slot);
    *slot = copy;
}

// The links name their files as the saved file does: the value texts, the kernel's values that
// a double click reads, and the records' file words, so that the next rebuild keeps the texts.
void adopt_link_values(Writer &w) {
    SvrPanorama *pano = w.ctx->hPanorama;
    for (const auto &[id, value] : w.links) {
        LinkRecord &link = w.ctx->links[id];
        if (value == link.valueText) continue;
        // A word as the old text has it becomes the new text's word, exactly what the next
        // rebuild decodes; a word changed since is renamed alone.
        LinkRecord before{}, after{};
        DecodeLinkText(&before, link.valueText);
        DecodeLinkText(&after, value.c_str());
        for (char *LinkRecord::*word : {&LinkRecord::panoramaFile, &LinkRecord::url,
                                        &LinkRecord::audioFile, &LinkRecord::musicFile}) {
            char *&own = link.*word;
            if (!own) continue;
            if (before.*word && after.*word && strcmp(own, before.*word) == 0)
                replace_name(&own, after.*word);
            else
                replace_name(&own, RebaseLinkFile(own, w.rebase, w.folder));
        }
        ResetLinkRecord(&before);
        ResetLinkRecord(&after);
        snprintf(link.valueText, EDITOR_LINK_TEXT, "%s", value.c_str());
        std::string shown;
        if (pano && pano->linkValues[id] &&
            RebaseLinkValue(pano->linkValues[id], w.rebase, w.folder, shown))
            replace_name(&pano->linkValues[id], shown);
    }
}

// After the control file is saved the model names what it names: the document's pictures by
// the paths written (when it moved to another folder) and the planes saved anew by their files.
void adopt_names(Writer &w) {
    for (int i = 0; !w.rebase.empty() && i < w.count; ++i)
        for (char *ImageEntry::*name :
             {&ImageEntry::fileNameColor, &ImageEntry::fileNameDepth, &ImageEntry::fileNameLink})
            if (char *n = w.images[i].*name; n && n[0] != '/')
                replace_name(&(w.images[i].*name), w.reference(n));
    for (const Writer::Saved &s : w.saved) {
        replace_name(&(s.entry->*s.name), s.file);
        s.entry->changeFlags &= ~s.flag;
    }
    adopt_link_values(w);
}

// The line of one element. `indent` is the table's blank count before the name.
void element_line(const Writer &w, const ImageEntry &e, const std::string &name, int indent) {
    const bool tilt = e.tilt != 0;
    fprintf(w.f, "%*s%s", indent, "", name.c_str());
    switch (e.type) {
    case ELEM_SIDE:
        fprintf(w.f, " %g\n", side_angle(w, e));
        break;
    case ELEM_TOP:
    case ELEM_BOTTOM:
        fprintf(w.f, e.type == ELEM_TOP ? " top" : " bottom");
        if (tilt) fprintf(w.f, "/angle=%g", e.tilt);
        fprintf(w.f, "\n");
        break;
    default:
        fprintf(w.f, " panorama\n");
        break;
    }
}

// An entry without the plane of a depth or link section keeps its place with "(null)", so
// that the entries after it get their own planes. Trailing ones are left out; a cap's or the
// panorama's carries "0" as its last word, which the kernel's reader passes over (it would
// try to open "(null)" as the cap).
void placeholder(const Writer &w, const ImageEntry &e, int index, char *ImageEntry::*plane,
                 int indent) {
    bool later = false;
    for (int i = index + 1; i < w.count; ++i)
        later = later || (w.images[i].type != ELEM_SPRITE && w.images[i].*plane);
    if (!later) return;
    if (e.type == ELEM_SIDE)
        element_line(w, e, "(null)", indent);
    else
        fprintf(w.f, "%*s(null) 0\n", indent, "");
}

// The blank counts of the line formats, by section, path and element.
int link_indent(const ImageEntry &e, bool reference, bool tilt) {
    if (e.type == ELEM_PANORAMA) return reference ? 4 : 3;
    if (e.type == ELEM_TOP && tilt && reference) return 3;
    return 4;
}

int color_indent(const Writer &w, const ImageEntry &e, bool reference) {
    if (!w.raw() || e.type == ELEM_PANORAMA) return 3;
    if (e.type == ELEM_SIDE) return 4;
    return reference ? 3 : 4;
}

// Depth maps are kept by reference: dropping them from the file would lose them on Save.
void write_depths(Writer &w) {
    bool any = false;
    for (int i = 0; i < w.count; ++i) any = any || w.images[i].fileNameDepth;
    if (!any) return;
    fprintf(w.f, "  begin_depth\n");
    for (int i = 0; i < w.count; ++i) {
        const ImageEntry &e = w.images[i];
        if (e.type == ELEM_SPRITE) continue;
        if (!e.fileNameDepth)
            placeholder(w, e, i, &ImageEntry::fileNameDepth, link_indent(e, true, false));
        else
            element_line(w, e, w.reference(e.fileNameDepth), link_indent(e, true, false));
    }
    fprintf(w.f, "  end\n");
}

void write_links(Writer &w) {
    bool any = false;
    for (int i = 0; i < w.count; ++i) any = any || w.images[i].fileNameLink;
    if (!any) return;
    fprintf(w.f, "  begin_link\n");
    for (int i = 0; i < w.count; ++i) {
        ImageEntry &e = w.images[i];
        if (e.type == ELEM_SPRITE) continue;
        const bool tilt = e.tilt != 0;
        if (by_reference(w, e, kLinkFlag)) {
            if (!e.fileNameLink)
                placeholder(w, e, i, &ImageEntry::fileNameLink, link_indent(e, true, tilt));
            else
                element_line(w, e, w.reference(e.fileNameLink), link_indent(e, true, tilt));
            continue;
        }
        std::string name, path;
        bool ok = files_ask_picture(type_title(e.type, true),
                                    e.fileNameLink ? e.fileNameLink : "newlink.tif", name, path);
        if (!ok && e.fileNameLink) name = w.reference(e.fileNameLink);
        element_line(w, e, name, link_indent(e, false, tilt));
        if (ok) save_plane(w, e, SVR_PLANE_LINK, path, name);
    }
    fprintf(w.f, "  end\n");
}

void write_colors(Writer &w) {
    fprintf(w.f, "begin_color\n");
    for (int i = 0; i < w.count; ++i) {
        ImageEntry &e = w.images[i];
        if (e.type == ELEM_SPRITE) continue;
        if (by_reference(w, e, kPaintedFlag)) {
            element_line(w, e, w.reference(e.fileNameColor), color_indent(w, e, true));
            continue;
        }
        std::string name, path;
        bool ok =
            files_ask_picture(type_title(e.type, false), or_null(e.fileNameColor), name, path);
        if (!ok) name = w.reference(e.fileNameColor);
        element_line(w, e, name, color_indent(w, e, false));
        if (ok) save_plane(w, e, SVR_PLANE_COLOR, path, name);
    }
    fprintf(w.f, "end\n");
}

bool write_sprites(Writer &w) {
    bool any = false;
    for (int i = 0; i < w.count; ++i) {
        ImageEntry &e = w.images[i];
        if (e.type != ELEM_SPRITE) continue;
        if (!any) fprintf(w.f, "\nbegin_sprite\n  begin_color\n");
        any = true;
        std::string name = w.reference(e.fileNameColor), path;
        if (e.clipX || e.clipY || e.hShift || e.vShift || e.elevationOffset) {
            if (files_ask_picture("Save Sprite Image", or_null(e.fileNameColor), name, path))
                save_extract(w, e, SVR_PLANE_COLOR, path);
            else
                name = w.reference(e.fileNameColor);
        }
        fprintf(w.f, "    %s  ", name.c_str());
        if (e.tSteps) fprintf(w.f, "%d*", e.tSteps);
        fprintf(w.f, "%d", e.xSteps);
        if (e.ySteps) fprintf(w.f, "*%d", e.ySteps);
        fprintf(w.f, " %d  ", e.behavior);
        if (e.azimuth != 0) fprintf(w.f, " Azim=%g", e.azimuth);
        if (e.elevationAngle != 0) fprintf(w.f, " Elev=%g", e.elevationAngle);
        if (e.rate != 1) fprintf(w.f, " Rate=%g", e.rate);
        if (e.size != 1) fprintf(w.f, " Size=%g", e.size);
        if (e.distance != 0) fprintf(w.f, " Dist=%g", e.distance);
        fprintf(w.f, "\n");
    }
    if (any) fprintf(w.f, "  end\nend\n\nbegin_background\n");
    return any;
}

} // namespace

int WriteDocument(EditorContext *ctx, ImageEntry *images, int32_t count, int mode) {
    if (count < 1) return 1;
    char path[EDITOR_PATH_SIZE];
    if (mode == WRITE_SAVE && ctx->controlPath[0]) {
        snprintf(path, sizeof path, "%s", ctx->controlPath);
    } else if (!files_ask_save(mode == WRITE_SIDES ? "Save Tessaview Control File"
                                                   : "Save Raw Control File",
                               "Tessaview Control Files", "*.pan", "*.pan", path, sizeof path)) {
        return 1;
    }
    // Pictures are named relative to the control file's folder, which becomes the current
    // one; names read relative to the document's folder are rebased when the two differ.
    const std::string documentFolder = files_document_folder(ctx->controlPath);
    files_enter_folder(path);
    const std::string folder = files_current_folder();
    const bool moved = documentFolder != folder;
    AtomicSave save;
    if (!atomic_save_begin(save, path, true)) {
        files_save_failed(path, errno);
        return -1;
    }
    Writer w{ctx,    images, count, mode, save.file, moved ? documentFolder : std::string(),
             folder, {},     {}};
    fprintf(w.f, "#v1.0\n%s", w.raw() ? kRawHeader : kNewHeader);
    write_link_values(w);
    const bool sprites = write_sprites(w);
    double sum = 0;
    for (int i = 0; i < count; ++i)
        if (images[i].type == ELEM_SIDE) sum += images[i].angle;
    if (sum > 0 && sum < 360) fprintf(w.f, "\nmaximum_angle %g\n\n", sum);
    write_depths(w);
    write_links(w);
    write_colors(w);
    if (sprites) fprintf(w.f, "end\n");
    if (!atomic_save_commit(save)) {
        files_save_failed(path, errno);
        return -1;
    }
    adopt_names(w);
    snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", path);
    return 0;
}

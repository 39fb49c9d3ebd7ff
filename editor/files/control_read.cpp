// The editor's control-file reader. It reads into a scratch panorama and a scratch
// context, and only a read that succeeds replaces the document: a file that cannot be
// read leaves the document as it was.
//
// Entry numbers: the sprite section and the background each start at the number of
// entries the sections before them used; every colour, depth and link subsection
// restarts at that number, so the n-th picture of a link subsection completes the n-th
// entry of the colour subsection.
#include "files/control_read.h"

#include "files/file_dialogs.h"
#include "app/message_box.h"
#include "files/image_slots.h"
#include "files/link_values.h"

#include "panorama/control_lines.h"

#include "tsvplat.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Parses a control file line by line into a Reader, whose scratch panorama and context gather the
// pictures, sprites and links. ReadControlFileRetry repeats ReadControlFile with newly chosen
// paths until a read succeeds or the user cancels. Inside a read, read_lines feeds read_line,
// which applies options and then picks a section or element handler; the element handlers read one
// plane and pass it to store. The section state in Reader decides what a picture line means, so
// lines have to be handled in file order. adopt comes last and moves the result into the document.
constexpr int kSpriteSlots = SVR_MAX_SPRITES;

// State of one read. The section functions set the position fields and the element functions
// advance them, so a new kind of line has to keep entry and used in step with the pictures it
// stores.
struct Reader {
    EditorContext *scratch = nullptr; // its image and link tables are filled
    SvrPanorama *pano = nullptr;      // the scratch panorama
    std::string folder;               // of the control file, with its slash
    const char *fileName = "";        // the control file's name, for messages
    int lineNumber = 0;

    int depth = 24;
    int ncolors = 80;
    bool outer = true; // inside the panorama, not in "begin_sprite"
    // Counts open sections and subsections together: begin_sprite makes it 1 and a begin_color
    // inside makes it 2, while a begin_color outside any section makes it 1.
    int nesting = 0;
    bool inInner = false;
    int kind = PLANE_COLOR;
    int spriteIndex = 0;
    // angleSum runs over the open subsection; lastSum keeps the sum of the panorama subsection
    // closed last, which read_lines needs after the final line.
    double angleSum = 0, lastSum = 0;
    int base = 0;  // first entry of the present section
    int entry = 0; // next entry of the present subsection
    int used = 0;  // entries reached so far
};

std::string resolve(const Reader &rd, const std::string &name) {
    return files_resolve(rd.folder, name);
}

// The record seen with only the plane just read, for the slot store.
SvrImage plane_only(const SvrImage &img, int kind) {
    // The view shares its plane pointers with img and owns none of them. Sprite records and caps
    // are used again by later subsections, so in a depth subsection the record may still hold its
    // colour plane, which has to be hidden here.
    SvrImage view = img;
    if (kind != PLANE_COLOR) view.pColor = view.pColor2 = view.pColorMap = nullptr;
    if (kind != PLANE_DEPTH) view.pDepth = nullptr;
    if (kind != PLANE_LINK) view.pLink = nullptr;
    return view;
}

SvrStatus store(Reader &rd, const SvrImage &img, const std::string &name, int type, float angle,
                int at) {
    SvrImage view = plane_only(img, rd.kind);
    // StoreImageSlot gets the index by address, and the value it leaves there raises used. The cap
    // keeps used within the entry table, and the maximum keeps a later, shorter subsection from
    // lowering it.
    int32_t index = at;
    if (StoreImageSlot(rd.scratch, &view, name.c_str(), type, angle, rd.scratch->images, &index))
        return READ_PLANE_MISMATCH;
    rd.used = std::max(rd.used, std::min(index, (int32_t)EDITOR_MAX_IMAGES));
    return SVR_OK;
}

SvrStatus read_into(Reader &rd, const std::string &name, SvrImage *img) {
    return _SvrImageRead(resolve(rd, name).c_str(), 0, img, rd.kind, rd.depth, rd.ncolors);
}

bool ensure_image(SvrImage **slot) {
    // calloc gives a record whose plane pointers are all null, which is the empty state the
    // readers start from.
    if (!*slot) *slot = (SvrImage *)calloc(1, sizeof(SvrImage));
    return *slot != nullptr;
}

// ---- Element lines ---------------------------------------------------------------

SvrStatus side_line(Reader &rd, const std::string &name, double a) {
    // A side of 180 degrees or more has no radius: the kernel refuses it as well.
    if (!(a > 0 && a < 180)) return READ_BAD_SIDE_ANGLE;
    // Sides have no record in the panorama here, so the picture passes through a temporary one. It
    // is freed whether the read or the store fails or both succeed.
    SvrImage temp{};
    SvrStatus st = read_into(rd, name, &temp);
    if (!st) st = store(rd, temp, name, ELEM_SIDE, (float)a, rd.entry++);
    SvrImageFree(&temp);
    if (st) return st;
    rd.angleSum += a;
    return SVR_OK;
}

SvrStatus cap_line(Reader &rd, const ControlLine &line) {
    const bool top = svr_contains(line.last, "top");
    SvrPanorama *pano = rd.pano;
    // The picture is read straight into the panorama's own cap record and then stored as an entry
    // too, so nothing is freed here. A line without "angle=" gives the cap an angle of 0.
    SvrImage *img = top ? pano->pTopImage : pano->pBottomImage;
    SvrStatus st = read_into(rd, line.head, img);
    if (st) return st;
    size_t at = line.last.find("angle=");
    float angle = at == std::string::npos ? 0.0f : svr_float(svr_real(line.last.c_str() + at + 6));
    (top ? pano->topAngle : pano->bottomAngle) = angle;
    return store(rd, *img, line.head, top ? ELEM_TOP : ELEM_BOTTOM, angle, rd.entry++);
}

SvrStatus panorama_line(Reader &rd, const ControlLine &line) {
    // begin_inner clears the sum for panorama subsections, so only sides of the same subsection
    // count against a panorama line.
    if (rd.angleSum > 0) return READ_PANORAMA_AFTER_SIDES;
    SvrStatus st = read_into(rd, line.head, rd.pano->pPanImage);
    if (st) return st;
    return store(rd, *rd.pano->pPanImage, line.head, ELEM_PANORAMA, 0.0f, rd.entry++);
}

SvrStatus sprite_line(Reader &rd, const ControlLine &line) {
    SvrPanorama *pano = rd.pano;
    const SpriteLine s = svr_parse_sprite_line(line.text);
    // A 17th sprite and later replace the 16th.
    const bool replaces = rd.spriteIndex >= kSpriteSlots;
    // Sprites fill slots 0 to 15. For a 17th, spriteIndex is 16, so slot becomes 15 again and
    // spriteIndex returns to 16 below.
    const int slot = std::min(rd.spriteIndex, kSpriteSlots - 1);
    SvrSprite *&sprite = pano->pSprites[slot];
    // begin_inner sets spriteIndex back to 0 inside a sprite section, so the n-th sprite of a
    // depth or link subsection meets the record that the n-th colour sprite made. It is allocated
    // only once.
    if (!sprite) sprite = (SvrSprite *)calloc(1, sizeof(SvrSprite));
    if (!sprite || !ensure_image(&sprite->pFrames)) return SVR_ERR_MEMORY;
    SvrImage *frames = sprite->pFrames;
    int32_t fileFrames = 1;
    float fileRate = 1;
    SvrStatus st = _SvrSpriteRead(resolve(rd, s.name).c_str(), 0, frames, rd.kind, rd.depth,
                                  rd.ncolors, &fileFrames, &fileRate);
    if (st) return st;
    if (fileFrames < 1) fileFrames = 1;
    // The line's frame count wins over the file's. With 12 on the line and 8 in the file nFrames
    // is 12; with 0 on the line it is 8, and xSteps falls back to the same number if the line
    // gives none.
    sprite->nFrames = s.layoutFrames >= 1 ? s.layoutFrames : fileFrames;
    sprite->tSteps = s.tSteps;
    sprite->xSteps = s.xSteps >= 1 ? s.xSteps : sprite->nFrames;
    sprite->ySteps = s.ySteps;
    sprite->behavior = s.behavior;
    // The rate on the line comes first, then a positive rate from the file, then 1.
    sprite->rate = s.hasRate ? s.rate : (fileRate > 0 ? fileRate : 1);
    sprite->curFrame = 0;
    sprite->timeBase = 0;
    sprite->azim = s.azim;
    // The sprite holds the elevation negated while the entry below keeps the line's sign.
    // Subtracting from 0 gives plain zero for an elevation of 0, where a unary minus would give
    // negative zero.
    sprite->negElev = 0.0f - s.elev;
    sprite->size = s.size;
    sprite->dist = s.dist;
    frames->paintLevel = s.paintLevel;
    frames->chromaKey = s.chromaKey;
    int32_t *keys[6] = {&frames->redLow,    &frames->redHigh, &frames->greenLow,
                        &frames->greenHigh, &frames->blueLow, &frames->blueHigh};
    for (int i = 0; i < 6; ++i) *keys[i] = s.keys[i];
    // The copy is made before the old name is freed, so running out of memory leaves the sprite
    // with a valid name.
    char *name = strdup(s.name.c_str());
    if (!name) return SVR_ERR_MEMORY;
    free(sprite->pName);
    sprite->pName = name;
    rd.spriteIndex = slot + 1;
    pano->nSprites = std::max(pano->nSprites, rd.spriteIndex);

    const int at = rd.base + slot;
    // A sprite past the end of the entry table stays in the panorama but gets no entry.
    if (at >= EDITOR_MAX_IMAGES) return SVR_OK;
    ImageEntry *e = &rd.scratch->images[at];
    // When a sprite replaces the 16th, the entry still holds the earlier picture's name and plane
    // for this kind. Both are released before the new plane is stored; the other kinds stay. The
    // arrays are indexed by rd.kind, so their order must match the PLANE_ values.
    if (replaces && e->pImage) {
        SvrImage *img = e->pImage;
        char **names[3] = {&e->fileNameColor, &e->fileNameDepth, &e->fileNameLink};
        free(*names[rd.kind]);
        *names[rd.kind] = nullptr;
        uint8_t **planes[3] = {&img->pColor, &img->pDepth, &img->pLink};
        if (rd.kind == PLANE_COLOR) {
            free(img->pColorMap);
            img->pColorMap = img->pColor2 = nullptr;
        }
        free(*planes[rd.kind]);
        *planes[rd.kind] = nullptr;
    }
    e->tSteps = s.tSteps;
    e->xSteps = s.xSteps;
    e->ySteps = s.ySteps;
    e->frameCount = s.layoutFrames >= 1 ? s.layoutFrames : sprite->nFrames;
    e->behavior = s.behavior;
    e->azimuth = s.azim;
    e->elevationAngle = s.elev;
    e->size = s.size;
    e->rate = s.hasRate ? s.rate : 1.0f;
    e->distance = s.dist;
    return store(rd, *frames, s.name, ELEM_SPRITE, 0.0f, at);
}

// ---- Section lines ---------------------------------------------------------------

void read_options(Reader &rd, const std::string &text) {
    double v;
    // Colour depth and the panorama's paint level and colour keys are taken only outside all
    // sections. read_line calls this before it opens a section, so options on an outermost begin
    // line still count. A depth other than 8 or 24 is ignored.
    if (rd.nesting == 0) {
        if (svr_find_option(text, "JpegDisplayBits=", v) ||
            svr_find_option(text, "nBitsPerPixel=", v)) {
            int bits = svr_truncate(v);
            if (bits == 8 || bits == 24) rd.depth = bits;
        }
        SvrImage *pan = rd.pano->pPanImage;
        svr_find_int_option(text, "PaintLevel=", pan->paintLevel);
        svr_find_int_option(text, "ChromaKey=", pan->chromaKey);
        int32_t *keys[6] = {&pan->redLow,    &pan->redHigh, &pan->greenLow,
                            &pan->greenHigh, &pan->blueLow, &pan->blueHigh};
        for (int i = 0; i < 6; ++i) svr_find_int_option(text, kKeyOptions[i], *keys[i]);
    }
    if (svr_find_option(text, "Jpeg8bNumColors=", v) ||
        svr_find_option(text, "JpegPaletteSize=", v))
        rd.ncolors = std::max(8, std::min(128, svr_truncate(v)));
}

SvrStatus begin_inner(Reader &rd, int kind) {
    static const SvrStatus kNested[3] = {READ_COLOR_IN_SUBSECTION, READ_DEPTH_IN_SUBSECTION,
                                         READ_LINK_IN_SUBSECTION};
    // Inside begin_sprite the sprite count restarts with each subsection; in the panorama it is
    // the angle sum that restarts, and a subsection within another is refused.
    if (!rd.outer) {
        rd.spriteIndex = 0;
    } else {
        if (rd.inInner) return kNested[kind];
        rd.angleSum = 0;
    }
    rd.kind = kind;
    rd.inInner = true;
    rd.entry = rd.base;
    ++rd.nesting;
    return SVR_OK;
}

SvrStatus end_section(Reader &rd) {
    const bool closesPanoramaInner = rd.outer && rd.inInner;
    // In a sprite section the end at nesting 2 closes a subsection and the one at nesting 1 closes
    // the section itself, which returns the reader to the panorama. In the panorama an end is
    // accepted while a subsection or begin_background is open.
    if (!rd.outer) {
        if (rd.nesting < 1) return SVR_ERR_MALFORMED;
        if (rd.nesting == 1) {
            rd.outer = true;
            rd.base = rd.used; // the background follows the sprites
        }
    } else if (!rd.inInner && rd.nesting < 1) {
        return SVR_ERR_MALFORMED;
    }
    --rd.nesting;
    rd.inInner = false;
    // Closing begin_background itself does not count as closing a subsection, so it leaves lastSum
    // as it was.
    if (closesPanoramaInner) rd.lastSum = rd.angleSum;
    rd.angleSum = 0;
    return SVR_OK;
}

int section_kind(const std::string &head) {
    if (svr_contains(head, "begin_color")) return PLANE_COLOR;
    if (svr_contains(head, "begin_depth")) return PLANE_DEPTH;
    if (svr_contains(head, "begin_link")) return PLANE_LINK;
    return -1;
}

// "name side l r" or "name side=l r": a side reaching l degrees to the left of its centre and
// r to the right. The editor's model has one angle per side, so it cannot hold one.
bool asymmetric_side(const ControlLine &line) {
    // With head "front.jpg side 40" and last "50", the text after the separator is "40"; both
    // strings parse as numbers to their very end, so the side is asymmetric. A name such as
    // "inside.jpg" fails at the separator, because a dot follows "side".
    const size_t at = line.head.rfind("side");
    if (at == std::string::npos || at + 5 >= line.head.size()) return false;
    const char separator = line.head[at + 4];
    if (separator != ' ' && separator != '=') return false;
    const char *left = line.head.c_str() + at + 5, *last = line.last.c_str();
    char *leftEnd = nullptr, *lastEnd = nullptr;
    strtod(left, &leftEnd);
    strtod(last, &lastEnd);
    return leftEnd != left && *leftEnd == '\0' && lastEnd != last && *lastEnd == '\0';
}

SvrStatus read_line(Reader &rd, const ControlLine &line) {
    const std::string &head = line.head, &last = line.last;
    // Options are looked for on each line before it is classified, so a line can set options and
    // also open a section or name a picture.
    read_options(rd, line.text);
    if (svr_contains(head, "maximum_angle")) {
        double a = svr_real(last.c_str());
        // An angle outside the range above 0 up to 720 is stored as 0, which read_lines treats as
        // not given.
        rd.pano->maxAngle = a > 0 && a <= 720 ? (float)a : 0.0f;
        return SVR_OK;
    }
    if (svr_contains(head, "link_value"))
        return DecodeLinkValue(rd.scratch, rd.pano, line.text.c_str());
    const bool sprites = svr_contains(head, "begin_sprite");
    if (sprites || svr_contains(head, "begin_background")) {
        // Neither section may open while another section or a subsection is open. After this check
        // base and entry move to used, so the new section's pictures follow those already stored.
        if (rd.nesting > 0) return SVR_ERR_MALFORMED;
        ++rd.nesting;
        rd.outer = !sprites;
        rd.base = rd.entry = rd.used;
        return SVR_OK;
    }
    const int kind = section_kind(head);
    if (kind >= 0) return begin_inner(rd, kind);
    const bool namesImage = svr_names_image(head);
    // A picture name can contain these letters, as "legend.jpg" does, so a head that names an
    // image never closes a section.
    if (svr_contains(head, "end") && !namesImage) return end_section(rd);
    // The writer's stand-in for an entry without this plane: the entry keeps its place.
    if (head == "(null)" && rd.outer && rd.inInner) {
        // Only entry moves; used is not raised, since nothing was stored.
        ++rd.entry;
        return SVR_OK;
    }
    if (svr_contains(last, "top") || svr_contains(last, "bottom")) return cap_line(rd, line);
    if (rd.outer && asymmetric_side(line)) {
        EditorErrorBox("%s line %d: asymmetric sides (\"side\" lines) are read by the viewer "
                       "only; TsvEdit cannot edit them.",
                       rd.fileName, rd.lineNumber);
        return READ_ASYMMETRIC_SIDE;
    }
    if (svr_contains(last, "panorama")) return panorama_line(rd, line);
    if (!namesImage) return SVR_OK;
    if (!rd.outer) return sprite_line(rd, line);
    return side_line(rd, head, strtod(last.c_str(), nullptr));
}

SvrStatus read_lines(Reader &rd, const char *path) {
    FILE *file = fopen(path, "r");
    if (!file) file = TsvOpenFile(path, "r");
    if (!file) return READ_CANNOT_OPEN;
    char buffer[kControlLineChars + 1];
    SvrStatus st = SVR_OK;
    ControlLine line;
    bool lineStarts = true; // a line longer than the buffer takes several reads
    while (!st && fgets(buffer, sizeof buffer, file)) {
        if (lineStarts) ++rd.lineNumber;
        // A piece without a newline means that the next read continues the same line, which then
        // is not counted again. This keeps the line number in messages equal to the one in the
        // file.
        lineStarts = strchr(buffer, '\n') != nullptr;
        if (svr_split_control_line(buffer, line)) st = read_line(rd, line);
    }
    fclose(file);
    if (st) return st;
    if (rd.inInner) return READ_OPEN_AT_END;

    // Sides that cover less than a circle make a partial panorama.
    SvrPanorama *pano = rd.pano;
    // Sides of 90, 90 and 90 degrees give 270. Without a maximum angle, 1440 rows become 1440 *
    // 270 / 360 = 1080 and the maximum becomes 270. With a maximum of 300 the rows are scaled by
    // 270 / 300 instead, and a maximum of 270 or less is left alone.
    if (rd.lastSum > 0 && rd.lastSum < 360) {
        SvrImage *pan = pano->pPanImage;
        if (pano->maxAngle == 0) {
            pan->nRows = (int32_t)(pan->nRows * rd.lastSum / 360);
            pano->maxAngle = (float)rd.lastSum;
        } else if (pano->maxAngle > rd.lastSum) {
            pan->nRows = (int32_t)(pan->nRows * rd.lastSum / pano->maxAngle);
            pano->maxAngle = (float)rd.lastSum;
        }
    }
    return SVR_OK;
}

SvrStatus read_file(Reader &rd, const char *path) {
    SvrPanorama *pano = rd.pano;
    // The three records must exist before the first line, because the option, cap and panorama
    // handlers use them without a null check.
    if (!ensure_image(&pano->pPanImage)) return READ_NO_PANORAMA_IMAGE;
    if (!ensure_image(&pano->pTopImage)) return READ_NO_TOP_IMAGE;
    if (!ensure_image(&pano->pBottomImage)) return READ_NO_BOTTOM_IMAGE;
    pano->validHeight = 30000;
    // Any other path is read as a single colour picture into the panorama. No entry is used then,
    // so adopt leaves the entry count at 0.
    if (!svr_names_control_file(path))
        return _SvrImageRead(path, 0, pano->pPanImage, PLANE_COLOR, rd.depth, rd.ncolors);
    rd.folder = files_folder_of(path);
    rd.fileName = files_base_name(path);
    return read_lines(rd, path);
}

// The read replaces the document: the panorama's contents, the entries, the links.
void adopt(EditorContext *ctx, SvrPanorama *pano, ImageEntry *images, int32_t *count, Reader &rd) {
    // The swap hands the old contents to the scratch panorama, which ReadControlFile destroys
    // afterwards. Swapping promote24 back keeps that setting with the document's own record.
    std::swap(*pano, *rd.pano);
    std::swap(pano->promote24, rd.pano->promote24);
    for (int i = 0; i < *count && i < EDITOR_MAX_IMAGES; ++i) EditorFreeEntry(&images[i]);
    EditorContext *s = rd.scratch;
    const int n = std::min(rd.used, (int)EDITOR_MAX_IMAGES);
    for (int i = 0; i < n; ++i) {
        images[i] = s->images[i];
        // The entry was moved by a plain copy, so the scratch one is zeroed to leave its pointers
        // with a single owner before the scratch context is destroyed. The links below are handled
        // the same way.
        memset(&s->images[i], 0, sizeof(ImageEntry));
    }
    *count = n;
    // The old links have to be cleared before the copy overwrites the table that holds them.
    EditorClearLinks(ctx);
    memcpy(ctx->links, s->links, sizeof ctx->links);
    memset(s->links, 0, sizeof s->links);
    memcpy(ctx->linkOrder, s->linkOrder, sizeof ctx->linkOrder);
    ctx->nLinks = s->nLinks;
    ctx->curLinkOrdinal = s->curLinkOrdinal;
    ctx->curLinkId = s->curLinkId;
}

} // namespace

// Returns string literals, which the caller must not free. Statuses without a case of their own,
// such as those passed on from the picture readers, get the default text.
const char *read_failure_reason(SvrStatus status) {
    switch (status) {
    case SVR_ERR_NULL_RECORD:
        return "there is no panorama to read into";
    case READ_NO_PANORAMA_IMAGE:
    case READ_NO_TOP_IMAGE:
    case READ_NO_BOTTOM_IMAGE:
        return "out of memory";
    case READ_CANNOT_OPEN:
        return "the file cannot be opened";
    case SVR_ERR_MALFORMED:
        return "a section opens inside another, or an \"end\" closes none";
    case READ_COLOR_IN_SUBSECTION:
    case READ_DEPTH_IN_SUBSECTION:
    case READ_LINK_IN_SUBSECTION:
        return "a subsection opens inside another";
    case READ_PANORAMA_AFTER_SIDES:
        return "a panorama line follows side lines";
    case READ_BAD_SIDE_ANGLE:
        return "a side's angle is not between 0 and 180 degrees";
    case READ_OPEN_AT_END:
        return "the file ends inside a subsection";
    case READ_PLANE_MISMATCH:
        return "a depth map is not the size of its picture";
    case READ_BAD_LINK_ID:
        return "a link id is outside 1..255 or defined twice";
    case READ_ASYMMETRIC_SIDE:
        return "it has asymmetric sides, which TsvEdit cannot edit";
    default:
        return "a picture it names cannot be read";
    }
}

SvrStatus ReadControlFile(EditorContext *ctx, SvrPanorama *handle, const char *path,
                          ImageEntry *images, int32_t *count) {
    SvrPanorama *pano = nullptr;
    _SvrHandleToPanorama(handle, &pano);
    if (!pano) return SVR_ERR_NULL_RECORD;
    if (!path) return READ_CANNOT_OPEN;
    Reader rd;
    rd.scratch = EditorCreateContext();
    // The scratch panorama is created with a sphere exactly when the document has one, since adopt
    // exchanges the whole records.
    if (!rd.scratch || SvrCreatePanorama(&rd.pano, pano->pSphere ? 1 : 0)) {
        EditorDestroyContext(rd.scratch);
        return READ_NO_PANORAMA_IMAGE;
    }
    rd.pano->promote24 = pano->promote24;
    SvrStatus st = read_file(rd, path);
    // This is the only step that changes the document. The scratch objects are destroyed after
    // success and failure alike.
    if (!st) adopt(ctx, pano, images, count, rd);
    SvrDestroyPanorama(rd.pano);
    EditorDestroyContext(rd.scratch);
    return st;
}

bool AskControlFile(EditorContext *, char *path) {
    char chosen[EDITOR_PATH_SIZE];
    // Cancelling leaves path unchanged. On success path is overwritten, so the caller's buffer
    // must hold EDITOR_PATH_SIZE characters.
    if (!files_ask_open(nullptr, nullptr, nullptr, "*.PAN", chosen, sizeof chosen)) return false;
    snprintf(path, EDITOR_PATH_SIZE, "%s", chosen);
    return true;
}

SvrStatus ReadControlFileRetry(EditorContext *ctx, SvrPanorama *pano, char *path,
                               ImageEntry *images, int32_t *count) {
    // An empty path asks for a file first. The chosen name is written into the caller's buffer, so
    // after success path names the file that was read.
    if (!path[0] && !AskControlFile(ctx, path)) return READ_CANCELLED;
    for (;;) {
        SvrStatus st = ReadControlFile(ctx, pano, path, images, count);
        if (!st) return st;
        // The box holds 255 characters: a long path gives up its start, never the reason.
        char head[64];
        snprintf(head, sizeof head, "Could not read control file, status=%d\n", st);
        const char *reason = read_failure_reason(st);
        // The 3 stands for the colon, the space and the final newline of the format. If room is
        // 150 and the path has 200 characters, "..." and the last 147 are shown, which fills the
        // room exactly.
        const size_t room = PLAT_MESSAGE_MAX - strlen(head) - strlen(reason) - 3;
        std::string shown = path;
        if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
        EditorErrorBox("%s%s: %s\n", head, shown.c_str(), reason);
        if (!AskControlFile(ctx, path)) return READ_CANCELLED;
    }
}

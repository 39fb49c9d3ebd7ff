// Edit lists. Records are read field by field with bounded conversions: the file comes
// from outside, and a damaged one is refused as a whole (every change is made on a copy
// of the entries first).
#include "files/edit_list.h"

#include "files/atomic_save.h"
#include "files/control_write.h"
#include "files/file_dialogs.h"
#include "app/message_box.h"
#include "files/file_messages.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves the alignment parameters of the image entries and the switches as a text list, and applies
// such a list to the loaded pictures. Loading goes from the command through the dialog to
// ReadEditList, where read_list finds the version and passes records to read_record or
// read_oldest. These write straight into the image table and the switches, so ReadEditList copies
// both beforehand and puts them back when the list is refused. Saving composes a pending change
// first, then writes version 2b, whose field order must stay the one the reader expects.
constexpr int kMaxRecords = 32;

// The twelve switch words: the eight propagation switches, one word this editor does not
// keep (written as 0), then the radius, elevation and skew switches.
int32_t *switch_word(EditorContext *ctx, int i) {
    // The order is the file format: word i of the AllButtons line belongs to slot i here. Slot 8
    // is null, so callers test the pointer before using it.
    int32_t *words[12] = {&ctx->propClipWidthNext, &ctx->propClipHeightAll, &ctx->propHShiftNext,
                          &ctx->propVShiftAll,     &ctx->propCropLeftAll,   &ctx->propCropRightAll,
                          &ctx->propCropTopAll,    &ctx->propCropBottomAll, nullptr,
                          &ctx->propRadiusAll,     &ctx->propElevationAll,  &ctx->propSkewAll};
    return words[i];
}

const char *name_of(const ImageEntry &e) {
    return e.fileNameColor ? e.fileNameColor : "(null)";
}

// ---- Reading ---------------------------------------------------------------------------

// One line's fields: numbers from the left, the rest of the line is the name.
struct Fields {
    // Fields are taken in call order and each call moves p past its number. A failure clears ok
    // for good and later numbers come back as 0, so a caller can read a whole record and test ok
    // once, before it changes an entry.
    const char *p;
    bool ok = true;
    explicit Fields(const char *line) : p(line) {}
    double real() {
        char *end = nullptr;
        double v = strtod(p, &end);
        // strtod also accepts "nan" and "inf", which are refused here. The bound of 1e9 keeps the
        // later casts to float well within range.
        if (end == p || !std::isfinite(v) || std::fabs(v) > 1e9) ok = false;
        p = end == p ? p : end;
        return ok ? v : 0;
    }
    int32_t integer() {
        char *end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p || v > INT_MAX || v < INT_MIN) ok = false;
        p = end == p ? p : end;
        return ok ? (int32_t)v : 0;
    }
    std::string rest() {
        while (*p == ' ' || *p == '\t') ++p;
        // Blanks inside the name survive, since just the ends are trimmed; this is why the name
        // has to be the last field of a record.
        std::string s(p);
        while (!s.empty() && isspace((unsigned char)s.back())) s.pop_back();
        return s;
    }
};

struct ListReader {
    FILE *file = nullptr;
    // Counts the lines read so far, blank ones included, for the message that says where a list
    // was refused.
    int line = 0;
    // The next line, without its end; false at the end of the file. Overlong lines are
    // cut (no record is that long).
    bool next(std::string &out) {
        char buffer[1024];
        if (!fgets(buffer, sizeof buffer, file)) return false;
        ++line;
        out = buffer;
        while (!out.empty() && out.back() != '\n' && fgets(buffer, sizeof buffer, file)) {
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return true;
    }
};

struct Load {
    EditorContext *ctx;
    ImageEntry *images;
    int32_t count;
    // Marks the entries that already took a record of this list, so that choose_target gives a
    // record without a matching name to an entry still free. ReadEditList limits count to the size
    // of this array.
    bool assigned[EDITOR_MAX_IMAGES] = {};
};

// The entry's name has to occur somewhere within the record's name, not the other way round: an
// entry "a.tif" matches a record "/old/a.tif". An entry without a colour name matches nothing.
bool name_matches(const ImageEntry &e, const std::string &name) {
    return e.fileNameColor && strstr(name.c_str(), e.fileNameColor);
}

// Tells the user that a record went to an entry by type or position rather than by name. The
// parameters are kept all the same.
void warn_mismatch(const ImageEntry &e, const std::string &name) {
    if (!name_matches(e, name)) {
        char text[PLAT_MESSAGE_MAX + 1];
        snprintf(text, sizeof text, "Warning: [%s] does not match [%s]\n", name.c_str(),
                 name_of(e));
        plat_message_box(text, "TsvEdit", PLAT_MB_OK);
    }
}

// Parameters only: the names and pictures stay with their entry.
void copy_parameters(ImageEntry &to, const ImageEntry &from) {
    // The assignment overwrites the pointers too, so the target's own are put back. Otherwise two
    // entries would hold the same name strings and pictures, and replacing a name in one would
    // free the other's.
    ImageEntry kept = to;
    to = from;
    to.fileNameColor = kept.fileNameColor;
    to.fileNameDepth = kept.fileNameDepth;
    to.fileNameLink = kept.fileNameLink;
    to.pImage = kept.pImage;
    to.pWorkImage = kept.pWorkImage;
}

// The entry a record of `type` with `name` applies to, or -1.
int choose_target(Load &ld, int type, const std::string &name) {
    // The first entry of the type whose name matches wins; without a match the first unassigned
    // entry of the type is taken, so that lists still apply after pictures were renamed.
    int chosen = -1, firstFree = -1;
    for (int i = 0; i < ld.count; ++i) {
        if (ld.images[i].type != type) continue;
        if (chosen < 0 && name_matches(ld.images[i], name)) chosen = i;
        if (firstFree < 0 && !ld.assigned[i]) firstFree = i;
    }
    if (chosen < 0) return firstFree;
    // The match may already hold the parameters of an earlier record that had no match of its own.
    // Those move on to a free entry: if an unknown name took side 0 and a later record names side
    // 0, the earlier values go to side 1 and the new ones to side 0. With no entry free they are
    // overwritten.
    if (ld.assigned[chosen] && firstFree >= 0) {
        copy_parameters(ld.images[firstFree], ld.images[chosen]);
        ld.assigned[firstFree] = true;
    }
    return chosen;
}

// Parses the record into a local entry first and copies it over field by field, so names, pictures
// and other fields of the target stay. Returns false just for a malformed record; one of an
// unknown kind or without an entry to take it is passed over with true.
bool read_record(Load &ld, ListReader &in, const std::string &first, int version) {
    Fields f(first.c_str());
    const int type = f.integer();
    if (!f.ok) return false;
    if (type == ELEM_SPRITE) {
        ImageEntry r{};
        // Version 1 has two whole numbers here, frame count before behaviour, and no exposure;
        // version 2 has five, with behaviour first.
        if (version == 1) {
            r.frameCount = f.integer();
            r.behavior = f.integer();
            r.xSteps = r.frameCount;
            r.exposure = 1.0f;
        } else {
            r.behavior = f.integer();
            r.frameCount = f.integer();
            r.tSteps = f.integer();
            r.xSteps = f.integer();
            r.ySteps = f.integer();
        }
        r.azimuth = (float)f.real();
        r.elevationAngle = (float)f.real();
        r.rate = (float)f.real();
        r.size = (float)f.real();
        r.distance = (float)f.real();
        if (version != 1) r.exposure = (float)f.real();
        std::string name = f.rest();
        if (!f.ok) return false;
        int t = choose_target(ld, ELEM_SPRITE, name);
        if (t < 0) return true;
        ImageEntry &e = ld.images[t];
        e.behavior = r.behavior;
        e.frameCount = r.frameCount;
        e.tSteps = r.tSteps;
        e.xSteps = r.xSteps;
        e.ySteps = r.ySteps;
        e.azimuth = r.azimuth;
        e.elevationAngle = r.elevationAngle;
        e.rate = r.rate;
        e.size = r.size;
        e.distance = r.distance;
        e.exposure = r.exposure;
        // A sprite record carries none of these fields, so they are reset rather than left from
        // the entry's earlier state.
        e.radius = e.angle = e.tilt = 0;
        e.clipX = e.clipY = e.hShift = e.vShift = e.skew = e.elevationOffset = 0;
        e.cropLeft = e.cropRight = e.cropTop = e.cropBottom = 0;
        ld.assigned[t] = true;
        warn_mismatch(e, name);
        return true;
    }
    if (type != ELEM_SIDE && type != ELEM_TOP && type != ELEM_BOTTOM && type != ELEM_PANORAMA)
        return true; // a kind this editor does not know: skipped
    ImageEntry r{};
    r.radius = (float)f.real();
    r.angle = (float)f.real();
    r.azimuth = (float)f.real();
    r.elevationAngle = (float)f.real();
    r.tilt = (float)f.real();
    r.exposure = version == 1 ? 1.0f : (float)f.real();
    std::string name = f.rest();
    std::string second;
    // Every kind but the sprite takes a second line with the ten whole numbers; a list that ends
    // between the two lines is refused.
    if (!f.ok || !in.next(second)) return false;
    Fields g(second.c_str());
    // Same order as the second line in WriteEditList, crop top and bottom before left and right.
    // Change both together.
    int32_t *ints[10] = {&r.clipX,   &r.clipY,      &r.hShift,   &r.vShift,    &r.elevationOffset,
                         &r.cropTop, &r.cropBottom, &r.cropLeft, &r.cropRight, &r.skew};
    for (int32_t *v : ints) *v = g.integer();
    if (!g.ok) return false;
    int t = choose_target(ld, type, name);
    if (t < 0) return true;
    ImageEntry &e = ld.images[t];
    e.radius = r.radius;
    e.angle = r.angle;
    e.azimuth = r.azimuth;
    e.elevationAngle = r.elevationAngle;
    e.tilt = r.tilt;
    e.exposure = r.exposure;
    e.clipX = r.clipX, e.clipY = r.clipY, e.hShift = r.hShift, e.vShift = r.vShift;
    e.elevationOffset = r.elevationOffset;
    e.cropTop = r.cropTop, e.cropBottom = r.cropBottom;
    e.cropLeft = r.cropLeft, e.cropRight = r.cropRight;
    e.skew = r.skew;
    ld.assigned[t] = true;
    warn_mismatch(e, name);
    return true;
}

// The oldest form: the i-th record applies to entry i.
bool read_oldest(Load &ld, const std::string &line, int i, double &sideSum) {
    Fields f(line.c_str());
    const int type = f.integer();
    const float radius = (float)f.real();
    const float angle = (float)f.real();
    int32_t v[5];
    for (int32_t &x : v) x = f.integer();
    std::string name = f.rest();
    if (!f.ok) return false;
    // Records beyond the table are still parsed, so a damaged one refuses the list, but they
    // change nothing.
    if (i >= ld.count || type < ELEM_SIDE || type > ELEM_PANORAMA) return true;
    ImageEntry &e = ld.images[i];
    e.type = type;
    warn_mismatch(e, name);
    if (type == ELEM_SPRITE) {
        // For a sprite the first two of the five numbers are frame count and behaviour; the other
        // three must be present but are not used.
        e.frameCount = e.xSteps = v[0];
        e.behavior = v[1];
        e.tSteps = e.ySteps = 0;
        e.radius = e.angle = e.azimuth = e.elevationAngle = 0;
        e.clipX = e.clipY = e.hShift = e.vShift = e.elevationOffset = 0;
    } else {
        e.radius = radius;
        e.angle = angle;
        e.clipX = v[0], e.clipY = v[1], e.hShift = v[2], e.vShift = v[3];
        e.elevationOffset = v[4];
        e.frameCount = e.behavior = 0;
        e.azimuth = 0;
        // This form stores no directions, so they are derived: caps look straight up or down, and
        // a side's elevation follows from its offset and radius.
        e.elevationAngle = type == ELEM_TOP ? 90.0f : type == ELEM_BOTTOM ? -90.0f : 0.0f;
        if (type == ELEM_SIDE) {
            e.elevationAngle = ElevationDegrees(e.elevationOffset, e.radius);
            // Sides lie next to each other in record order and the azimuth is the middle of each:
            // three sides of 60 degrees get 30, 90 and 150.
            e.azimuth = (float)(sideSum + angle / 2);
            sideSum += angle;
        }
    }
    e.tilt = 0;
    e.rate = e.size = 1.0f;
    e.distance = 0;
    e.exposure = 1.0f;
    e.cropLeft = e.cropRight = e.cropTop = e.cropBottom = 0;
    e.skew = 0;
    return true;
}

bool read_list(Load &ld, ListReader &in) {
    std::string line;
    // An empty file counts as a list without records: it succeeds and changes nothing.
    if (!in.next(line)) return true;
    int version = 0;
    if (line.find("Edit List Version 1") != std::string::npos) version = 1;
    // "Version 2b" contains this text as well, so both forms get version 2 and differ just in the
    // switch line looked for below.
    if (line.find("Edit List Version 2") != std::string::npos) version = 2;
    if (version == 0) { // the oldest form: this line is already the first record
        double sideSum = 0;
        int i = 0;
        do {
            // In a do loop, continue goes to the condition, which reads the next line. A blank
            // line therefore does not advance i, and the records stay in step with the entries.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (!read_oldest(ld, line, i++, sideSum)) return false;
        } while (i < kMaxRecords && in.next(line));
        return true;
    }
    bool haveRecord = false;
    if (line.find("Version 2b") != std::string::npos && in.next(line)) {
        size_t at = line.find("AllButtons");
        if (at != std::string::npos) {
            // The 10 is the length of "AllButtons". All twelve words are read before the first
            // switch is set.
            Fields f(line.c_str() + at + 10);
            int32_t words[12];
            for (int32_t &w : words) w = f.integer();
            if (!f.ok) return false;
            for (int i = 0; i < 12; ++i)
                if (int32_t *w = switch_word(ld.ctx, i)) *w = words[i];
        } else {
            // The line after the header was no switch line, so it is kept as the first record
            // instead of reading another.
            haveRecord = true;
        }
    }
    for (int records = 0; records < kMaxRecords; ++records) {
        if (!haveRecord && !in.next(line)) break;
        haveRecord = false;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            // Cancels the loop's increment, so blank lines do not count towards kMaxRecords. Lines
            // after the last record allowed are left unread and the list still succeeds.
            --records;
            continue;
        }
        if (!read_record(ld, in, line, version)) return false;
    }
    return true;
}

} // namespace

int ReadEditList(EditorContext *ctx, const char *path, ImageEntry *images, int32_t count) {
    ListReader in;
    in.file = path ? fopen(path, "r") : nullptr;
    if (!in.file) {
        EditorWarningBox("Could not open edit list [%s]: %s\n", path ? path : "", strerror(errno));
        return -1;
    }
    // Keeps every index within Load's assigned array.
    if (count > EDITOR_MAX_IMAGES) count = EDITOR_MAX_IMAGES;
    // Changes go to copies; only a list read to its end is applied.
    std::vector<ImageEntry> saved(images, images + count);
    int32_t switches[12];
    for (int i = 0; i < 12; ++i) switches[i] = switch_word(ctx, i) ? *switch_word(ctx, i) : 0;
    Load ld{ctx, images, count};
    bool ok = read_list(ld, in);
    fclose(in.file);
    if (ok) return 0;
    // The copies are shallow, which is enough: reading a list neither frees nor replaces names and
    // pictures, so the pointers put back are still valid.
    for (int i = 0; i < count; ++i) images[i] = saved[i];
    for (int i = 0; i < 12; ++i)
        if (int32_t *w = switch_word(ctx, i)) *w = switches[i];
    EditorWarningBox("Cannot read edit list [%s]: line %d is not a record; nothing was changed\n",
                     path, in.line);
    return -1;
}

// Writes the form that read_list takes as version 2 with a switch line. Returns 0 when saved, or
// -1 after reporting the failure.
int WriteEditList(EditorContext *ctx, const char *path, const ImageEntry *images, int32_t count) {
    AtomicSave save;
    if (!atomic_save_begin(save, path, true)) {
        files_save_failed(path ? path : "", errno);
        return -1;
    }
    FILE *f = save.file;
    fprintf(f, "Edit List Version 2b\n");
    fprintf(f, "AllButtons");
    for (int i = 0; i < 12; ++i) fprintf(f, " %d", switch_word(ctx, i) ? *switch_word(ctx, i) : 0);
    fprintf(f, "\n");
    for (int i = 0; i < count && i < EDITOR_MAX_IMAGES; ++i) {
        const ImageEntry &e = images[i];
        if (e.type == ELEM_SPRITE) {
            // The reader compares the leading 3 with ELEM_SPRITE, so the two must agree. Values
            // are rounded to the printed places: an azimuth of 51.4286 comes back as 51.43.
            fprintf(f, " %3d %3d %3d %3d %3d %3d %8.2f %8.2f %8.2f %6.3f %6.3f %8.4f %s\n", 3,
                    e.behavior, e.frameCount, e.tSteps, e.xSteps, e.ySteps, e.azimuth,
                    e.elevationAngle, e.rate, e.size, e.distance, e.exposure, name_of(e));
            continue;
        }
        // An entry without a colour name is written as "(null)", which keeps the name field
        // filled; on reading it goes to a free entry of its type.
        fprintf(f, " %d %8.2f %8.2f %8.2f %8.2f %8.2f %8.4f %s\n", e.type, e.radius, e.angle,
                e.azimuth, e.elevationAngle, e.tilt, e.exposure, name_of(e));
        fprintf(f, "     %6d %6d %6d %6d %6d %6d %6d %6d %6d %6d\n", e.clipX, e.clipY, e.hShift,
                e.vShift, e.elevationOffset, e.cropTop, e.cropBottom, e.cropLeft, e.cropRight,
                e.skew);
    }
    if (!atomic_save_commit(save)) {
        files_save_failed(path, errno);
        return -1;
    }
    return 0;
}

void SaveEditList(EditorContext *ctx, ImageEntry *images, int32_t count) {
    char path[EDITOR_PATH_SIZE];
    if (count < 1 || !files_ask_save("Save Tessaview Edit Data", "Tessaview Edit Data", "*.edt",
                                     "*.edt", path, sizeof path))
        return;
    files_enter_folder(path);
    WriteEditList(ctx, path, images, count);
}

// Returns 1 when a list was applied, and 0 for an empty table, a cancelled dialog or a list that
// ReadEditList refused and reported.
int LoadEditList(EditorContext *ctx, ImageEntry *images, int32_t count) {
    char path[EDITOR_PATH_SIZE];
    if (count < 1 || !files_ask_open("Open Tessaview Edit Data File", "Tessaview Edit Data",
                                     "*.edt", "*.EDT", path, sizeof path))
        return 0;
    files_enter_folder(path);
    return ReadEditList(ctx, path, images, count) == 0 ? 1 : 0;
}

namespace {

void busy(EditorContext *ctx, int on) {
    if (ctx->pDspyInfo) SvrWinCursor(ctx->pDspyInfo, on);
}

} // namespace

void LoadEditListCommand(EditorContext *ctx) {
    if (ctx->nImages < 1) return;
    busy(ctx, 1);
    const int applied = LoadEditList(ctx, ctx->images, ctx->nImages);
    // Reset before the test below, so the cursor also returns to normal after a cancelled or
    // refused load.
    busy(ctx, 0);
    if (!applied) return;
    // The list changed parameters, not composed pictures, so a rebuild is requested and the
    // windows that exist are redrawn with the new values.
    ctx->needsRebuild = 1;
    PlatWindow *shown[] = {ctx->hImageEdit,   ctx->hDlgSides,  ctx->hDlgTop,      ctx->hDlgBottom,
                           ctx->hDlgPanorama, ctx->hDlgSprite, ctx->hDlgHotSpots, ctx->hDlgStitch,
                           ctx->hDlgBalance,  ctx->hMain};
    for (PlatWindow *w : shown)
        if (w) plat_window_invalidate(w, nullptr);
}

void SaveEditListCommand(EditorContext *ctx) {
    if (ctx->nImages < 1) return;
    busy(ctx, 1);
    // The argument is evaluated first, so the change is composed and then marked as composed. This
    // happens before the dialog, and so even when the user then cancels it.
    ComposedSaveDone(ctx, ComposeBeforeSave(ctx)); // the list holds the derived parameters
    SaveEditList(ctx, ctx->images, ctx->nImages);
    busy(ctx, 0);
}

// SvrReadControlFile: a control file (or a single panoramic image) into a panorama.
//
// The reader walks the file line by line with a small state (the open sections, the
// plane kind, the azimuth reached by the sides of the section) and hands every picture
// to the assembly: sides are warped onto the cylinder as they are read, caps, maps and
// sprites go into their records, and at the end the colour maps are unified (or, for a
// spherical panorama, the sphere map is built). A failure anywhere releases everything
// the read has put into the panorama, so the caller never sees half a panorama.
//
// Image names are relative to the control file's folder (else to the working folder);
// the lower-cased name, which the format prescribes, is preferred when such a file
// exists.
#include "assembly.h"
#include "control_lines.h"
#include "side_read_ahead.h"
#include "sphere_build.h"

#include "core/alloc.h"
#include "core/file_open.h"
#include "core/panorama.h"
#include "core/parallel.h"
#include "core/status.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTopFace = 4, kBottomFace = 5, kFaces = 6;
// Sides read during a warp, at most: one decoder is several times slower than a warp on
// every thread, and each holds a decoded side in memory (the panorama's planes are still
// mostly untouched pages while the first sides are read, so four stay within the peak).
constexpr size_t kReadAhead = 4;

struct ReadState {
    SvrPanorama *pano = nullptr;
    bool sphere = false;
    std::string folder; // of the control file, with its trailing slash
    SvrImage *temp = nullptr;
    SvrImage *faces[kFaces] = {};

    int depth = 8;
    int ncolors = 80;
    bool outer = true; // inside the panorama, not in "begin_sprite"
    int nesting = 0;
    bool inInner = false;
    int kind = SVR_PLANE_COLOR;
    bool linkSection = false;
    int spriteIndex = 0;
    double angleSum = 0, lastSum = 0;
    bool cubeMode = false;
    int faceCount = 0;
    bool spritesTurned = false; // sprite azimuths moved to the cube's frame
    bool linkElement = false, linkSides = false;

    const std::vector<ControlLine> *lines = nullptr;
    size_t line = 0;                 // the one being read
    size_t readAhead = 0;            // how many of the next sides are read during a warp
    SideReadAhead ahead[kReadAhead]; // of line n in slot n % kReadAhead
    size_t aheadLine[kReadAhead] = {};
};

// What a line does; the reader's dispatch, also used to tell a side line ahead of time.
enum class LineRole {
    MaxAngle,
    LinkValue,
    Group, // "begin_sprite", "begin_background"
    Section,
    End,
    Cap,
    Side,     // with the word "side" and two half-angles
    BareSide, // a picture and its angle
    Panorama,
    Sprite,
    Placeholder, // "(null)": an element without a picture in this section
    Other,
};

std::string resolve(const ReadState &rd, const std::string &name) {
    const std::string lower = svr_lower_case(name);
    std::string candidates[4];
    int n = 0;
    if (!name.empty() && name[0] != '/' && !rd.folder.empty()) {
        candidates[n++] = rd.folder + lower;
        candidates[n++] = rd.folder + name;
    }
    candidates[n++] = lower;
    candidates[n++] = name;
    for (int i = 0; i < n; ++i)
        if (access(candidates[i].c_str(), F_OK) == 0) return candidates[i];
    return candidates[1]; // the name as written: the reader's message then names it
}

bool ensure_image(SvrImage **slot) {
    if (!*slot) *slot = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    return *slot != nullptr;
}

SideRequest request_of(const ReadState &rd, const std::string &name) {
    return {resolve(rd, name), rd.kind, rd.depth, rd.ncolors};
}

SvrStatus read_image(const ReadState &rd, const std::string &name, SvrImage *img) {
    const SideRequest r = request_of(rd, name);
    return _SvrImageRead(r.path.c_str(), 0, img, r.kind, r.depth, r.ncolors);
}

// Frees an image's planes, leaving alone a colour map that another record owns.
void clear_image(SvrImage *img, const uint8_t *shared1, const uint8_t *shared2,
                 const uint8_t *shared3) {
    if (!img) return;
    const uint8_t *map = img->pColorMap;
    if (map && (map == shared1 || map == shared2 || map == shared3)) img->pColorMap = nullptr;
    SvrImageFree(img);
}

const uint8_t *color_map_of(const SvrImage *img) {
    return img ? img->pColorMap : nullptr;
}

// Everything a read puts into the panorama: planes, sprites, the merged colour map,
// the link values. With `records` the three image records go as well.
void release_loaded(SvrPanorama *pano, bool records) {
    for (SvrSprite *&slot : pano->pSprites) svr_sprite_release(&slot, pano->pColorMap);
    pano->nSprites = 0;
    const uint8_t *topMap = color_map_of(pano->pTopImage);
    const uint8_t *bottomMap = color_map_of(pano->pBottomImage);
    clear_image(pano->pPanImage, pano->pColorMap, topMap, bottomMap);
    clear_image(pano->pTopImage, pano->pColorMap, bottomMap, nullptr);
    clear_image(pano->pBottomImage, pano->pColorMap, nullptr, nullptr);
    if (records) {
        for (SvrImage **slot : {&pano->pPanImage, &pano->pTopImage, &pano->pBottomImage}) {
            svr_free(*slot);
            *slot = nullptr;
        }
    }
    svr_free(pano->pColorMap);
    pano->pColorMap = nullptr;
    pano->nColors = 0;
    pano->bytesPerPixel = 0;
    svr_free(pano->pShiftPlane);
    pano->pShiftPlane = nullptr;
    pano->shiftAmount = 0;
    for (char *&value : pano->linkValues) {
        svr_free(value);
        value = nullptr;
    }
    pano->lastLinkId = 0;
}

void release_scratch(ReadState &rd) {
    svr_image_release_shared(rd.temp, rd.pano->pColorMap, nullptr, nullptr);
    rd.temp = nullptr;
    for (SvrImage *&face : rd.faces) {
        svr_image_release_shared(face, rd.pano->pColorMap, nullptr, nullptr);
        face = nullptr;
    }
}

// The record as a fresh read finds it: earlier contents released (sprite slots
// included), the image records present and empty.
SvrStatus begin_read(ReadState &rd) {
    SvrPanorama *pano = rd.pano;
    release_loaded(pano, false);
    pano->maxAngle = pano->sideAngle = pano->topAngle = pano->bottomAngle = 0;
    if (!ensure_image(&pano->pPanImage)) return svr_fail(1100, SVR_ERR_MEMORY);
    if (rd.sphere) {
        for (SvrImage *&face : rd.faces)
            if (!ensure_image(&face)) return svr_fail(1103, SVR_ERR_MEMORY);
    } else {
        if (!ensure_image(&pano->pTopImage)) return svr_fail(1101, SVR_ERR_MEMORY);
        if (!ensure_image(&pano->pBottomImage)) return svr_fail(1102, SVR_ERR_MEMORY);
    }
    pano->validHeight = 30000;
    rd.depth = pano->promote24 ? 24 : 8;
    return SVR_OK;
}

// ---- Sides -------------------------------------------------------------------

// Caps read while faces were being collected serve the cylinder as well.
void adopt_cap_faces(ReadState &rd) {
    SvrPanorama *pano = rd.pano;
    SvrImage **caps[2] = {&pano->pTopImage, &pano->pBottomImage};
    for (int i = 0; i < 2; ++i) {
        SvrImage *&face = rd.faces[kTopFace + i];
        if (face && face->pColor && !(*caps[i] && (*caps[i])->pColor)) std::swap(face, *caps[i]);
    }
}

SvrStatus warp_side(ReadState &rd, SvrImage *img, double start, double l, double r) {
    // A side makes the sphere come from the cylinder, so the caps collected as cube
    // faces fill above and below it here as they would in a cylinder.
    if (rd.pano->pSphere && rd.kind == SVR_PLANE_COLOR) adopt_cap_faces(rd);
    return svr_side_warp(img, rd.pano, (float)start, (float)l, (float)r, rd.kind);
}

// 90-degree faces collected for a cube that a later side turns into an ordinary
// cylinder: each keeps the azimuth it was listed at.
SvrStatus faces_to_sides(ReadState &rd) {
    const double sectionStart = rd.angleSum - 90.0 * rd.faceCount;
    for (int i = 0; i < rd.faceCount; ++i) {
        SvrStatus st = warp_side(rd, rd.faces[i], sectionStart + 90.0 * i, 45, 45);
        if (st) return st;
    }
    rd.faceCount = 0;
    rd.cubeMode = false;
    return SVR_OK;
}

std::string side_name(const ControlLine &line, LineRole role) {
    if (role == LineRole::BareSide) return line.head;
    return svr_trimmed(line.head.substr(0, svr_find_side_word(line.head)));
}

LineRole role_of(const ReadState &rd, const ControlLine &line);

// The pictures of the side lines that follow are read while this side is. Settings
// that those lines change make the guess miss and the read be dropped.
void start_read_ahead(ReadState &rd) {
    for (size_t n = rd.line + 1; n <= rd.line + rd.readAhead && n < rd.lines->size(); ++n) {
        const ControlLine &next = (*rd.lines)[n];
        const LineRole role = role_of(rd, next);
        if (role != LineRole::Side && role != LineRole::BareSide) return;
        const size_t slot = n % kReadAhead;
        if (rd.aheadLine[slot] == n && rd.ahead[slot].active) continue;
        svr_read_ahead_start(rd.ahead[slot], request_of(rd, side_name(next, role)));
        rd.aheadLine[slot] = n;
    }
}

// Into the fresh record rd.temp, from the read ahead when it was of this picture; the
// sides that follow are read meanwhile.
SvrStatus read_side(ReadState &rd, const std::string &name) {
    SvrImage *ahead = nullptr;
    SvrStatus st = SVR_OK;
    const size_t slot = rd.line % kReadAhead;
    const bool taken = rd.aheadLine[slot] == rd.line &&
                       svr_read_ahead_take(rd.ahead[slot], request_of(rd, name), &ahead, &st);
    start_read_ahead(rd);
    if (taken) {
        svr_image_release_shared(rd.temp, rd.pano->pColorMap, nullptr, nullptr);
        rd.temp = ahead;
        return st;
    }
    if (!ensure_image(&rd.temp)) return SVR_ERR_MEMORY;
    return read_image(rd, name, rd.temp);
}

// The angles a side reaches left and right of its centre: the two numbers after "side", or
// half its one angle each.
void side_extents(const ControlLine &line, double *l, double *r) {
    const size_t sideAt = svr_find_side_word(line.head);
    if (sideAt != std::string::npos) {
        *l = strtod(line.head.c_str() + sideAt + 5, nullptr);
        *r = strtod(line.last.c_str(), nullptr);
    } else {
        *l = *r = strtod(line.last.c_str(), nullptr) / 2;
    }
}

bool usable_extents(double l, double r) {
    return l >= 0 && r >= 0 && l + r > 0 && l < 180 && r < 180;
}

SvrStatus side_line(ReadState &rd, const std::string &name, double l, double r) {
    if (!usable_extents(l, r)) return SVR_ERR_SIDE_ANGLE;
    SvrPanorama *pano = rd.pano;
    if (rd.cubeMode && l == r && l + r == 90 && rd.faceCount < 4) {
        SvrStatus st = read_image(rd, name, rd.faces[rd.faceCount]);
        if (st) return st;
        if (rd.faceCount == 0) {
            pano->sideAngle = 90;
            // The cube's azimuth 0 is the centre of its first face.
            if (!rd.spritesTurned)
                for (SvrSprite *s : pano->pSprites)
                    if (s) s->azim -= 45;
            rd.spritesTurned = true;
        }
        ++rd.faceCount;
        rd.angleSum += 90;
        return SVR_OK;
    }
    if (rd.cubeMode) {
        SvrStatus st = faces_to_sides(rd);
        if (st) return st;
    }
    SvrStatus st = read_side(rd, name);
    if (!st) st = warp_side(rd, rd.temp, rd.angleSum, l, r);
    svr_image_release_shared(rd.temp, pano->pColorMap, nullptr, nullptr);
    rd.temp = nullptr;
    if (st) return st;
    rd.angleSum += l + r;
    if (rd.linkSection) rd.linkElement = rd.linkSides = true;
    return SVR_OK;
}

// ---- Sprites -----------------------------------------------------------------

SvrStatus sprite_line(ReadState &rd, const ControlLine &line) {
    SvrPanorama *pano = rd.pano;
    const SpriteLine s = svr_parse_sprite_line(line.text);
    const int index = std::min(rd.spriteIndex, SVR_MAX_SPRITES - 1);
    SvrSprite *&sprite = pano->pSprites[index];
    if (!sprite) sprite = (SvrSprite *)svr_calloc(1, sizeof(SvrSprite));
    if (!sprite) return SVR_ERR_MEMORY;
    if (!ensure_image(&sprite->pFrames)) return SVR_ERR_MEMORY;
    SvrImage *frames = sprite->pFrames;

    if (svr_contains(line.head, "marlovideo")) {
        sprite->behavior = 2;
        sprite->nFrames = 6;
        sprite->tSteps = sprite->ySteps = 0;
        sprite->xSteps = 6;
        sprite->rate = 20;
        sprite->isVideo = 1;
    } else {
        int32_t fileFrames = 1;
        float fileRate = 1;
        SvrStatus st = _SvrSpriteRead(resolve(rd, s.name).c_str(), 0, frames, rd.kind, rd.depth,
                                      rd.ncolors, &fileFrames, &fileRate);
        if (st) return st;
        if (fileFrames < 1) fileFrames = 1;
        sprite->nFrames = s.layoutFrames >= 1 ? s.layoutFrames : fileFrames;
        sprite->tSteps = s.tSteps;
        sprite->xSteps = s.xSteps >= 1 ? s.xSteps : sprite->nFrames;
        sprite->ySteps = s.ySteps;
        sprite->behavior = s.behavior;
        sprite->rate =
            s.hasRate ? s.rate : (fileRate > 0 && std::isfinite(fileRate) ? fileRate : 1);
        sprite->isVideo = index == 0 && svr_contains(line.text, "black24.tif") &&
                          sprite->nFrames == 6 && sprite->behavior == 2 &&
                          frames->rowLength == 250 && frames->nRows == 540 &&
                          frames->bytesPerPixel == 4;
    }
    sprite->curFrame = 0;
    sprite->timeBase = 0;
    sprite->videoRewind = s.videoRewind;
    sprite->azim = s.azim;
    sprite->negElev = 0.0f - s.elev; // no negative zero
    sprite->size = s.size;
    sprite->dist = s.dist;
    frames->paintLevel = s.paintLevel;
    frames->chromaKey = s.chromaKey;
    int32_t *keys[6] = {&frames->redLow,    &frames->redHigh, &frames->greenLow,
                        &frames->greenHigh, &frames->blueLow, &frames->blueHigh};
    for (int i = 0; i < 6; ++i) *keys[i] = s.keys[i];

    char *name = svr_strdup(s.name.c_str());
    if (!name) return SVR_ERR_MEMORY;
    svr_free(sprite->pName);
    sprite->pName = name;
    rd.spriteIndex = index + 1;
    // A depth or link section that lists fewer sprites keeps the others visible.
    pano->nSprites = std::max(pano->nSprites, rd.spriteIndex);
    return SVR_OK;
}

// ---- Lines -------------------------------------------------------------------

void read_options(ReadState &rd, const std::string &text) {
    double v;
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

int section_kind(const std::string &head) {
    if (svr_contains(head, "begin_color")) return SVR_PLANE_COLOR;
    if (svr_contains(head, "begin_depth")) return SVR_PLANE_DEPTH;
    if (svr_contains(head, "begin_link")) return SVR_PLANE_LINK;
    return -1;
}

SvrStatus begin_inner(ReadState &rd, int kind) {
    if (!rd.outer) {
        rd.spriteIndex = 0;
    } else {
        if (rd.inInner) return SVR_ERR_MALFORMED;
        rd.angleSum = 0;
        if (rd.sphere && kind == SVR_PLANE_LINK) {
            if (!ensure_image(&rd.pano->pTopImage) || !ensure_image(&rd.pano->pBottomImage))
                return SVR_ERR_MEMORY;
            rd.cubeMode = false;
        } else if (rd.sphere) {
            rd.cubeMode = true;
        }
    }
    rd.kind = kind;
    rd.inInner = true;
    rd.faceCount = 0;
    rd.linkSection = kind == SVR_PLANE_LINK;
    ++rd.nesting;
    return SVR_OK;
}

SvrStatus end_section(ReadState &rd) {
    const bool closesPanoramaInner = rd.outer && rd.inInner;
    if (!rd.outer) {
        if (rd.nesting < 1) return SVR_ERR_MALFORMED;
        if (rd.nesting == 1) rd.outer = true;
    } else if (!rd.inInner && rd.nesting < 1) {
        return SVR_ERR_MALFORMED;
    }
    --rd.nesting;
    rd.inInner = false;
    rd.linkSection = false;
    // Only the panorama's own sections say how far the sides reach: closing a sprite
    // or background section keeps the extent of the last side section.
    if (closesPanoramaInner) rd.lastSum = rd.angleSum;
    rd.angleSum = 0;
    return SVR_OK;
}

SvrStatus cap_line(ReadState &rd, const ControlLine &line) {
    const bool top = svr_contains(line.last, "top");
    SvrPanorama *pano = rd.pano;
    SvrImage **slot = rd.cubeMode ? &rd.faces[top ? kTopFace : kBottomFace]
                                  : (top ? &pano->pTopImage : &pano->pBottomImage);
    if (!ensure_image(slot)) return SVR_ERR_MEMORY;
    SvrStatus st = read_image(rd, line.head, *slot);
    if (st) return st;
    size_t at = line.last.find("angle=");
    double angle = at == std::string::npos ? 0 : svr_real(line.last.c_str() + at + 6);
    (top ? pano->topAngle : pano->bottomAngle) = svr_float(angle);
    return SVR_OK;
}

SvrStatus panorama_line(ReadState &rd, const ControlLine &line) {
    if (rd.angleSum > 0) return SVR_ERR_MALFORMED;
    SvrPanorama *pano = rd.pano;
    SvrImage *pan = pano->pPanImage;
    // The reader replaces the image's colour map; the panorama must not keep it.
    if (rd.kind == SVR_PLANE_COLOR && pano->pColorMap && pano->pColorMap == pan->pColorMap) {
        pano->pColorMap = nullptr;
        pano->nColors = 0;
    }
    SvrStatus st = read_image(rd, line.head, pan);
    if (st) return st;
    if (rd.linkSection) rd.linkElement = true;
    rd.cubeMode = false;
    return SVR_OK;
}

// The editor writes "(null)" for an element that has no picture of the section's plane, so
// that the others keep their places: a side's stand-in still takes its angle, other
// stand-ins are passed over as before.
SvrStatus placeholder_line(ReadState &rd, const ControlLine &line) {
    const std::string &last = line.last;
    if (svr_contains(last, "top") || svr_contains(last, "bottom") || svr_contains(last, "panorama"))
        return SVR_OK;
    double l, r;
    side_extents(line, &l, &r);
    // A cap's or the panorama's stand-in carries the angle 0: it takes no place.
    if (!usable_extents(l, r)) return SVR_OK;
    if (rd.cubeMode) {
        SvrStatus st = faces_to_sides(rd);
        if (st) return st;
    }
    rd.angleSum += l + r;
    return SVR_OK;
}

LineRole role_of(const ReadState &rd, const ControlLine &line) {
    const std::string &head = line.head, &last = line.last;
    if (svr_contains(head, "maximum_angle")) return LineRole::MaxAngle;
    if (svr_contains(head, "link_value")) return LineRole::LinkValue;
    if (svr_contains(head, "begin_sprite") || svr_contains(head, "begin_background"))
        return LineRole::Group;
    if (section_kind(head) >= 0) return LineRole::Section;
    // A picture's name may contain "end" ("legend.tif"): such a line names a picture.
    const bool namesImage = svr_names_image(head);
    if (svr_contains(head, "end") && !namesImage) return LineRole::End;
    const size_t sideWord = svr_find_side_word(head);
    if (rd.outer && rd.inInner &&
        svr_trimmed(sideWord == std::string::npos ? head : head.substr(0, sideWord)) == "(null)")
        return LineRole::Placeholder;
    if (svr_contains(last, "top") || svr_contains(last, "bottom")) return LineRole::Cap;
    if (sideWord != std::string::npos) return LineRole::Side;
    if (svr_contains(last, "panorama")) return LineRole::Panorama;
    if (!namesImage) return LineRole::Other;
    return rd.outer ? LineRole::BareSide : LineRole::Sprite;
}

SvrStatus read_line(ReadState &rd, const ControlLine &line) {
    const std::string &head = line.head, &last = line.last;
    read_options(rd, line.text);
    const LineRole role = role_of(rd, line);
    switch (role) {
    case LineRole::MaxAngle: {
        double a = svr_real(last.c_str());
        rd.pano->maxAngle = a > 0 && a <= 720 ? (float)a : 0.0f;
        return SVR_OK;
    }
    case LineRole::LinkValue:
        return svr_parse_link_value(rd.pano, line.text);
    case LineRole::Group:
        if (rd.nesting > 0) return SVR_ERR_MALFORMED;
        ++rd.nesting;
        rd.outer = !svr_contains(head, "begin_sprite");
        return SVR_OK;
    case LineRole::Section:
        return begin_inner(rd, section_kind(head));
    case LineRole::End:
        return end_section(rd);
    case LineRole::Cap:
        return cap_line(rd, line);
    case LineRole::Side: {
        double l, r;
        side_extents(line, &l, &r);
        return side_line(rd, side_name(line, role), l, r);
    }
    case LineRole::Panorama:
        return panorama_line(rd, line);
    case LineRole::Sprite:
        return sprite_line(rd, line);
    case LineRole::Placeholder:
        return placeholder_line(rd, line);
    case LineRole::BareSide: {
        double a = strtod(last.c_str(), nullptr);
        if (!(a > 0 && a < 180)) return SVR_ERR_SIDE_ANGLE;
        return side_line(rd, side_name(line, role), a / 2, a / 2);
    }
    case LineRole::Other:
        break;
    }
    return SVR_OK;
}

// ---- End of the file ---------------------------------------------------------

// Moves the link plane's first `rows` stored rows to the end.
void rotate_link_plane(SvrImage *pan, int rows) {
    size_t rowBytes = (size_t)pan->linkRowLength;
    size_t total = rowBytes * (size_t)pan->linkRows;
    size_t shift = rowBytes * (size_t)rows;
    if (shift > 0 && shift < total) std::rotate(pan->pLink, pan->pLink + shift, pan->pLink + total);
}

SvrStatus finish_cylinder(ReadState &rd) {
    SvrPanorama *pano = rd.pano;
    SvrImage *pan = pano->pPanImage;
    if (rd.lastSum > 0 && rd.lastSum < 360) {
        if (pano->maxAngle == 0) {
            pan->nRows = (int32_t)(pan->nRows * rd.lastSum / 360);
            pano->maxAngle = (float)rd.lastSum;
        } else if (pano->maxAngle > rd.lastSum) {
            pan->nRows = (int32_t)(pan->nRows * rd.lastSum / pano->maxAngle);
            pano->maxAngle = (float)rd.lastSum;
        }
    }
    if (pan->pColorMap) {
        SvrStatus st = svr_color_map_unify(pano, rd.lastSum > 0 ? 1 : 0);
        if (st) return st;
    }
    if (pan->pColor) pano->bytesPerPixel = pan->bytesPerPixel;
    return SVR_OK;
}

SvrStatus finish_sphere(ReadState &rd) {
    SvrPanorama *pano = rd.pano;
    SvrStatus st;
    // Colour from a panorama or side line makes a cylinder to resample, whichever
    // section came last; without it the colour lies in the collected cube faces.
    if (!(pano->pPanImage && pano->pPanImage->pColor)) {
        st = svr_sphere_from_faces(rd.faces, pano);
    } else {
        adopt_cap_faces(rd);
        st = svr_sphere_from_cylinder(pano);
    }
    if (st) return st;

    // What remains of the pictures is only what picking needs: the link planes.
    const uint8_t *map = pano->pColorMap;
    if (!rd.linkElement) {
        const uint8_t *topMap = color_map_of(pano->pTopImage);
        const uint8_t *bottomMap = color_map_of(pano->pBottomImage);
        svr_image_release_shared(pano->pPanImage, map, topMap, bottomMap);
        svr_image_release_shared(pano->pTopImage, map, bottomMap, nullptr);
        svr_image_release_shared(pano->pBottomImage, map, nullptr, nullptr);
        pano->pPanImage = pano->pTopImage = pano->pBottomImage = nullptr;
        return SVR_OK;
    }
    SvrImage *pan = pano->pPanImage;
    svr_free(pan->pDepth);
    pan->pDepth = nullptr;
    const uint8_t *panMap = pan->pColorMap;
    for (SvrImage **cap : {&pano->pTopImage, &pano->pBottomImage}) {
        if (*cap && !(*cap)->pLink) {
            svr_image_release_shared(*cap, map, panMap, nullptr);
            *cap = nullptr;
        }
    }
    if (rd.linkSides) {
        // The sphere's azimuth 0 is the centre of the first side.
        double extent = pano->maxAngle > 0 ? pano->maxAngle : 360.0;
        double rows = pan->linkRows * (double)pano->sideAngle / (2 * extent);
        rotate_link_plane(pan, rows > 0 && rows < pan->linkRows ? (int)rows : 0);
    }
    return SVR_OK;
}

SvrStatus read_control(ReadState &rd, const char *path) {
    int64_t size = 0;
    FILE *file = svr_open_regular(path, "r", &size);
    if (!file) file = TsvOpenFile(path, "r");
    if (!file) return SVR_ERR_OPEN_CONTROL;
    char buffer[kControlLineChars + 1];
    std::vector<ControlLine> lines; // all first: a side's warp may read the next one's picture
    ControlLine line;
    // A file that grows while it is read ends where it ended at opening.
    for (int64_t consumed = 0; consumed < size && fgets(buffer, sizeof buffer, file);) {
        consumed += (int64_t)strlen(buffer);
        if (svr_split_control_line(buffer, line)) lines.push_back(line);
    }
    fclose(file);
    // The allocation failure hook of the tests counts allocations in their order.
    rd.readAhead = svr_thread_count() > 1 && !svr_test_alloc_hooked() ? kReadAhead : 0;
    rd.lines = &lines;
    SvrStatus st = SVR_OK;
    for (rd.line = 0; !st && rd.line < lines.size(); ++rd.line) st = read_line(rd, lines[rd.line]);
    for (SideReadAhead &ahead : rd.ahead) svr_read_ahead_drop(ahead);
    rd.lines = nullptr;
    if (st) return st;
    if (rd.inInner) return SVR_ERR_MALFORMED;
    return rd.sphere ? finish_sphere(rd) : finish_cylinder(rd);
}

SvrStatus read_single_image(ReadState &rd, const char *path) {
    SvrPanorama *pano = rd.pano;
    SvrStatus st = _SvrImageRead(path, 0, pano->pPanImage, SVR_PLANE_COLOR, rd.depth, rd.ncolors);
    if (st) return st;
    if (rd.sphere) {
        st = svr_sphere_from_cylinder(pano);
        if (st) return st;
        svr_image_release_shared(pano->pPanImage, pano->pColorMap, nullptr, nullptr);
        pano->pPanImage = nullptr;
        return SVR_OK;
    }
    if (pano->pPanImage->pColorMap) {
        st = svr_color_map_unify(pano, 0);
        if (st) return st;
    }
    pano->bytesPerPixel = pano->pPanImage->bytesPerPixel;
    return SVR_OK;
}

} // namespace

SvrStatus SvrReadControlFile(SvrPanorama *handle, const char *path) {
    SvrPanorama *pano = nullptr;
    _SvrHandleToPanorama(handle, &pano);
    if (!pano) return SVR_ERR_NULL_RECORD;
    if (!path) return SVR_ERR_OPEN_CONTROL;

    ReadState rd;
    rd.pano = pano;
    rd.sphere = pano->pSphere != nullptr;
    const char *slash = strrchr(path, '/');
    if (slash) rd.folder.assign(path, (size_t)(slash - path) + 1);

    SvrStatus st = begin_read(rd);
    bool failed = st != SVR_OK;
    if (!failed) {
        st = svr_names_control_file(path) ? read_control(rd, path) : read_single_image(rd, path);
        failed = st != SVR_OK;
        if (!failed && !rd.sphere && !(pano->pPanImage && pano->pPanImage->pColor)) {
            st = SVR_ERR_OPEN_CONTROL; // nothing to show
            failed = true;
        } else if (failed) {
            st = svr_low(st);
        }
    }
    release_scratch(rd);
    if (failed) release_loaded(pano, true);
    return st;
}

// tsvrender info: loads a control file (or a single panoramic image) with the kernel's
// reader and prints the panorama record as one JSON object.
#include "args.h"
#include "commands.h"
#include "json.h"
#include "panorama_load.h"
#include "status_text.h"

#include <cstdio>
#include <string>

namespace {

// Builds one object from whichever planes the record carries. A null image becomes null and so
// does each absent plane, while paintLevel, chromaKey and the six key bounds are written for every
// image, so a reader finds the same top-level names in each non-null object.
std::string image_json(const SvrImage *img) {
    if (!img) return "null";
    std::string s = "{\"color\": ";
    // Planes are stored transposed, so the picture's width is the number of stored rows and its
    // height is the row length. A plane of 2048 rows with 512 samples each prints width 2048 and
    // height 512; the raw rowLength and nRows follow for readers who need the layout in memory.
    if (img->pColor)
        s += "{\"width\": " + std::to_string(img->nRows) +
             ", \"height\": " + std::to_string(img->rowLength) +
             ", \"rowLength\": " + std::to_string(img->rowLength) +
             ", \"nRows\": " + std::to_string(img->nRows) +
             ", \"bytesPerPixel\": " + std::to_string(img->bytesPerPixel) +
             ", \"stride\": " + std::to_string(img->stride) +
             ", \"colorSize\": " + std::to_string(img->colorSize) +
             ", \"nColors\": " + std::to_string(img->nColors) + "}";
    else
        s += "null";
    s += ", \"depth\": ";
    // The depth plane has no dimensions of its own here and reports those of the image, unlike the
    // link plane below, which has separate fields for its grid.
    if (img->pDepth)
        s += "{\"rowLength\": " + std::to_string(img->rowLength) +
             ", \"nRows\": " + std::to_string(img->nRows) +
             ", \"depthBase\": " + std::to_string(img->depthBase) +
             ", \"depthScale\": " + json_number(img->depthScale) + "}";
    else
        s += "null";
    s += ", \"link\": ";
    if (img->pLink)
        s += "{\"linkRowLength\": " + std::to_string(img->linkRowLength) +
             ", \"linkRows\": " + std::to_string(img->linkRows) + "}";
    else
        s += "null";
    s += ", \"paintLevel\": " + std::to_string(img->paintLevel) +
         ", \"chromaKey\": " + std::to_string(img->chromaKey) + ", \"keys\": [" +
         std::to_string(img->redLow) + ", " + std::to_string(img->redHigh) + ", " +
         std::to_string(img->greenLow) + ", " + std::to_string(img->greenHigh) + ", " +
         std::to_string(img->blueLow) + ", " + std::to_string(img->blueHigh) + "]}";
    return s;
}

// The sprite must not be null, since its fields are read at once; print_panorama skips empty slots
// before calling. The slot number is the index in pSprites, and a sprite without a name or frames
// gets null for that member.
std::string sprite_json(int slot, const SvrSprite *s) {
    return "{\"slot\": " + std::to_string(slot) + ", \"name\": " + json_string(s->pName) +
           ", \"nFrames\": " + std::to_string(s->nFrames) +
           ", \"tSteps\": " + std::to_string(s->tSteps) +
           ", \"xSteps\": " + std::to_string(s->xSteps) +
           ", \"ySteps\": " + std::to_string(s->ySteps) +
           ", \"curFrame\": " + std::to_string(s->curFrame) +
           ", \"behavior\": " + std::to_string(s->behavior) +
           ", \"isVideo\": " + std::to_string(s->isVideo) +
           ", \"videoRewind\": " + std::to_string(s->videoRewind) +
           ", \"rate\": " + json_number(s->rate) + ", \"azim\": " + json_number(s->azim) +
           ", \"negElev\": " + json_number(s->negElev) + ", \"size\": " + json_number(s->size) +
           ", \"timeBase\": " + std::to_string(s->timeBase) +
           ", \"dist\": " + json_number(s->dist) + ", \"frames\": " + image_json(s->pFrames) + "}";
}

// Gathers the whole record in one string and writes it with a single call. The status is a
// constant 0 because cmd_info gets here only after a successful load.
void print_panorama(const char *file, const SvrPanorama *p) {
    // The mode is read from the loaded record, by whether it has a sphere map, and not from the
    // command-line option.
    std::string s = "{\"file\": " + json_string(file) + ", \"status\": 0, \"mode\": \"" +
                    (p->pSphere ? "sphere" : "cylinder") + "\"";
    s += ",\n \"panorama\": " + image_json(p->pPanImage);
    s += ",\n \"top\": " + image_json(p->pTopImage);
    s += ",\n \"bottom\": " + image_json(p->pBottomImage);
    s += ",\n \"bytesPerPixel\": " + std::to_string(p->bytesPerPixel) +
         ", \"nColors\": " + std::to_string(p->nColors) +
         ", \"maxAngle\": " + json_number(p->maxAngle) +
         ", \"sideAngle\": " + json_number(p->sideAngle) +
         ", \"topAngle\": " + json_number(p->topAngle) +
         ", \"bottomAngle\": " + json_number(p->bottomAngle) +
         ", \"validHeight\": " + std::to_string(p->validHeight) +
         ", \"lastLinkId\": " + std::to_string(p->lastLinkId);
    if (p->pSphere)
        s += ",\n \"sphere\": {\"faceSize\": " + std::to_string(p->pSphere->faceSize) +
             ", \"faceCells\": " + std::to_string(p->pSphere->faceCells) +
             ", \"hasDepth\": " + std::to_string(p->pSphere->hasDepth) + "}";
    s += ",\n \"nSprites\": " + std::to_string(p->nSprites) + ", \"sprites\": [";
    bool first = true;
    // Slots can be empty between used ones, so the comma depends on `first` and not on the index:
    // with only slots 2 and 5 filled, testing for index 0 would put a comma before the first
    // entry.
    for (int i = 0; i < SVR_MAX_SPRITES; ++i) {
        if (!p->pSprites[i]) continue;
        s += std::string(first ? "" : ",") + "\n  " + sprite_json(i, p->pSprites[i]);
        first = false;
    }
    s += "],\n \"links\": {";
    first = true;
    // Id 0 is left out, and ids without a value are skipped. The ids become quoted keys because
    // JSON allows only strings there: values for ids 3 and 7 give the keys "3" and "7".
    for (int id = 1; id < 256; ++id) {
        if (!p->linkValues[id]) continue;
        s += std::string(first ? "" : ",") + "\n  \"" + std::to_string(id) +
             "\": " + json_string(p->linkValues[id]);
        first = false;
    }
    s += "}}\n";
    fputs(s.c_str(), stdout);
}

} // namespace

int cmd_info(const Args &args) {
    if (args.positional.size() != 1) return usage_error("info", "one control file expected");
    long depth = 24;
    // The bounds 8 and 24 alone would also admit values between them, such as 16, so the two
    // accepted depths are tested once more after parsing.
    if (args.has("depth") &&
        (!parse_int(args.get("depth"), 8, 24, depth) || (depth != 8 && depth != 24)))
        return usage_error("info", bad_value(args, "depth", "8 or 24"));
    const char *file = args.positional[0].c_str();
    const int mode = args.has("sphere") ? 1 : 0;

    // Starts as null so that the failure path below passes SvrDestroyPanorama a defined pointer
    // even if creation stored nothing.
    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file, mode, depth == 24, &pano);
    if (status != SVR_OK) {
        report_load_failure(file, status, mode);
        SvrDestroyPanorama(pano);
        return 1;
    }
    print_panorama(file, pano);
    SvrDestroyPanorama(pano);
    return 0;
}

// tsvrender info: loads a control file (or a single panoramic image) with the kernel's
// reader and prints the panorama record as one JSON object.
#include "args.h"
#include "json.h"
#include "panorama_load.h"
#include "status_text.h"

#include <cstdio>
#include <string>

namespace {

const char kUsage[] = "usage: tsvrender info FILE.pan [--sphere] [--depth 8|24]\n";

int usage_error(const char *why) {
    fprintf(stderr, "tsvrender info: %s\n%s", why, kUsage);
    return 2;
}

std::string number(double v) {
    char text[64];
    snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string image_json(const SvrImage *img) {
    if (!img) return "null";
    std::string s = "{\"color\": ";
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
    if (img->pDepth)
        s += "{\"rowLength\": " + std::to_string(img->rowLength) +
             ", \"nRows\": " + std::to_string(img->nRows) +
             ", \"depthBase\": " + std::to_string(img->depthBase) +
             ", \"depthScale\": " + number(img->depthScale) + "}";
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
           ", \"rate\": " + number(s->rate) + ", \"azim\": " + number(s->azim) +
           ", \"negElev\": " + number(s->negElev) + ", \"size\": " + number(s->size) +
           ", \"timeBase\": " + std::to_string(s->timeBase) + ", \"dist\": " + number(s->dist) +
           ", \"frames\": " + image_json(s->pFrames) + "}";
}

void print_panorama(const char *file, const SvrPanorama *p) {
    std::string s = "{\"file\": " + json_string(file) + ", \"status\": 0, \"mode\": \"" +
                    (p->pSphere ? "sphere" : "cylinder") + "\"";
    s += ",\n \"panorama\": " + image_json(p->pPanImage);
    s += ",\n \"top\": " + image_json(p->pTopImage);
    s += ",\n \"bottom\": " + image_json(p->pBottomImage);
    s += ",\n \"bytesPerPixel\": " + std::to_string(p->bytesPerPixel) +
         ", \"nColors\": " + std::to_string(p->nColors) + ", \"maxAngle\": " + number(p->maxAngle) +
         ", \"sideAngle\": " + number(p->sideAngle) + ", \"topAngle\": " + number(p->topAngle) +
         ", \"bottomAngle\": " + number(p->bottomAngle) +
         ", \"validHeight\": " + std::to_string(p->validHeight) +
         ", \"lastLinkId\": " + std::to_string(p->lastLinkId);
    if (p->pSphere)
        s += ",\n \"sphere\": {\"faceSize\": " + std::to_string(p->pSphere->faceSize) +
             ", \"faceCells\": " + std::to_string(p->pSphere->faceCells) +
             ", \"hasDepth\": " + std::to_string(p->pSphere->hasDepth) + "}";
    s += ",\n \"nSprites\": " + std::to_string(p->nSprites) + ", \"sprites\": [";
    bool first = true;
    for (int i = 0; i < SVR_MAX_SPRITES; ++i) {
        if (!p->pSprites[i]) continue;
        s += std::string(first ? "" : ",") + "\n  " + sprite_json(i, p->pSprites[i]);
        first = false;
    }
    s += "],\n \"links\": {";
    first = true;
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

int cmd_info(int argc, char **argv) {
    Args args;
    if (!parse_args(argc, argv, {"sphere"}, args)) return usage_error("bad arguments");
    for (const auto &o : args.options)
        if (o.first != "sphere" && o.first != "depth")
            return usage_error(("unknown option --" + o.first).c_str());
    if (args.positional.size() != 1) return usage_error("one control file expected");
    long depth = 24;
    if (args.has("depth") &&
        (!parse_int(args.get("depth"), 8, 24, depth) || (depth != 8 && depth != 24)))
        return usage_error("--depth is 8 or 24");
    const char *file = args.positional[0].c_str();

    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file, args.has("sphere") ? 1 : 0, depth == 24, &pano);
    if (status != SVR_OK) {
        report_failure(file, status);
        if (pano) SvrDestroyPanorama(pano);
        return 1;
    }
    print_panorama(file, pano);
    SvrDestroyPanorama(pano);
    return 0;
}

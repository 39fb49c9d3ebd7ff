// tsvrender export: a panorama as a self-contained web folder. index.html with our own
// viewer script, the panorama's planes as tiles, caps, sphere map, sprites, and the link
// values (the project's pages and sounds copied beside, outside http and https pages kept as
// addresses; panoramas they name exported beside it with --follow). "@EXTERNAL" commands
// and other kinds of address are never exported: a page must not run programs. Music is
// left out: browsers cannot play MIDI.
#include "args.h"
#include "commands.h"
#include "export_planes.h"
#include "json.h"
#include "panorama_load.h"
#include "status_text.h"
#include "web_assets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Options of one run, filled by cmd_export and passed down; only links_json alters a copy, for
// followed panoramas. The ranges (quality 1 to 100, tile 256 to 4096) are checked in cmd_export
// alone, and write_tiles divides by tile, so another caller must keep tile above zero.
struct ExportJob {
    int mode = 0; // 0 cylinder, 1 sphere
    bool follow = false;
    int quality = 95;
    int tile = 2048;
    std::string linksFrom; // the folder of the link values' file names, when not the file's
};

// Control files already exported in this run, by canonical path: their folder below the root.
using Exported = std::map<std::string, std::string>;

// Progress of one panorama's folder. Each export_panorama call makes its own, so a followed
// panorama reports back through its return value and not through this struct.
struct Output {
    std::string dir; // where this panorama's folder is written
    std::string json;
    // Once false it stays false: the tile and face loops stop early, panorama.js is not written,
    // and export_panorama returns 1.
    bool ok = true;
};

// An encoder that fails returns no bytes, and write_asset_script refuses an empty vector, so
// encoding failures end here as well, under the same message as a failed write.
void add_asset(Output &out, const std::string &name, const char *mime,
               const std::vector<uint8_t> &bytes) {
    if (!write_asset_script(out.dir + "/assets", name, mime, bytes)) {
        fprintf(stderr, "tsvrender export: cannot write %s/assets/%s.js\n", out.dir.c_str(),
                name.c_str());
        out.ok = false;
    }
}

// JSON has no notation for infinity or NaN, so those become 0. Nine significant digits are enough
// to restore a float exactly.
std::string num(double v) {
    char b[64];
    snprintf(b, sizeof b, "%.9g", std::isfinite(v) ? v : 0.0);
    return b;
}

// Tiles of a picture W x H (columns = stored rows) as assets PREFIX_TX_TY.
std::string write_tiles(Output &out, const SvrImage &img, const uint8_t *colorMap,
                        const std::string &prefix, const ExportJob &job, bool withAux) {
    // The planes are stored turned: a stored row is a picture column, so the width is nRows and
    // the height is rowLength.
    const int W = img.nRows, H = img.rowLength, T = job.tile;
    // Rounded up, so that a partial tile at the edge counts. With W = 5000 and T = 2048, (5000 +
    // 2047) / 2048 gives 3 columns.
    const int cols = (W + T - 1) / T, rows = (H + T - 1) / T;
    for (int ty = 0; ty < rows && out.ok; ++ty)
        for (int tx = 0; tx < cols && out.ok; ++tx) {
            // Edge tiles are cut to what is left of the picture, which keeps the tile readers
            // inside the plane. For W = 5000 the third tile starts at 4096 and is 904 wide.
            const int x0 = tx * T, y0 = ty * T, w = std::min(T, W - x0), h = std::min(T, H - y0);
            const std::string id = std::to_string(tx) + "_" + std::to_string(ty);
            if (img.pColor)
                add_asset(out, prefix + "_c_" + id, "image/jpeg",
                          encode_jpeg(colour_tile(img, colorMap, x0, y0, w, h), job.quality));
            // PNG because link numbers and depths must arrive exactly; JPEG would blur
            // neighbouring values into each other.
            if (withAux)
                add_asset(out, prefix + "_a_" + id, "image/png",
                          encode_png(aux_tile(img, x0, y0, w, h)));
        }
    // Returned even when a tile could not be written; that does no harm, since export_panorama
    // drops the whole JSON when out.ok is false.
    return "{\"width\": " + std::to_string(W) + ", \"height\": " + std::to_string(H) +
           ", \"tile\": " + std::to_string(T) + ", \"cols\": " + std::to_string(cols) +
           ", \"rows\": " + std::to_string(rows) + ", \"prefix\": \"" + prefix +
           "\", \"aux\": " + (withAux ? "true" : "false") + "}";
}

// Writes one cap's tiles and returns its JSON, or the word null when there is no cap picture, so
// the key is present in either case.
std::string cap_json(Output &out, const SvrImage *cap, const uint8_t *colorMap,
                     const std::string &name, const ExportJob &job) {
    if (!cap || !cap->pColor || cap->nRows < 1 || cap->rowLength < 1) return "null";
    // Auxiliary tiles are made only for depth. The link needs no plane here, as it goes into the
    // JSON as a single number.
    std::string tiles = write_tiles(out, *cap, colorMap, name, job, cap->pDepth != nullptr);
    int link = cap->pLink ? cap->pLink[0] : 0; // the whole cap is one hot area
    return "{\"tiles\": " + tiles + ", \"hasDepth\": " + (cap->pDepth ? "true" : "false") +
           ", \"link\": " + std::to_string(link) + "}";
}

// A link's file word: relative, inside the project, a regular file.
bool safe_relative(const std::string &name) {
    // An absolute name would replace the base folder when joined to it with the path operator /.
    if (name.empty() || name[0] == '/') return false;
    // Compared part by part, so "a/../b" is refused while a name such as "a..b.wav" passes. This
    // looks at the text only; project_file adds the checks on disk.
    for (const auto &part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// A file of the project: named within its folder and, symbolic links followed, still inside it,
// so that a downloaded project cannot publish a file from elsewhere on the machine.
bool project_file(const fs::path &base, const std::string &name) {
    if (!safe_relative(name) || !fs::is_regular_file(base / name)) return false;
    std::error_code e1, e2;
    // A control file given without a folder has an empty parent path, which canonical cannot
    // resolve, so the current folder stands in for it.
    const fs::path folder = fs::canonical(base.empty() ? "." : base, e1);
    const fs::path file = fs::canonical(base / name, e2);
    if (e1 || e2) return false;
    // Compares whole path parts, not characters: the file is inside when every part of the folder
    // is matched. With folder /p/a, the file /p/a/x.wav passes, while /p/ab/x.wav stops at "ab"
    // against "a". Giving both end iterators covers a file path shorter than the folder's.
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first ==
           folder.end();
}

// The word of `text` that ends with `ext` (as the link grammar finds it), or "".
std::string word_ending(const std::string &text, const char *ext, bool extendForHtml) {
    // Takes the first occurrence of ext and reaches back to the blank before it. In "foo.wav
    // bar.htm" with ".htm", at is 11, the blank is at 7, and characters 8 to 14 give "bar.htm".
    // The search is case-sensitive, so callers try each spelling.
    size_t at = text.find(ext);
    if (at == std::string::npos) return "";
    size_t end = at + strlen(ext);
    // Takes in the last letter of ".html", which the search for ".htm" leaves out.
    if (extendForHtml && end < text.size() && (text[end] == 'l' || text[end] == 'L')) ++end;
    size_t start = text.rfind(' ', at);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start);
}

// The scheme of an address such as "https://..." or "javascript:...", lower-cased; "" for a
// file name.
std::string url_scheme(const std::string &word) {
    // A character that cannot stand in a scheme makes the word a file name: "dir/a:b.htm" gives ""
    // because of the slash. "http:page.htm" gives "invalid", which is neither empty nor http, so
    // links_json refuses it instead of looking for a file.
    const size_t colon = word.find(':');
    if (colon == std::string::npos || colon == 0 || !isalpha((unsigned char)word[0])) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = word[i];
        if (!isalnum(c) && c != '+' && c != '-' && c != '.') return "";
        scheme += (char)tolower(c);
    }
    // http: and https: only with a host after them
    if ((scheme == "http" || scheme == "https") &&
        (word.compare(colon, 3, "://") != 0 || word.size() == colon + 3))
        return "invalid";
    return scheme;
}

void trim_end(std::string &text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// Removes the blank-separated word that starts with `word` from `text`.
void drop_word(std::string &text, const std::string &word) {
    // Removes the blanks after the word too, so its neighbours stay one blank apart: "a x.htm b"
    // without "x.htm" becomes "a b". When the word comes last, trim_end takes the blank left
    // before it. Only the first occurrence goes.
    const size_t at = text.find(word);
    if (at == std::string::npos) return;
    size_t end = text.find(' ', at);
    end = end == std::string::npos ? text.size() : text.find_first_not_of(' ', end);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    trim_end(text);
}

// Declared early because links_json and export_panorama call each other when links are followed.
int export_panorama(const std::string &file, const std::string &dir, const ExportJob &job,
                    Exported &done, const std::string &root);

// The link values as JSON; files they name are copied or exported beside.
std::string links_json(Output &out, const SvrPanorama *pano, const std::string &file,
                       const ExportJob &job, Exported &done, const std::string &root) {
    // File names in link values are relative to this folder, which is also the boundary
    // project_file enforces.
    const fs::path base =
        job.linksFrom.empty() ? fs::path(file).parent_path() : fs::path(job.linksFrom);
    ExportJob followed = job; // a panorama followed names its files from its own folder
    followed.linksFrom.clear();
    std::string json = "{";
    bool first = true;
    // Link 0 is not exported; it is also the value aux_tile writes where there is no link plane.
    for (int id = 1; id < 256; ++id) {
        const char *value = pano->linkValues[id];
        if (!value || !*value) continue;
        std::string text = value;
        size_t ext = text.find("@EXTERNAL");
        if (ext != std::string::npos) {
            fprintf(stderr, "tsvrender export: %s: link %d: the command \"%s\" is left out\n",
                    file.c_str(), id, text.substr(ext).c_str());
            // Everything from the command to the end of the text goes, including words after it. A
            // link that held nothing else is skipped altogether.
            text.erase(ext);
            trim_end(text);
            if (text.empty()) continue;
        }
        // Collects extra JSON members, each beginning with its own comma, to be put after "text"
        // in the link's object.
        std::string files;
        const std::string words = text.substr(0, text.find("@SPRITE")); // file words end there
        // The all-lower-case spelling is tried first, then the all-upper-case one; a mixed one
        // such as ".Htm" is not found.
        auto find_word = [&](const char *lower, const char *upper, bool html) {
            const std::string word = word_ending(words, lower, html);
            return word.empty() ? word_ending(words, upper, html) : word;
        };
        // A file of the project copied beside the page, under media/.
        auto copy_media = [&](const std::string &word, const char *key) {
            const fs::path source = base / word;
            if (!project_file(base, word)) {
                fprintf(stderr,
                        "tsvrender export: %s: link %d: %s is not a file of the project; "
                        "left out\n",
                        file.c_str(), id, word.c_str());
                // A refused file costs only this link its key: out.ok stays true and the export
                // goes on. A failed copy below does mark the folder incomplete.
                return false;
            }
            std::error_code e;
            // Subfolders in the name are kept below media/, so files of the same name in different
            // folders do not overwrite each other. The error code is not tested here, as a folder
            // that could not be made shows up as a failed copy.
            fs::create_directories(fs::path(out.dir) / "media" / fs::path(word).parent_path(), e);
            fs::copy_file(source, fs::path(out.dir) / "media" / word,
                          fs::copy_options::overwrite_existing, e);
            if (e) {
                fprintf(stderr, "tsvrender export: cannot copy %s: %s\n", source.c_str(),
                        e.message().c_str());
                out.ok = false;
                return false;
            }
            files += std::string(", \"") + key + "\": " + json_string(("media/" + word).c_str());
            return true;
        };
        // Values with @AUTOLOAD get no page, sound or music, but a panorama they name is still
        // looked for below.
        if (text.find("@AUTOLOAD") == std::string::npos) {
            const bool html =
                text.find("html") != std::string::npos || text.find("HTML") != std::string::npos;
            const std::string page = find_word(".htm", ".HTM", html);
            const std::string scheme = url_scheme(page);
            if (scheme == "http" || scheme == "https") {
                // The address goes into the JSON as it stands; nothing is fetched.
                files += ", \"page\": " + json_string(page.c_str());
            } else if (!scheme.empty()) {
                // javascript:, file: and the like would run or read things from the page
                fprintf(stderr,
                        "tsvrender export: %s: link %d: the address \"%s\" is left out: "
                        "only http and https pages are exported\n",
                        file.c_str(), id, page.c_str());
                // The text is exported as well, so the address must leave it too, not just be kept
                // out of "page".
                drop_word(text, page);
            } else if (!page.empty() && copy_media(page, "page")) {
                fprintf(stderr,
                        "tsvrender export: %s: link %d: the page %s is copied alone, "
                        "without the files it refers to\n",
                        file.c_str(), id, page.c_str());
            }
            const std::string sound = find_word(".wav", ".WAV", false);
            if (!sound.empty()) copy_media(sound, "sound");
            const std::string music = find_word(".mid", ".MID", false);
            if (!music.empty())
                fprintf(stderr,
                        "tsvrender export: %s: link %d: the music %s is left out: browsers "
                        "cannot play MIDI, so the page only shows the link value\n",
                        file.c_str(), id, music.c_str());
        }
        std::string pan = word_ending(words, ".pan", false);
        if (pan.empty()) pan = word_ending(words, ".PAN", false);
        // Without --follow, or when the file is not in the project, the link keeps its text but
        // gets no "panorama" key.
        if (!pan.empty() && job.follow && project_file(base, pan)) {
            std::error_code e;
            // Must be built the same way as the key export_panorama stores, or the lookup after
            // the recursive call would miss it.
            const std::string key = fs::weakly_canonical(base / pan, e).string();
            std::string sub = fs::path(pan).stem().string();
            auto it = done.find(key);
            if (it == done.end()) {
                // Different files may share a stem, so the name is numbered until no exported
                // panorama uses it: a second hall.pan from another folder goes to "hall-2".
                std::string unique = sub;
                for (int k = 2; std::any_of(done.begin(), done.end(),
                                            [&](auto &d) { return d.second == unique; });
                     ++k)
                    unique = sub + "-" + std::to_string(k);
                // A followed panorama that fails makes this one fail too, but the remaining links
                // are still worked through. Each new folder is placed directly under root, however
                // deep the chain of links.
                if (export_panorama(base / pan, root + "/" + unique, followed, done, root) != 0)
                    out.ok = false;
                it = done.find(key);
            }
            if (it != done.end()) {
                // Since panorama folders are either root itself or one level below, a single "../"
                // is enough. From root to hall the target is "hall/index.html", from hall to attic
                // "../attic/index.html", and from hall back to root "../index.html".
                const std::string here = fs::relative(out.dir, root).string();
                std::string target = it->second == "." ? "index.html" : it->second + "/index.html";
                if (here != ".") target = "../" + target;
                files += ", \"panorama\": " + json_string(target.c_str());
            }
        }
        // Dropping a refused address may have left nothing of the value.
        if (text.empty()) continue;
        json += std::string(first ? "" : ",") + "\n  \"" + std::to_string(id) +
                "\": {\"text\": " + json_string(text.c_str()) + files + "}";
        first = false;
    }
    return json + "}";
}

std::string sprites_json(Output &out, SvrPanorama *pano) {
    std::string json = "[";
    // The asset name carries the slot number, so skipped slots leave gaps in the names but the
    // names stay unique.
    for (int i = 0; i < SVR_MAX_SPRITES; ++i) {
        SvrSprite *s = nullptr;
        if (SvrSpritePointer(pano, i, &s) != SVR_OK || !s || !s->pFrames || !s->pFrames->pColor)
            continue;
        const SvrImage &f = *s->pFrames;
        const std::string name = "sprite_" + std::to_string(i);
        add_asset(out, name, "image/png", encode_png(sprite_strip(f)));
        // The PNG is twice as tall as "height" says, because sprite_strip puts the mask and depth
        // below the colours. The width covers all stored rows of the image.
        json += std::string(json.size() > 1 ? "," : "") + "\n  {\"asset\": \"" + name +
                "\", \"name\": " + json_string(s->pName) +
                ", \"width\": " + std::to_string(f.nRows) +
                ", \"height\": " + std::to_string(f.rowLength) +
                ", \"nFrames\": " + std::to_string(s->nFrames) +
                ", \"tSteps\": " + std::to_string(s->tSteps) +
                ", \"xSteps\": " + std::to_string(s->xSteps) +
                ", \"ySteps\": " + std::to_string(s->ySteps) +
                ", \"behavior\": " + std::to_string(s->behavior) + ", \"rate\": " + num(s->rate) +
                ", \"azim\": " + num(s->azim) + ", \"negElev\": " + num(s->negElev) +
                ", \"size\": " + num(s->size) + ", \"dist\": " + num(s->dist) +
                ", \"paintLevel\": " + std::to_string(f.paintLevel) +
                ", \"hasDepth\": " + (f.pDepth ? "true" : "false") +
                ", \"mapped\": " + (f.bytesPerPixel == 1 ? "true" : "false") +
                ", \"curFrame\": " + std::to_string(s->curFrame) + "}";
    }
    return json + "]";
}

bool write_text(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // data may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

int export_panorama(const std::string &file, const std::string &dir, const ExportJob &job,
                    Exported &done, const std::string &root) {
    std::error_code e;
    // Entered before anything is loaded, so that panoramas linking to each other end the
    // recursion: when A names B and B names A, B finds A here and just links to it. The starting
    // panorama is recorded as ".", since its folder is root.
    done[fs::weakly_canonical(file, e).string()] = fs::relative(dir, root, e).string();
    SvrPanorama *pano = nullptr;
    SvrStatus status = open_panorama(file.c_str(), job.mode, true, &pano);
    if (status != SVR_OK) {
        report_load_failure(file.c_str(), status, job.mode);
        SvrDestroyPanorama(pano);
        return 1;
    }
    Output out;
    out.dir = dir;
    fs::create_directories(dir + "/assets", e);
    if (e) {
        fprintf(stderr, "tsvrender export: cannot make %s: %s\n", dir.c_str(), e.message().c_str());
        SvrDestroyPanorama(pano);
        return 1;
    }
    const SvrImage *pan = pano->pPanImage;
    std::string json =
        "{\"format\": 1, \"source\": " + json_string(fs::path(file).filename().c_str()) +
        ", \"mode\": \"" + (pano->pSphere ? "sphere" : "cylinder") + "\"";
    json += ", \"maxAngle\": " + num(pano->maxAngle) +
            ", \"validHeight\": " + std::to_string(pano->validHeight) +
            ", \"sideAngle\": " + num(pano->sideAngle) + ", \"topAngle\": " + num(pano->topAngle) +
            ", \"bottomAngle\": " + num(pano->bottomAngle);
    // A sphere may come without this image, so the paint level and colour keys are optional in the
    // JSON.
    if (pan) {
        json += ", \"paintLevel\": " + std::to_string(pan->paintLevel) +
                ", \"chromaKey\": " + std::to_string(pan->chromaKey) + ", \"keys\": [" +
                std::to_string(pan->redLow) + ", " + std::to_string(pan->redHigh) + ", " +
                std::to_string(pan->greenLow) + ", " + std::to_string(pan->greenHigh) + ", " +
                std::to_string(pan->blueLow) + ", " + std::to_string(pan->blueHigh) + "]";
    }
    if (pano->pSphere) {
        const SvrSphereMap &sm = *pano->pSphere;
        // The eight faces are square and written whole, without tiling, so --tile has no effect on
        // them.
        for (int k = 0; k < 8 && out.ok; ++k) {
            add_asset(out, "sphere_c_" + std::to_string(k), "image/jpeg",
                      encode_jpeg(sphere_face(sm.pFaceColor[k], sm.faceSize, pano->bytesPerPixel,
                                              pano->pColorMap),
                                  job.quality));
            if (sm.hasDepth)
                add_asset(out, "sphere_a_" + std::to_string(k), "image/png",
                          encode_png(sphere_depth_face(sm.pFaceDepth[k], sm.faceSize)));
        }
        json += ", \"sphere\": {\"faceSize\": " + std::to_string(sm.faceSize) +
                ", \"hasDepth\": " + (sm.hasDepth ? "true" : "false") + "}";
        if (pan && pan->pLink && pan->linkRows > 0 && pan->linkRowLength > 0) {
            // With no colour plane set, write_tiles makes only the auxiliary tiles. Picture and
            // link sizes are equal here, so aux_tile's scaling changes nothing and each link cell
            // becomes one pixel.
            SvrImage links{}; // the link plane on its own grid
            links.nRows = pan->linkRows, links.rowLength = pan->linkRowLength;
            links.linkRows = pan->linkRows, links.linkRowLength = pan->linkRowLength;
            links.pLink = pan->pLink;
            json += ", \"linkPlane\": " + write_tiles(out, links, nullptr, "link", job, true);
        }
    } else {
        json += ", \"panorama\": " +
                write_tiles(out, *pan, pano->pColorMap, "pan", job, pan->pLink || pan->pDepth);
        json += ", \"hasDepth\": " + std::string(pan->pDepth ? "true" : "false");
        json += ", \"top\": " + cap_json(out, pano->pTopImage, pano->pColorMap, "top", job);
        json +=
            ", \"bottom\": " + cap_json(out, pano->pBottomImage, pano->pColorMap, "bottom", job);
    }
    json += ", \"sprites\": " + sprites_json(out, pano);
    // Must come before the panorama is destroyed, as it reads the link values from it. While links
    // are followed, each panorama along the chain stays loaded.
    json += ", \"links\": " + links_json(out, pano, file, job, done, root) + "}";
    SvrDestroyPanorama(pano);

    // Written only after every asset has succeeded, so a failed export does not get a new
    // panorama.js naming tiles that are absent.
    out.ok = out.ok && write_text(dir + "/panorama.js", "TSV.panorama(" + json + ");\n");
    for (const WebAsset *a = kWebAssets; out.ok && a->name; ++a)
        out.ok = write_text(dir + "/" + a->name, std::string(a->data, a->size));
    // Files already written are left in place; the message and the return value are what tell the
    // caller.
    if (!out.ok) {
        fprintf(stderr, "tsvrender export: %s: the folder %s is incomplete\n", file.c_str(),
                dir.c_str());
        return 1;
    }
    // One JSON line per finished panorama. Followed ones are exported inside links_json, so their
    // lines come before that of the panorama that names them.
    printf("{\"file\": %s, \"folder\": %s}\n", json_string(file.c_str()).c_str(),
           json_string(dir.c_str()).c_str());
    return 0;
}

} // namespace

// Checks all options before touching the disk, then exports the one control file into root.
// Panoramas it leads to get their own folders below.
int cmd_export(const Args &args) {
    ExportJob job;
    job.mode = args.has("sphere") ? 1 : 0;
    job.follow = args.has("follow");
    long v = 0;
    if (args.has("quality")) {
        if (!parse_int(args.get("quality"), 1, 100, v))
            return usage_error("export",
                               bad_value(args, "quality", "a JPEG quality from 1 to 100"));
        job.quality = (int)v;
    }
    if (args.has("tile")) {
        if (!parse_int(args.get("tile"), 256, 4096, v))
            return usage_error("export",
                               bad_value(args, "tile", "a tile size from 256 to 4096 pixels"));
        job.tile = (int)v;
    }
    if (args.has("links-from")) {
        const char *folder = args.get("links-from");
        if (!folder || !fs::is_directory(folder))
            return usage_error("export", bad_value(args, "links-from", "an existing folder"));
        job.linksFrom = folder;
    }
    const char *dir = args.get("o");
    if (args.positional.size() != 1) return usage_error("export", "one control file expected");
    if (!dir) return usage_error("export", "-o FOLDER is required");
    Exported done;
    std::error_code e;
    // The folder is made first so that its full path can be resolved. An error is not tested here:
    // export_panorama makes the assets folder below it and reports the failure.
    fs::create_directories(dir, e);
    const std::string root = fs::weakly_canonical(dir, e).string();
    return export_panorama(args.positional[0], root, job, done, root);
}

// Link-value decoding and composing. Decoding finds each file word by its extension and
// takes the word around it; the clause that follows the file words ("@SPRITE" or
// "@EXTERNAL") runs to the end of the value. Composing writes the same grammar back, so a
// decoded value composes to an equivalent one.
#include "files/link_values.h"

#include "files/file_dialogs.h"
#include "panorama/control_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char *copy_of(const std::string &text) {
    char *s = (char *)malloc(text.size() + 1);
    if (s) memcpy(s, text.c_str(), text.size() + 1);
    return s;
}

void set_string(char **slot, const std::string &text) {
    free(*slot);
    *slot = copy_of(text);
}

// The first of the two spellings in the text, or npos.
size_t find_either(const std::string &text, const char *lower, const char *upper) {
    size_t at = text.find(lower);
    return at != std::string::npos ? at : text.find(upper);
}

// The word that ends with the extension found at `at` (extension length `len`, plus
// `extra` characters), from the blank before it or the start of the text.
std::string word_ending_at(const std::string &text, size_t at, size_t len, size_t extra = 0) {
    size_t start = text.rfind(' ', at);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = std::min(text.size(), at + len + extra);
    return text.substr(start, end - start);
}

struct Setting {
    const char *name;
    float LinkRecord::*value;
    int32_t LinkRecord::*relative;
};

const Setting kSettings[] = {
    {"Azim=", &LinkRecord::spriteAzimuth, &LinkRecord::relAzimuth},
    {"Elev=", &LinkRecord::spriteElevation, &LinkRecord::relElevation},
    {"Size=", &LinkRecord::spriteSize, &LinkRecord::relSize},
    {"Rate=", &LinkRecord::spriteRate, &LinkRecord::relRate},
    {"Dist=", &LinkRecord::spriteDistance, &LinkRecord::relDistance},
};

void decode_sprite_clause(LinkRecord *link, const std::string &clause) {
    link->hasSprite = 1;
    // Every setting ends the text before it (with its "d" and the blank before).
    size_t idAt = clause.find("ID=");
    size_t idEnd = clause.size();
    auto cut = [&](size_t at, bool prefixed) {
        size_t end = at - std::min(at, (size_t)(prefixed ? 2 : 1));
        if (idAt != std::string::npos && end >= idAt + 3 && end < idEnd) idEnd = end;
    };
    for (const Setting &s : kSettings) {
        size_t at = clause.find(s.name);
        if (at == std::string::npos) continue;
        bool prefixed = at > 0 && clause[at - 1] == 'd';
        link->*s.relative = prefixed ? 1 : 0;
        link->*s.value = svr_float(svr_real(clause.c_str() + at + strlen(s.name)));
        cut(at, prefixed);
    }
    size_t controlAt = clause.find("Control=");
    if (controlAt != std::string::npos) {
        link->control = 1;
        cut(controlAt, false);
    }
    if (idAt != std::string::npos)
        set_string(&link->spriteId, svr_trimmed(clause.substr(idAt + 3, idEnd - idAt - 3)));
}

void decode_files(LinkRecord *link, const std::string &words, const std::string &value) {
    size_t at = find_either(words, ".pan", ".PAN");
    if (at != std::string::npos) {
        link->hasPanorama = 1;
        set_string(&link->panoramaFile, word_ending_at(words, at, 4));
    }
    at = find_either(words, ".htm", ".HTM");
    if (at != std::string::npos) {
        bool html =
            value.find("html") != std::string::npos || value.find("HTML") != std::string::npos;
        link->hasUrl = 1;
        set_string(&link->url, word_ending_at(words, at, 4, html ? 1 : 0));
    }
    at = find_either(words, ".wav", ".WAV");
    if (at != std::string::npos) {
        link->hasAudio = 1;
        set_string(&link->audioFile, word_ending_at(words, at, 4));
    }
    at = find_either(words, ".mid", ".MID");
    if (at != std::string::npos) {
        link->hasMusic = 1;
        set_string(&link->musicFile, word_ending_at(words, at, 4));
    }
}

std::string number(const char *format, float v) {
    char text[64];
    snprintf(text, sizeof text, format, (double)v);
    return text;
}

std::string compose(const LinkRecord &l) {
    std::string text;
    if (l.autoLoad)
        return std::string("@AUTOLOAD ") + (l.panoramaFile ? l.panoramaFile : "noname.pan");
    if (l.hasPanorama)
        text = l.panoramaFile ? l.panoramaFile : "noname.pan";
    else if (l.hasUrl)
        text = l.url ? l.url : "noname.htm";
    if (l.hasAudio) {
        if (!text.empty()) text += ' ';
        text += l.audioFile ? l.audioFile : "noname.wav";
    }
    if (l.hasMusic) {
        if (!text.empty()) text += ' ';
        text += l.musicFile ? l.musicFile : "noname.mid";
    }
    if (l.hasSprite) {
        if (!text.empty()) text += ' ';
        text += "@SPRITE ID=";
        text += l.spriteId ? l.spriteId : "unknown";
        auto setting = [&](const char *name, float v, int relative) {
            if (!relative)
                text += number((std::string(" ") + name + "=%g").c_str(), v);
            else if (v != 0)
                text += number((std::string(" d") + name + "=%g").c_str(), v);
        };
        setting("Azim", l.spriteAzimuth, l.relAzimuth);
        setting("Elev", l.spriteElevation, l.relElevation);
        if (l.relSize && l.spriteSize != 0) text += number(" dSize=%g", l.spriteSize);
        if (!l.relSize && l.spriteSize > 0) text += number(" Size=%g", l.spriteSize);
        setting("Rate", l.spriteRate, l.relRate);
        setting("Dist", l.spriteDistance, l.relDistance);
        if (l.control) text += " Control=NULL";
    } else if (l.hasCommand) {
        text += " @EXTERNAL ";
        if (l.command) text += l.command;
    }
    return text;
}

// A word that the grammar takes for a file: the control file, page, sound or music.
bool is_file_word(const std::string &word) {
    auto ends = [&](const char *ext) {
        return word.size() > 4 && word.compare(word.size() - 4, 4, ext) == 0;
    };
    return ends(".pan") || ends(".PAN") || ends(".wav") || ends(".WAV") || ends(".mid") ||
           ends(".MID") || word.find(".htm") != std::string::npos ||
           word.find(".HTM") != std::string::npos;
}

// The new name of a relative file word that names an existing file of `from`; empty for any
// other word (an address, a whole path, a file that is not there).
std::string renamed(const std::string &word, const std::string &from, const std::string &to) {
    if (word.empty() || word[0] == '/' || word.find("://") != std::string::npos ||
        !is_file_word(word))
        return std::string();
    const std::string found = files_existing_in(from + "/", word);
    return found.empty() ? found : files_name_from(to, found);
}

} // namespace

std::string RebaseLinkFile(const char *word, const std::string &fromFolder,
                           const std::string &toFolder) {
    const std::string name = renamed(word ? word : "", fromFolder, toFolder);
    return name.empty() ? std::string(word ? word : "") : name;
}

bool RebaseLinkValue(const char *valueText, const std::string &fromFolder,
                     const std::string &toFolder, std::string &rebased) {
    const std::string value = valueText ? valueText : "";
    rebased = value;
    if (fromFolder == toFolder) return true;
    // The file words: after "@AUTOLOAD", else up to the clause (which may name files of its
    // own, a command's arguments, that are not the value's to change).
    size_t at = 0, end = 0;
    const size_t autoAt = value.find("@AUTOLOAD");
    if (autoAt != std::string::npos) {
        at = autoAt + 9;
        end = value.size();
    } else {
        end = std::min({value.find("@SPRITE"), value.find("@EXTERNAL"), value.size()});
    }
    std::string out = value.substr(0, at);
    while (at < end) {
        const size_t stop = std::min(value.find(' ', at), end);
        const std::string word = value.substr(at, stop - at);
        const std::string name = renamed(word, fromFolder, toFolder);
        if (name.find(' ') != std::string::npos) return false;
        out += name.empty() ? word : name;
        at = stop;
        while (at < end && value[at] == ' ') out += value[at++];
    }
    out += value.substr(end);
    if (out.size() >= EDITOR_LINK_TEXT) return false;
    rebased = out;
    return true;
}

void ResetLinkRecord(LinkRecord *link) {
    for (char **s : {&link->panoramaFile, &link->url, &link->audioFile, &link->musicFile,
                     &link->spriteId, &link->command, &link->valueText})
        free(*s);
    memset(link, 0, sizeof *link);
}

void DecodeLinkText(LinkRecord *link, const char *valueText) {
    ResetLinkRecord(link);
    const std::string value = valueText ? valueText : "";
    size_t autoAt = value.find("@AUTOLOAD");
    if (autoAt != std::string::npos) {
        link->autoLoad = 1;
        size_t from = autoAt + 9;
        while (from < value.size() && value[from] == ' ') ++from;
        std::string rest = value.substr(std::min(from, value.size()));
        size_t at = find_either(rest, ".pan", ".PAN");
        if (at != std::string::npos) {
            link->hasPanorama = 1;
            set_string(&link->panoramaFile, rest.substr(0, at + 4));
        }
        return;
    }
    const size_t spriteAt = value.find("@SPRITE");
    const size_t externalAt = value.find("@EXTERNAL");
    // The file words end where the first clause begins; a clause at the very start leaves
    // none, so that a command naming a sound is not also taken for one.
    const std::string words = value.substr(0, std::min(spriteAt, externalAt));
    decode_files(link, words, value);
    if (externalAt != std::string::npos) {
        link->hasCommand = 1;
        set_string(&link->command, value.substr(std::min(value.size(), externalAt + 10)));
    }
    if (spriteAt != std::string::npos)
        decode_sprite_clause(link, value.substr(std::min(value.size(), spriteAt + 8)));
}

SvrStatus DecodeLinkValue(EditorContext *ctx, SvrPanorama *pano, const char *line) {
    SvrStatus st = svr_parse_link_value(pano, line ? line : "");
    if (st) return st;
    const int id = pano->lastLinkId;
    LinkRecord *link = &ctx->links[id];
    DecodeLinkText(link, pano->linkValues[id]);
    link->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
    if (link->valueText) snprintf(link->valueText, EDITOR_LINK_TEXT, "%s", pano->linkValues[id]);
    ctx->curLinkId = id;
    if (ctx->nLinks < EDITOR_MAX_LINKS) {
        ctx->linkOrder[ctx->nLinks] = (uint8_t)id;
        ctx->curLinkOrdinal = ctx->nLinks;
        ++ctx->nLinks;
    }
    return SVR_OK;
}

const char *ComposeLinkValue(EditorContext *ctx, int id) {
    if (!ctx || id < 1 || id >= EDITOR_MAX_LINKS) return nullptr;
    LinkRecord *link = &ctx->links[id];
    if (!link->valueText) link->valueText = (char *)calloc(EDITOR_LINK_TEXT, 1);
    if (!link->valueText) return nullptr;
    snprintf(link->valueText, EDITOR_LINK_TEXT, "%s", compose(*link).c_str());
    return link->valueText;
}

/* A link value composed back from its decoded LinkRecord, in the grammar the link parser
 * reads: the target (a panorama or a page), then a sound and a tune, then either a sprite
 * clause or an external command. The text is bounded by the record's 256-byte buffer. */
#include "compose/rebuild.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

struct TextBuffer {
    char *text;
    size_t used;
};

void Append(TextBuffer *b, const char *fmt, ...) {
    if (b->used >= EDITOR_LINK_TEXT - 1) return;
    va_list args;
    va_start(args, fmt);
    int n = vsnprintf(b->text + b->used, EDITOR_LINK_TEXT - b->used, fmt, args);
    va_end(args);
    if (n > 0) b->used = strlen(b->text);
}

void AppendWord(TextBuffer *b, const char *word, const char *fallback) {
    Append(b, "%s%s", b->used ? " " : "", word ? word : fallback);
}

/* " Azim=%g" always when absolute, " dAzim=%g" only for a nonzero change. */
void AppendSpriteValue(TextBuffer *b, const char *name, float value, int relative) {
    if (relative) {
        if (value != 0) Append(b, " d%s=%g", name, value);
    } else {
        Append(b, " %s=%g", name, value);
    }
}

} // namespace

const char *ComposeLinkValue(LinkRecord *link) {
    if (!link || !link->valueText) return nullptr;
    TextBuffer b = {link->valueText, 0};
    b.text[0] = '\0';
    if (link->autoLoad) {
        Append(&b, "@AUTOLOAD %s", link->panoramaFile ? link->panoramaFile : "noname.pan");
        return b.text;
    }
    if (link->hasPanorama)
        AppendWord(&b, link->panoramaFile, "noname.pan");
    else if (link->hasUrl)
        AppendWord(&b, link->url, "noname.htm");
    if (link->hasAudio) AppendWord(&b, link->audioFile, "noname.wav");
    if (link->hasMusic) AppendWord(&b, link->musicFile, "noname.mid");
    if (link->hasSprite) {
        Append(&b, "%s@SPRITE ID=%s", b.used ? " " : "",
               link->spriteId ? link->spriteId : "unknown");
        AppendSpriteValue(&b, "Azim", link->spriteAzimuth, link->relAzimuth);
        AppendSpriteValue(&b, "Elev", link->spriteElevation, link->relElevation);
        if (link->relSize) {
            if (link->spriteSize != 0) Append(&b, " dSize=%g", link->spriteSize);
        } else if (link->spriteSize > 0) {
            Append(&b, " Size=%g", link->spriteSize);
        }
        AppendSpriteValue(&b, "Rate", link->spriteRate, link->relRate);
        AppendSpriteValue(&b, "Dist", link->spriteDistance, link->relDistance);
        if (link->control) Append(&b, " Control=NULL");
    } else if (link->hasCommand) {
        Append(&b, " @EXTERNAL %s", link->command ? link->command : "");
    }
    return b.text;
}

// Link values: the action strings that a control file binds to link ids, decoded into the
// editor's LinkRecords and composed back from them.
//
// A value is file words (a ".pan" control file, a ".htm" page, a ".wav" sound, a ".mid"
// piece of music) followed by at most one clause: "@SPRITE ID=name" with the settings
// Azim=, Elev=, Size=, Rate=, Dist= (each optionally "d"-prefixed: a change), Time= and
// Control=, or "@EXTERNAL command line". "@AUTOLOAD file.pan" stands alone.
#ifndef FILES_LINK_VALUES_H
#define FILES_LINK_VALUES_H

#include "app/document.h"

#include <string>

// Decodes a control-file line "link_value id text": stores a copy of the text as the
// kernel panorama's link value of the id and decodes it into ctx->links[id], which becomes
// the current link and the last in the definition order. Returns 0, or 1280267 (location
// 5001, status 11) for an id outside 1..255 or one the panorama already holds; nothing
// changes then.
SvrStatus DecodeLinkValue(EditorContext *ctx, SvrPanorama *pano, const char *line);

// Decodes a value text alone into a record (its strings released first); the parsing
// half of DecodeLinkValue.
void DecodeLinkText(LinkRecord *link, const char *value);

// Composes the value of ctx->links[id] into its value-text buffer (made when missing,
// at most EDITOR_LINK_TEXT - 1 characters) and returns the buffer; null for a bad id or
// when out of memory.
const char *ComposeLinkValue(EditorContext *ctx, int id);

// A value as a control file in `toFolder` gives it for a document whose names are read against
// `fromFolder` (both absolute): every relative file word (a ".pan", ".htm", ".wav" or ".mid"
// word before the clause, the file of "@AUTOLOAD") that names an existing file of `fromFolder`
// names that file from `toFolder` (files_name_from); everything else stays as written. False,
// with the value as written, when a new name would hold a blank or the value would outgrow
// EDITOR_LINK_TEXT - 1 characters.
bool RebaseLinkValue(const char *value, const std::string &fromFolder, const std::string &toFolder,
                     std::string &rebased);

// One file word of a value, renamed as RebaseLinkValue renames it; else the word itself.
std::string RebaseLinkFile(const char *word, const std::string &fromFolder,
                           const std::string &toFolder);

// Releases a record's strings and zeroes it.
void ResetLinkRecord(LinkRecord *link);

#endif

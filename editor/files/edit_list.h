// Edit lists (".edt"): the alignment and appearance parameters of a document's elements
// without their pictures, to apply again to the same photographs.
//
// Written as version 2b (a version line, the twelve Edit Sides switches, one record per
// entry); read as 2b, 2, 1 and the oldest form without a version line. Loading changes
// only parameters of entries already in the table: records find their entries by the
// colour file name, else by order among the entries of their type.
#ifndef FILES_EDIT_LIST_H
#define FILES_EDIT_LIST_H

#include "app/document.h"

// Writes the list of images[0 .. count) to `path`, atomically. 0 when written; -1 when
// not, after saying so.
int WriteEditList(EditorContext *ctx, const char *path, const ImageEntry *images, int32_t count);

// Applies the list at `path` to images[0 .. count) and the switches. A name that does not
// match its entry is applied and reported ("Warning: [%s] does not match [%s]\n"). A file
// that cannot be opened, or a line that is no record, is reported and changes nothing:
// returns -1 then, else 0.
int ReadEditList(EditorContext *ctx, const char *path, ImageEntry *images, int32_t count);

// "Save Edit List": asks for the file (save dialog, "*.edt"), makes its folder the current
// one and writes the list. Nothing for an empty table or a cancelled dialog.
void SaveEditList(EditorContext *ctx, ImageEntry *images, int32_t count);

// "Load Edit List": asks for an existing file ("*.EDT"), makes its folder the current one
// and reads it. Returns 1 when a list was applied (the caller refreshes), else 0.
int LoadEditList(EditorContext *ctx, ImageEntry *images, int32_t count);

// The menu commands: "Load Edit List" marks the document for a rebuild and has the image
// edit window and the open element dialogs show the new values; "Save Edit List" writes
// the list of the document. Both with the busy cursor, nothing without images.
void LoadEditListCommand(EditorContext *ctx);
void SaveEditListCommand(EditorContext *ctx);

#endif

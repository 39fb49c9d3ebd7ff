// The editor's control-file writers. The document writer writes the model: every element by
// its file name, as imported ("raw", Save and Save As) or with its alignment applied ("new",
// Save Sides), asking for a new picture file wherever a plane or its geometry changed. The
// panorama writer writes the assembled kernel panorama: one panoramic picture with its link
// map, the caps and the sprites.
//
// Control files and pictures are saved atomically: a failed save says which file and why,
// and leaves the previous file as it was.
#ifndef FILES_CONTROL_WRITE_H
#define FILES_CONTROL_WRITE_H

#include "app/document.h"

#include <string>

enum WriteMode { WRITE_SAVE = 0, WRITE_SAVE_AS = 1, WRITE_SIDES = 2 };

// Writes images[0 .. count) and the link table. In another folder than the document's, the
// pictures and the files that link values name are named from there, and the model names them
// so afterwards (Save writes the same file again). Save with a known controlPath asks for
// nothing; otherwise a cancelled dialog writes nothing. Returns 0 when the control file was
// written (controlPath then names it), 1 when cancelled or the table is empty, -1 when the
// control file could not be saved (reported).
int WriteDocument(EditorContext *ctx, ImageEntry *images, int32_t count, int mode);

// Writes the kernel panorama as a control file with its pictures; in another folder than the
// document's, its sprites and the files of its link values are named from there. 0 when
// written or cancelled, 1234 when the control file or a picture could not be saved (reported).
SvrStatus WritePanorama(EditorContext *ctx, SvrPanorama *pano);

// The same without a dialog, for programs that read the assembled document: composes a
// pending change, then writes panorama.pan with newpan.tif, newlink.tif, newtop.tif and
// newbot.tif (those the panorama has) into `folder`; sprites are named by absolute path, the
// link values as the document has them (their reader names the link files from the document's
// folder, as "tsvrender export --links-from" does).
// 0 with the control file's path in *controlFile; 1234 as above (reported); 7 when the
// document has no panorama.
SvrStatus WritePanoramaProject(EditorContext *ctx, const char *folder, std::string *controlFile);

// The composed saves write what the model shows now: a pending change is composed first
// (rebuilt, and blended with the blend option on); true when that was done. Afterwards the
// colours are given to the main view again when a rebuild was done, and the change is
// marked as composed.
bool ComposeBeforeSave(EditorContext *ctx);
void ComposedSaveDone(EditorContext *ctx, bool rebuilt);

// The commands "Save", "Save As" (raw), "Save Sides" (new) and "Save Panorama" of a loaded
// document, with the busy cursor.
void SaveDocument(EditorContext *ctx, int mode);
void SavePanorama(EditorContext *ctx);

#endif

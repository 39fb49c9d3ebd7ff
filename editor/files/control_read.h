// The editor's control-file reader: a control file into the image table, the link table
// and the kernel panorama, and the file dialog that asks for one.
//
// The lines are read as the kernel reads them, with the editor's own differences: every
// picture goes into the image table through the slot store (sides are stored, not painted
// onto the cylinder: RebuildPanorama composes them later), entries are numbered within
// each section so that a depth or link subsection completes the entries of the colour
// subsection, and link values are decoded into the link table as well.
#ifndef FILES_CONTROL_READ_H
#define FILES_CONTROL_READ_H

#include "app/document.h"

// Status values of the reader beyond the kernel's and the image readers'.
enum {
    READ_NO_PANORAMA_IMAGE = 256257, // the kernel panorama's image records cannot be made
    READ_NO_TOP_IMAGE = 256513,
    READ_NO_BOTTOM_IMAGE = 256769,
    READ_CANNOT_OPEN = 261122,         // the control file cannot be opened
    READ_COLOR_IN_SUBSECTION = 258568, // begin_color, begin_depth, begin_link inside one
    READ_DEPTH_IN_SUBSECTION = 258824,
    READ_LINK_IN_SUBSECTION = 259080,
    READ_PANORAMA_AFTER_SIDES = 259592,
    READ_OPEN_AT_END = 259848, // the file ends inside a subsection
    READ_BAD_SIDE_ANGLE = 286985,
    READ_PLANE_MISMATCH = 263692,  // a depth plane of another size than its colour plane
    READ_BAD_LINK_ID = 1280267,    // the link parser's status
    READ_ASYMMETRIC_SIDE = 259337, // a "side" line, which the model cannot hold
    READ_CANCELLED = -1,           // no file: the dialog that asked for one was cancelled
};

// What a status of the reader means, for the message that reports it.
const char *read_failure_reason(SvrStatus status);

// Reads the control file (or, for a path without ".pan", one picture as the panoramic
// image, with an empty table) into the model. On success the kernel panorama's contents,
// images[0 .. *count) and ctx's link table are replaced by what the file describes; on
// failure nothing of them has changed and the status says why (location * 256 + status).
SvrStatus ReadControlFile(EditorContext *ctx, SvrPanorama *pano, const char *path,
                          ImageEntry *images, int32_t *count);

// Asks for a control file (open dialog, file field "*.PAN", existing files only) into
// `path` (EDITOR_PATH_SIZE bytes); false, with `path` unchanged, when cancelled.
bool AskControlFile(EditorContext *ctx, char *path);

// Reads `path` (EDITOR_PATH_SIZE bytes; asked for when empty), and while the read fails
// says so ("Could not read control file, status=%d\n" with the file and the reason) and asks for
// another file, which then stands in `path`. Returns 0 once a file was read, READ_CANCELLED
// when the user cancelled a dialog (the caller decides what that ends: at start the program).
SvrStatus ReadControlFileRetry(EditorContext *ctx, SvrPanorama *pano, char *path,
                               ImageEntry *images, int32_t *count);

#endif

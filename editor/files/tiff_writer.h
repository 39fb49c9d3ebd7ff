// The editor's TIFF writer: one uncompressed, chunky, 8-bit RGB picture per file,
// little-endian, in strips of at most about 8000 bytes, with a fixed 16-entry directory.
//
// Colour planes are written as they look (4-byte pixels as RGB, 8-bit pixels through
// their colour map); link and depth planes carry their byte in the red channel, which is
// what the kernel's TIFF reader takes back as the link id or depth. The file is saved
// atomically (see atomic_save.h): a failed write keeps the previous file.
#ifndef FILES_TIFF_WRITER_H
#define FILES_TIFF_WRITER_H

#include "tsv32.h"

struct EditorContext;

// Writes plane `plane` (SVR_PLANE_COLOR, SVR_PLANE_DEPTH or SVR_PLANE_LINK) of the
// picture, which is stored column by column as the readers store it, to `fileName`.
// Failures are reported in a message box; returns 0 when the file was written, -1 when not.
int WriteTiffImage(EditorContext *ctx, const SvrImage *img, int plane, const char *fileName);

#endif

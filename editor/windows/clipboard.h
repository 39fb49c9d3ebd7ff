#ifndef TSVEDIT_WINDOWS_CLIPBOARD_H
#define TSVEDIT_WINDOWS_CLIPBOARD_H
/* Pictures and link maps exchanged with other programs through the clipboard, as 24-bit
 * device-independent bitmaps. A link map travels as the red channel of a picture: red where
 * the hot area of one link id lies, the picture itself in blue and green so that it can be
 * painted over in any paint program and pasted back.
 *
 * Statuses: 0 ok; 100 when there is nothing to copy or paste, or the clipboard refused the
 * data; 1 when memory ran out. Failures are reported in the warning box and change nothing. */

#include "app/document.h"
#include "windows/temp_image.h"

/* Puts a 4-byte image whose memory row 0 is the picture's top row on the clipboard. */
int ClipboardPutImage(const SvrImage *img);
/* The clipboard's picture as a new 4-byte image, memory row 0 the picture's bottom row,
 * frameDrawn set; null when the clipboard holds no bitmap or on failure. FreeTempImage it. */
SvrImage *ClipboardGetImage(void);

/* Copies an element picture (stored transposed, 1 or 4 bytes per pixel). 0 or 100. */
int CopyElementImage(const SvrImage *picture);
/* The "&Copy" command: the current image while the image edit window is open, else the
 * kernel panorama's assembled image. */
int EditCopy(EditorContext *ctx);
/* The "&Paste" command: starts a paste in the image edit window (PasteStart). */
int EditPaste(EditorContext *ctx);

/* Copies the hot area of link id `linkId` of an element (4 bytes per pixel only). */
int CopyLinkMap(const SvrImage *picture, int32_t linkId);
/* Sets link id `linkId` where the clipboard picture's red channel is non-zero and clears it
 * where it is zero; other ids stay. The link plane takes the clipboard picture's size. */
int PasteLinkMap(SvrImage *picture, int32_t linkId);

/* "Copy" of the depth maps: the depth plane of an element as a grey picture. 0 or 100 (no
 * picture or no depth plane). */
int CopyDepthMap(const SvrImage *picture);
/* "Paste" of the depth maps: the clipboard picture's brightness becomes the element's depth
 * plane, stretched by nearest neighbour to the picture's size. 0; 100 without a clipboard
 * bitmap or picture; 1 when memory ran out. Like the link map, the caller marks the change. */
int PasteDepthMap(SvrImage *picture);

#endif

// Any bytes as a bitmap another program left on the clipboard, after three bytes that choose
// where it is pasted and which link id it paints: taking it, pasting it into 24-bit and 8-bit
// pictures and reading it as a link map never reads or writes out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "windows/clipboard.h"
#include "windows/paste.h"
#include "windows/temp_image.h"

namespace {

// A stored-transposed element picture of width x height at bpp bytes per pixel.
SvrImage *Picture(int32_t width, int32_t height, int32_t bpp) {
    SvrImage *img = (SvrImage *)calloc(1, sizeof(SvrImage));
    img->nRows = width;
    img->rowLength = height;
    img->bytesPerPixel = bpp;
    img->stride = bpp == 4 ? height * 4 : (height + 3) & ~3;
    img->colorSize = img->stride * width;
    img->pColor = (uint8_t *)calloc(1, (size_t)img->colorSize);
    img->pColor2 = img->pColor;
    if (bpp == 1) {
        img->nColors = 3;
        img->pColorMap = (uint8_t *)calloc(3, 6);
    }
    img->linkRows = 5; // a link plane of another size than the picture
    img->linkRowLength = 4;
    img->pLink = (uint8_t *)calloc(20, 1);
    return img;
}

void Release(SvrImage *img) {
    SvrImageFree(img);
    free(img);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const int32_t px = (int8_t)data[0], py = (int8_t)data[1];
    const int32_t linkId = data[2];
    if (plat_clipboard_put_dib(data + 3, size - 3) != 0) return 0;
    SvrImage *clip = ClipboardGetImage();
    SvrImage *pic24 = Picture(13, 9, 4), *pic8 = Picture(7, 6, 1);
    if (clip) {
        PasteWrite(pic24, clip, px, py);
        PasteWrite(pic8, clip, px, py);
        FreeTempImage(clip);
    }
    PasteLinkMap(pic24, linkId);
    CopyLinkMap(pic24, linkId); // the plane the paste made goes out again
    Release(pic24);
    Release(pic8);
    return 0;
}

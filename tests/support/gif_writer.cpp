/*
 * Builds a colour table and feeds the frames to giflib in the order the format needs: screen
 * description, then for each frame a control extension, an image descriptor and its rows. The
 * first failure clears `ok`, which skips further writing but still closes the file and frees the
 * table.
 */
#include "gif_writer.h"

#include <gif_lib.h>

bool write_gif(const std::string &path, int width, int height, const std::vector<GifFrame> &frames,
               const std::vector<uint8_t> &paletteRgb) {
    // giflib accepts only power-of-two tables. Five colours are 15 bytes, so the size goes 2, 4, 8
    // and the last three entries are black.
    int entries = 2;
    while (entries * 3 < (int)paletteRgb.size() && entries < 256) entries *= 2;
    ColorMapObject *map = GifMakeMapObject(entries, nullptr);
    if (!map) return false;
    for (int i = 0; i < entries; ++i) {
        bool have = (size_t)(i * 3 + 2) < paletteRgb.size();
        map->Colors[i].Red = have ? paletteRgb[i * 3] : 0;
        map->Colors[i].Green = have ? paletteRgb[i * 3 + 1] : 0;
        map->Colors[i].Blue = have ? paletteRgb[i * 3 + 2] : 0;
    }
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    }
    for (const GifFrame &f : frames) {
        if (!ok) break;
        GraphicsControlBlock gcb{};
        gcb.DelayTime = f.delayCs;
        gcb.TransparentColor = f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(width);
        for (int y = 0; ok && y < height; ++y) {
            // Each frame must hold at least width * height indices.
            for (int x = 0; x < width; ++x) row[x] = f.indices[(size_t)y * width + x];
            ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
        }
    }
    if (gif && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok;
}

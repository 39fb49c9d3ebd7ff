// Palettes for 8-bit displays: the window's bitmap header and colour table, its
// logical palette (the panorama's own colours, or a 4 x 4 x 4 cube for true-colour
// panoramas that are dithered per frame), and the one-time translation of the
// panorama's 8-bit planes into logical-palette indices.
#include "palette.h"

#include "bmi.h"
#include "core/alloc.h"
#include "tsvplat.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kCubeColors = 64;

// Translates the 8-bit pixels of a plane, row by row so that padding is left alone.
void translate_image(SvrImage *img, const uint8_t *table, std::vector<const uint8_t *> &done) {
    if (!img || !img->pColor || img->bytesPerPixel != 1 || img->rowLength < 1 || img->nRows < 1)
        return;
    for (const uint8_t *plane : done)
        if (plane == img->pColor) return; // a shared plane is translated once
    done.push_back(img->pColor);
    int64_t stride = img->stride >= img->rowLength ? img->stride : img->rowLength;
    for (int64_t y = 0; y < img->nRows; ++y) {
        uint8_t *row = img->pColor + y * stride;
        for (int32_t x = 0; x < img->rowLength; ++x) row[x] = table[row[x]];
    }
}

// Empties the emulated system palette so that the next realisation maps afresh.
void reset_system_palette() {
    PlatPaletteEntry black[256];
    for (PlatPaletteEntry &e : black) e = {0, 0, 0, PLAT_PC_NOCOLLAPSE};
    PlatPalette *palette = plat_palette_create(black, 256);
    if (!palette) return;
    PlatDC *screen = plat_dc_screen();
    PlatPalette *previous = plat_dc_select_palette(screen, palette, 0);
    plat_dc_realize_palette(screen);
    if (previous) plat_dc_select_palette(screen, previous, 0);
    plat_palette_delete(palette);
}

} // namespace

int svr_palette_nearest(const SvrWindow *win, int red, int green, int blue) {
    if (!win || !win->hPalette) return 0;
    int index = plat_palette_nearest(win->hPalette, PLAT_RGB(red, green, blue));
    return index < 0 ? 0 : index;
}

SvrStatus SvrGetPalette(SvrPanorama *pano, int32_t *count, uint8_t *entries) {
    if (!pano) return SVR_ERR_NULL_RECORD;
    if (!count) return SVR_ERR_MISSING;
    *count = pano->nColors;
    if (pano->nColors > 0 && pano->pColorMap) {
        if (!entries) return SVR_ERR_MISSING;
        int32_t n = pano->nColors > 256 ? 256 : pano->nColors; // callers hold 256 entries
        memcpy(entries, pano->pColorMap, (size_t)n * 6);
    }
    return SVR_OK;
}

SvrStatus SvrWinPalette(SvrWindow *win, int32_t count, const uint8_t *palette) {
    if (!win) return SVR_ERR_MISSING;
    if (count < 0 || count > 256) return SVR_ERR_SIZE;
    if (count > 0 && !palette) return SVR_ERR_MISSING;

    svr_free(win->bmi);
    win->bmi = (uint8_t *)svr_calloc(1, SVR_BMI_SIZE);
    if (!win->bmi) {
        plat_message_box("Could allocate not memory for bmi(1)", "WndProc", PLAT_MB_OK);
        return SVR_ERR_MISSING;
    }
    svr_bmi_set_format(win->bmi, 8, PLAT_BI_RGB);
    if (win->numColors == 0 && win->displayBits != 8) return SVR_OK;

    uint8_t *table = win->bmi + SVR_BMI_HEADER_SIZE;
    int32_t entries = count > 0 ? count : kCubeColors;
    if (count > 0) {
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t *p = palette + i * 6;
            table[4 * i] = p[4], table[4 * i + 1] = p[2], table[4 * i + 2] = p[0];
        }
    } else {
        for (int i = 0; i < kCubeColors; ++i) {
            table[4 * i] = (uint8_t)(85 * (i & 3));
            table[4 * i + 1] = (uint8_t)(85 * (i >> 2 & 3));
            table[4 * i + 2] = (uint8_t)(85 * (i >> 4));
        }
    }

    if (win->hPalette) plat_palette_delete(win->hPalette);
    PlatPaletteEntry logical[256];
    for (int32_t i = 0; i < entries; ++i)
        logical[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], PLAT_PC_NOCOLLAPSE};
    win->hPalette = plat_palette_create(logical, entries);
    if (!win->hPalette) return SVR_ERR_MEMORY;

    if (!win->colorMap) {
        win->colorMap = (int32_t *)svr_calloc(256, sizeof(int32_t));
        if (!win->colorMap) return SVR_ERR_MEMORY;
    }
    // Both cases map table entry i (a palette colour or cube colour 16 r + 4 g + b).
    for (int32_t i = 0; i < entries; ++i)
        win->colorMap[i] =
            svr_palette_nearest(win, table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    return SVR_OK;
}

SvrStatus SvrSetColors(SvrPanorama *pano, SvrWindow *win) {
    if (!pano) return SVR_ERR_NULL_RECORD;
    if (!win || !win->bmi) return SVR_ERR_MISSING;
    uint8_t *table = win->bmi + SVR_BMI_HEADER_SIZE;
    uint8_t translation[256];
    for (int k = 0; k < 256; ++k)
        translation[k] =
            (uint8_t)svr_palette_nearest(win, table[4 * k + 2], table[4 * k + 1], table[4 * k]);

    // Without a logical palette (true colour on a deep display) there is nothing to
    // translate into, and translating would flatten the planes.
    if (pano->nColors != 0 && win->hPalette) {
        SvrSphereMap *sphere = pano->bytesPerPixel == 4 ? nullptr : pano->pSphere;
        if (sphere)
            for (uint8_t *face : sphere->pFaceColor)
                if (face)
                    for (int32_t i = 0; i < sphere->faceCells; ++i) face[i] = translation[face[i]];
        std::vector<const uint8_t *> done;
        int32_t sprites = pano->nSprites < 0 ? 0 : pano->nSprites;
        for (int32_t i = 0; i < sprites && i < SVR_MAX_SPRITES; ++i)
            if (pano->pSprites[i]) translate_image(pano->pSprites[i]->pFrames, translation, done);
        translate_image(pano->pPanImage, translation, done);
        translate_image(pano->pTopImage, translation, done);
        translate_image(pano->pBottomImage, translation, done);
    }

    // From now on the table indexes the selected logical palette.
    for (int k = 0; k < 256; ++k) {
        uint16_t index = (uint16_t)k;
        memcpy(table + 2 * k, &index, 2);
    }
    reset_system_palette();
    return SVR_OK;
}

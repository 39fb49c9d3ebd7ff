// Sphere-map assembly: the face size, the tables, the merged 8-bit colour map and the
// two entry points. Every picture is checked before anything is changed, so the cell
// loops (sphere_fill.cpp) only clamp indices.
#include "sphere_build.h"

#include "assembly.h"
#include "core/alloc.h"
#include "core/constants.h"
#include "core/panorama.h"
#include "core/status.h"
#include "sphere_fill.h"

#include <cmath>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr int32_t kMinFaceSize = 256;
constexpr double kTableBytes = 2097152.0;     // largest colour table
constexpr float kMaxHalfRows = 1073741824.0f; // keeps stored-row arithmetic in range

// Added to an entry point's base to tell where a call failed: a pixel size of 2 bytes gives 3307
// from the cylinder and 3207 from the faces.
constexpr int kSiteMap = 0, kSiteColorTable = 1, kSiteDepthTable = 2, kSiteFormat = 3,
              kSiteSprite = 4, kSiteMerge = 5, kSiteMissing = 6, kSitePixelSize = 7,
              kSiteCircumference = 8;

// Bounds n * n * bytesPerPixel by kTableBytes: 1448 at 1 byte per pixel, 724 at 4. A table of n *
// (n + 1) / 2 cells takes about half of that.
int32_t face_size_cap(int32_t bytesPerPixel) {
    return (int32_t)sqrt(kTableBytes / bytesPerPixel);
}

int32_t clamp_face_size(double n, int32_t bytesPerPixel) {
    // A NaN fails the comparison and gives the minimum; the limit of 1e9 keeps the conversion to
    // int defined. Fractions are cut off, so 300.7 becomes 300.
    int32_t size = n > kMinFaceSize ? (int32_t)std::fmin(n, 1e9) : kMinFaceSize;
    const int32_t cap = face_size_cap(bytesPerPixel);
    return size > cap ? cap : size;
}

// Checks that a picture's planes can be sampled and describes them. A colour plane
// must have the map's pixel size and, at 1 byte per pixel, a colour map.
SvrStatus prepare_picture(const SvrImage *img, int32_t bpp, int base, SpherePicture *out) {
    *out = SpherePicture{};
    // A missing picture is no error: its description stays empty, which lets a panorama come
    // without caps and a set of faces have gaps.
    if (!img || (!img->pColor && !img->pDepth)) return SVR_OK;
    if (img->rowLength < 1 || img->nRows < 1) return svr_fail(base + kSiteMissing, 17);
    if (img->pColor) {
        if (img->bytesPerPixel != bpp) return svr_fail(base + kSiteFormat, 10);
        if (bpp == 1 && !img->pColorMap) return svr_fail(base + kSiteFormat, 10);
        // The products are taken in 64 bits, since stride times rows can exceed the int range and
        // would then pass the comparison with colorSize.
        const int64_t rowBytes = (int64_t)img->rowLength * bpp;
        if (img->stride < rowBytes || (int64_t)img->stride * img->nRows > img->colorSize)
            return svr_fail(base + kSiteMissing, 17);
    }
    out->color = img->pColor;
    out->depth = img->pDepth;
    out->rowLength = img->rowLength;
    out->nRows = img->nRows;
    out->stride = img->stride;
    return SVR_OK;
}

// Sprite frames join the merged map: they must be 8-bit with their own map.
SvrStatus check_sprites(const SvrPanorama *pano, int base) {
    // Sprites without a colour plane are passed over here, in merge_sprites and in install_map
    // alike, so the latter two can rely on what is checked here.
    for (int32_t i = 0; i < pano->nSprites && i < SVR_MAX_SPRITES; ++i) {
        const SvrSprite *sprite = pano->pSprites[i];
        const SvrImage *frames = sprite ? sprite->pFrames : nullptr;
        if (!frames || !frames->pColor) continue;
        if (frames->bytesPerPixel != 1 || !frames->pColorMap)
            return svr_fail(base + kSiteSprite, 10);
    }
    return SVR_OK;
}

// A table reused from an earlier build must still hold its cells at this pixel size.
bool table_holds(const uint8_t *table, size_t bytes) {
    // The size comes from the allocator, so `table` must be the start of a heap block. With n =
    // 256 a table has 32896 cells; one made for 1-byte pixels is usually too small for the 131584
    // bytes needed at 4.
    return malloc_usable_size(const_cast<uint8_t *>(table)) >= bytes;
}

// Face size of the existing tables when they can be reused at this pixel size, else 0.
int32_t reusable_face_size(const SvrSphereMap *sphere, int32_t bpp) {
    const int32_t n = sphere->faceSize;
    // The cap depends on the pixel size: a face size of 1000 from an 8-bit build is refused at 4
    // bytes, where 724 is the limit. The cap also keeps n * (n + 1) below within the int range. Of
    // the tables only the first is looked at; prepare_tables makes up for others that are absent.
    if (!sphere->pFaceColor[0] || n < 2 || n > face_size_cap(bpp)) return 0;
    if (sphere->faceCells != n * (n + 1) / 2) return 0;
    return n;
}

// Records the face size and pixel size, then makes sure the eight colour tables and,
// when wanted, the eight depth tables exist.
SvrStatus prepare_tables(SvrPanorama *pano, int32_t n, int32_t bpp, bool depth, int base) {
    SvrSphereMap *sphere = pano->pSphere;
    sphere->faceSize = n;
    sphere->faceCells = n * (n + 1) / 2;
    // Cleared first and set again only once all eight depth tables exist, so a failed allocation
    // leaves no sphere that claims depth it lacks. Tables made before the failure stay with the
    // sphere.
    sphere->hasDepth = 0;
    pano->bytesPerPixel = bpp;
    const size_t cells = (size_t)sphere->faceCells;
    for (uint8_t *&table : sphere->pFaceColor) {
        if (table && !table_holds(table, cells * bpp)) {
            svr_free(table);
            table = nullptr;
        }
        if (!table) table = (uint8_t *)svr_calloc(cells, bpp);
        if (!table) return svr_fail(base + kSiteColorTable, SVR_ERR_MEMORY);
    }
    for (uint8_t *&table : sphere->pFaceDepth) {
        if (!depth) {
            svr_free(table);
            table = nullptr;
            continue;
        }
        // Depth takes one byte per cell at either pixel size, so an existing table needs no size
        // test: choose_face_size has kept the face size or had the old tables released.
        if (!table) table = (uint8_t *)svr_calloc(cells, 1);
        if (!table) return svr_fail(base + kSiteDepthTable, SVR_ERR_MEMORY);
    }
    sphere->hasDepth = depth ? 1 : 0;
    return SVR_OK;
}

// Keeps the face size of reusable tables, else releases them and takes `fresh`.
int32_t choose_face_size(SvrSphereMap *sphere, int32_t bpp, int32_t fresh) {
    // Reuse wins over `fresh`: a rebuild from a larger picture keeps the earlier face size as long
    // as the tables pass the test.
    const int32_t n = reusable_face_size(sphere, bpp);
    if (n) return n;
    svr_sphere_free_tables(sphere);
    return fresh;
}

// Call after prepare_tables, which sets the face size, pixel size and depth flag read here. The
// target borrows the sphere's tables and owns nothing.
SphereTarget target_of(const SvrPanorama *pano) {
    SphereTarget t{};
    const SvrSphereMap *sphere = pano->pSphere;
    for (int k = 0; k < 8; ++k) {
        t.color[k] = sphere->pFaceColor[k];
        t.depth[k] = sphere->hasDepth ? sphere->pFaceDepth[k] : nullptr;
    }
    t.n = sphere->faceSize;
    t.bpp = pano->bytesPerPixel;
    return t;
}

// The merged colour map under construction; released unless installed.
struct MergedMap {
    uint8_t *map = nullptr;
    int32_t count = 0;
    ~MergedMap() { svr_free(map); }

    SvrStatus start(int base) {
        map = (uint8_t *)svr_calloc(1, 6); // one black entry
        if (!map) return svr_fail(base + kSiteMap, SVR_ERR_MEMORY);
        count = 1;
        return SVR_OK;
    }
    // Extends the map by the colours of `img` and fills `table` with the translation of its
    // indices. The old map is an input of the merge, so it is freed only afterwards; on failure it
    // stays in place for the destructor.
    SvrStatus merge(const SvrImage *img, uint8_t table[256], int base) {
        uint8_t *merged = nullptr;
        int32_t mergedCount = 0;
        if (svr_color_map_merge(img, map, count, &merged, &mergedCount, table) != SVR_OK)
            return svr_fail(base + kSiteMerge, SVR_ERR_COLOR_MERGE);
        svr_free(map);
        map = merged;
        count = mergedCount;
        return SVR_OK;
    }
};

// Merges every sprite frame's map; the frames' translations are kept for `translate`.
SvrStatus merge_sprites(const SvrPanorama *pano, MergedMap &merged, std::vector<uint8_t> &tables,
                        int base) {
    // One block of 256 entries per sprite slot, so that install_map finds the translation by the
    // same index: slot 3 starts at 768. Slots passed over stay zero.
    tables.assign((size_t)SVR_MAX_SPRITES * 256, 0);
    for (int32_t i = 0; i < pano->nSprites && i < SVR_MAX_SPRITES; ++i) {
        const SvrSprite *sprite = pano->pSprites[i];
        const SvrImage *frames = sprite ? sprite->pFrames : nullptr;
        if (!frames || !frames->pColor) continue;
        SvrStatus st = merged.merge(frames, &tables[(size_t)i * 256], base);
        if (st != SVR_OK) return st;
    }
    return SVR_OK;
}

// Hands the merged map (null for 4-byte pictures) to the panorama and, for 8-bit
// pictures, to every sprite frame, translating the frames' pixels. A replaced map is
// freed unless one of `owners` (the source pictures and the panorama's images, which
// release their own maps) still refers to it.
void install_map(SvrPanorama *pano, MergedMap &merged, const std::vector<uint8_t> &spriteTables,
                 std::vector<const uint8_t *> owners) {
    // Read before the map is handed over, because merged.map is null from then on.
    const bool eightBit = merged.map != nullptr;
    auto owned = [&](const uint8_t *map) {
        for (const uint8_t *o : owners)
            if (o == map) return true;
        return false;
    };
    for (const SvrImage *img : {pano->pPanImage, pano->pTopImage, pano->pBottomImage})
        if (img && img->pColorMap) owners.push_back(img->pColorMap);
    if (!eightBit) { // sprite frames keep their own maps
        for (int32_t i = 0; i < SVR_MAX_SPRITES; ++i)
            if (pano->pSprites[i] && pano->pSprites[i]->pFrames)
                owners.push_back(pano->pSprites[i]->pFrames->pColorMap);
    }

    uint8_t *old = pano->pColorMap;
    pano->pColorMap = merged.map;
    pano->nColors = merged.count;
    // Ownership has passed to the panorama; without this the destructor would free the installed
    // map.
    merged.map = nullptr;
    merged.count = 0;
    if (old && !owned(old)) svr_free(old);
    // Listed even when just freed; from here on the pointer is only compared. After an 8-bit build
    // the sprite frames share the panorama's map, so at the next build they meet this old pointer
    // again and must not free it a second time.
    owners.push_back(old);
    if (!eightBit) return;

    for (int32_t i = 0; i < pano->nSprites && i < SVR_MAX_SPRITES; ++i) {
        SvrSprite *sprite = pano->pSprites[i];
        SvrImage *frames = sprite ? sprite->pFrames : nullptr;
        if (!frames || !frames->pColor) continue;
        const uint8_t *table = &spriteTables[(size_t)i * 256];
        // The pixels are rewritten in place, so they match the merged map alone from here on. This
        // is why the frames are changed after all merges have succeeded.
        for (int32_t b = 0; b < frames->colorSize; ++b)
            frames->pColor[b] = table[frames->pColor[b]];
        uint8_t *own = frames->pColorMap;
        if (own && !owned(own)) {
            svr_free(own);
            // Sprites may share one map; listing it makes the next one skip the release.
            owners.push_back(own);
        }
        frames->pColorMap = pano->pColorMap;
        frames->nColors = pano->nColors;
    }
}

SvrStatus check_records(const SvrPanorama *pano, int base) {
    if (!pano) return svr_fail(base + kSiteMissing, SVR_ERR_NULL_RECORD);
    if (!pano->pSphere) return svr_fail(base + kSiteMissing, SVR_ERR_MISSING);
    return SVR_OK;
}

} // namespace

// With radius W / 2 pi, W * (H + W / 2 pi) is the area of the cylinder's side and both caps. Eight
// tables of about n * n / 2 cells then hold twice as many cells as that area has pixels. For W =
// 2000 and H = 500 the root is 904.6, giving 904 at 1 byte per pixel and the cap of 724 at 4.
int32_t svr_sphere_face_size_cylinder(int32_t W, int32_t H, int32_t bytesPerPixel) {
    const double w = W, h = H;
    return clamp_face_size(std::sqrt(std::fmax(w * (h + w / (2.0 * kPi)) * 0.5, 0.0)),
                           bytesPerPixel);
}

int32_t svr_sphere_face_size_faces(SvrImage *const faces[6], int32_t bytesPerPixel) {
    double n = kMinFaceSize;
    // The four side faces alone decide, and the most demanding one wins. A face of 512 by 512
    // gives the root of 786432, cut to 886.
    for (int k = 0; k < 4; ++k) {
        const SvrImage *face = faces ? faces[k] : nullptr;
        if (!face || !face->pColor) continue;
        const double L = face->rowLength, R = face->nRows;
        n = std::fmax(n, std::floor(std::sqrt(std::fmax(L * (R + L * 0.5) * 2.0, 0.0))));
    }
    return clamp_face_size(n, bytesPerPixel);
}

// Checks come first, then the tables, the merged map, the filling and last the installation. A
// failed merge therefore leaves the panorama's map and the sprite frames as they were, though face
// size, tables and pixel size may already have changed.
SvrStatus svr_sphere_from_cylinder(SvrPanorama *pano) {
    constexpr int base = 3300;
    SvrStatus st = check_records(pano, base);
    if (st != SVR_OK) return st;
    const SvrImage *pan = pano->pPanImage;
    // A stored row is one column of the panorama, so the width around the circle is nRows and the
    // height is rowLength.
    const int32_t W = pan ? pan->nRows : 0, H = pan ? pan->rowLength : 0;

    float halfRows = (float)W / 2.0f;
    // Scales a partial panorama up to the full circle: 1000 rows over 180 degrees give 500 * 2 =
    // 1000, half of a 2000-row circle. A missing panorama has W = 0 and is turned away by the next
    // test, so `pan` is not null after it.
    if (pano->maxAngle > 0.0f) halfRows *= 360.0f / pano->maxAngle;
    if (!(halfRows > 0.0f && halfRows < kMaxHalfRows))
        return svr_fail(base + kSiteCircumference, SVR_ERR_COLOR_MERGE);

    int32_t bpp;
    if (pan->pColor) {
        bpp = pan->bytesPerPixel;
        if (bpp != 1 && bpp != 4) return svr_fail(base + kSitePixelSize, SVR_ERR_FORMAT);
    } else {
        // Without a colour plane the panorama's map decides the pixel size, which the caps' colour
        // planes must then match.
        bpp = pan->bytesPerPixel == 1 && pan->pColorMap ? 1 : 4;
    }
    SpherePicture panPic, topPic, bottomPic;
    if ((st = prepare_picture(pan, bpp, base, &panPic)) != SVR_OK) return st;
    if ((st = prepare_picture(pano->pTopImage, bpp, base, &topPic)) != SVR_OK) return st;
    if ((st = prepare_picture(pano->pBottomImage, bpp, base, &bottomPic)) != SVR_OK) return st;
    if (bpp == 1 && (st = check_sprites(pano, base)) != SVR_OK) return st;

    const int32_t n =
        choose_face_size(pano->pSphere, bpp, svr_sphere_face_size_cylinder(W, H, bpp));
    // Depth follows the panorama's own plane; depth in the caps alone creates no depth tables.
    if ((st = prepare_tables(pano, n, bpp, pan->pDepth != nullptr, base)) != SVR_OK) return st;
    if (pan->pDepth) {
        pano->pSphere->depthBase = pan->depthBase;
        pano->pSphere->depthScale = pan->depthScale;
    }

    MergedMap merged;
    std::vector<uint8_t> spriteTables;
    uint8_t tables[3][256];
    if (bpp == 1) {
        if ((st = merged.start(base)) != SVR_OK) return st;
        const SvrImage *sources[3] = {pan, pano->pTopImage, pano->pBottomImage};
        const SpherePicture *pics[3] = {&panPic, &topPic, &bottomPic};
        for (int k = 0; k < 3; ++k) {
            if (!pics[k]->color) continue;
            if ((st = merged.merge(sources[k], tables[k], base)) != SVR_OK) return st;
        }
        if ((st = merge_sprites(pano, merged, spriteTables, base)) != SVR_OK) return st;
        panPic.table = tables[0];
        topPic.table = tables[1];
        bottomPic.table = tables[2];
    }

    SphereCylinder geometry{};
    geometry.halfRows = halfRows;
    geometry.radius = halfRows / (float)kPi;
    geometry.halfHeight = (float)H / 2.0f;
    // Half of sideAngle as a distance along the circle, in rows. With halfRows = 1000 and
    // sideAngle = 60 the radius is 318.3 and the offset 166.67, stored as 166.
    const double offset = (double)geometry.radius * pano->sideAngle * kPi / 360.0;
    geometry.offset = std::isfinite(offset) ? (int32_t)std::fmax(std::fmin(offset, 1e9), -1e9) : 0;
    geometry.topAngle = pano->topAngle;
    geometry.bottomAngle = pano->bottomAngle;
    svr_sphere_fill_cylinder(target_of(pano), panPic, topPic, bottomPic, geometry);

    // No further owners are needed: the three sources are the panorama's own images, which
    // install_map adds itself.
    install_map(pano, merged, spriteTables, {});
    return SVR_OK;
}

SvrStatus svr_sphere_from_faces(SvrImage *const faces[6], SvrPanorama *pano) {
    constexpr int base = 3200;
    SvrStatus st = check_records(pano, base);
    if (st != SVR_OK) return st;
    SvrImage *face[6] = {};
    for (int k = 0; k < 6 && faces; ++k) face[k] = faces[k];

    const SvrImage *first = nullptr;
    // The first face with colour sets the pixel size for the whole sphere; prepare_picture refuses
    // a face whose colour plane differs. Faces with depth alone are not enough.
    for (const SvrImage *f : face)
        if (!first && f && f->pColor) first = f;
    if (!first) return svr_fail(base + kSiteMissing, SVR_ERR_MISSING);
    const int32_t bpp = first->bytesPerPixel;
    if (bpp != 1 && bpp != 4) return svr_fail(base + kSitePixelSize, SVR_ERR_FORMAT);

    SpherePicture pics[6];
    const SvrImage *depthSource = nullptr;
    for (int k = 0; k < 6; ++k) {
        if ((st = prepare_picture(face[k], bpp, base, &pics[k])) != SVR_OK) return st;
        // The sphere has a single depth base and scale, taken from the first face that has depth.
        if (!depthSource && pics[k].depth) depthSource = face[k];
    }
    if (bpp == 1 && (st = check_sprites(pano, base)) != SVR_OK) return st;

    const int32_t n = choose_face_size(pano->pSphere, bpp, svr_sphere_face_size_faces(face, bpp));
    if ((st = prepare_tables(pano, n, bpp, depthSource != nullptr, base)) != SVR_OK) return st;
    if (depthSource) {
        pano->pSphere->depthBase = depthSource->depthBase;
        pano->pSphere->depthScale = depthSource->depthScale;
    }

    MergedMap merged;
    std::vector<uint8_t> spriteTables;
    uint8_t tables[6][256];
    if (bpp == 1) {
        if ((st = merged.start(base)) != SVR_OK) return st;
        for (int k = 0; k < 6; ++k) {
            if (!pics[k].color) continue;
            if ((st = merged.merge(face[k], tables[k], base)) != SVR_OK) return st;
            pics[k].table = tables[k];
        }
        if ((st = merge_sprites(pano, merged, spriteTables, base)) != SVR_OK) return st;
    }

    // Half height over half width of the side faces, from the first side face.
    float aspect = 0.0f;
    // The counts less one measure between the centres of the outer pixels: rowLength 513 and nRows
    // 257 give 256 / 128 = 2. A face one pixel high gives 0 and the next is tried; one a single
    // row wide divides by zero, and the result falls back to 1 below.
    for (int k = 0; k < 4 && aspect == 0.0f; ++k)
        if (pics[k].color) aspect = ((pics[k].rowLength - 1) * 0.5f) / ((pics[k].nRows - 1) * 0.5f);
    if (!(aspect > 0.0f && aspect < 1e6f)) aspect = 1.0f;
    svr_sphere_fill_faces(target_of(pano), pics, aspect, pano->topAngle, pano->bottomAngle);

    // The faces are passed in and need not be images of the panorama, so their maps are listed
    // here; otherwise a map shared with the panorama or a sprite would be freed under them.
    std::vector<const uint8_t *> owners;
    for (const SvrImage *f : face)
        if (f && f->pColorMap) owners.push_back(f->pColorMap);
    install_map(pano, merged, spriteTables, owners);
    return SVR_OK;
}

// The panorama record: creation in cylinder or sphere mode, release with shared
// colour maps freed exactly once, and the 24-bit read flag.
#include "panorama.h"

#include "alloc.h"
#include "image.h"
#include "status.h"

#include <cstring>

SvrStatus SvrCreatePanorama(SvrPanorama **out, int32_t mode) {
    *out = nullptr;
    if (mode != 0 && mode != 1) return SVR_ERR_ARGUMENT;
    SvrPanorama *pano = (SvrPanorama *)svr_calloc(1, sizeof(SvrPanorama));
    if (!pano) return SVR_ERR_MEMORY;
    // A cylinder panorama keeps pSphere null; sphere mode adds a zeroed sphere record without
    // tables.
    if (mode == 1) {
        pano->pSphere = (SvrSphereMap *)svr_calloc(1, sizeof(SvrSphereMap));
        if (!pano->pSphere) {
            // Without its sphere record the panorama is given up whole, and the caller's pointer
            // stays null.
            svr_free(pano);
            return SVR_ERR_MEMORY;
        }
    }
    *out = pano;
    return SVR_OK;
}

void svr_sphere_free_tables(SvrSphereMap *sphere) {
    for (int i = 0; i < 8; ++i) {
        svr_free(sphere->pFaceColor[i]);
        svr_free(sphere->pFaceDepth[i]);
        sphere->pFaceColor[i] = nullptr;
        sphere->pFaceDepth[i] = nullptr;
    }
}

void svr_image_release_shared(SvrImage *img, const uint8_t *map1, const uint8_t *map2,
                              const uint8_t *map3) {
    if (!img) return;
    const uint8_t *map = img->pColorMap;
    // Detaching the map keeps svr_image_destroy from freeing a block that another holder will
    // release.
    if (map && (map == map1 || map == map2 || map == map3)) img->pColorMap = nullptr;
    svr_image_destroy(img);
}

void svr_sprite_release(SvrSprite **slot, const uint8_t *sharedMap) {
    SvrSprite *sprite = *slot;
    if (!sprite) return;
    svr_image_release_shared(sprite->pFrames, sharedMap, nullptr, nullptr);
    svr_free(sprite->pName);
    svr_free(sprite);
    *slot = nullptr;
}

SvrStatus SvrDestroyPanorama(SvrPanorama *pano) {
    SvrPanorama *p = nullptr;
    _SvrHandleToPanorama(pano, &p);
    if (!p) return SVR_ERR_NULL_RECORD;
    if (p->pSphere) {
        svr_sphere_free_tables(p->pSphere);
        svr_free(p->pSphere);
    }
    // Both map addresses are read before any image is released, since the image records are gone
    // afterwards.
    const uint8_t *topMap = p->pTopImage ? p->pTopImage->pColorMap : nullptr;
    const uint8_t *bottomMap = p->pBottomImage ? p->pBottomImage->pColorMap : nullptr;
    // Each release spares a map that a later step still frees. If the top and bottom images share
    // a map that the panorama does not hold, the panorama image and the top image leave it alone
    // and the bottom image frees it. Changing the order of these calls means changing their map
    // arguments too.
    svr_image_release_shared(p->pPanImage, p->pColorMap, topMap, bottomMap);
    svr_image_release_shared(p->pTopImage, p->pColorMap, bottomMap, nullptr);
    svr_image_release_shared(p->pBottomImage, p->pColorMap, nullptr, nullptr);
    for (int i = 0; i < SVR_MAX_SPRITES; ++i) svr_sprite_release(&p->pSprites[i], p->pColorMap);
    // Freed after the images and sprites, which were compared against this address and left the
    // block alone.
    svr_free(p->pColorMap);
    svr_free(p->pShiftPlane);
    for (char *&value : p->linkValues) svr_free(value);
    memset(p, 0, sizeof *p);
    svr_free(p);
    return SVR_OK;
}

SvrStatus SvrPromote24(SvrPanorama *pano, int32_t flag) {
    SvrPanorama *p = nullptr;
    _SvrHandleToPanorama(pano, &p);
    if (!p) return SVR_ERR_NULL_RECORD;
    p->promote24 = flag;
    return SVR_OK;
}

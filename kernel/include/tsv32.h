/* tsv32: the Tessaview rendering kernel.
 *
 * A flat C interface over plain records. Every operation returns an SvrStatus:
 * 0 on success, otherwise the low byte is the status code and the upper bits may
 * carry a location number (location * 256 + status). Handles are the records'
 * own addresses. Records that cross this interface are calloc'd blocks released
 * with free: host and kernel share one allocator.
 *
 * Typical use: SvrCreatePanorama, SvrReadControlFile, SvrCreateView, SvrViewHome,
 * SvrWinOpen / SvrWinPalette, SvrCreateImage, then repeatedly navigate,
 * SvrProjectImage, SvrImageAdd (sprites), SvrWinCopy; release with the matching
 * destroy functions.
 */
#ifndef TSV32_H
#define TSV32_H

#include <stdint.h>
#include <stdio.h>

#include "tsvplat_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TSV32_BUILD)
#define SVR_API __attribute__((visibility("default")))
#else
#define SVR_API
#endif

/* The kernel's version; the build takes the shared library's version from these lines. */
#define SVR_VERSION_MAJOR   0
#define SVR_VERSION_MINOR   1
#define SVR_VERSION_RELEASE 4
#define SVR_VERSION_BUILD   57

/* ---- Status codes ------------------------------------------------------ */

typedef int32_t SvrStatus;

enum {
    SVR_OK = 0,
    SVR_ERR_MEMORY = 1,        /* memory allocation failed */
    SVR_ERR_OPEN_CONTROL = 2,  /* control file could not be opened */
    SVR_ERR_ARGUMENT = 6,      /* unknown mode, or null panorama for sprite/preview queries */
    SVR_ERR_NULL_RECORD = 7,   /* null panorama or view */
    SVR_ERR_MALFORMED = 8,     /* control file sections out of order */
    SVR_ERR_SIDE_ANGLE = 9,    /* invalid side angle */
    SVR_ERR_FORMAT = 10,       /* incompatible pixel formats */
    SVR_ERR_LINK = 11,         /* link id out of range or defined twice; missing link buffer */
    SVR_ERR_IMAGE_FILE = 12,   /* image file unreadable or unsupported extension */
    SVR_ERR_NO_SPRITE = 13,    /* no such sprite */
    SVR_ERR_SIZE = 16,         /* size out of range */
    SVR_ERR_MISSING = 17,      /* required pointer or image missing */
    SVR_ERR_COLOR_MERGE = 100, /* colour maps could not be merged */
};

#define SVR_STATUS_CODE(s)     ((s)&255)
#define SVR_STATUS_LOCATION(s) ((s) >> 8)

/* Projection flags of SvrProjectImage. */
enum {
    SVR_PROJECT_ANTIALIAS = 1,
    SVR_PROJECT_MOTION_BLUR = 2,
    SVR_PROJECT_STEREO = 4,
};

/* Plane kinds of the readers and of the control-file sections. */
enum { SVR_PLANE_COLOR = 0, SVR_PLANE_DEPTH = 1, SVR_PLANE_LINK = 2 };

/* ---- Records ----------------------------------------------------------- */

typedef struct SvrVersionRecord {
    int32_t major, minor, release, build;
} SvrVersionRecord;

/* One picture: colour plane (1 or 4 bytes per pixel), depth and link planes.
 * Pictures read from files are stored transposed (a stored row is a picture
 * column, top to bottom); output images are stored by screen rows, bottom-up. */
typedef struct SvrImage {
    int32_t rowLength;     /* pixels per stored row */
    int32_t nRows;         /* stored rows */
    int32_t bytesPerPixel; /* 4 (blue, green, red, 0) or 1 (index into pColorMap) */
    int32_t stride;        /* bytes from one stored row to the next */
    int32_t colorSize;     /* stride * nRows */
    uint8_t *pColor;
    uint8_t *pDepth; /* rowLength * nRows bytes, or null */
    int32_t depthBase;
    float depthScale;
    int32_t linkRowLength;
    int32_t linkRows;
    uint8_t *pLink;     /* linkRowLength * linkRows link ids, or null */
    int32_t nColors;    /* colour-map entries; 0 for 4-byte images */
    uint8_t *pColorMap; /* nColors entries of 6 bytes: r, g, b as 16-bit LE (v * 257) */
    uint8_t *pColor2;   /* second colour buffer; may be the same block as pColor */
    int32_t rowLength4; /* rowLength rounded up to a multiple of 4 */
    int32_t frameDrawn;
    int32_t paintLevel;
    int32_t chromaKey;
    int32_t redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh;
} SvrImage;

typedef struct SvrSprite {
    int32_t nFrames;
    int32_t tSteps;
    int32_t xSteps;
    int32_t ySteps;
    int32_t curFrame;
    int32_t behavior;
    int32_t isVideo;
    int32_t videoRewind;
    char *pName;
    float rate;
    float azim;
    float negElev;
    float size;
    int32_t timeBase;
    float dist;
    SvrImage *pFrames;
} SvrSprite;

typedef struct SvrSphereMap {
    int32_t faceSize;  /* N: cells along a face edge */
    int32_t faceCells; /* N * (N + 1) / 2 */
    uint8_t *pFaceColor[8];
    int32_t hasDepth;
    uint8_t *pFaceDepth[8];
    int32_t depthBase;
    float depthScale;
} SvrSphereMap;

#define SVR_MAX_SPRITES    16
#define SVR_MAX_IMAGE_SIDE 16384 /* largest side of an output image (SvrImageSize, renderers) */

typedef struct SvrPanorama {
    SvrImage *pPanImage;
    SvrImage *pTopImage;
    SvrImage *pBottomImage;
    int32_t nSprites;
    SvrSprite *pSprites[SVR_MAX_SPRITES];
    int32_t validHeight;
    SvrSphereMap *pSphere; /* non-null exactly for spherical panoramas */
    int32_t bytesPerPixel;
    int32_t nColors;
    uint8_t *pColorMap;
    float maxAngle; /* 0: full circle */
    float sideAngle;
    float topAngle;
    float bottomAngle;
    char *linkValues[256];
    uint8_t lastLinkId;
    uint8_t *pShiftPlane;
    uint8_t shiftAmount;
    int32_t promote24;
} SvrPanorama;

/* The view: angles for the cylinder renderer, an orthonormal frame for the
 * sphere renderer (x towards azimuth 0, y towards azimuth 90, z down). */
typedef struct SvrView {
    float fov;
    float azimuth;
    float elevation; /* positive below the horizon */
    float dir[3];
    float down[3];
    float right[3];
    int32_t sphereMode;
    float offset[3]; /* offset[0] is the stereo offset */
} SvrView;

/* Caller-owned output-window record. */
typedef struct SvrWindow {
    PlatModule *hInstance;
    PlatWindow *hWnd;
    PlatPalette *hPalette;
    PlatDC *hDC;
    uint8_t *bmi; /* SVR_BMI_SIZE bytes: 40-byte header + 256 four-byte entries */
    int32_t width;
    int32_t height;
    int32_t displayBits; /* 8, 16, 24 or 32 */
    int16_t x;
    int16_t y;
    int32_t *colorMap; /* 256 logical-palette indices */
    int32_t numColors; /* 0: true-colour images */
} SvrWindow;

#define SVR_BMI_HEADER_SIZE 40
#define SVR_BMI_SIZE        (SVR_BMI_HEADER_SIZE + 256 * 4)

typedef struct SvrObject {
    int32_t objectId;
    int32_t position[3];
    int32_t scale[3];
    float orientation[3];
    float directionValue;
    float directionAzimuth;
    float directionElevation;
    int32_t reserved;
    void *pShape;
} SvrObject;

/* ---- Version and handles ---------------------------------------------- */

SVR_API SvrVersionRecord SvrVersion(void);                               /* {0, 1, 4, 57} */
SVR_API SvrStatus _SvrHandleToObject(void *handle, void **out);          /* identity, 0 */
SVR_API SvrStatus _SvrHandleToPanorama(void *handle, SvrPanorama **out); /* same operation */

/* ---- Panoramas --------------------------------------------------------- */

SVR_API SvrStatus SvrCreatePanorama(SvrPanorama **out, int32_t mode); /* 0 cylinder, 1 sphere */
SVR_API SvrStatus SvrDestroyPanorama(SvrPanorama *pano);
SVR_API SvrStatus SvrPromote24(SvrPanorama *pano, int32_t flag); /* read images as 24-bit */
SVR_API SvrStatus SvrReadControlFile(SvrPanorama *pano, const char *path);
SVR_API SvrStatus SvrGetPalette(SvrPanorama *pano, int32_t *count, uint8_t *entries);
SVR_API SvrStatus SvrSetColors(SvrPanorama *pano, SvrWindow *win);

/* ---- Images ------------------------------------------------------------ */

SVR_API SvrStatus SvrCreateImage(SvrWindow *win, SvrImage **inout);
SVR_API SvrStatus SvrImageSize(SvrImage *img, int32_t width, int32_t height);
SVR_API SvrStatus SvrImageFree(SvrImage *img); /* releases the planes, not the record */
SVR_API SvrStatus SvrImageAdd(SvrImage *src, SvrImage *dst, int32_t centreX, int32_t centreY,
                              float scale, int32_t unused, uint8_t depth, SvrWindow *palette,
                              const uint8_t *colorMap); /* compose a sprite frame */
SVR_API SvrStatus _SvrImageRead(const char *path, int32_t unused, SvrImage *img, int32_t kind,
                                int32_t depth, int32_t ncolors);
SVR_API SvrStatus _SvrSpriteRead(const char *path, int32_t unused, SvrImage *img, int32_t kind,
                                 int32_t depth, int32_t ncolors, int32_t *frames, float *rate);
SVR_API FILE *TsvOpenFile(const char *path, const char *mode); /* warns, returns null */

/* ---- Rendering --------------------------------------------------------- */

SVR_API SvrStatus SvrProjectImage(SvrPanorama *pano, SvrView *view, SvrImage *out, int32_t flags);

/* ---- Hot areas --------------------------------------------------------- */

SVR_API SvrStatus SvrGetPickMask(SvrPanorama *pano, SvrView *view, uint8_t *linkId);
SVR_API SvrStatus SvrGetPickInfo(SvrPanorama *pano, int32_t linkId, int32_t *found, char *text);
SVR_API SvrStatus SvrPreviewHot(SvrPanorama *pano, int32_t linkId); /* toggles the highlight */

/* ---- Sprites ----------------------------------------------------------- */

SVR_API SvrStatus SvrHaveSprite(SvrPanorama *pano);
SVR_API SvrStatus SvrSelfAnimatedSprite(SvrPanorama *pano);
SVR_API SvrStatus SvrSpritePointer(SvrPanorama *pano, int32_t index, SvrSprite **out);

/* ---- 3-D objects ------------------------------------------------------- */

SVR_API SvrStatus SvrCreateObject(SvrObject **out);
SVR_API SvrStatus SvrReadVRMLObject(SvrObject *obj);
SVR_API SvrStatus SvrDirectionObject(SvrObject *obj, float azimuth, float elevation, float value);
SVR_API SvrStatus SvrPostionObject(SvrObject *obj, const int32_t *position);
SVR_API SvrStatus SvrScaleObject(SvrObject *obj, float sx, float sy, float sz);
SVR_API SvrStatus SvrScaleTypeObject(SvrObject *obj, const int32_t *scale);
SVR_API SvrStatus SvrOrientObject(SvrObject *obj, const int32_t *orientation);
SVR_API SvrStatus SvrDeleteObject(SvrObject *obj);
SVR_API SvrStatus SvrObjectFree(SvrObject *obj);
SVR_API SvrStatus SvrRenderObject(SvrPanorama *pano, SvrObject *obj, SvrImage *img);

/* ---- Views ------------------------------------------------------------- */

SVR_API SvrStatus SvrCreateView(SvrView **out);
SVR_API SvrStatus SvrDestroyView(SvrView *view);
SVR_API SvrStatus SvrViewHome(SvrView *view);
SVR_API SvrStatus SvrViewLevel(SvrView *view);
SVR_API SvrStatus SvrViewRightLeft(SvrView *view, float degrees);
SVR_API SvrStatus SvrViewUpDown(SvrView *view, float degrees);
SVR_API SvrStatus SvrViewTwist(SvrView *view, float degrees);
SVR_API SvrStatus SvrViewInOut(SvrView *view, float factor);
SVR_API SvrStatus SvrViewSetFOV(SvrView *view, float degrees);
SVR_API SvrStatus SvrViewOffset(SvrView *view, const float *offset);
SVR_API SvrStatus SvrViewPosition(SvrView *view, const int32_t *position);
SVR_API SvrStatus SvrGetViewAngles(SvrView *view, float *angles); /* az, el, twist, fov */
SVR_API SvrStatus SvrViewFromXY(SvrView *src, SvrWindow *win, int32_t x, int32_t y, SvrView *dst);
SVR_API SvrStatus SvrViewInterp(SvrView *a, SvrView *b, SvrView *result, float t);
SVR_API SvrStatus SvrXYFromAEView(int32_t *x, int32_t *y, float *dAzimuth, float *dElevation,
                                  float azimuth, float elevation, SvrView *view, SvrWindow *win);

/* ---- Windows ----------------------------------------------------------- */

SVR_API SvrStatus SvrWinOpen(SvrWindow *win, int32_t width, int32_t height, int32_t count,
                             const uint8_t *palette);
SVR_API SvrStatus SvrWinResize(SvrWindow *win, int32_t width, int32_t height);
SVR_API SvrStatus SvrWinPalette(SvrWindow *win, int32_t count, const uint8_t *palette);
SVR_API SvrStatus SvrWinCopy(SvrWindow *win, SvrImage *img);
SVR_API SvrStatus SvrWinCursor(SvrWindow *win, int32_t kind);
SVR_API SvrStatus SvrWinClose(SvrWindow *win);

#ifdef __cplusplus
}
#endif

#endif

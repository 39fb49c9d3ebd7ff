#ifndef TSVEDIT_COMPOSE_PICTURE_H
#define TSVEDIT_COMPOSE_PICTURE_H
/* Pixel access shared by composition, AutoStitch and exposure balance.
 *
 * Pictures are stored column by column: a plane is `cols` runs of `rows` pixels, so the
 * pixel at (row, col) lies at data + col * colStep + row * pixel. Every sampling loop here
 * walks down columns, where the bytes are contiguous. Parameters come from the user and
 * from files, so every conversion of a computed coordinate to an index goes through the
 * saturating helpers below: a NaN or an absurd value lands outside the picture and is
 * rejected by the range checks instead of overflowing. */

#include <stddef.h>
#include <stdint.h>

#include "app/document.h"

struct PlaneView {
    uint8_t *data = nullptr;
    int32_t rows = 0;  /* picture height: pixels per column */
    int32_t cols = 0;  /* picture width */
    int32_t pixel = 1; /* bytes per pixel */
    size_t colStep = 0;
    uint8_t *at(int32_t row, int32_t col) const {
        return data + (size_t)col * colStep + (size_t)row * (size_t)pixel;
    }
};

/* The plane of `kind` (ImagePlane) of an image; data is null when it is missing or its
 * geometry is inconsistent. */
PlaneView PictureOf(const SvrImage *img, int kind);

/* trunc and floor into a range that index arithmetic cannot overflow; NaN gives the low end.
 * (ClampInt, which keeps an index in a range, is the document's.) */
int32_t TruncIndex(double v);
int32_t FloorIndex(double v);

/* The inclusive crop rectangle of an entry's picture of `rows` x `cols`, kept inside it. */
struct CropRect {
    int32_t left, right, top, bottom;
};
CropRect CropOf(const ImageEntry *entry, int32_t rows, int32_t cols);
/* The crop of an entry carried into its levelled picture `lev`: the columns moved by the
 * horizontal shift the levelling applied, the rows those whose source row lies in the crop. */
CropRect LevelledCrop(const ImageEntry *entry, const PlaneView &lev);

/* Where a side's picture (its levelled picture when `levelled`) shows the direction `delta`
 * radians from the side's centre on a cylinder of `panRows` rows: the picture column, and the
 * picture row of cylinder row j. */
struct SideColumn {
    int32_t col;
    double centre, step;
    int32_t RowAt(int32_t j, int32_t panRows) const {
        return TruncIndex(centre + (j - panRows / 2.0) * step);
    }
};
SideColumn SideColumnAt(const ImageEntry *entry, const PlaneView &picture, bool levelled,
                        double delta, int32_t panRows);

/* Sets the colour plane's descriptor for `rows` x `cols` pixels of `pixel` bytes, stored
 * column by column without padding. */
void SetColorGeometry(SvrImage *img, int32_t rows, int32_t cols, int32_t pixel);

/* Releases an image's colour plane (with its alias), depth plane and link plane. */
void ReleaseColorPlane(SvrImage *img);
void ReleaseLinkPlane(SvrImage *img);
void ReleaseDepthPlane(SvrImage *img);
/* Drops img's colour map; the block is freed unless the panorama or another of its images
 * still refers to it. */
void ReleaseColorMap(SvrPanorama *pano, SvrImage *img);

/* A 65536-based exposure factor: trunc(65536 / E), 65536 (no change) for E not above 0. */
int64_t ExposureFactor(float exposure);

#endif

// The 3-D object record. Apart from bookkeeping the objects do nothing yet:
// rendering one only blanks the image.
#include "core/alloc.h"
#include "core/status.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

int32_t g_nextObjectId; // process-wide, one per created object

// Brings a finite angle into [low, high] as repeated steps of `step` would (from below
// up to [low, low + step), from above down to (high - step, high]); fmod keeps huge
// values from looping. Anything else becomes 0.
float normalise(float angle, double low, double high, double step) {
    if (!std::isfinite(angle)) return 0;
    double v = angle;
    if (v < low) {
        double r = std::fmod(v - low, step);
        v = low + (r < 0 ? r + step : r);
    } else if (v > high) {
        double r = std::fmod(v - high, step);
        v = high + (r > 0 ? r - step : r);
    }
    return (float)v;
}

int32_t truncate_scale(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return (int32_t)v;
}

} // namespace

SvrStatus SvrCreateObject(SvrObject **out) {
    if (!out) return SVR_ERR_MISSING;
    SvrObject *obj = (SvrObject *)svr_calloc(1, sizeof(SvrObject));
    *out = obj;
    if (!obj) return svr_fail(1101, SVR_ERR_MEMORY);
    obj->objectId = ++g_nextObjectId;
    for (int32_t &s : obj->scale) s = 1;
    obj->directionValue = 1.0f;
    return SVR_OK;
}

SvrStatus SvrReadVRMLObject(SvrObject *obj) {
    if (!obj) return SVR_ERR_MISSING;
    void *shape = svr_calloc(1, 4);
    if (!shape) return svr_fail(1101, SVR_ERR_MEMORY); // the caller still owns the object
    svr_free(obj->pShape);
    obj->pShape = shape;
    return SVR_OK;
}

SvrStatus SvrDirectionObject(SvrObject *obj, float azimuth, float elevation, float value) {
    if (!obj) return SVR_ERR_MISSING;
    obj->directionAzimuth = normalise(azimuth, 0, 360, 360);
    obj->directionElevation = normalise(elevation, -90, 90, 90);
    obj->directionValue = value;
    return SVR_OK;
}

SvrStatus SvrPostionObject(SvrObject *obj, const int32_t *position) {
    if (!obj || !position) return SVR_ERR_MISSING;
    memcpy(obj->position, position, sizeof obj->position);
    return SVR_OK;
}

SvrStatus SvrScaleObject(SvrObject *obj, float sx, float sy, float sz) {
    if (!obj) return SVR_ERR_MISSING;
    obj->scale[0] = truncate_scale(sx);
    obj->scale[1] = truncate_scale(sy);
    obj->scale[2] = truncate_scale(sz);
    return SVR_OK;
}

SvrStatus SvrScaleTypeObject(SvrObject *obj, const int32_t *scale) {
    if (!obj || !scale) return SVR_ERR_MISSING;
    memcpy(obj->scale, scale, sizeof obj->scale);
    return SVR_OK;
}

SvrStatus SvrOrientObject(SvrObject *obj, const int32_t *orientation) {
    if (!obj || !orientation) return SVR_ERR_MISSING;
    for (int i = 0; i < 3; ++i) obj->orientation[i] = (float)orientation[i];
    return SVR_OK;
}

SvrStatus SvrRenderObject(SvrPanorama *, SvrObject *obj, SvrImage *img) {
    if (!obj || !img || !img->pColor) return SVR_ERR_MISSING;
    if (img->rowLength < 1 || img->nRows < 1 || img->bytesPerPixel < 1) return SVR_OK;
    size_t bytes = (size_t)img->rowLength * img->nRows * img->bytesPerPixel;
    if (img->colorSize > 0 && bytes > (size_t)img->colorSize) bytes = img->colorSize;
    memset(img->pColor, 0, bytes);
    return SVR_OK;
}

SvrStatus SvrObjectFree(SvrObject *obj) {
    if (!obj) return svr_fail(2300, SVR_ERR_MISSING);
    svr_free(obj->pShape);
    memset(obj, 0, sizeof *obj);
    return SVR_OK;
}

SvrStatus SvrDeleteObject(SvrObject *obj) {
    if (!obj) return SVR_OK;
    SvrObjectFree(obj);
    svr_free(obj);
    return SVR_OK;
}

// Set-up shared by the cylinder renderers: validation, output allocation, and the
// clamps that keep the view inside the panorama (or inside panorama and caps).
#include "cylinder.h"

#include "core/alloc.h"
#include "core/constants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool plane_usable(const SvrImage *img) {
    if (!img || !img->pColor || img->rowLength < 1 || img->nRows < 1) return false;
    if (img->bytesPerPixel != 1 && img->bytesPerPixel != 4) return false;
    return (int64_t)img->stride >= (int64_t)img->rowLength * img->bytesPerPixel &&
           (int64_t)img->colorSize >= (int64_t)img->stride * img->nRows;
}

void copy_key(SvrImage *out, const SvrImage *src) {
    out->paintLevel = src->paintLevel;
    out->chromaKey = src->chromaKey;
    out->redLow = src->redLow;
    out->redHigh = src->redHigh;
    out->greenLow = src->greenLow;
    out->greenHigh = src->greenHigh;
    out->blueLow = src->blueLow;
    out->blueHigh = src->blueHigh;
}

// Keeps a view of a partial panorama inside its extent.
void clamp_horizontally(double maxAngle, double *fov, double *azimuth) {
    if (*fov > maxAngle) {
        *fov = maxAngle;
        *azimuth = maxAngle / 2;
        return;
    }
    double h = *fov / 2;
    if (*azimuth > maxAngle - h)
        *azimuth = maxAngle + 360 < 2 * *azimuth ? h : maxAngle - h; // nearer the start
    else if (*azimuth < h)
        *azimuth = h;
}

void set_steps(CylView *g) {
    g->d = 2 * g->T / g->W;
    g->dr = g->d * g->r;
}

} // namespace

SvrStatus cyl_setup(SvrPanorama *pano, SvrView *view, SvrImage *out, CylView *g) {
    *g = CylView{};
    const SvrImage *src = pano->pPanImage;
    if (!src || !out || !view) return SVR_ERR_MISSING;
    double fov = view->fov;
    if (!(fov > 0 && fov < 180) || !std::isfinite(view->azimuth) || !std::isfinite(view->elevation))
        return SVR_ERR_MISSING;
    if (out->bytesPerPixel != 1 && out->bytesPerPixel != 4) return SVR_ERR_FORMAT;
    if (out->rowLength < 2 || out->nRows < 2 || out->rowLength > SVR_MAX_IMAGE_SIDE ||
        out->nRows > SVR_MAX_IMAGE_SIDE ||
        (int64_t)out->stride < (int64_t)out->rowLength * out->bytesPerPixel ||
        (int64_t)out->colorSize < (int64_t)out->stride * out->nRows)
        return SVR_ERR_SIZE;
    if (!out->pColor) {
        out->pColor = (uint8_t *)svr_calloc(1, (size_t)out->colorSize);
        if (!out->pColor) return SVR_ERR_MEMORY;
        g->allocatedColor = true;
    }
    if (!out->pColor2) out->pColor2 = out->pColor;
    copy_key(out, src);
    if (!plane_usable(src)) {
        memset(out->pColor, 0x80, (size_t)out->colorSize);
        return SVR_ERR_MISSING;
    }

    g->pano = pano;
    g->out = out;
    g->src = src;
    g->top = plane_usable(pano->pTopImage) ? pano->pTopImage : nullptr;
    g->bottom = plane_usable(pano->pBottomImage) ? pano->pBottomImage : nullptr;
    g->W = out->rowLength;
    g->H = out->nRows;
    g->M = src->rowLength;
    g->N = src->nRows;

    // Horizontal: radius, and the clamp of a partial panorama.
    double azimuth = view->azimuth;
    double reduced = fmod(azimuth, 360.0);
    if (reduced < 0) reduced += 360.0;
    if (reduced >= 360.0) reduced = 0;
    g->r = g->N * kInv2Pi;
    double maxAngle = pano->maxAngle;
    if (maxAngle > 0 && std::isfinite(maxAngle)) {
        g->r *= 360.0 / maxAngle;
        clamp_horizontally(maxAngle, &fov, &reduced);
    }
    if (fov != view->fov) view->fov = (float)fov;
    if (reduced != azimuth) view->azimuth = (float)reduced;
    g->T = tan(fov * kHalfDegToRad);
    set_steps(g);
    g->azimuth = reduced * kDegToRad;

    // Vertical: the panorama's usable height, the caps' reach, the view's offset.
    double V = g->M;
    if (pano->validHeight > 0 && pano->validHeight < V) V = pano->validHeight;
    double Vh = V / 2, L = std::max(2 * g->r, Vh);
    double elevation = std::clamp((double)view->elevation, -kMaxElevation, kMaxElevation);
    bool elevationChanged = elevation != view->elevation;
    double o = g->r * tan(elevation * kDegToRad);
    double hv = g->H * g->dr / 2;
    double Lt = g->top ? L : Vh, Lb = g->bottom ? L : Vh;
    bool bothOrNeither = !g->top == !g->bottom;
    double o0 = o;
    if (hv - o > Lt) {
        o = hv - Lt;
        if (hv + o > Lb) {
            if (bothOrNeither)
                o = 0;
            else if (g->bottom)
                o = Lb - hv;
        }
    } else if (hv + o > Lb) {
        o = Lb - hv;
        if (hv - o > Lt) {
            if (bothOrNeither)
                o = 0;
            else if (g->top)
                o = hv - Lt;
        }
    }
    if (o != o0 || elevationChanged) view->elevation = (float)(atan2(o, g->r) * kRadToDeg);

    // Field of view: a side without a cap must not show beyond the panorama.
    if (!g->top && hv - o > Vh) {
        g->T *= Vh / (hv - o);
        view->fov = (float)(atan(g->T) * kRadToTwiceDeg);
        set_steps(g);
        hv = g->H * g->dr / 2;
    }
    if (!g->bottom && hv + o > Vh) {
        g->T *= Vh / (hv + o);
        view->fov = (float)(atan(g->T) * kRadToTwiceDeg);
        set_steps(g);
        hv = g->H * g->dr / 2;
    }
    g->a = hv - o;
    double side = pano->sideAngle * kHalfDegToRad - kPi / 2;
    g->psiTop = side + pano->topAngle * kDegToRad;
    g->psiBottom = side + pano->bottomAngle * kDegToRad;
    return SVR_OK;
}

int cyl_stored_row(const CylView &g, double phi) {
    // Rounded down, not towards zero: azimuths just left of 0 belong to the last
    // stored row, not to a doubled first one.
    int64_t i = cyl_clamp_int(floor(phi * g.r), -kStepClamp, kStepClamp);
    if (i < 0)
        i += g.N;
    else if (i >= g.N)
        i -= g.N;
    return (int)std::clamp<int64_t>(i, 0, g.N - 1);
}

CylColumn cyl_column(const CylView &g, double c) {
    // The rows inside the panorama are found on the fixed-point walk itself: the
    // first row whose position is not negative, up to the last one below M. (Row
    // limits truncated from reals lose the top row when the view's upper edge lies
    // within one row of the panorama's.)
    CylColumn col{};
    int64_t v0 = cyl_clamp_int((g.M / 2.0 - c * g.a) * kFixedOne, -kFixedClamp, kFixedClamp);
    col.dv = cyl_clamp_int(c * g.dr * kFixedOne, 0, kStepClamp);
    int64_t limit = (int64_t)g.M << kFixedShift;
    int64_t above = 0;
    if (v0 < 0) above = col.dv > 0 ? (-v0 + col.dv - 1) / col.dv : g.H;
    above = std::min<int64_t>(above, g.H);
    int64_t v = v0 + above * col.dv, count = 0;
    if (above < g.H && v >= 0 && v < limit)
        count =
            col.dv > 0 ? std::min<int64_t>(g.H - above, (limit - 1 - v) / col.dv + 1) : g.H - above;
    col.above = (int)above;
    col.count = (int)count;
    col.v = v;
    return col;
}

CylCap cyl_cap(const CylView &g, const SvrImage *cap, double phi, bool bottom) {
    CylCap k{};
    k.img = cap;
    k.bottom = bottom;
    if (!cap) return k;
    k.cx = (cap->rowLength - 1) / 2.0;
    k.cy = (cap->nRows - 1) / 2.0;
    double p = phi - (bottom ? g.psiBottom : g.psiTop);
    k.sinp = sin(p);
    k.cosp = cos(p);
    return k;
}

size_t cyl_cap_offset(const CylView &g, const CylCap &cap, double c, double y, int bpp,
                      int64_t stride) {
    double rho = (g.M / 2.0) / (c * std::fabs(y));
    double along = cap.cx * rho * cap.sinp;
    int64_t pos =
        cyl_clamp_int(cap.bottom ? cap.cx - along : cap.cx + along, 0, cap.img->rowLength - 1);
    int64_t row = cyl_clamp_int(cap.cy - cap.cx * rho * cap.cosp, 0, cap.img->nRows - 1);
    return (size_t)(row * stride + pos * bpp);
}

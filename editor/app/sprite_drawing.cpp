/* Sprite drawing of the live viewer. The flock's tables and its generator belong to the
 * process and go on from frame to frame, as the birds do. */
#include "app/sprite_drawing.h"

#include <math.h>

#include "render/window_coordinate.h"

namespace {

// Draws a panorama's sprites into a rendered view: first a flock of birds that uses the sprites of
// behavior 0, then the sprites of other behaviors. For each one a pass finds the position, frame
// and size, then calls Add, which cuts the frame out of the strip and hands it to the kernel.
// DrawSprites starts the clock on its first usable call. The flock, the generator and the clock
// are shared by the process without a lock, so calls must not overlap, and each one moves the
// flock a step, whichever view it draws.
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr int32_t kBehind = -10000; /* SvrXYFromAEView's place of a point behind the viewer */

// Angles are in degrees, and rate and climb are degrees per drawn frame, not per second. slot is
// the sprite index; scale sets the drawn size and also both speed limits.
struct Bird {
    int32_t slot;
    float azimuth, rate, elevation, scale;
    float climb;
};

// The twelve birds share sprite slots 0 to 3, three birds to a slot. The rates here are halved
// once before the first frame, and FlockBirdPlace relies on the last index being 11.
Bird g_flock[12] = {
    {0, 0, 0.4f, 0, 0.4f, 0},     {1, 60, -1.1f, 4, 0.5f, 0},  {2, 120, 1.4f, -10, 0.6f, 0},
    {3, 180, -1.6f, 16, 0.7f, 0}, {0, 90, 0.5f, -14, 0.9f, 0}, {1, 150, -0.9f, 12, 1.1f, 0},
    {2, 210, 1.0f, -6, 1.2f, 0},  {3, 20, -2.0f, 20, 1.4f, 0}, {0, 160, 0.8f, 2, 1.7f, 0},
    {1, 300, -0.8f, 6, 1.8f, 0},  {2, 40, 1.6f, -14, 1.9f, 0}, {3, 100, -1.1f, 18, 2.2f, 0},
};
float g_lastChange[2]; /* the last two turn-rate changes, shared by the birds */
int g_flap;            /* the flap toggle, shared */
uint32_t g_random = 1; /* the generator's state */
bool g_started;
uint32_t g_clockStart;

/* The program's own generator: a linear congruential sequence, 0..1. */
double NextRandom() {
    // Unsigned arithmetic wraps by definition, which the sequence relies on. From state 1 the next
    // state is 2745024, whose upper half is 41, giving about 0.00125.
    g_random = g_random * 214013u + 2531011u;
    return (double)((g_random >> 16) & 0x7FFF) / 32767.0;
}

/* The frames stand one after the other in the frames image: blocks of stored rows. */
SvrImage FrameImage(const SvrSprite *sprite, int32_t frame) {
    const SvrImage *frames = sprite->pFrames;
    int32_t n = sprite->nFrames > 1 ? sprite->nFrames : 1;
    int32_t rows = frames->nRows / n;
    int32_t stride =
        frames->stride > 0 ? frames->stride : frames->rowLength * frames->bytesPerPixel;
    // A shallow copy whose pointers lead into the strip, so it must not be released. With 400 rows
    // and 4 frames, frame 2 begins at row 200.
    SvrImage one = *frames;
    one.nRows = rows;
    one.stride = stride;
    one.colorSize = rows * stride;
    one.pColor = frames->pColor + (size_t)frame * rows * stride;
    one.pColor2 = nullptr;
    one.pLink = nullptr;
    // Depth advances by rowLength, not stride, as its rows carry no padding.
    if (frames->pDepth) one.pDepth = frames->pDepth + (size_t)frame * rows * frames->rowLength;
    return one;
}

bool Drawable(const SvrSprite *sprite) {
    return sprite->nFrames >= 1 && sprite->pFrames && sprite->pFrames->pColor &&
           sprite->pFrames->nRows / sprite->nFrames >= 1;
}

void Add(SvrPanorama *pano, SvrWindow *win, SvrImage *img, const SvrSprite *sprite, int32_t frame,
         int32_t x, int32_t y, double scale) {
    if (frame < 0 || frame >= sprite->nFrames) return;
    SvrImage one = FrameImage(sprite, frame);
    // Clamped first because converting a double outside 0 to 255 to uint8_t is undefined.
    double dist = sprite->dist < 0 ? 0 : (sprite->dist > 255 ? 255 : sprite->dist);
    SvrImageAdd(&one, img, x, y, (float)scale, 0, (uint8_t)dist, win, pano->pColorMap);
}

void DrawFlock(SvrPanorama *pano, SvrWindow *win, SvrView *view, SvrImage *img, double fov) {
    for (Bird &bird : g_flock) {
        // Drawn before any skip, so each bird uses one number per frame and the sequence does not
        // depend on which slots are filled.
        double r = NextRandom();
        SvrSprite *sprite = nullptr;
        if (SvrSpritePointer(pano, bird.slot, &sprite) != 0 || !sprite) continue;
        if (sprite->behavior != 0 || !Drawable(sprite)) continue;
        float k = (float)((r - 0.5) * 0.1);
        bird.rate += k;
        float sum = g_lastChange[0] + g_lastChange[1] + k;
        int32_t frame = 1;
        // A bird flaps when the last three changes together push its turn further the way it
        // already goes: 0.03, 0.02 and 0.02 add up to 0.07, above 0.06. Otherwise it shows the
        // middle frame, 1.
        if ((bird.rate > 0 && sum > 0.06f) || (bird.rate < 0 && sum < -0.06f)) {
            g_flap = !g_flap;
            frame = g_flap ? 2 : 0;
        }
        if (frame >= sprite->nFrames) continue;
        g_lastChange[1] = g_lastChange[0];
        g_lastChange[0] = k;
        // A scale of 0.4 allows at most 0.2 degrees per frame; the floor of 0.05 keeps a bird from
        // hanging still.
        float limit = 0.5f * bird.scale;
        bird.rate = bird.rate > limit ? limit : (bird.rate < -limit ? -limit : bird.rate);
        if (bird.rate != 0 && fabsf(bird.rate) < 0.05f) bird.rate = bird.rate > 0 ? 0.05f : -0.05f;
        bird.azimuth = fmodf(bird.azimuth + bird.rate, 360.0f);
        // fmodf keeps the sign, so -0.2 has to become 359.8.
        if (bird.azimuth < 0) bird.azimuth += 360.0f;
        float climbLimit = 0.05f * bird.scale;
        bird.climb += (float)((r - 0.5) * 0.01);
        bird.climb = bird.climb > climbLimit
                         ? climbLimit
                         : (bird.climb < -climbLimit ? -climbLimit : bird.climb);
        bird.elevation += bird.climb;
        if (bird.elevation > 20) bird.elevation = 20, bird.climb = -0.01f;
        if (bird.elevation < -20) bird.elevation = -20, bird.climb = 0.01f;

        int32_t x = 0, y = 0;
        float dAz = 0, dEl = 0;
        SvrXYFromAEView(&x, &y, &dAz, &dEl, bird.azimuth, bird.elevation, view, win);
        // The bird has already moved, so it flies on while out of view.
        if (x == kBehind && y == kBehind) continue;
        // With 480 rows, a field of 60 degrees and scale 1 the factor is 0.4 at the centre; the
        // cosine enlarges it towards the sides.
        double size = img->nRows * bird.scale * 0.05 / fov / cos(dAz * kRadPerDeg);
        Add(pano, win, img, sprite, frame, x, y, size);
    }
}

void DrawBehaviourSprites(SvrPanorama *pano, SvrWindow *win, SvrView *view, SvrImage *img,
                          double pixelsPerDegree, uint32_t now) {
    for (int32_t i = 0; i < SVR_MAX_SPRITES; i++) {
        SvrSprite *sprite = nullptr;
        if (SvrSpritePointer(pano, i, &sprite) != 0 || !sprite) continue;
        if (sprite->behavior == 0 || sprite->dist < 0 || !Drawable(sprite)) continue;
        // Stored back because the next call derives the frame group from curFrame.
        sprite->curFrame = SpriteFrameForTime(sprite, now);
        int32_t x = 0, y = 0;
        float dAz = 0, dEl = 0;
        // From 100 up, azim and negElev are window coordinates instead of angles, so the sprite
        // stays put when the view turns.
        if (sprite->behavior >= 100) {
            x = svr_window_coordinate(sprite->azim);
            y = svr_window_coordinate(sprite->negElev);
        } else {
            SvrXYFromAEView(&x, &y, &dAz, &dEl, sprite->azim, sprite->negElev, view, win);
            if (x == kBehind && y == kBehind) continue;
        }
        // From 200 up the size ignores zoom: rows / 120 equals the pixels per degree at a 60
        // degree field, 4 for 480 rows.
        double size = sprite->behavior < 200 ? sprite->size * pixelsPerDegree
                                             : sprite->size * img->nRows / 120.0;
        if (sprite->behavior < 100) size /= cos(dAz * kRadPerDeg);
        Add(pano, win, img, sprite, sprite->curFrame, x, y, size);
    }
}

} // namespace

void FlockBirdPlace(int bird, float *azimuth, float *elevation) {
    const Bird &b = g_flock[bird < 0 ? 0 : (bird > 11 ? 11 : bird)];
    *azimuth = b.azimuth;
    *elevation = b.elevation;
}

uint32_t AnimationClock(void) {
    // Starts at 1 because a timeBase of 0 means "not started" to SpriteFrameForTime.
    return plat_time_ms() - g_clockStart + 1;
}

int32_t SpriteFrameForTime(SvrSprite *sprite, uint32_t now) {
    int32_t n = sprite->nFrames > 1 ? sprite->nFrames : 1;
    int32_t group = sprite->tSteps != 0 ? sprite->tSteps : sprite->xSteps;
    if (group < 1) group = 1;
    int64_t e = 0;
    // A negative timeBase holds the sprite on the first frame of its group.
    if (sprite->timeBase >= 0) {
        if (sprite->timeBase == 0) sprite->timeBase = (int32_t)now;
        double elapsed = floor(((double)now - sprite->timeBase) * sprite->rate * 0.001);
        e = isfinite(elapsed) && fabs(elapsed) < 1e9 ? (int64_t)elapsed : -1;
    }
    // Integer division finds the group's first frame: curFrame 7 in groups of 4 gives 4.
    int32_t start = sprite->curFrame > 0 ? sprite->curFrame / group * group : 0;
    if (e >= group || e < 0) {
        // The last two digits choose what follows once a group has run out: 1 holds its last
        // frame, 2 repeats, 3 swings back and forth.
        switch (sprite->behavior % 100) {
        case 0:
            break;
        case 1:
            e = group - 1;
            break;
        case 2:
            e = e < 0 ? 0 : e % group;
            break;
        case 3: {
            // The end frames are not shown twice: a group of 4 has period 6 and runs 0, 1, 2, 3,
            // 2, 1. A group of 1 has period 0 and stays at 0.
            int64_t period = 2 * (int64_t)group - 2;
            e = period > 0 && e >= 0 ? e % period : 0;
            if (e >= group) e = period - e;
            break;
        }
        default:
            e = 0;
        }
    }
    int64_t frame = start + (e < 0 ? 0 : e);
    return frame > n - 1 ? n - 1 : (int32_t)frame;
}

void DrawSprites(SvrPanorama *pano, SvrWindow *win, SvrView *view, SvrImage *img) {
    if (!pano || !win || !view || !img || !img->pColor) return;
    if (!g_started) {
        for (Bird &bird : g_flock) bird.rate *= 0.5f;
        g_clockStart = plat_time_ms();
        g_started = true;
    }
    float angles[4];
    SvrGetViewAngles(view, angles);
    // The fallback of 60 also keeps the divisions by fov away from zero.
    double fov = angles[3] > 0 ? angles[3] : 60;
    DrawFlock(pano, win, view, img, fov);
    DrawBehaviourSprites(pano, win, view, img, img->nRows * 0.5 / fov, AnimationClock());
}

/* Opaque handle types of the platform layer, shared with the kernel's records. */
#ifndef TSVPLAT_TYPES_H
#define TSVPLAT_TYPES_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PlatModule PlatModule;   /* a deliverable's resource table */
typedef struct PlatWindow PlatWindow;   /* a window with its framebuffer */
typedef struct PlatPalette PlatPalette; /* a logical palette */
typedef struct PlatDC PlatDC;           /* a drawing context on a window */

#ifdef __cplusplus
}
#endif

#endif

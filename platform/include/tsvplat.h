/* tsvplat: the platform layer shared by the kernel and the editor.
 *
 * Provides, under our own names, the desktop services both deliverables use.
 * One shared copy per process. The backend is chosen at first use from
 * TSV_PLATFORM (gtk | headless); by default gtk when a display is reachable,
 * else headless. The headless backend is deterministic: a virtual clock that
 * tests advance, message boxes answered from a script and logged.
 */
#ifndef TSVPLAT_H
#define TSVPLAT_H

#include <stdint.h>

#include "tsvplat_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLAT_API __attribute__((visibility("default")))

/* ---- Backend ----------------------------------------------------------- */

typedef enum { PLAT_BACKEND_HEADLESS = 0, PLAT_BACKEND_GTK = 1 } PlatBackend;

PLAT_API PlatBackend plat_backend(void); /* chosen on first call */

/* ---- Message boxes ----------------------------------------------------- */

enum { PLAT_MB_OK = 0, PLAT_MB_YESNO = 1 };
enum { PLAT_ID_OK = 1, PLAT_ID_YES = 6, PLAT_ID_NO = 7 };

#define PLAT_MESSAGE_MAX 255 /* longer texts are cut */

/* Modal box without owner; returns the pressed button (PLAT_ID_...). */
PLAT_API int plat_message_box(const char *text, const char *title, int buttons);

/* ---- Time -------------------------------------------------------------- */

PLAT_API uint32_t plat_time_ms(void); /* millisecond clock (virtual when headless) */

/* ---- Test API (headless backend) ---------------------------------------- */

PLAT_API void plat_test_advance_clock(uint32_t ms);
PLAT_API void plat_test_push_answer(int button); /* next answer; unscripted: OK, or NO for Yes/No */
PLAT_API int plat_test_message_count(void);
/* Title and text of logged box i (0 = oldest); null when out of range. */
PLAT_API const char *plat_test_message_title(int i);
PLAT_API const char *plat_test_message_text(int i);
PLAT_API void plat_test_clear_messages(void);

#ifdef __cplusplus
}
#endif

#endif

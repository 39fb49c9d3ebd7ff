#ifndef TSVEDIT_COMPOSE_COMPOSE_DIALOGS_H
#define TSVEDIT_COMPOSE_COMPOSE_DIALOGS_H
/* What the AutoStitch and Balance Exposures dialogs share. */

#include "app/document.h"

/* "Side", "Top", "Bottom", "Sprite", "Panorama" or "unknown"; in lower case unless
 * `capitalised`. */
const char *ElementTypeName(int type, bool capitalised);

#endif

#ifndef TSVEDIT_COMPOSE_COMPOSE_DIALOGS_H
#define TSVEDIT_COMPOSE_COMPOSE_DIALOGS_H
/* What the AutoStitch and Balance Exposures dialogs share. */

#include "app/document.h"

/* Opens the modeless dialog `templateId` (its procedure stores its handle in *slot on
 * INITDIALOG), or closes it when *slot holds it; the menus follow. Nothing opens without a
 * document. */
void ToggleComposeDialog(EditorContext *ctx, PlatWindow **slot, int templateId,
                         PlatWindowProc proc);

/* "Side", "Top", "Bottom", "Sprite", "Panorama" or "unknown"; in lower case unless
 * `capitalised`. */
const char *ElementTypeName(int type, bool capitalised);

#endif

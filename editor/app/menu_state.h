#ifndef TSVEDIT_APP_MENU_STATE_H
#define TSVEDIT_APP_MENU_STATE_H
/* The enabled and checked state of every menu item, by the document and the open windows. */

#include "app/document.h"

/* Brings the main window's menu up to date. */
void UpdateMenus(EditorContext *ctx);

#endif

#ifndef TSVEDIT_APP_RECENT_FILES_H
#define TSVEDIT_APP_RECENT_FILES_H
/* The recently opened control files: kept in the settings store under
 * "Software\Quorvel\Tessaview-Author" as the multi-string value "RecentFiles" (each path ended
 * by a NUL, the whole by one more NUL) and shown in the File menu as items 6001 and on, before
 * "E&xit", followed by a break. */

#include <stddef.h>

#include <vector>

#include "app/app_state.h"
#include "tsvplat.h"

#define RECENT_KEY   "Software\\Quorvel\\Tessaview-Author"
#define RECENT_VALUE "RecentFiles"

/* The value's bytes for the list. */
std::vector<char> RecentFilesEncode(const RecentFiles *list);
/* Reads a value's bytes into the list: strings up to the first empty one, at most
 * RECENT_MAX; a string too long for a slot, or one not ended within size, is dropped. */
void RecentFilesDecode(RecentFiles *list, const char *data, size_t size);

/* Reads the list from the store; a missing value, or one of another type, gives an empty
 * list. */
void RecentFilesLoad(RecentFiles *list);
/* Writes the list to the store; 0 ok, -1 when the store could not be written. */
int RecentFilesSave(const RecentFiles *list);
/* Replaces the recent items of the menu's File popup by the list's. */
void RecentFilesRebuildMenu(const RecentFiles *list, PlatMenu *menu);
/* Puts a path at the top (nothing changes when the list already holds it, letter case
 * included), rebuilds the menu and saves the list. 1 when the list changed. */
int RecentFilesAdd(RecentFiles *list, PlatMenu *menu, const char *path);

#endif

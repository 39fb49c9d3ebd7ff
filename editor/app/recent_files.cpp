/* The recent-files list: its settings value and its File menu items. */
#include "app/recent_files.h"

#include <stdio.h>
#include <string.h>

#include "app/resources.h"

// Keeps the recent paths in three places: the array in memory, newest first, the stored settings
// value and the File menu. RecentFilesAdd changes the array, then rebuilds the menu and saves.
// RecentFilesLoad fills the array through RecentFilesDecode but leaves the menu alone, so the
// caller has to rebuild it afterwards. Encoding and decoding mirror each other: the paths "a" and
// "bc" become a, NUL, b, c, NUL, NUL.
std::vector<char> RecentFilesEncode(const RecentFiles *list) {
    std::vector<char> data;
    for (int i = 0; i < list->count; i++) {
        const char *p = list->paths[i];
        data.insert(data.end(), p, p + strlen(p) + 1);
    }
    data.push_back('\0');
    return data;
}

void RecentFilesDecode(RecentFiles *list, const char *data, size_t size) {
    list->count = 0;
    size_t at = 0;
    while (at < size && list->count < RECENT_MAX) {
        const char *start = data + at;
        const void *nul = memchr(start, '\0', size - at);
        if (!nul) break; // not ended: nothing trustworthy follows
        size_t length = (size_t)((const char *)nul - start);
        if (length == 0) break;
        // A path too long for a slot takes no place in the list, and reading goes on with the
        // string after it.
        if (length < RECENT_PATH_SIZE) {
            memcpy(list->paths[list->count], start, length + 1);
            list->count++;
        }
        at += length + 1;
    }
}

void RecentFilesLoad(RecentFiles *list) {
    list->count = 0;
    PlatSettingsKey *key = plat_settings_open(RECENT_KEY, 0);
    if (!key) return;
    int type = 0;
    size_t size = 0;
    // The first call passes no buffer and fetches only the type and size; the second fills a
    // buffer of that size.
    if (plat_settings_get(key, RECENT_VALUE, &type, nullptr, &size) == 0 &&
        type == PLAT_SETTING_MULTI_STRING) {
        std::vector<char> data(size);
        if (plat_settings_get(key, RECENT_VALUE, &type, data.data(), &size) == 0)
            RecentFilesDecode(list, data.data(), size);
    }
    plat_settings_close(key);
}

int RecentFilesSave(const RecentFiles *list) {
    PlatSettingsKey *key = plat_settings_open(RECENT_KEY, 0);
    if (!key) key = plat_settings_open(RECENT_KEY, 1);
    if (!key) return -1;
    std::vector<char> data = RecentFilesEncode(list);
    int result =
        plat_settings_set(key, RECENT_VALUE, PLAT_SETTING_MULTI_STRING, data.data(), data.size());
    // A failed flush makes the result -1 even when the value itself was set.
    if (plat_settings_flush(key) != 0) result = -1;
    plat_settings_close(key);
    return result;
}

void RecentFilesRebuildMenu(const RecentFiles *list, PlatMenu *menu) {
    if (!menu) return;
    // Deleting the whole number range also removes the old separator, which carries the number
    // after the last path. With three paths, 6001 to 6003 are paths and 6004 is the separator; the
    // eleven numbers therefore hold at most ten paths.
    for (int command = CMD_RECENT_FIRST; command <= CMD_RECENT_LAST; command++)
        plat_menu_delete(menu, command);
    for (int i = 0; i < list->count; i++)
        plat_menu_insert(menu, CMD_EXIT, CMD_RECENT_FIRST + i, list->paths[i], 0);
    if (list->count > 0)
        plat_menu_insert(menu, CMD_EXIT, CMD_RECENT_FIRST + list->count, nullptr,
                         PLAT_MF_SEPARATOR);
}

int RecentFilesAdd(RecentFiles *list, PlatMenu *menu, const char *path) {
    size_t length = strlen(path);
    if (length == 0 || length >= RECENT_PATH_SIZE) return 0;
    for (int i = 0; i < list->count; i++)
        if (strcmp(list->paths[i], path) == 0) return 0;
    // The count grows before the move, so with three paths held it becomes 4 and three entries
    // shift down. In a full list the count stays and the last path is overwritten.
    if (list->count < RECENT_MAX) list->count++;
    memmove(list->paths[1], list->paths[0], sizeof list->paths[0] * (size_t)(list->count - 1));
    memcpy(list->paths[0], path, length + 1);
    RecentFilesRebuildMenu(list, menu);
    RecentFilesSave(list);
    return 1;
}

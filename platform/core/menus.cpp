// Menus: built from a module's menu resource, changed by command number, chosen through
// the input path (MENU_OPEN before a popup opens, COMMAND for an enabled item).
#include "platform_internal.h"

#include <cstring>

namespace {
// The flags an item keeps in its state. Others, such as PLAT_MF_SEPARATOR, are masked out, because
// the kind already records them.
constexpr int kItemFlags =
    PLAT_MF_GRAYED | PLAT_MF_DISABLED | PLAT_MF_CHECKED | PLAT_MF_COLUMN_BREAK;

// Turns the flat template into a tree. All levels of the recursion share the cursor at, so after a
// popup's PLAT_MENU_END the outer level goes on behind it: popup, item 5, end, item 7, end gives a
// bar of a popup holding 5, then 7. A list without its end stops at count.
PlatMenu *build(const PlatMenuTemplateItem *items, int count, int *at, PlatMenu *parent,
                PlatWindow *w) {
    PlatMenu *m = new PlatMenu;
    m->parent = parent;
    m->window = w;
    while (*at < count) {
        const PlatMenuTemplateItem &t = items[(*at)++];
        if (t.kind == PLAT_MENU_END) break;
        PlatMenuItem item;
        item.kind =
            t.kind == PLAT_MENU_POPUP || t.kind == PLAT_MENU_SEPARATOR ? t.kind : PLAT_MENU_ITEM;
        item.text = t.text ? t.text : "";
        // Popups and separators get -1, so plat_menu_command_at returns the same for them as for a
        // position out of range.
        item.command = item.kind == PLAT_MENU_ITEM ? t.command : -1;
        item.state = (int)t.flags & kItemFlags;
        if (item.kind == PLAT_MENU_POPUP) item.popup = build(items, count, at, m, w);
        m->items.push_back(item);
    }
    return m;
}

// Searches depth first in display order, so the first of several items with the same command wins.
// Popups themselves do not match, but separators can. The returned pointer goes stale once the
// holder's items are inserted or erased; holder and index are written only on success.
PlatMenuItem *find(const PlatMenu *menu, int command, PlatMenu **holder, int *index) {
    if (!menu) return nullptr;
    for (size_t i = 0; i < menu->items.size(); i++) {
        const PlatMenuItem &item = menu->items[i];
        if (item.kind != PLAT_MENU_POPUP && item.command == command) {
            if (holder) *holder = const_cast<PlatMenu *>(menu);
            if (index) *index = (int)i;
            return const_cast<PlatMenuItem *>(&item);
        }
        if (item.popup)
            if (PlatMenuItem *found = find(item.popup, command, holder, index)) return found;
    }
    return nullptr;
}
} // namespace

void plat_window_attach_menu(PlatWindow *w, PlatModule *module, int menu_id) {
    const PlatResources *res = plat_module_resources(module);
    // A menu_id of 0 stands for no menu and leaves the window unchanged, as does an id that the
    // module lacks.
    if (!res || menu_id == 0) return;
    for (int i = 0; i < res->menu_count; i++) {
        if (res->menus[i].id != menu_id) continue;
        int at = 0;
        w->menu = build(res->menus[i].items, res->menus[i].count, &at, nullptr, w);
        return;
    }
}

// Each menu owns the popups of its items, so freeing the bar frees the whole tree.
void plat_menu_free(PlatMenu *m) {
    if (!m) return;
    for (PlatMenuItem &item : m->items) plat_menu_free(item.popup);
    delete m;
}

PlatMenu *plat_menu_holding(PlatMenu *menu, int command, int *index) {
    PlatMenu *holder = nullptr;
    return find(menu, command, &holder, index) ? holder : nullptr;
}

PlatMenu *plat_window_menu(const PlatWindow *window) {
    return plat_window_is_live(window) ? window->menu : nullptr;
}

PlatMenu *plat_menu_popup(const PlatMenu *menu, int position) {
    if (!menu || position < 0 || position >= (int)menu->items.size()) return nullptr;
    return menu->items[position].popup;
}

int plat_menu_count(const PlatMenu *menu) {
    return menu ? (int)menu->items.size() : 0;
}

int plat_menu_command_at(const PlatMenu *menu, int position) {
    if (!menu || position < 0 || position >= (int)menu->items.size()) return -1;
    return menu->items[position].command;
}

// Clears one group of flags and sets the new ones, leaving the rest alone: enabling a grayed,
// checked item keeps its check mark. Returns the whole previous state, or -1 when the command is
// not found.
static int change_state(PlatMenu *menu, int command, int clear, int set) {
    PlatMenu *holder;
    PlatMenuItem *item = find(menu, command, &holder, nullptr);
    if (!item) return -1;
    int previous = item->state;
    item->state = (item->state & ~clear) | set;
    // The backend is told only of a real change, and is given the menu that directly holds the
    // item, not the one searched.
    if (item->state != previous) plat_ops().menu_changed(holder);
    return previous;
}

int plat_menu_enable(PlatMenu *menu, int command, int state) {
    return change_state(menu, command, PLAT_MF_GRAYED | PLAT_MF_DISABLED,
                        state & (PLAT_MF_GRAYED | PLAT_MF_DISABLED));
}

int plat_menu_check(PlatMenu *menu, int command, int checked) {
    return change_state(menu, command, PLAT_MF_CHECKED, checked ? PLAT_MF_CHECKED : 0);
}

int plat_menu_state(const PlatMenu *menu, int command) {
    PlatMenuItem *item = find(menu, command, nullptr, nullptr);
    if (!item) return -1;
    return item->state | (item->kind == PLAT_MENU_SEPARATOR ? PLAT_MF_SEPARATOR : 0);
}

int plat_menu_set_text(PlatMenu *menu, int command, const char *text) {
    PlatMenu *holder;
    PlatMenuItem *item = find(menu, command, &holder, nullptr);
    if (!item) return -1;
    item->text = text ? text : "";
    plat_ops().menu_changed(holder);
    return 0;
}

// The text belongs to the item: the pointer holds only until the text is set again or the items of
// its menu change.
const char *plat_menu_text(const PlatMenu *menu, int command) {
    PlatMenuItem *item = find(menu, command, nullptr, nullptr);
    return item ? item->text.c_str() : nullptr;
}

// With before at -1 the item goes to the end of menu itself. Otherwise it goes in front of the
// item found, which may lie in a nested popup; find then redirects holder and index there.
int plat_menu_insert(PlatMenu *menu, int before, int command, const char *text, int flags) {
    if (!menu) return -1;
    PlatMenu *holder = menu;
    int index = (int)menu->items.size();
    if (before != -1 && !find(menu, before, &holder, &index)) return -1;
    PlatMenuItem item;
    item.kind = (flags & PLAT_MF_SEPARATOR) ? PLAT_MENU_SEPARATOR : PLAT_MENU_ITEM;
    item.text = text ? text : "";
    item.command = command;
    item.state = flags & kItemFlags;
    holder->items.insert(holder->items.begin() + index, item);
    plat_ops().menu_changed(holder);
    return 0;
}

int plat_menu_delete(PlatMenu *menu, int command) {
    PlatMenu *holder;
    int index;
    if (!find(menu, command, &holder, &index)) return -1;
    // find does not return popups, so the erased item has no submenu that would need freeing.
    holder->items.erase(holder->items.begin() + index);
    plat_ops().menu_changed(holder);
    return 0;
}

// Sent, not posted, so that the window can update the popup's items before this returns.
void plat_input_menu_open(PlatWindow *w, PlatMenu *popup) {
    if (plat_window_is_live(w) && popup)
        plat_message_send(w, PLAT_MSG_MENU_OPEN, (uintptr_t)popup, 0);
}

// The item's state is checked now, but the command is posted and handled later. False means
// nothing was queued: no such item, a grayed or disabled one, a separator, or a failed post.
bool plat_input_menu_choose(PlatWindow *w, int command) {
    if (!plat_window_is_live(w) || !w->enabled) return false;
    PlatMenuItem *item = find(w->menu, command, nullptr, nullptr);
    if (!item || item->kind != PLAT_MENU_ITEM ||
        (item->state & (PLAT_MF_GRAYED | PLAT_MF_DISABLED)))
        return false;
    return plat_message_post(w, PLAT_MSG_COMMAND, (uintptr_t)(command & 0xFFFF), 0) == 0;
}

int plat_test_menu_choose(PlatWindow *window, int command) {
    if (!plat_window_is_live(window)) return 0;
    PlatMenu *holder = plat_menu_holding(window->menu, command, nullptr);
    if (!holder) return 0;
    // The user opens the top popup (and any nested one) on the way to the item.
    std::vector<PlatMenu *> path;
    // Walks from the holder up to the menu bar, putting each popup in front, so the outermost
    // opens first. The bar has no parent and is left out.
    for (PlatMenu *m = holder; m && m->parent; m = m->parent) path.insert(path.begin(), m);
    for (PlatMenu *m : path) {
        plat_input_menu_open(window, m);
        // The window's procedure ran during the send and may have destroyed the window.
        if (!plat_window_is_live(window)) return 0;
    }
    // Looks the item up afresh, so an item grayed by a MENU_OPEN handler is refused.
    return plat_input_menu_choose(window, command) ? 1 : 0;
}

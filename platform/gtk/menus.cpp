// GTK menus: a GtkMenuBar mirrors the window's menu. State changes update the item widgets
// in place; insertions and deletions rebuild the popup's items.
#include "gtk_backend.h"

namespace {
// Builds menu widgets from the model and reports choices back to it. fill and make_item call each
// other to descend through popups, leaving each widget in its item's backend field, where later
// updates find it. An ItemRef tells the activate handler which window and command a widget stands
// for; the signal connection owns it and deletes it when the widget goes.
struct ItemRef {
    PlatWindow *window;
    int command;
};

void on_activate(GtkMenuItem *item, gpointer data) {
    ItemRef *ref = (ItemRef *)data;
    if (plat_gtk_syncing || !plat_window_is_live(ref->window)) return;
    plat_input_menu_choose(ref->window, ref->command);
    // GTK toggled the check mark itself; the model decides it.
    int state = plat_menu_state(ref->window->menu, ref->command);
    // Setting a check item to a different state emits activate again; without the guard the
    // command would be chosen a second time.
    plat_gtk_syncing++;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item),
                                   state >= 0 && (state & PLAT_MF_CHECKED));
    plat_gtk_syncing--;
}

void on_popup_show(GtkWidget *, gpointer data) {
    PlatMenu *m = (PlatMenu *)data;
    if (plat_window_is_live(m->window)) plat_input_menu_open(m->window, m);
}

void update_item(PlatMenuItem &item) {
    GtkWidget *widget = (GtkWidget *)item.backend;
    if (!widget || item.kind == PLAT_MENU_SEPARATOR) return;
    gtk_menu_item_set_label(GTK_MENU_ITEM(widget), plat_gtk_mnemonic(item.text).c_str());
    gtk_widget_set_sensitive(widget, !(item.state & (PLAT_MF_GRAYED | PLAT_MF_DISABLED)));
    if (GTK_IS_CHECK_MENU_ITEM(widget))
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget),
                                       (item.state & PLAT_MF_CHECKED) != 0);
}

void fill(PlatMenu *m, GtkWidget *shell);

GtkWidget *make_item(PlatMenu *m, PlatMenuItem &item) {
    GtkWidget *widget;
    if (item.kind == PLAT_MENU_SEPARATOR) {
        widget = gtk_separator_menu_item_new();
    } else if (item.kind == PLAT_MENU_POPUP) {
        widget = gtk_menu_item_new_with_mnemonic(plat_gtk_mnemonic(item.text).c_str());
        GtkWidget *sub = gtk_menu_new();
        // Stored so that plat_gtk_menu_changed can later find this popup's widget from its model.
        item.popup->backend = sub;
        g_signal_connect(sub, "show", G_CALLBACK(on_popup_show), item.popup);
        fill(item.popup, sub);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
    } else {
        widget = gtk_check_menu_item_new_with_mnemonic(plat_gtk_mnemonic(item.text).c_str());
        ItemRef *ref = new ItemRef{m->window, item.command};
        g_signal_connect_data(
            widget, "activate", G_CALLBACK(on_activate), ref,
            [](gpointer p, GClosure *) { delete (ItemRef *)p; }, GConnectFlags(0));
    }
    item.backend = widget;
    // Needs the backend field set just above, and relies on the guard held by fill, since checking
    // the item emits activate.
    update_item(item);
    gtk_widget_show(widget);
    return widget;
}

// A popup with column breaks is a grid: each break starts the next column at the top.
void fill(PlatMenu *m, GtkWidget *shell) {
    plat_gtk_syncing++;
    bool columns = false;
    // Breaks are looked for first because the whole popup is either appended to or laid out as a
    // grid.
    for (const PlatMenuItem &item : m->items) columns |= (item.state & PLAT_MF_COLUMN_BREAK) != 0;
    guint column = 0, row = 0;
    for (PlatMenuItem &item : m->items) {
        GtkWidget *widget = make_item(m, item);
        if (!columns || !GTK_IS_MENU(shell)) {
            gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
            continue;
        }
        // With items A, B, C and D and a break on C, A and B fill column 0 and C and D column 1. A
        // break on the very first item leaves no empty column, as row is still 0.
        if ((item.state & PLAT_MF_COLUMN_BREAK) && row > 0) column++, row = 0;
        gtk_menu_attach(GTK_MENU(shell), widget, column, column + 1, row, row + 1);
        row++;
    }
    plat_gtk_syncing--;
}
} // namespace

GtkWidget *plat_gtk_menubar(PlatWindow *w) {
    if (!w->menu) return nullptr;
    GtkWidget *bar = gtk_menu_bar_new();
    w->menu->backend = bar;
    fill(w->menu, bar);
    return bar;
}

// Does nothing for a menu that has no widget yet. Otherwise the widgets are kept if their number
// matches the items and each still belongs to one.
void plat_gtk_menu_changed(PlatMenu *m) {
    GtkWidget *shell = (GtkWidget *)m->backend;
    if (!shell) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(shell));
    bool same = (int)g_list_length(children) == (int)m->items.size();
    for (GList *c = children; same && c; c = c->next) {
        // The count alone is not enough: after one deletion and one insertion it is unchanged, but
        // the deleted item's widget matches no item, which forces a rebuild.
        bool known = false;
        for (const PlatMenuItem &item : m->items) known = known || item.backend == c->data;
        same = known;
    }
    plat_gtk_syncing++;
    if (same) {
        for (PlatMenuItem &item : m->items) update_item(item);
    } else {
        for (GList *c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
        // The old widgets are gone, so the pointers to them are cleared before fill makes new
        // ones.
        for (PlatMenuItem &item : m->items) item.backend = nullptr;
        fill(m, shell);
    }
    plat_gtk_syncing--;
    g_list_free(children);
}

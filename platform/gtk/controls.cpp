// GTK dialog controls: one widget per control in the dialog's GtkFixed, updated from the
// model; user actions go to the core's input functions.
#include "gtk_backend.h"

namespace {
// Shows each dialog control as a GTK widget and carries changes both ways. make_widget builds the
// widget and connects its signals; plat_gtk_control_changed copies the model into it. User signals
// pass through this filter, which drops those of dead windows and those raised while
// plat_gtk_syncing is nonzero, so a model update is not reported back as a user's action. Typed
// text goes by way of an idle callback, report_text, which checks for itself that the window is
// live.
PlatWindow *live(gpointer data) {
    PlatWindow *w = (PlatWindow *)data;
    return plat_window_is_live(w) && !plat_gtk_syncing ? w : nullptr;
}

void on_clicked(GtkWidget *, gpointer data) {
    if (PlatWindow *w = live(data)) plat_input_click(w);
}

// Clicking a radio button that is already on makes GTK turn it off. If the model still has it
// chosen, the update at the end turns it on again, and the guard drops the signal that raises.
void on_toggled(GtkToggleButton *, gpointer data) {
    PlatWindow *w = live(data);
    if (!w) return;
    plat_input_click(w);
    plat_gtk_control_changed(w); // the model may disagree with GTK's toggle
}

// The text of an edit box or typed combo box as GTK has it now. A pick from a combo box's list
// also changes its entry's text, which is the pick, not typing.
gboolean report_text(gpointer data) {
    PlatWindow *w = (PlatWindow *)data; // window records are never reused
    // The window may have been destroyed since the report was queued, so this is checked before
    // the view is read.
    GtkView *v = plat_window_is_live(w) ? gtk_view(w) : nullptr;
    if (!v || !v->widget) return G_SOURCE_REMOVE;
    v->text_report_queued = false;
    if (w->control->kind == PLAT_CTL_EDIT) {
        plat_input_edit(w, gtk_entry_get_text(GTK_ENTRY(v->widget)));
        return G_SOURCE_REMOVE;
    }
    int active = gtk_combo_box_get_active(GTK_COMBO_BOX(v->widget));
    const char *text = gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(v->widget))));
    const std::vector<std::string> &items = w->control->items;
    // Index and text must both agree. With items "50" and "100", active 1 and the text "100" is a
    // pick of 1; the text "75" goes in as an edit.
    if (active >= 0 && active < (int)items.size() && items[active] == text)
        plat_input_combo_pick(w, active);
    else
        plat_input_edit(w, text);
    return G_SOURCE_REMOVE;
}

// Typing over a selection is two changes for GTK (the selection goes, the character comes);
// the program hears of the keystroke once, as soon as GTK is done with it.
void on_edit(GtkEditable *, gpointer data) {
    PlatWindow *w = live(data);
    GtkView *v = gtk_view(w);
    if (!v || v->text_report_queued) return;
    v->text_report_queued = true;
    // High priority puts the report ahead of GDK's events, so the next key waits until this one is
    // told. The flag folds further changes into the report already queued.
    g_idle_add_full(G_PRIORITY_HIGH, report_text, w, nullptr);
}

// The arrows have no model windows of their own: both report for the up-down control, up as -1 and
// down as 1.
void on_spin_up(GtkWidget *, gpointer data) {
    if (PlatWindow *w = live(data)) plat_input_updown(w, -1);
}

void on_spin_down(GtkWidget *, gpointer data) {
    if (PlatWindow *w = live(data)) plat_input_updown(w, 1);
}

// Refilling the list raises this signal too; the guard in plat_gtk_control_changed keeps that from
// counting as a pick.
void on_combo_changed(GtkComboBox *combo, gpointer data) {
    int active = gtk_combo_box_get_active(combo);
    if (PlatWindow *w = live(data))
        if (active >= 0) plat_input_combo_pick(w, active); // -1: typing, told by the entry
}

void on_combo_popup(GObject *combo, GParamSpec *, gpointer data) {
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, nullptr);
    if (PlatWindow *w = live(data))
        if (shown) plat_input_combo_open(w);
}

// Sets up what stays fixed for the control's life. Check marks, list items and progress are left
// to plat_gtk_control_changed, which must run afterwards.
GtkWidget *make_widget(PlatWindow *w) {
    PlatControl &c = *w->control;
    std::string label = plat_gtk_mnemonic(w->title);
    GtkWidget *widget = nullptr;
    switch (c.kind) {
    case PLAT_CTL_STATIC:
        widget = gtk_label_new(w->title.c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), 0);
        break;
    case PLAT_CTL_EDIT:
        widget = gtk_entry_new();
        // A size request is only a minimum, and an entry by default asks for room for many
        // characters; 1 lets it shrink to the model's rectangle.
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
        gtk_editable_set_editable(GTK_EDITABLE(widget), !(c.style & PLAT_CTL_READONLY));
        g_signal_connect(widget, "changed", G_CALLBACK(on_edit), w);
        break;
    case PLAT_CTL_BUTTON:
        widget = gtk_button_new_with_mnemonic(label.c_str());
        g_signal_connect(widget, "clicked", G_CALLBACK(on_clicked), w);
        break;
    case PLAT_CTL_CHECKBOX:
        widget = gtk_check_button_new_with_mnemonic(label.c_str());
        g_signal_connect(widget, "toggled", G_CALLBACK(on_toggled), w);
        break;
    case PLAT_CTL_RADIO:
        // Groups are the model's, which may have no button chosen; a GTK radio group always
        // has one, so a check button drawn as a radio button shows the model as it is.
        widget = gtk_check_button_new_with_mnemonic(label.c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), "tsv-radio");
        g_signal_connect(widget, "toggled", G_CALLBACK(on_toggled), w);
        break;
    case PLAT_CTL_GROUPBOX:
        widget = gtk_frame_new(w->title.c_str());
        break;
    case PLAT_CTL_UPDOWN: {
        widget = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), "tsv-updown");
        GtkWidget *up = gtk_button_new_from_icon_name("pan-up-symbolic", GTK_ICON_SIZE_MENU);
        GtkWidget *down = gtk_button_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_MENU);
        g_signal_connect(up, "clicked", G_CALLBACK(on_spin_up), w);
        g_signal_connect(down, "clicked", G_CALLBACK(on_spin_down), w);
        gtk_box_pack_start(GTK_BOX(widget), up, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(widget), down, TRUE, TRUE, 0);
        break;
    }
    case PLAT_CTL_PROGRESS:
        widget = gtk_progress_bar_new();
        break;
    case PLAT_CTL_COMBO:
        if (c.style & PLAT_CTL_EDITABLE) {
            widget = gtk_combo_box_text_new_with_entry();
            GtkWidget *entry = gtk_bin_get_child(GTK_BIN(widget));
            gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
            g_signal_connect(entry, "changed", G_CALLBACK(on_edit), w);
        } else {
            widget = gtk_combo_box_text_new();
        }
        g_signal_connect(widget, "changed", G_CALLBACK(on_combo_changed), w);
        g_signal_connect(widget, "notify::popup-shown", G_CALLBACK(on_combo_popup), w);
        break;
    // An unknown kind still gets an empty label, so callers have a widget to place.
    default:
        widget = gtk_label_new("");
        break;
    }
    return widget;
}
} // namespace

void plat_gtk_control_created(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    GtkView *dialog = gtk_view(w->owner);
    // The dialog's container must exist first. Otherwise the control stays without a widget, and
    // later updates skip it.
    if (!dialog || !dialog->fixed) return;
    plat_gtk_syncing++;
    v->widget = make_widget(w);
    // The model keeps edges, GTK wants a size: left 10 and right 90 give a width of 80.
    gtk_widget_set_size_request(v->widget, w->rect.right - w->rect.left,
                                w->rect.bottom - w->rect.top);
    gtk_fixed_put(GTK_FIXED(dialog->fixed), v->widget, w->rect.left, w->rect.top);
    // Shows inner widgets such as the two arrows as well. A control hidden in the model is hidden
    // again by the update below.
    gtk_widget_show_all(v->widget);
    plat_gtk_syncing--;
    plat_gtk_control_changed(w);
}

// Copies the whole state, whatever changed, so it can be called at any time. The guard is a
// counter because updates can nest.
void plat_gtk_control_changed(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (!v || !v->widget || !w->control) return;
    PlatControl &c = *w->control;
    GtkWidget *widget = v->widget;
    plat_gtk_syncing++;
    switch (c.kind) {
    case PLAT_CTL_STATIC:
        gtk_label_set_text(GTK_LABEL(widget), w->title.c_str());
        break;
    case PLAT_CTL_EDIT:
        // Text that already matches is left alone, so an echo of the user's typing does not
        // disturb the cursor or selection.
        if (w->title != gtk_entry_get_text(GTK_ENTRY(widget)))
            gtk_entry_set_text(GTK_ENTRY(widget), w->title.c_str());
        break;
    case PLAT_CTL_BUTTON:
        gtk_button_set_label(GTK_BUTTON(widget), plat_gtk_mnemonic(w->title).c_str());
        break;
    case PLAT_CTL_CHECKBOX:
    case PLAT_CTL_RADIO:
        gtk_button_set_label(GTK_BUTTON(widget), plat_gtk_mnemonic(w->title).c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), c.check != 0);
        break;
    case PLAT_CTL_GROUPBOX:
        gtk_frame_set_label(GTK_FRAME(widget), w->title.c_str());
        break;
    case PLAT_CTL_PROGRESS:
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget), c.pos / 100.0);
        break;
    case PLAT_CTL_COMBO: {
        GtkComboBoxText *combo = GTK_COMBO_BOX_TEXT(widget);
        // The list is rebuilt each time, which loses GTK's active row; the selection can be set
        // only once the items are back.
        gtk_combo_box_text_remove_all(combo);
        for (const std::string &item : c.items) gtk_combo_box_text_append_text(combo, item.c_str());
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), c.selection);
        if (c.style & PLAT_CTL_EDITABLE) {
            GtkEntry *entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widget)));
            // This follows the selection because setting an active row writes that item's text
            // into the entry. Replacing the text moves the cursor to the start, so its position is
            // put back.
            if (w->title != gtk_entry_get_text(entry)) {
                int cursor = gtk_editable_get_position(GTK_EDITABLE(entry));
                gtk_entry_set_text(entry, w->title.c_str());
                gtk_editable_set_position(GTK_EDITABLE(entry), cursor);
            }
        }
        break;
    }
    default:
        break;
    }
    gtk_widget_set_sensitive(widget, w->enabled);
    gtk_widget_set_visible(widget, w->visible);
    plat_gtk_syncing--;
}

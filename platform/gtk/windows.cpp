// GTK windows: a GtkWindow per model window whose drawing area shows the framebuffer,
// with the menu bar above and scroll bars beside it; dialogs hold their controls in a
// GtkFixed. The model's geometry, title and visibility are pushed into the widgets; user
// actions come back through the core's input functions.
#include "gtk_backend.h"

// Keeps GTK widgets and the window model in step, in both directions. plat_gtk_window_created
// hangs a GtkView on w->backend, and plat_gtk_window_changed pushes title, size, position and
// visibility into its widgets; controls go to the plat_gtk_control_ functions instead. User events
// arrive in the on_ handlers, which check the window through live() before passing the action to
// the model. plat_gtk_syncing counts nested pushes, and on_scroll_change ignores changes while it
// is above zero. The pending_ fields let on_area_allocate tell sizes the model asked for from
// those the user made.
int plat_gtk_syncing;

namespace {
// Signals and idle callbacks carry a bare window pointer that may outlast its window, so handlers
// go through here before they read any field.
PlatWindow *live(gpointer data) {
    PlatWindow *w = (PlatWindow *)data;
    return plat_window_is_live(w) ? w : nullptr;
}

gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer data) {
    PlatWindow *w = live(data);
    if (!w) return TRUE;
    cairo_set_source_surface(cr, w->framebuffer, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

gboolean on_delete(GtkWidget *, GdkEvent *, gpointer data) {
    if (PlatWindow *w = live(data)) plat_input_close(w);
    // TRUE stops GTK's default handler, which would destroy the widget while the model still uses
    // it.
    return TRUE; // the window procedure decides
}

// Serves both press and release. FALSE hands the key on to GTK, for menus and the focused widget;
// TRUE consumes it.
gboolean on_key(GtkWidget *, GdkEventKey *e, gpointer data) {
    PlatWindow *w = live(data);
    int key = plat_gtk_key_code(e->keyval);
    if (!w || !key) return FALSE;
    // Alt combinations and F10 stay GTK's: they open the menu bar from the keyboard.
    if ((e->state & GDK_MOD1_MASK) || key == PLAT_KEY_ALT || e->keyval == GDK_KEY_F10) return FALSE;
    // In a dialog the widgets take the keys; only Enter and Escape act on the dialog.
    if (w->is_dialog && key != PLAT_KEY_ESCAPE && key != PLAT_KEY_ENTER) return FALSE;
    bool down = e->type == GDK_KEY_PRESS;
    uint32_t ch = gdk_keyval_to_unicode(e->keyval);
    // The control characters are set by hand, since the character must not depend on what GDK
    // returns for these keys: both Enter keys give 13.
    if (key == PLAT_KEY_ENTER || key == PLAT_KEY_KP_ENTER) ch = 13;
    if (key == PLAT_KEY_ESCAPE) ch = 27;
    if (key == PLAT_KEY_BACKSPACE) ch = 8;
    if (key == PLAT_KEY_TAB) ch = 9;
    // Ctrl with a printable key carries no character: Ctrl+A arrives as key 'A' with ch 0, while
    // Ctrl+Enter keeps its 13.
    if ((e->state & GDK_CONTROL_MASK) && ch >= 32) ch = 0;
    plat_input_key(w, key, down, ch);
    return TRUE;
}

gboolean on_button(GtkWidget *area, GdkEventButton *e, gpointer data) {
    PlatWindow *w = live(data);
    // GDK sends the double and triple press events in addition to the plain presses, so dropping
    // them leaves one report per physical press.
    if (!w || e->type == GDK_2BUTTON_PRESS || e->type == GDK_3BUTTON_PRESS) return TRUE;
    if (e->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(area);
    // Indexed by GDK's button number, 1 left, 2 middle, 3 right; entry 0 is only a filler.
    static const int kFlags[] = {0, PLAT_MK_LBUTTON, PLAT_MK_MBUTTON, PLAT_MK_RBUTTON};
    if (e->button > 3) return TRUE; // side buttons mean nothing here
    plat_input_button(w, kFlags[e->button], e->type == GDK_BUTTON_PRESS, (int)e->x, (int)e->y);
    return TRUE;
}

gboolean on_wheel(GtkWidget *, GdkEventScroll *e, gpointer data) {
    PlatWindow *w = live(data);
    if (!w) return TRUE;
    // Up and right count as a positive turn, down and left as a negative one; a smooth event has
    // no notch and gives 0.
    int turn = e->direction == GDK_SCROLL_UP || e->direction == GDK_SCROLL_RIGHT ? PLAT_WHEEL_DELTA
               : e->direction == GDK_SCROLL_SMOOTH                               ? 0
                                                   : -PLAT_WHEEL_DELTA;
    bool horizontal = e->direction == GDK_SCROLL_LEFT || e->direction == GDK_SCROLL_RIGHT;
    plat_input_wheel(w, turn, horizontal, (int)e->x, (int)e->y);
    return TRUE;
}

gboolean on_motion(GtkWidget *, GdkEventMotion *e, gpointer data) {
    if (PlatWindow *w = live(data)) plat_input_mouse_move(w, (int)e->x, (int)e->y);
    return TRUE;
}

gboolean on_focus(GtkWidget *, GdkEventFocus *, gpointer data) {
    if (PlatWindow *w = live(data)) plat_window_focused(w);
    return FALSE;
}

// The user resized the window: the drawing area's new size is the new client size.
void on_area_allocate(GtkWidget *, GdkRectangle *a, gpointer data) {
    PlatWindow *w = live(data);
    GtkView *v = gtk_view(w);
    if (!v) return;
    // While pending_w is not negative, a size requested by plat_gtk_window_changed is still on its
    // way, and allocations are not taken as the user's. The wait ends when the size arrives or at
    // the third allocation that misses it, as the window manager may refuse the size. With 640x480
    // pending, three allocations of 600x400 count 1, 2, 3, and the third resets pending_w to -1; a
    // later one counts as a user resize.
    if (v->pending_w >= 0) {
        bool reached = a->width == v->pending_w && a->height == v->pending_h;
        if (reached || ++v->pending_allocations > 2) v->pending_w = v->pending_h = -1;
        return;
    }
    if (a->width == w->client_w && a->height == w->client_h) return;
    v->user_w = a->width;
    v->user_h = a->height;
    // The window procedure hears of it outside GTK's layout pass, where it may resize again.
    if (!v->user_resize_queued) {
        // One idle callback serves a whole burst of allocations: each overwrites user_w and
        // user_h, and the callback reads the latest pair.
        v->user_resize_queued = true;
        g_idle_add(
            [](gpointer data) -> gboolean {
                PlatWindow *w = live(data);
                GtkView *v = gtk_view(w);
                if (!v) return G_SOURCE_REMOVE;
                v->user_resize_queued = false;
                PlatRect r = w->rect;
                // The model wants the outer size, so the change in client size is added to the old
                // outer size. An outer width of 660 around a client of 640, dragged to a client of
                // 700, becomes 660 + 700 - 640 = 720.
                plat_window_move(w, r.left, r.top, r.right - r.left + v->user_w - w->client_w,
                                 r.bottom - r.top + v->user_h - w->client_h);
                return G_SOURCE_REMOVE;
            },
            w);
    }
}

// Follows a move of the window by shifting all four edges equally, which keeps the model's size:
// left 100 and right 500 with e->x at 130 become 130 and 530. The rectangle is written directly,
// without plat_window_move.
gboolean on_configure(GtkWidget *, GdkEventConfigure *e, gpointer data) {
    PlatWindow *w = live(data);
    if (w && (e->x != w->rect.left || e->y != w->rect.top)) {
        int dx = e->x - w->rect.left, dy = e->y - w->rect.top;
        w->rect = {w->rect.left + dx, w->rect.top + dy, w->rect.right + dx, w->rect.bottom + dy};
    }
    // FALSE lets GTK's own configure handling run as well.
    return FALSE;
}

// Turns GTK's scroll request into a PLAT_SB_ code. The range itself does not move here: the bar
// shows a new position once the model has one and sync_scroll_bars copies it over.
gboolean on_scroll_change(GtkRange *range, GtkScrollType type, gdouble value, gpointer data) {
    PlatWindow *w = live(data);
    if (!w || plat_gtk_syncing) return TRUE;
    int bar = GTK_WIDGET(range) == gtk_view(w)->scroll[PLAT_SB_VERT] ? PLAT_SB_VERT : PLAT_SB_HORZ;
    int code;
    switch (type) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT:
        code = PLAT_SB_LINEUP;
        break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT:
        code = PLAT_SB_LINEDOWN;
        break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT:
        code = PLAT_SB_PAGEUP;
        break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT:
        code = PLAT_SB_PAGEDOWN;
        break;
    case GTK_SCROLL_START:
        code = PLAT_SB_TOP;
        break;
    case GTK_SCROLL_END:
        code = PLAT_SB_BOTTOM;
        break;
    // Dragging the slider arrives as GTK_SCROLL_JUMP and lands here, where the value matters; the
    // cast cuts the fraction, so 41.8 is sent as 41.
    default:
        code = PLAT_SB_THUMBPOSITION;
        break;
    }
    plat_input_scroll(w, bar, code, (int)value);
    return TRUE; // the window procedure sets the position
}

// Uses the first icon whose id matches. With no resources or an icon_id of 0 the loop does not run
// and the window keeps GTK's default icon.
void set_icon(PlatWindow *w, GtkView *v) {
    const PlatResources *res = plat_module_resources(w->module);
    for (int i = 0; res && w->icon_id && i < res->icon_count; i++) {
        if (res->icons[i].id != w->icon_id) continue;
        GdkPixbuf *icon = plat_gtk_picture(&res->icons[i]);
        gtk_window_set_icon(GTK_WINDOW(v->top), icon);
        // The window holds its own reference to the icon, so this one is given back.
        g_object_unref(icon);
        return;
    }
}

// Builds the toplevel and its content but leaves it hidden; plat_gtk_window_changed shows it once
// title, size and position are set.
void make_top(PlatWindow *w, GtkView *v) {
    v->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    set_icon(w, v);
    gtk_window_set_resizable(GTK_WINDOW(v->top), (w->style & PLAT_WS_SIZING) != 0);
    PlatWindow *owner = w->owner;
    if (w->is_dialog && gtk_view(owner) && gtk_view(owner)->top)
        gtk_window_set_transient_for(GTK_WINDOW(v->top), GTK_WINDOW(gtk_view(owner)->top));
    g_signal_connect(v->top, "delete-event", G_CALLBACK(on_delete), w);
    g_signal_connect(v->top, "key-press-event", G_CALLBACK(on_key), w);
    g_signal_connect(v->top, "key-release-event", G_CALLBACK(on_key), w);
    g_signal_connect(v->top, "focus-in-event", G_CALLBACK(on_focus), w);
    g_signal_connect(v->top, "configure-event", G_CALLBACK(on_configure), w);
    // The cursor belongs to a GdkWindow, which exists only from realize on. The swapped connection
    // passes w as the first argument.
    g_signal_connect_swapped(v->top, "realize", G_CALLBACK(plat_gtk_apply_cursor), w);

    if (w->is_dialog) {
        v->fixed = gtk_fixed_new();
        // The size request on the GtkFixed gives a dialog its size, as plat_gtk_window_changed
        // resizes only windows with a drawing area.
        gtk_widget_set_size_request(v->fixed, w->client_w, w->client_h);
        gtk_container_add(GTK_CONTAINER(v->top), v->fixed);
        gtk_widget_show(v->fixed);
        return;
    }
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(v->top), box);
    if ((v->menubar = plat_gtk_menubar(w)))
        gtk_box_pack_start(GTK_BOX(box), v->menubar, FALSE, FALSE, 0);
    GtkWidget *grid = gtk_grid_new();
    gtk_box_pack_start(GTK_BOX(box), grid, TRUE, TRUE, 0);
    v->area = gtk_drawing_area_new();
    gtk_widget_set_hexpand(v->area, TRUE);
    gtk_widget_set_vexpand(v->area, TRUE);
    // A drawing area takes no focus by default, and on_button's gtk_widget_grab_focus would have
    // no effect without this.
    gtk_widget_set_can_focus(v->area, TRUE);
    // Discrete wheel notches only (no smooth-scroll mask): one message per notch.
    gtk_widget_add_events(v->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
    g_signal_connect(v->area, "draw", G_CALLBACK(on_draw), w);
    g_signal_connect(v->area, "button-press-event", G_CALLBACK(on_button), w);
    g_signal_connect(v->area, "button-release-event", G_CALLBACK(on_button), w);
    g_signal_connect(v->area, "motion-notify-event", G_CALLBACK(on_motion), w);
    g_signal_connect(v->area, "scroll-event", G_CALLBACK(on_wheel), w);
    g_signal_connect(v->area, "size-allocate", G_CALLBACK(on_area_allocate), w);
    gtk_grid_attach(GTK_GRID(grid), v->area, 0, 0, 1, 1);
    for (int bar = 0; bar < 2; bar++) {
        // The range is a placeholder until sync_scroll_bars sets the model's values.
        GtkAdjustment *adj = gtk_adjustment_new(0, 0, 100, 1, 10, 0);
        v->scroll[bar] = gtk_scrollbar_new(
            bar == PLAT_SB_VERT ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, adj);
        g_signal_connect(v->scroll[bar], "change-value", G_CALLBACK(on_scroll_change), w);
        // The vertical bar sits right of the area at column 1, row 0, the horizontal one below it
        // at column 0, row 1.
        gtk_grid_attach(GTK_GRID(grid), v->scroll[bar], bar == PLAT_SB_VERT ? 1 : 0,
                        bar == PLAT_SB_VERT ? 0 : 1, 1, 1);
    }
    gtk_widget_show_all(box);
}

// Natural size of a widget beside the client area; a missing or hidden one takes no room and
// counts 0.
int preferred(GtkWidget *widget, bool height) {
    if (!widget || !gtk_widget_get_visible(widget)) return 0;
    int min, nat;
    if (height)
        gtk_widget_get_preferred_height(widget, &min, &nat);
    else
        gtk_widget_get_preferred_width(widget, &min, &nat);
    return nat;
}

void sync_scroll_bars(PlatWindow *w, GtkView *v) {
    for (int bar = 0; bar < 2; bar++) {
        const PlatScrollBar &b = w->scroll[bar];
        GtkAdjustment *adj = gtk_range_get_adjustment(GTK_RANGE(v->scroll[bar]));
        int page = b.page > 0 ? b.page : 1;
        // GTK lets the value go up to upper minus page size, so the page is added to the maximum
        // to keep b.max reachable: max 100 and page 10 give upper 110, and 110 - 10 = 100.
        gtk_adjustment_configure(adj, b.pos, b.min, b.max + page, 1, page, page);
        gtk_widget_set_visible(v->scroll[bar], b.shown);
    }
}
} // namespace

void plat_gtk_window_created(PlatWindow *w) {
    GtkView *v = new GtkView;
    w->backend = v;
    if (w->control) {
        plat_gtk_control_created(w);
        return;
    }
    plat_gtk_syncing++;
    make_top(w, v);
    plat_gtk_syncing--;
    plat_gtk_window_changed(w);
}

// Safe order matters here: the widget is destroyed first, while its view still exists, then the
// view is deleted and the pointer to it cleared.
void plat_gtk_window_destroyed(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (!v) return;
    GtkWidget *widget = v->top ? v->top : v->widget;
    // A control's widget goes with its dialog's window, which is destroyed after it.
    if (widget && (v->top || (w->owner && gtk_view(w->owner) && gtk_view(w->owner)->top)))
        gtk_widget_destroy(widget);
    delete v;
    w->backend = nullptr;
}

void plat_gtk_window_changed(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (!v) return;
    if (w->control) {
        plat_gtk_control_changed(w);
        return;
    }
    plat_gtk_syncing++;
    gtk_window_set_title(GTK_WINDOW(v->top), w->title.c_str());
    if (v->area) {
        // Must come before the size is worked out, because preferred() counts only the bars that
        // are visible.
        sync_scroll_bars(w, v);
        gtk_widget_set_sensitive(v->area, w->enabled);
        GtkAllocation a;
        gtk_widget_get_allocation(v->area, &a);
        bool realized = gtk_widget_get_realized(v->area);
        if (!realized || a.width != w->client_w || a.height != w->client_h) {
            // The toplevel must hold the client area plus what surrounds it: a 640x480 client with
            // a 14 wide vertical bar, a 25 high menu bar and no horizontal bar needs 654x505.
            int width = w->client_w + preferred(v->scroll[PLAT_SB_VERT], false);
            int height = w->client_h + preferred(v->menubar, true) +
                         preferred(v->scroll[PLAT_SB_HORZ], true);
            // Set before the resize request, so that on_area_allocate recognises the allocations
            // that follow from it.
            v->pending_w = w->client_w;
            v->pending_h = w->client_h;
            v->pending_allocations = 0;
            gtk_window_resize(GTK_WINDOW(v->top), width > 0 ? width : 1, height > 0 ? height : 1);
        }
    }
    gtk_window_move(GTK_WINDOW(v->top), w->rect.left, w->rect.top);
    gtk_widget_set_visible(v->top, w->visible);
    // v->show_state is the state last pushed, not the window's present one. If the user restores a
    // window that was maximized from here, both values still agree and a later title change does
    // not maximize it again.
    if (w->show_state != v->show_state) { // what the user did to the window stays his
        GtkWindow *top = GTK_WINDOW(v->top);
        if (w->show_state == PLAT_SHOW_MAXIMIZED) gtk_window_maximize(top);
        if (v->show_state == PLAT_SHOW_MAXIMIZED) gtk_window_unmaximize(top);
        if (w->show_state == PLAT_SHOW_MINIMIZED) gtk_window_iconify(top);
        if (v->show_state == PLAT_SHOW_MINIMIZED) gtk_window_deiconify(top);
        v->show_state = w->show_state;
    }
    plat_gtk_syncing--;
}

void plat_gtk_window_activate(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (v && v->top) gtk_window_present(GTK_WINDOW(v->top));
}

// Gives the client area's top left corner in root coordinates, or false with x and y untouched
// while the client is not mapped.
bool plat_gtk_client_origin(const PlatWindow *w, int *x, int *y) {
    GtkView *v = gtk_view(w);
    GtkWidget *client = v ? (v->area ? v->area : v->fixed) : nullptr;
    GdkWindow *gw = client ? gtk_widget_get_window(client) : nullptr;
    if (!gw || !gtk_widget_get_mapped(client)) return false;
    GtkAllocation a;
    gtk_widget_get_allocation(client, &a);
    gdk_window_get_origin(gw, x, y);
    // A widget without a GdkWindow of its own, such as GtkFixed by default, draws in its parent's,
    // so its offset there is added.
    if (!gtk_widget_get_has_window(client)) *x += a.x, *y += a.y;
    return true;
}

// Only marks the area as dirty; on_draw paints it later from the framebuffer. Dialogs have no
// drawing area and are skipped.
void plat_gtk_framebuffer_changed(PlatWindow *w, const PlatRect &r) {
    GtkView *v = gtk_view(w);
    if (v && v->area)
        gtk_widget_queue_draw_area(v->area, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Translates '&' mnemonics into GTK's '_' form, doubling real underscores so that they are not
// read as mnemonics: "A && &B_1" becomes "A & _B__1".
std::string plat_gtk_mnemonic(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&')
            out += '&', i++;
        else if (text[i] == '&')
            out += '_';
        else if (text[i] == '_')
            out += "__";
        else
            out += text[i];
    }
    return out;
}

// Maps a GDK key value to a PLAT_KEY_ code or an upper-case ASCII character. 0 means no code, and
// on_key then leaves the key to GTK.
int plat_gtk_key_code(guint keyval) {
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return PLAT_KEY_KP_0 + (int)(keyval - GDK_KEY_KP_0);
    switch (keyval) {
    // Keypad keys keep their place whatever Num Lock says.
    case GDK_KEY_KP_Insert:
        return PLAT_KEY_KP_0;
    case GDK_KEY_KP_End:
        return PLAT_KEY_KP_0 + 1;
    case GDK_KEY_KP_Down:
        return PLAT_KEY_KP_0 + 2;
    case GDK_KEY_KP_Page_Down:
        return PLAT_KEY_KP_0 + 3;
    case GDK_KEY_KP_Left:
        return PLAT_KEY_KP_0 + 4;
    case GDK_KEY_KP_Begin:
        return PLAT_KEY_KP_0 + 5;
    case GDK_KEY_KP_Right:
        return PLAT_KEY_KP_0 + 6;
    case GDK_KEY_KP_Home:
        return PLAT_KEY_KP_0 + 7;
    case GDK_KEY_KP_Up:
        return PLAT_KEY_KP_0 + 8;
    case GDK_KEY_KP_Page_Up:
        return PLAT_KEY_KP_0 + 9;
    case GDK_KEY_KP_Add:
        return PLAT_KEY_KP_ADD;
    case GDK_KEY_KP_Subtract:
        return PLAT_KEY_KP_SUBTRACT;
    case GDK_KEY_KP_Multiply:
        return PLAT_KEY_KP_MULTIPLY;
    case GDK_KEY_KP_Divide:
        return PLAT_KEY_KP_DIVIDE;
    case GDK_KEY_KP_Decimal:
    case GDK_KEY_KP_Delete:
        return PLAT_KEY_KP_DECIMAL;
    case GDK_KEY_KP_Enter:
        return PLAT_KEY_KP_ENTER;
    case GDK_KEY_BackSpace:
        return PLAT_KEY_BACKSPACE;
    case GDK_KEY_Tab:
    // GDK reports Shift+Tab under this name, so both forms give one code.
    case GDK_KEY_ISO_Left_Tab:
        return PLAT_KEY_TAB;
    case GDK_KEY_Return:
        return PLAT_KEY_ENTER;
    case GDK_KEY_Escape:
        return PLAT_KEY_ESCAPE;
    case GDK_KEY_Left:
        return PLAT_KEY_LEFT;
    case GDK_KEY_Right:
        return PLAT_KEY_RIGHT;
    case GDK_KEY_Up:
        return PLAT_KEY_UP;
    case GDK_KEY_Down:
        return PLAT_KEY_DOWN;
    case GDK_KEY_Home:
        return PLAT_KEY_HOME;
    case GDK_KEY_End:
        return PLAT_KEY_END;
    case GDK_KEY_Page_Up:
        return PLAT_KEY_PAGE_UP;
    case GDK_KEY_Page_Down:
        return PLAT_KEY_PAGE_DOWN;
    case GDK_KEY_Insert:
        return PLAT_KEY_INSERT;
    case GDK_KEY_Delete:
        return PLAT_KEY_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return PLAT_KEY_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return PLAT_KEY_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return PLAT_KEY_ALT;
    default:
        break;
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return PLAT_KEY_F1 + (int)(keyval - GDK_KEY_F1);
    // Keys that type a character report the unshifted character, letters in upper case.
    guint lower = gdk_keyval_to_lower(keyval);
    uint32_t ch = gdk_keyval_to_unicode(lower);
    if (ch >= 'a' && ch <= 'z') return (int)(ch - 'a' + 'A');
    if (ch > 32 && ch < 127) {
        GdkKeymapKey *keys;
        gint n;
        // A shifted character ('+', '_') reports the key's unshifted one ('=', '-').
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              keyval, &keys, &n) &&
            n > 0) {
            // The entry is copied before the array is freed. Level 0 in the same keyboard group is
            // the key without Shift; if it yields no printable ASCII character, the typed one is
            // returned below.
            GdkKeymapKey base = keys[0];
            base.level = 0;
            g_free(keys);
            guint unshifted =
                gdk_keymap_lookup_key(gdk_keymap_get_for_display(gdk_display_get_default()), &base);
            uint32_t u = gdk_keyval_to_unicode(unshifted);
            if (u > 32 && u < 127) return u >= 'a' && u <= 'z' ? (int)(u - 'a' + 'A') : (int)u;
        }
        return (int)ch;
    }
    if (keyval == GDK_KEY_space) return PLAT_KEY_SPACE;
    return 0;
}

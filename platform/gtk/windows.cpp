// GTK windows: a top-level GtkWindow per model window whose drawing area shows the
// framebuffer; the model's geometry, title and visibility are pushed into it.
#include "gtk_backend.h"

static gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer data) {
    PlatWindow *w = (PlatWindow *)data;
    if (!plat_window_is_live(w)) return TRUE;
    cairo_set_source_surface(cr, w->framebuffer, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

static gboolean on_delete(GtkWidget *, GdkEvent *, gpointer data) {
    plat_message_post((PlatWindow *)data, PLAT_MSG_CLOSE, 0, 0);
    return TRUE; // the window procedure decides
}

void plat_gtk_window_created(PlatWindow *w) {
    GtkView *v = new GtkView;
    w->backend = v;
    v->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(v->window), w->title.c_str());
    v->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(v->window), v->box);
    v->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(v->area, TRUE);
    gtk_box_pack_end(GTK_BOX(v->box), v->area, TRUE, TRUE, 0);
    g_signal_connect(v->area, "draw", G_CALLBACK(on_draw), w);
    g_signal_connect(v->window, "delete-event", G_CALLBACK(on_delete), w);
    gtk_widget_show_all(v->box);
    plat_gtk_window_changed(w);
}

void plat_gtk_window_destroyed(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (!v) return;
    gtk_widget_destroy(v->window);
    delete v;
    w->backend = nullptr;
}

void plat_gtk_window_changed(PlatWindow *w) {
    GtkView *v = gtk_view(w);
    if (!v) return;
    gtk_window_set_title(GTK_WINDOW(v->window), w->title.c_str());
    gtk_widget_set_size_request(v->area, w->client_w, w->client_h);
    gtk_window_move(GTK_WINDOW(v->window), w->rect.left, w->rect.top);
    gtk_window_resize(GTK_WINDOW(v->window), 1, 1); // shrink to the requested client
    if (w->visible)
        gtk_widget_show(v->window);
    else
        gtk_widget_hide(v->window);
}

void plat_gtk_window_activate(PlatWindow *w) {
    if (GtkView *v = gtk_view(w)) gtk_window_present(GTK_WINDOW(v->window));
}

void plat_gtk_framebuffer_changed(PlatWindow *w, const PlatRect &r) {
    if (GtkView *v = gtk_view(w))
        gtk_widget_queue_draw_area(v->area, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

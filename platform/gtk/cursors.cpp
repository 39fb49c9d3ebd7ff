// GTK cursors: resource pictures become pixbuf cursors, system kinds named CSS cursors.
#include "gtk_backend.h"

static GdkCursor *make_cursor(PlatCursor *c) {
    GdkDisplay *display = gdk_display_get_default();
    if (!c->picture) {
        static const char *const names[] = {"",          "default",     "wait",        "ew-resize",
                                            "ns-resize", "nesw-resize", "nwse-resize", "crosshair",
                                            "pointer"};
        return gdk_cursor_new_from_name(display, names[c->id]);
    }
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    guchar *pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < 32; y++) {
        const char *row = c->picture->rows[y];
        bool ended = !row;
        for (int x = 0; x < 32; x++) {
            char ch = ended ? '.' : row[x];
            if (ch == '\0') ended = true, ch = '.';
            guchar *p = pixels + y * stride + 4 * x;
            guchar v = ch == 'o' ? 255 : 0;
            p[0] = p[1] = p[2] = v;
            p[3] = (ch == '#' || ch == 'o') ? 255 : 0;
        }
    }
    GdkCursor *cursor =
        gdk_cursor_new_from_pixbuf(display, pixbuf, c->picture->hotspot_x, c->picture->hotspot_y);
    g_object_unref(pixbuf);
    return cursor;
}

void plat_gtk_cursor_changed(PlatCursor *c) {
    if (!c->backend) c->backend = make_cursor(c);
    for (PlatWindow *w : plat_windows()) {
        GtkView *v = gtk_view(w);
        if (v && gtk_widget_get_window(v->window))
            gdk_window_set_cursor(gtk_widget_get_window(v->window), (GdkCursor *)c->backend);
    }
}

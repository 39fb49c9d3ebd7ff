// GTK cursors and icons: resource pictures become pixbufs, system cursor kinds named CSS
// cursors.
#include "gtk_backend.h"

// Turns the model's cursors into GDK cursors and sets the current one on the top-level windows.
// Pictures are drawn from text rows, where '#' is opaque black, 'o' opaque white and anything else
// transparent; the caller owns the pixbuf returned. A cursor is made when first applied and then
// kept in its backend field.
GdkPixbuf *plat_gtk_picture(const PlatPictureResource *picture) {
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
    guchar *pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < 32; y++) {
        const char *row = picture->rows[y];
        bool ended = !row; // short rows end in transparent pixels
        for (int x = 0; x < 32; x++) {
            char ch = ended ? '.' : row[x];
            // Once the terminator is met, row is not read again: "#o" gives a black pixel, a white
            // one and 30 transparent ones.
            if (ch == '\0') ended = true, ch = '.';
            guchar *p = pixels + y * stride + 4 * x;
            p[0] = p[1] = p[2] = ch == 'o' ? 255 : 0;
            p[3] = (ch == '#' || ch == 'o') ? 255 : 0;
        }
    }
    return pixbuf;
}

static GdkCursor *make_cursor(PlatCursor *c) {
    GdkDisplay *display = gdk_display_get_default();
    if (!c->picture) {
        static const char *const names[] = {"",          "default",     "wait",        "ew-resize",
                                            "ns-resize", "nesw-resize", "nwse-resize", "crosshair",
                                            "pointer"};
        return gdk_cursor_new_from_name(display, names[c->id]);
    }
    GdkPixbuf *pixbuf = plat_gtk_picture(c->picture);
    GdkCursor *cursor =
        gdk_cursor_new_from_pixbuf(display, pixbuf, c->picture->hotspot_x, c->picture->hotspot_y);
    g_object_unref(pixbuf);
    return cursor;
}

// A window not yet realized has no GdkWindow to take a cursor and is passed over.
void plat_gtk_apply_cursor(PlatWindow *w) {
    PlatCursor *c = plat_cursor_current();
    GtkView *v = gtk_view(w);
    if (!c || !v || !v->top || !gtk_widget_get_window(v->top)) return;
    if (!c->backend) c->backend = make_cursor(c);
    gdk_window_set_cursor(gtk_widget_get_window(v->top), (GdkCursor *)c->backend);
}

void plat_gtk_cursor_changed(PlatCursor *) {
    for (PlatWindow *w : plat_windows()) plat_gtk_apply_cursor(w);
    // Sends the change to the display now, even if the program does not return to the main loop
    // for a while.
    gdk_display_flush(gdk_display_get_default());
}

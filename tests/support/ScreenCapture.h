#pragma once
// What the screen shows of a rectangle in screen coordinates. Without a
// window manager nothing covers a test's windows but another program's
// windows on the same display: tests that read the screen run alone.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <gtk/gtk.h>

inline wxImage CaptureScreen(const wxRect& rect)
{
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf)
        return wxImage();
    wxImage image(rect.width, rect.height);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
        {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

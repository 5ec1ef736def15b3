#include "GtkScreen.h"

#include "DisplayScale.h"

#include <atomic>
#include <cmath>

#include <gtk/gtk.h>

namespace
{

constexpr int DesignDpi = 96;

std::atomic<int> GdkFontDpi{DesignDpi};

int KeptGdkFontDpi()
{
    return GdkFontDpi;
}

} // namespace

int ReadGdkFontDpi()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return DesignDpi;
    const double resolution = gdk_screen_get_resolution(screen);
    if (!(resolution > 0))
        return DesignDpi;
    return static_cast<int>(std::lround(resolution));
}

void InstallGdkScreenDpiSource()
{
    GdkFontDpi = ReadGdkFontDpi();
    SetScreenDpiSource(&KeptGdkFontDpi);
    ClearScreenDpiY();
}

void InstallCompactControlStyle()
{
    static bool installed = false;
    GdkScreen* screen = gdk_screen_get_default();
    if (installed || screen == nullptr)
        return;
    static const char css[] =
        "entry, button, combobox button, spinbutton, spinbutton entry, spinbutton button {"
        " min-height: 0; padding-top: 1px; padding-bottom: 1px; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, css, -1, nullptr))
    {
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        installed = true;
    }
    // The screen holds its own reference while the provider is installed.
    g_object_unref(provider);
}

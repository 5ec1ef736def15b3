#include "SheetFieldGtk.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

void CentreFieldLine(wxTextCtrl& field)
{
    GtkWidget* view = field.GetConnectWidget();
    if (!view || !GTK_IS_TEXT_VIEW(view))
        return;
    // The scrolled window's frame takes a pixel on each side.
    const int free = field.GetSize().y - 2 - field.GetCharHeight();
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), free > 0 ? free / 2 : 0);
}

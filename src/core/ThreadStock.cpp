/*
 * Gives each thread its own fixed drawing objects and, separately, pads the reference counts of
 * the toolkit's shared ones. An accessor builds its object on a thread's first call and the object
 * dies with that thread, so a returned reference must not be handed to another thread or kept past
 * the thread's end. HoldToolkitStock touches none of these: it walks the toolkit's stock items and
 * passes each to Hold.
 */
#include "ThreadStock.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

namespace ThreadStock
{
// Built from plain values, never copied from the shared stock objects, so
// that making them touches no shared reference count either.
const wxColour& Black()
{
    thread_local const wxColour colour(0, 0, 0);
    return colour;
}

const wxColour& White()
{
    thread_local const wxColour colour(255, 255, 255);
    return colour;
}

const wxColour& LightGrey()
{
    thread_local const wxColour colour(192, 192, 192);
    return colour;
}

const wxPen& TransparentPen()
{
    thread_local const wxPen pen(wxColour(0, 0, 0), 1, wxPENSTYLE_TRANSPARENT);
    return pen;
}

const wxPen& BlackPen()
{
    thread_local const wxPen pen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID);
    return pen;
}

const wxPen& WhitePen()
{
    thread_local const wxPen pen(wxColour(255, 255, 255), 1, wxPENSTYLE_SOLID);
    return pen;
}

const wxBrush& TransparentBrush()
{
    thread_local const wxBrush brush(wxColour(0, 0, 0), wxBRUSHSTYLE_TRANSPARENT);
    return brush;
}

const wxBrush& WhiteBrush()
{
    thread_local const wxBrush brush(wxColour(255, 255, 255), wxBRUSHSTYLE_SOLID);
    return brush;
}

const wxBrush& BlackBrush()
{
    thread_local const wxBrush brush(wxColour(0, 0, 0), wxBRUSHSTYLE_SOLID);
    return brush;
}

namespace
{
void Hold(const wxObject* stock)
{
    // An item that could not be made, or that carries no shared data, has no count to raise.
    if (stock == nullptr || stock->GetRefData() == nullptr)
        return;
    // Only the count is raised: the object itself stays as it is.
    wxObjectRefData* data = const_cast<wxObjectRefData*>(stock->GetRefData());
    // These references are never given back, so each call adds another 4194304 to the same data.
    for (int i = 0; i < ToolkitStockReserve; ++i)
        data->IncRef();
}
} // namespace

void HoldToolkitStock()
{
    // Each loop relies on the items of one kind standing together in the toolkit's enum between
    // the two names used. Asking for an item also makes it if it does not exist yet.
    for (int item = wxStockGDI::BRUSH_BLACK; item <= wxStockGDI::BRUSH_WHITE; ++item)
        Hold(wxStockGDI::GetBrush(static_cast<wxStockGDI::Item>(item)));
    for (int item = wxStockGDI::COLOUR_BLACK; item <= wxStockGDI::COLOUR_WHITE; ++item)
        Hold(wxStockGDI::GetColour(static_cast<wxStockGDI::Item>(item)));
    // GetFont is virtual, so it needs the instance where the other getters are static.
    for (int item = wxStockGDI::FONT_ITALIC; item <= wxStockGDI::FONT_SWISS; ++item)
        Hold(wxStockGDI::instance().GetFont(static_cast<wxStockGDI::Item>(item)));
    for (int item = wxStockGDI::PEN_BLACK; item <= wxStockGDI::PEN_WHITE; ++item)
        Hold(wxStockGDI::GetPen(static_cast<wxStockGDI::Item>(item)));
}
} // namespace ThreadStock

#include "ThreadStock.h"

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
} // namespace ThreadStock

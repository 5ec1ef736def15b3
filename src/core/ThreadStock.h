#pragma once

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/pen.h>

// The toolkit's stock colours, pens and brushes (*wxBLACK, *wxTRANSPARENT_PEN
// ...) are single objects shared by every thread, and copying one bumps a
// reference count that is not atomic. The canvas paints on the interface
// thread while exports and previews draw on the host thread and on workers,
// so drawing code below the interface takes its stock objects from here:
// each thread gets copies of its own that no other thread ever touches.
namespace ThreadStock
{
const wxColour& Black();
const wxColour& White();
const wxColour& LightGrey();
const wxPen& TransparentPen();
const wxPen& BlackPen();
const wxPen& WhitePen();
const wxBrush& TransparentBrush();
const wxBrush& WhiteBrush();
const wxBrush& BlackBrush();
} // namespace ThreadStock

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

// The toolkit's own device contexts cannot be kept off the shared stock: a
// memory or window context copies the stock black and white, the black pen,
// the white brush and the normal font as it is made and drops them as it
// goes, on whichever thread makes it. Two threads doing so at once lose
// counts now and then, and a count that falls to nought frees the stock
// object under every other user ("invalid pen" on the next GetStyle, or a
// crash). This gives every stock colour, pen, brush and font a reserve of
// references so large that lost counts can never bring it to nought. Call
// it on the interface thread after the toolkit has started and before any
// other thread draws; again after every start of the toolkit, since its
// clean-up makes new stock objects for the next start.
void HoldToolkitStock();

// The size of that reserve.
constexpr int ToolkitStockReserve = 1 << 22;
} // namespace ThreadStock

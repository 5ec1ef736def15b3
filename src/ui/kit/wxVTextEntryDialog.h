#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/textdlg.h>

// A text-entry dialog that opens with its text field at a point of the
// screen (the label being renamed, say): the field's left edge a little left
// of the point and its middle on the point's height, the whole dialog kept
// inside the work area of its display. Shown with ShowModal, read with
// GetValue.
class wxVTextEntryDialog : public wxTextEntryDialog
{
public:
    wxVTextEntryDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& value, const wxPoint& anchor);
};

// Where the dialog goes. dialog is its screen rectangle as built, field the
// screen rectangle of its text field, margin the gap left of the anchor.
// workAreas are the displays' work areas in display order; parentDisplay is
// the index of the parent window's display, -1 without one. The work area is
// that of the display holding the dialog's new corner, else the parent's,
// else the first.
wxPoint PlaceTextEntryDialog(const wxPoint& anchor, const wxRect& dialog, const wxRect& field,
                             int margin, const std::vector<wxRect>& workAreas, int parentDisplay);

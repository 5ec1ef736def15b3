#include "WorkspaceBackground.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

void PaintWorkspaceBackground(wxWindow& window, wxDC& dc)
{
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    dc.SetBrush(wxBrush(workspace));
    // Without a pen the fill covers the rectangle to its corners.
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize client = window.GetClientSize();
    dc.DrawRectangle(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0), client.x, client.y);
}

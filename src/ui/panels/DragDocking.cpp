#include "DockLists.h"
#include "wxFrPanel.h"

// Placeholders until drag docking is written.

void wxFrPanel::OnMove(wxMoveEvent& event) { event.Skip(); }
bool DockAtCursor(wxFrPanel*, const wxPoint&, bool, int*, int*, int*) { return false; }
bool FindDropTarget(const wxPoint&, int*, int*, wxFrPanel*) { return false; }
void SetDockingAllowed(wxFrPanel* palette, bool allowed)
{
    palette->dockingAllowed = allowed;
    palette->floatingOnly = allowed ? 0 : 1;
}
void SetFloatingOnTop(bool) {}
bool IsFloatingByDefault(const wxString&) { return false; }

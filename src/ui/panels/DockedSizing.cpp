#include "DockLists.h"
#include "wxFrPanel.h"

// Placeholders until the docked sizing is written.

int wxFrPanel::GetMinContentHeight() { return 0; }
void wxFrPanel::SetDockedSizeFromContent(const wxSize&) {}
void wxFrPanel::SetDockedSize(int width, int height)
{
    if (width != -1)
        minWidth = width;
    if (height != -1)
        minHeight = height;
}
void wxFrPanel::FixClientSize(const wxSize&) {}
void wxFrPanel::SetMinClientSize(const wxSize&) {}
bool wxFrPanel::FitToDockArea() { return false; }
bool wxFrPanel::FitToDockAreaOnSize(wxRect*, bool* shrunk)
{
    if (shrunk)
        *shrunk = false;
    return false;
}
bool wxFrPanel::FitSizeToScreenSpace(wxSize*) { return false; }
void wxFrPanel::SetPanelRect(const wxRect& rect) { SetSize(rect); }
void wxFrPanel::SetRectKeepingMinHeight(const wxRect& rect) { SetSize(rect); }
void wxFrPanel::RepaintContentEdges() {}
void ScheduleDeferredLayout(int, bool) {}
bool FitDockedPanels() { return false; }
void RunDeferredLayout() {}
const std::vector<int>& GetDeferredLayoutList()
{
    static std::vector<int> none;
    return none;
}

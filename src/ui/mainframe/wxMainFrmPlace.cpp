// The main window's placement on the displays and the size it keeps for its
// layout.

#include "wxMainFrm.h"

#include "DisplayCache.h"
#include "MainPlacement.h"
#include "wxVPanel.h"

#include <wx/gbsizer.h>

namespace {

const char* const PlacementName = "main";

} // namespace

// Takes the window's saved record, or the default rectangle when none is stored. In this record
// sizeState 0 means maximised and windowValue holds the navigator previews switch, as
// StorePlacement writes them.
void wxMainFrm::RestorePlacement()
{
    const PanelPlacements& placements = controller->panelplacements;
    const int found = placements.FindPanelPlacement(PlacementName);
    if (found < 0)
    {
        PlaceDefault();
        return;
    }
    const PozicePanelu& record = placements.At(static_cast<size_t>(found));
    normalRect = record.rect;
    placedHeight = record.rect.height;
    controller->navigatorpreviews = record.windowValue != 0;
    ApplyPlacement(normalRect, record.sizeState != 0);
}

void wxMainFrm::PlaceDefault()
{
    normalRect = DefaultMainRect(GetSystemWorkArea());
    placedHeight = normalRect.height;
    SetSize(normalRect, wxSIZE_AUTO);
}

// Works with the rectangle PlaceSavedMainRect returns; normalRect, which the caller has set, keeps
// the saved one unadjusted.
void wxMainFrm::ApplyPlacement(const wxRect& rect, bool notMaximised)
{
    // No invisible resize border here: the saved rectangle is the window's.
    const wxRect placed = PlaceSavedMainRect(rect);
    if (notMaximised)
    {
        SetSize(placed, wxSIZE_AUTO);
        return;
    }
    Maximize(true);
    const wxSize now = GetSize();
    if (now.x != placed.width && now.y != placed.height)
        SetSize(placed, wxSIZE_AUTO);
}

// Writes normalRect, not the rectangle the window has at this moment, and turns the maximised
// state into sizeState 0.
void wxMainFrm::StorePlacement()
{
    const bool maximised = IsMaximized() || maximized;
    controller->panelplacements.SetPanelPlacement(PlacementName, normalRect, 0, maximised ? 0 : 1,
                                                  controller->navigatorpreviews ? 1 : 0, false, 0, 1,
                                                  wxSize(0, 0));
}

// Sets the smallest size the layout needs and returns true only when the window was resized for
// it. The navigator and the notebook add height only, and count as 0 when absent.
bool wxMainFrm::EnsureMinimumSize()
{
    if (!canvas || !rightColumn)
        return false;
    const wxSize frameSize = GetSize();
    const wxSize clientSize = GetClientSize();
    const wxPoint canvasAt = canvas->GetPosition();
    const wxSize canvasMin = canvas->GetMinSize();
    const int navigatorHeight = navigator ? navigator->GetSize().y : 0;
    int notebookHeight = 0;
    if (wxWindow* notebook = FindWindowById(MainWindowId::ImpositionsPalette))
        notebookHeight = notebook->GetSize().y;
    const int chromeW = frameSize.x - clientSize.x;
    const int chromeH = frameSize.y - clientSize.y;
    // A frame 1210 wide with a client area of 1200 gives 10 for the borders; with the canvas at x
    // 60 and its minimum width 400, the content is 470 wide.
    const wxSize content(chromeW + canvasAt.x + canvasMin.x,
                         chromeH + canvasAt.y + canvasMin.y + navigatorHeight + notebookHeight);
    // A right column 250 wide then makes the minimum 470 + 250 + 20 = 740; the column adds no
    // height.
    const wxSize minimum(content.x + rightColumn->GetSize().x + 20, content.y);
    // Screen positions exist only for a window on screen.
    const int titleHeight = IsShownOnScreen() ? ClientToScreen(wxPoint(0, 0)).y - GetScreenPosition().y : 0;
    const MinimumSizeStep step = FitMinimumSize(GetRect(), minimum, content, titleHeight);
    SetMinSize(step.minimum);
    // The new minimum holds even when the rectangle stays; comparing with GetRect avoids a
    // needless resize.
    if (step.changed && step.rect != GetRect())
    {
        SetSize(step.rect.x, step.rect.y, step.rect.width, step.rect.height, 0);
        return true;
    }
    return false;
}

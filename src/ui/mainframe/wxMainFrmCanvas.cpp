// The window's side of its canvas: the answers to the canvas's gestures
// (context menu, middle button, in-place edits, last clicked window, dock
// relayout after moved positions), the mouse events that reach the window
// itself, and the page strip in front.

#include "wxMainFrm.h"

#include "CanvasContextMenus.h"
#include "CommandDispatch.h"
#include "DockLists.h"
#include "EditMode.h"
#include "Montaz.h"
#include "PageStripWindow.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTextVstup.h"

namespace {

constexpr int ZoomFitCommand = 5234;

} // namespace

void wxMainFrm::CreateCanvasHost()
{
    CanvasMenuHooks hooks;
    hooks.workingMode = [this] {
        if (!editMode)
            return 3;
        return editMode->m_tool == 6 ? 6 : editMode->m_lastEditTool;
    };
    canvasMenus = std::make_unique<CanvasContextMenus>(*this, *controller, *menus, *dispatch, std::move(hooks));
    dispatch->SetRouteHandler(CommandRoute::ZoomFit, [this](wxCommandEvent&) { OnZoomFit(); });
    Bind(wxEVT_ACTIVATE, &wxMainFrm::OnActivateFrame, this);
}

bool wxMainFrm::IsPaletteDragged() const
{
    for (int state = 0; state < DockState::Count; ++state)
        for (const wxFrPanel* palette : GetDockList(state))
            if (palette && palette->dragging)
                return true;
    return false;
}

void wxMainFrm::OnCanvasContextMenu(wxMouseEvent& event)
{
    if (canvasMenus)
        canvasMenus->Show(event);
    else
        event.Skip();
}

void wxMainFrm::OnCanvasMiddleDown(wxMouseEvent&)
{
    if (dispatch)
        dispatch->SendCommand(ZoomFitCommand);
}

void wxMainFrm::OnZoomFit()
{
    RecordCommand(ZoomFitCommand);
    EndInPlaceEdits();
    if (controller && controller->GetCurrentMontaz())
        controller->DoImpositionCommand(ZoomFitCommand, 1, false, true);
}

void wxMainFrm::EndInPlaceEdits()
{
    if (auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas))
        canvasWindow->CloseLabelEditor();
    // Another owner's box (a ruler's number) under the same id; closing
    // hands its text over.
    if (auto* editor = dynamic_cast<wxTextVstup*>(LookupWindow(wxTextVstup::GrowingId)))
        editor->Close();
}

void wxMainFrm::RelayoutPanelsAfterMove()
{
    // Moved positions can change what the docked palettes show and so their
    // sizes; a relayout that changes nothing costs nothing visible.
    RelayoutPanelsIfIdle(true);
}

void wxMainFrm::RefreshInfoPalette()
{
    if (canvasHooks.refreshInfoPalette)
        canvasHooks.refreshInfoPalette();
}

void wxMainFrm::ShowTextDetails(bool barcode)
{
    if (canvasHooks.showTextDetails)
        canvasHooks.showTextDetails(barcode);
}

int wxMainFrm::GetPageStripGroup(wxWindow* strip) const
{
    const auto* shown = dynamic_cast<const PageStripWindow*>(strip);
    return shown ? shown->GetShownGroupId() : -1;
}

void wxMainFrm::OnActivateFrame(wxActivateEvent& event)
{
    // Help asked after coming back names the window it is asked from, not
    // one clicked before the window was left.
    if (!event.GetActive())
        lastClicked = nullptr;
    event.Skip();
}

void wxMainFrm::ForwardWheelToCanvas(wxMouseEvent& event)
{
    if (!canvas || IsBusyOrWaiting())
        return;
    wxMouseEvent wheel(event);
    wheel.SetPosition(canvas->ScreenToClient(ClientToScreen(event.GetPosition())));
    wheel.SetEventObject(canvas);
    wheel.SetId(canvas->GetId());
    canvas->GetEventHandler()->ProcessEvent(wheel);
}

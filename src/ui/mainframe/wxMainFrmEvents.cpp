// The redraw path, the window's own moves, sizes and display changes, the
// hot-folder light, the text hand-over of the text-mark editor and the
// window's part when the host unloads the plug-in.

#include "wxMainFrm.h"

#include "MainWindowAssembly.h"
#include "CommandQueue.h"
#include "DataProstredi.h"
#include "PendingTextTarget.h"
#include "wxNavigArch.h"
#include "DisplayCache.h"
#include "DisplayScale.h"
#include "MainTimers.h"
#include "DockLists.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxVHelpProv.h"
#include "wxVPanel.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace {

// Without move-start and move-end events of the window system, a move ends
// when no further move came for this long.
constexpr int MoveEndMs = 300;

// The same call as in OnSize and RelayoutPanelsIfIdle, with repainting switched on.
void RelayoutAfterMove()
{
    RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
}

// Each display adds two rectangles, its full area and its usable area, so two displays give four
// entries. A changed taskbar therefore shows up in the comparison as well as a changed resolution.
std::vector<wxRect> CurrentDisplays()
{
    std::vector<wxRect> list;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxDisplay display(i);
        list.push_back(display.GetGeometry());
        list.push_back(display.GetClientArea());
    }
    return list;
}

} // namespace

// The canvas is redrawn only while the current layout is valid; the palettes don't depend on that.
void wxMainFrm::RedrawCanvas(bool allPalettes)
{
    if (!windowReady)
        return;
    if (allPalettes)
        RefreshAllPanels();
    Montaz* current = GetCurrentMontaz();
    if (canvas && current && current->layoutvalid)
        canvas->Refresh(true);
}

void wxMainFrm::ScheduleCanvasRedraw(bool pageStrips)
{
    // The timers must exist before the first call.
    timers->ScheduleCanvasRedraw(pageStrips);
}

void wxMainFrm::OnRedrawTimer(bool refreshPageStrips)
{
    // The timer fires later than the request, so readiness, imposition and layout are tested at
    // this point.
    if (!windowReady)
        return;
    Montaz* current = GetCurrentMontaz();
    if (canvas && current && current->layoutvalid)
        canvas->Refresh(true);
    // The page strips are updated even when there was no canvas to redraw.
    if (refreshPageStrips)
        UpdatePageStrips(false, true);
}

void wxMainFrm::Refresh(bool eraseBackground, const wxRect* rect)
{
    // Until the window is ready the request is dropped completely, including the frame's own
    // refresh.
    if (!windowReady)
        return;
    RefreshAllPanels();
    wxFrame::Refresh(eraseBackground, rect);
}

void wxMainFrm::PlaceNavigator()
{
    // Screen rectangles are handed over only while the window is really visible.
    if (navigator && navigatorCalls.setViewRects && canvas && IsShownOnScreen())
        navigatorCalls.setViewRects(GetInnerScreenRect(), canvas->GetScreenRect());
}

void wxMainFrm::OnMoveStart()
{
    moveStart = GetPosition();
    RememberPanelPositions();
}

void wxMainFrm::OnMove(wxMoveEvent& event)
{
    event.Skip();
    // The first move event opens the move and takes the starting position. Every event starts the
    // timer again, so OnMoveEnd runs once the events have paused.
    if (!moving)
    {
        moving = true;
        OnMoveStart();
    }
    moveEndTimer.StartOnce(MoveEndMs);
    PlaceNavigator();
    const wxRect now = GetRect();
    if (IsMaximized())
    {
        Layout();
        RelayoutAfterMove();
    }
    else
    {
        // The offset counts from moveStart, not from the previous event. A pure move returns early
        // and leaves moveStart alone, so from (100, 100) the stops (130, 110) and (150, 110) give
        // (30, 10) and then (50, 10). MoveDockedPanelsBy therefore gets the whole distance each
        // time.
        const wxPoint offset = now.GetPosition() - moveStart;
        normalRect = now;
        if (now.GetSize() == lastRect.GetSize())
        {
            MoveDockedPanelsBy(offset);
            lastRect = now;
            return;
        }
        // The maximized flag is still set while the window no longer is, so it has just been
        // restored and needs a new layout.
        if (maximized)
            Layout();
        RelayoutAfterMove();
    }
    // After a relayout the panels stand elsewhere, so their positions and the starting point are
    // taken anew for the offsets that follow.
    RememberPanelPositions();
    moveStart = GetPosition();
    lastRect = now;
}

void wxMainFrm::OnMoveEnd()
{
    // Clearing the flag lets the next move event begin a new move.
    moving = false;
    Palettes.positionsRecorded = false;
    RelayoutAfterMove();
}

void wxMainFrm::OnMoveEndTimer()
{
    OnMoveEnd();
}

void wxMainFrm::OnSize(wxSizeEvent& event)
{
    PlaceNavigator();
    bool repaint = true;
    const wxRect now = GetRect();
    if (IsMaximized())
        Layout();
    else
    {
        // The flag lags behind the window: if it is still set here, the window has just left the
        // maximized state and gets its last normal rectangle back.
        if (maximized)
            ApplyPlacement(normalRect, true);
        maximized = false;
        // Before the right column exists there is nothing to lay out, and lastRect keeps its
        // value.
        if (!rightColumn)
            return;
        // The left button held down in the active window means the user is dragging an edge.
        // OnMouseEvent clears the flag on release.
        if (wxGetMouseState().LeftIsDown() && IsActive())
            resizingByMouse = true;
        Layout();
        normalRect = GetRect();
        // Only a drag of the right edge, with the top left corner fixed, moves the right column's
        // panels: an edge going from 999 to 1049 shifts them by 50.
        if (now.x == lastRect.x && now.y == lastRect.y && now.GetRight() != lastRect.GetRight())
            ShiftRightColumnPanels(now.GetRight() - lastRect.GetRight());
        // In the normal state the relayout repaints only during start-up; a maximized window
        // always repaints.
        repaint = starting;
    }
    RelayoutPanels(-1, DockState::Floating, repaint, false, false, false, nullptr);
    lastRect = GetRect();
    event.Skip();
}

void wxMainFrm::OnDisplayChanged()
{
    // The stored DPI is cleared before the scaled sizes are built again, so the order matters
    // here.
    ClearScreenDpiY();
    GetDisplayScale();
    MarkDisplayCacheStale();
    displayChanged = true;
    BuildScaledSizes();
    if (const auto& resetFonts = GetRulerCalls().resetFonts)
        resetFonts();
}

void wxMainFrm::OnDpiChanged(wxDPIChangedEvent& event)
{
    OnDisplayChanged();
    event.Skip();
}

void wxMainFrm::OnHousekeeping()
{
    // Display changes are found by comparing with the previous run. The first run has no list to
    // compare with and only stores one.
    std::vector<wxRect> displays = CurrentDisplays();
    if (!knownDisplays.empty() && displays != knownDisplays)
        OnDisplayChanged();
    knownDisplays = std::move(displays);
}

// False means that start-up, another relayout or a fading panel stood in the way and nothing was
// done, so the caller can try again.
bool wxMainFrm::RelayoutPanelsIfIdle(bool repaint)
{
    if (starting || firstShowRunning || Palettes.relayoutRunning || !GetFadingPanels().empty())
        return false;
    RelayoutPanels(-1, DockState::Floating, repaint, false, false, false, nullptr);
    return true;
}

void wxMainFrm::SetHotFolderLight(int state)
{
    // An unchanged state needs no redraw. A changed one stays in hotFolderLight even if the
    // light's window isn't there.
    if (!hotFolderLight.SetState(state))
        return;
    if (auto* light = dynamic_cast<wxHBitmap*>(LookupWindow(MainWindowId::HotFolderLight)))
        light->ShowState(hotFolderLight);
}

void wxMainFrm::OnHotFolderLightClick()
{
    if (!hotFolderLight.Click())
        return;
    if (auto* light = dynamic_cast<wxHBitmap*>(LookupWindow(MainWindowId::HotFolderLight)))
        light->ShowState(hotFolderLight);
}

void wxMainFrm::LimitMinHeight(wxWindow* control)
{
    const int s4 = GetHiDpiScaled(4);
    // The limit is the greater of the scaled margin plus text height and the colours button's
    // height: 4 + 16 against a button of 24 gives 24. A control 30 high then gets 24 as its
    // minimum, while one 20 high is left alone.
    int limit = s4 + statusTextHeight;
    if (navigatorCalls.coloursButton)
        if (wxWindow* button = navigatorCalls.coloursButton())
            limit = std::max(limit, button->GetSize().y);
    // A height of -1 means that no minimum was set; one set earlier is kept.
    if (control->GetMinSize().y != -1 || s4 >= limit || control->GetSize().y <= limit)
        return;
    control->SetMinSize(wxSize(control->GetMinSize().x, limit));
}

void wxMainFrm::OnMouseEvent(wxMouseEvent& event)
{
    // Presses on the window itself (the canvas hands its middle press to
    // OnCanvasMiddleDown, the toolbar docks their right press to
    // OnDockRightDown).
    if (event.MiddleDown())
        OnCanvasMiddleDown(event);
    else if (event.LeftDown())
    {
        ClearLastClickedWindow();
        // The info palette's bleed-box indicator ends with its menu.
        if (ShowBleedBoxMenu(event))
            return;
    }
    else if (event.LeftUp())
        resizingByMouse = false;
    else if (event.RightDown())
    {
        // Right presses and the wheel are handed on and end here, while the other events reach
        // Skip below, except a left press that opened the bleed-box menu.
        OnDockRightDown(event);
        return;
    }
    else if (event.GetEventType() == wxEVT_MOUSEWHEEL)
    {
        ForwardWheelToCanvas(event);
        return;
    }
    event.Skip();
}

// ---- text hand-over, calibration reference, host shut-down ----

void wxMainFrm::ScheduleTextApply(int controlId, const wxString& text, bool cancel)
{
    if (timers)
        timers->ScheduleTextApply(controlId, text, cancel);
}

void wxMainFrm::FlushTextApply()
{
    // Without timers no text can be waiting.
    if (timers)
        timers->FlushTextApply();
}

void wxMainFrm::OnTextApplyTimer(int controlId, const wxString& text)
{
    // The editor may have gone meanwhile: it is looked up, not remembered.
    if (auto* target = dynamic_cast<PendingTextTarget*>(LookupWindow(controlId)))
        target->ApplyPendingText(text);
}

void wxMainFrm::OnHostShutdown()
{
    if (!controller)
        return;
    // The save question comes while the document is still current. The snapshot is dropped before
    // it and once more after the document is reset.
    controller->DropSnapshot();
    controller->AskSaveChanges(false);
    controller->GetDocument().ResetCurrent();
    controller->DropSnapshot();
    PrepareClose();
}

void wxMainFrm::PrepareClose()
{
    // Waiting commands are cancelled before the threads are stopped, so that the queue doesn't
    // hand out more work during the close.
    GetEngineQueue().CancelQueuedCommands(false);
    StopThreadsForClose();
    // No preview is coming any more: the navigator's activity stops.
    if (IsPreviewActivityPlaying())
        StopPreviewActivity();
}

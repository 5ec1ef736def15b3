// The window's side of its canvas: the answers to the canvas's gestures
// (context menu, middle button, in-place edits, last clicked window, dock
// relayout after moved positions), the mouse events that reach the window
// itself, and the page strip in front.

#include "wxMainFrm.h"

#include "UpperWindowCalls.h"

#include "CanvasContextMenus.h"
#include "CommandDispatch.h"
#include "DockLists.h"
#include "EditMode.h"
#include "Montaz.h"
#include "MainWindowAssembly.h"
#include "PageGroups.h"
#include "PageStripWindow.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTextVstup.h"

namespace {

constexpr int ZoomFitCommand = 5234;
constexpr int FirstStripId = 3500;
// Both ends are usable, so ids 3500 to 3530 allow at most 31 page strips at once.
constexpr int LastStripId = 3530;
// A request value, not a dock state: ShowPagesPalette turns 7 into DockState::Floating and passes
// other values to the strip factory unchanged.
constexpr int FloatingRequest = 7;

// The group whose page-list key (its tab command id) is key; -1 for none.
int GroupOfKey(const PageGroups& groups, int key)
{
    for (int index = 0; index < groups.GetGroupCount(); ++index)
    {
        const int id = groups.GetGroupId(index);
        if (groups.GetGroupCommandId(id) == key)
            return id;
    }
    return -1;
}

} // namespace

void wxMainFrm::CreateCanvasHost()
{
    CanvasMenuHooks hooks;
    // Evaluated at each call, so it follows the edit mode of that moment: 3 without one, 6 while
    // tool 6 is active, otherwise the last edit tool.
    hooks.workingMode = [this] {
        if (!editMode)
            return 3;
        return editMode->m_tool == 6 ? 6 : editMode->m_lastEditTool;
    };
    hooks.buildLayerMenu = [this](int kind) { return BuildLayerMenu(kind); };
    hooks.showMarkOnCurrentSheet = [this](const CustomMark& mark) { return ShowMarkOnCurrentSheet(&mark); };
    // The hooks are moved away here, so they must be filled in before this line. The controller,
    // menus and dispatch are dereferenced and must already exist.
    canvasMenus = std::make_unique<CanvasContextMenus>(*this, *controller, *menus, *dispatch, std::move(hooks));
    dispatch->SetRouteHandler(CommandRoute::ZoomFit, [this](wxCommandEvent&) { OnZoomFit(); });
    dispatch->SetRouteHandler(CommandRoute::PageListItem, [this](wxCommandEvent& event) { OnPageListItem(event); });
    dispatch->SetRouteHandler(CommandRoute::ShowPagesPalette,
                              [this](wxCommandEvent& event) { OnShowPagesPalette(event); });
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
    // Open editors are closed before the sheet check, so a pending edit ends even when there is no
    // current sheet to fit.
    EndInPlaceEdits();
    Montaz* current = controller ? controller->GetCurrentMontaz() : nullptr;
    if (!current)
        return;
    // A fit shows the whole sheet, both sides, in the middle of the canvas,
    // wherever the user had scrolled to before.
    current->SetCentredView(true);
    controller->DoImpositionCommand(ZoomFitCommand, 1, false, true);
}

void wxMainFrm::EndInPlaceEdits()
{
    // The cast gives null for a missing canvas as well as for one of another type; either way only
    // this step is skipped.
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
    // The canvas hook takes precedence; the palette call is used only when no hook is set, and
    // with neither nothing happens.
    if (canvasHooks.showTextDetails)
        canvasHooks.showTextDetails(barcode);
    else if (const auto& show = GetMarkPaletteCalls().showTextDetails)
        show(*this, barcode);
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
    // Skipping lets wxWidgets' own activation handling run after this bound handler.
    event.Skip();
}

void wxMainFrm::ForwardWheelToCanvas(wxMouseEvent& event)
{
    if (!canvas || IsBusyOrWaiting())
        return;
    // The copy keeps the caller's event unchanged. Its position is converted through screen
    // coordinates: with the frame's client origin at (100, 80) and the canvas's at (300, 130), a
    // pointer at (250, 90) is at (350, 170) on screen and reaches the canvas as (50, 40).
    wxMouseEvent wheel(event);
    wheel.SetPosition(canvas->ScreenToClient(ClientToScreen(event.GetPosition())));
    wheel.SetEventObject(canvas);
    wheel.SetId(canvas->GetId());
    canvas->GetEventHandler()->ProcessEvent(wheel);
}

// ---- page strips ----

int wxMainFrm::ShowPagesPalette(int key, bool show, int dockState)
{
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups)
        return -1;
    groups->UpdatePanelIds();
    const int groupId = GroupOfKey(*groups, key);
    if (groupId < 0)
        return -1;
    const int openId = groups->GetPanelIdByCommandId(key);
    // Id 0 means the group has no panel. A stored id that finds no window also counts as closed,
    // so the strip can be opened again.
    wxWindow* open = openId != 0 ? LookupWindow(openId) : nullptr;
    if (!show)
    {
        // Without force, the strip may veto the close.
        if (open)
            open->Close(false);
        return -1;
    }
    const PageStripFactory& factory = GetPageStripFactory();
    if (open || !factory)
        return -1;
    // Takes the lowest free id: with 3500 and 3501 in use, the result is 3502. With the whole
    // range in use the loop stops at 3531, which the check below rejects.
    int id = FirstStripId;
    while (id <= LastStripId && LookupWindow(id))
        ++id;
    if (id > LastStripId)
        return -1;
    wxString title = GetTextForKey("PAGES/TITLEGROUP");
    title.Replace("%1", "  ");
    wxWindow* strip = factory(*this, id, title, dockState == FloatingRequest ? DockState::Floating : dockState,
                              groupId);
    if (!strip)
        return -1;
    // Recording the panel id with the group is what lets a later call find this strip and close or
    // raise it instead of opening a second one.
    groups->SetGroupPanelId(strip->GetId(), groupId);
    return strip->GetId();
}

void wxMainFrm::CreatePageGroupWithStrip()
{
    if (!controller)
        return;
    controller->AddPageGroup(
        [this](int groupId)
        {
            PageGroups* groups = controller->GetDocument().GetPageGroups();
            // The callback receives a group id, but ShowPagesPalette looks groups up by command
            // id, hence the conversion.
            const int opened = ShowPagesPalette(groups->GetGroupCommandId(groupId), true, FloatingRequest);
            if (opened >= 0)
                RequestHighlight(opened);
        });
}

void wxMainFrm::OnPageListItem(wxCommandEvent& event)
{
    if (!dispatch->CanRunCommand(event))
        return;
    RecordCommand(event.GetId());
    // The event's integer is the wanted state: nonzero opens the strip, zero closes it and gives
    // -1, so no highlight follows.
    const int opened = ShowPagesPalette(event.GetId(), event.GetInt() != 0, FloatingRequest);
    if (opened >= 0)
        RequestHighlight(opened);
}

void wxMainFrm::OnShowPagesPalette(wxCommandEvent& event)
{
    if (!dispatch->CanRunCommand(event))
        return;
    RecordCommand(event.GetId());
    // The command works as a toggle: a current strip is closed and the handler ends, otherwise the
    // current group's strip is shown.
    if (wxWindow* strip = GetCurrentPageStrip())
    {
        strip->Close(false);
        return;
    }
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (groups && groups->GetCurrentGroupId() >= 0)
        ShowPageStripOfGroup(groups->GetCurrentGroupId());
}

void wxMainFrm::ShowPageStripOfGroup(int groupId)
{
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups || !groups->HasGroup(groupId))
        return;
    const int key = groups->GetGroupCommandId(groupId);
    RecordCommand(key);
    // Since -1 also covers a strip that is already open, the group's panel id is checked next and
    // that window is raised. A panel id of 0 ends the search.
    const int opened = ShowPagesPalette(key, true, FloatingRequest);
    if (opened >= 0)
        RequestHighlight(opened);
    else if (const int open = groups->GetPanelIdByCommandId(key))
        if (wxWindow* strip = LookupWindow(open))
            strip->Raise();
}

/*
 * Turns toolbar arrows, controller events, page-strip keys, host notifications and spacing clicks
 * into calls on the WorkspaceFrame and the controller. The controller is asked of the frame each
 * time and may be null, so the handlers test it before they use it. Palettes are found by window
 * id in the window registry, and a palette's id is its tool's id plus 500. A page strip that
 * becomes active sets the current group, which the later keyboard moves work on. A mode change
 * closes palettes under a layout hold and lays the docks out once afterwards.
 */
#include "WorkspaceEvents.h"
#include "SpacingMenu.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "Casovac.h"
#include "DockLists.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"
#include "wxVMenu.h"

#include <wx/aui/auibar.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <memory>

wxDEFINE_EVENT(wxEVT_PAGESTRIP_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PAGESTRIP_CLOSED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PAGELIST_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_OPEN_FILE_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_MENUS_INVALID, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SHOW_CHECK, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SELECT_IMPOSITION, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_IMPOSITIONS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_MODE_CHANGED, wxCommandEvent);

namespace
{

constexpr int AnyDock = 7;
constexpr int HighlightMs = 1500;
constexpr int ImpositionsPalette = 3610;
constexpr int CheckPalette = 3612;
// Both ends belong to the range, which spans 31 window ids.
constexpr int FirstPageStrip = 3500;
constexpr int LastPageStrip = 3530;

// Host notification codes acted on.
constexpr int32_t SourceNotices[] = {2208, 2209, 2211, 2213};
constexpr int32_t SelectColoursNotice = 2224;
constexpr int32_t ExportResultNotice = 2240;

// Tools whose palette opens at the arrow's click point. Tool 3110 is left out because
// RunToolDropDown has a case of its own for it, which opens without a point.
bool IsPaletteToolAtArrow(int id)
{
    switch (id)
    {
    case 3101: case 3102: case 3103: case 3104: case 3105: case 3106: case 3109: case 3111: case 3112:
    case 3118: case 3119: case 3121: case 3122: case 3125: case 3126:
        return true;
    default:
        return false;
    }
}

// The codes are not consecutive (2210 and 2212 are not among them), so a list is searched instead
// of testing a range.
bool IsSourceNotice(int32_t code)
{
    for (int32_t notice : SourceNotices)
        if (notice == code)
            return true;
    return false;
}

// While a palette is being shown the docks are not laid out; the mode
// change uses the same hold so that closing several palettes lays the docks
// out once, at its end.
class RelayoutHold
{
public:
    // The earlier value is kept and put back, not simply cleared: a hold made inside another one
    // must leave the outer one in force when it ends.
    RelayoutHold() : previous(Palettes.showingPanel) { Palettes.showingPanel = true; }
    ~RelayoutHold() { Palettes.showingPanel = previous; }
    // A copy would put the saved value back a second time, possibly after the flag had been
    // changed for another reason.
    RelayoutHold(const RelayoutHold&) = delete;
    RelayoutHold& operator=(const RelayoutHold&) = delete;

private:
    bool previous;
};

// A palette fade leaves the docks alone until its last step.
bool PaletteFadeAllowsRelayout()
{
    // No timer or a stopped one counts as no fade. While it runs, 3 steps left answer false and 1
    // step left answers true.
    const Casovac* timer = GetAnimationTimer();
    return !timer || !timer->IsRunning() || timer->stepsLeft <= 1;
}

} // namespace

void WorkspaceFrame::PopupMenuAtMouse(wxMenu& menu)
{
    wxWindow* window = GetFrameWindow();
    if (!window)
        return;
    // A window not shown yet has no place on the screen to measure from.
    const wxPoint at = window->IsShownOnScreen() ? window->ScreenToClient(wxGetMousePosition()) : wxDefaultPosition;
    // The menu stays the caller's; it is passed on by reference and not deleted here.
    RunMenuPopup(*window, menu, at);
}

WorkspaceEvents::WorkspaceEvents(WorkspaceFrame& frame) : frame(frame)
{
}

// ---------------------------------------------------------------------------
// Toolbar drop-downs

void WorkspaceEvents::OnToolDropDown(wxAuiToolBarEvent& event)
{
    // The click point is relative to the toolbar, so the toolbar's screen position is added: a
    // click at (40, 10) on a toolbar at (200, 100) becomes (240, 110). Without a toolbar the point
    // goes on unchanged.
    auto* toolbar = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxPoint point = event.GetClickPoint();
    if (toolbar)
        point += toolbar->GetScreenPosition();
    RunToolDropDown(event.GetId(), point, toolbar);
}

void WorkspaceEvents::RunToolDropDown(int id, const wxPoint& screenPoint, wxWindow* toolbar)
{
    // A press during a busy loop is dropped here, before it can cancel a tool mode.
    if (frame.IsInBusyLoop())
        return;
    CProstredi* controller = Controller();
    Montaz* imposition = controller ? controller->GetCurrentMontaz() : nullptr;
    // Runs before the id is looked at, so even an id without a case below reaches CancelToolMode.
    if (imposition)
        imposition->CancelToolMode(id);

    if (IsPaletteToolAtArrow(id))
    {
        // The arrow toggles: for tool 3101 a registered window 3601 means the palette is open, and
        // this press closes it. The highlight follows only an opening, since ShowPalette answers
        // false for a close.
        const bool open = LookupWindow(id + 500) == nullptr;
        if (frame.ShowPalette(id, open, AnyDock, true, screenPoint, true))
            frame.HighlightPalette(id + 500, HighlightMs);
        return;
    }
    switch (id)
    {
    case 3110:
    {
        wxWindow* notebook = LookupWindow(ImpositionsPalette);
        // Unlike the palettes above, a notebook that exists but is hidden counts as closed, so the
        // press shows it. The point (-1, -1) is a filler, because the last argument asks for no
        // placing at a point.
        const bool open = !notebook || !notebook->IsShown();
        if (frame.ShowPalette(id, open, AnyDock, true, wxPoint(-1, -1), false))
            frame.HighlightPalette(id + 500, HighlightMs);
        break;
    }
    case 3701: case 3702: case 3703: case 3706: case 3709: case 3754:
        frame.RunCommand(id);
        break;
    case 4001:
    {
        if (!controller)
            break;
        // A second press while the sheet fits the window lets it go.
        bool fitting = false;
        // All three parts must hold. Without an imposition, or when GetCommandCheck answers false,
        // the sheet counts as not fitted and the command below gets 1 (fit) instead of 0 (let go).
        const bool fitted = imposition && imposition->GetCommandCheck(4001, fitting) && fitting;
        // Fitting again shows the whole sheet in the middle of the canvas.
        if (imposition && !fitted)
            imposition->SetCentredView(true);
        controller->DoImpositionCommand(4001, fitted ? 0 : 1, false, true);
        break;
    }
    case 4002:
        frame.SetCanvasTool(3);
        frame.UpdateToolbars();
        break;
    case 4003:
        frame.SetCanvasTool(0);
        break;
    case 4004:
        frame.SetCanvasTool(2);
        break;
    case 4020:
        frame.SetCanvasTool(4);
        frame.UpdateToolbars();
        break;
    case 4005:
        frame.ToggleRulers();
        break;
    case 4006:
        ShowModeMenu();
        break;
    case 4007:
        frame.AddPdfTool();
        break;
    case 4008: case 4021: case 7517: case 7518: case 7519:
        frame.RunExportTool(id);
        break;
    case 4009:
        // Refresh only marks the toolbar for painting, so the flag has to change before each of
        // the two calls for the new look to be drawn.
        frame.SetContextHelpFlag(true);
        if (toolbar)
            toolbar->Refresh();
        frame.ShowContextHelp();
        frame.SetContextHelpFlag(false);
        if (toolbar)
            toolbar->Refresh();
        break;
    case 4010:
        frame.RotateLayout();
        break;
    case 4011: case 4012: case 4013: case 4014: case 4015:
        frame.RunPositionEditTool(id);
        break;
    case 4017: case 4018:
        frame.ShowRecentListMenu(id);
        break;
    case 4019:
        frame.RunPagesTool();
        break;
    default:
        break;
    }
}

wxMenu* WorkspaceEvents::BuildModeMenu(CProstredi* controller)
{
    // Works without a controller too; the menu then gets no accelerators. The caller owns the
    // returned menu.
    auto* menu = new wxVMenu(controller ? controller->GetAccel() : nullptr, true);
    // A popup shows no keys beside its items.
    menu->SetHideShortcuts(true);
    menu->AppendRadioItem(3721, GetTextForKey("MNU/IMPO/AUTO"), GetTextForKey("MNU/IMPO/AUTOTIP"));
    menu->AppendRadioItem(3753, GetTextForKey("MNU/IMPO/STANDARD"), GetTextForKey("MNU/IMPO/STANDARDTIP"));
    menu->AppendRadioItem(3752, GetTextForKey("MNU/IMPO/EXPERT"), GetTextForKey("MNU/IMPO/EXPERTTIP"));
    // Neighbouring radio items form one group and the separator ends it: one of the three items
    // above and, independently, one of the two below can be checked.
    menu->AppendSeparator();
    menu->AppendRadioItem(3796, GetTextForKey("MNU/IMPO/TABLE"), GetTextForKey("MNU/IMPO/TABLETIP"));
    menu->AppendRadioItem(3795, GetTextForKey("MNU/IMPO/FREE"), GetTextForKey("MNU/IMPO/FREETIP"));
    return menu;
}

void WorkspaceEvents::ShowModeMenu()
{
    // The chosen id reaches the dispatcher as a menu command of the frame;
    // the items' states come from the frame's update-UI handlers.
    std::unique_ptr<wxMenu> menu(BuildModeMenu(Controller()));
    // The menu is deleted when this function returns, so the popup must be done with it by then.
    frame.PopupMenuAtMouse(*menu);
}

// ---------------------------------------------------------------------------
// Own events

void WorkspaceEvents::OnModeChanged(wxCommandEvent& event)
{
    OnModeChanged(event.GetId(), event.GetInt() != 0, event.GetExtraLong() != 0);
}

std::vector<int> WorkspaceEvents::PalettesClosedForMode(int mode)
{
    std::vector<int> ids;
    // Modes other than 1 and 2 close nothing. Mode 2 gives the five ids below; mode 1 adds 3614
    // and the 31 page strips, 37 in all. Ids without an open window are harmless, as the caller
    // looks each one up.
    if (mode != 1 && mode != 2)
        return ids;
    ids = {3604, 3605, 3622, ImpositionsPalette, 3611};
    if (mode == 1)
    {
        ids.push_back(3614);
        for (int id = FirstPageStrip; id <= LastPageStrip; ++id)
            ids.push_back(id);
    }
    return ids;
}

void WorkspaceEvents::OnModeChanged(int mode, bool refreshTools, bool pushUndo)
{
    // The block below bounds both the freeze and the layout hold. They must end before
    // RelayoutPanels at the bottom, which would otherwise run with showingPanel still set by this
    // function.
    wxWindow* window = frame.GetFrameWindow();
    {
        std::unique_ptr<wxWindowUpdateLocker> freeze;
        // The locker needs a window, so without one the pointer stays empty and nothing is frozen.
        if (window)
            freeze = std::make_unique<wxWindowUpdateLocker>(window);
        RelayoutHold hold;
        frame.RecordCommand(mode);
        CProstredi* controller = Controller();
        if (refreshTools)
        {
            frame.UpdateToolbars();
            if (controller)
            {
                controller->UpdateImpositionTabs();
                // An undo step is pushed only along with a refresh: refreshTools false with
                // pushUndo true records none.
                if (pushUndo)
                    controller->PushUndo(wxS("UNDO/MODE"), false);
            }
        }
        else
        {
            frame.SyncImpositionNotebook();
        }
        frame.UpdateMenusForMode(mode);
        frame.SetMenusDirty();
        frame.UpdatePagesMenuTitle();
        // The palettes the new mode does not offer go, as a user's close.
        for (int id : PalettesClosedForMode(mode))
            if (wxWindow* palette = LookupWindow(id))
                palette->Close(false);
    }
    // By now the palettes have been asked to close and the menus are marked; only the final layout
    // is left out while the palettes are being rebuilt or things are closing.
    if (frame.IsRebuildingPalettes() || frame.IsClosing() || Palettes.closing)
        return;
    if (PaletteFadeAllowsRelayout())
        RelayoutPanels(-1, DockState::Floating, false, false, false, false, nullptr);
}

void WorkspaceEvents::OnEscapePressed(wxCommandEvent& event)
{
    // The tools show the document's state again.
    if (Controller())
        frame.UpdateToolbars();
    // Skipping lets the other handlers of Escape see the event as well.
    event.Skip();
}

void WorkspaceEvents::OnOpenFileRequest(wxCommandEvent& event)
{
    frame.RecordCommand(event.GetId());
    CProstredi* controller = Controller();
    // The cast gives null for a missing client object or one of another type. The request's result
    // is then left as the sender set it, 0 by default.
    auto* request = dynamic_cast<OpenFileRequest*>(event.GetClientObject());
    if (!controller || !request)
        return;
    bool changed = false;
    const bool opened = controller->OpenTemplateFile(request->path, request->secondPath, &changed,
                                                     request->flag != 0);
    // Written before the handler returns, because the sender reads it straight after its
    // synchronous send.
    request->result = opened ? 1 : 0;
}

void WorkspaceEvents::OnMenusInvalid(wxCommandEvent&)
{
    frame.SetMenusDirty();
}

void WorkspaceEvents::OnShowCheckPalette(wxCommandEvent& event)
{
    frame.RecordCommand(event.GetId());
    // An existing palette is at most restored from its minimised state; a second one is not built.
    // A new one is built only when no palette owner is found under the id.
    if (auto* palette = dynamic_cast<PaletteOwner*>(LookupWindow(CheckPalette)))
    {
        if (palette->contentPanel && palette->contentPanel->GetSizeState() == SizeState::Minimised)
            palette->contentPanel->Restore(true);
        return;
    }
    frame.BuildCheckPalette(AnyDock);
}

void WorkspaceEvents::OnSelectImposition(wxCommandEvent& event)
{
    frame.RecordCommand(event.GetId());
    CProstredi* controller = Controller();
    // Without the impositions palette the event is ignored and the job's selection stays as it
    // was.
    if (!controller || !LookupWindow(ImpositionsPalette))
        return;
    const int index = event.GetInt();
    CSkupMont* job = controller->GetJob();
    // The event brings an index while SelectMontaz takes an id, so the imposition is fetched
    // first. A null answer ends the handler before anything is selected.
    Montaz* chosen = job ? job->GetMontaz(index) : nullptr;
    if (!chosen)
        return;
    job->SelectMontaz(chosen->GetId(), false);
    // The current imposition is asked for after the selection, so the layout is recomputed for the
    // one that is current now. The tab follows last, by index.
    if (Montaz* current = controller->GetCurrentMontaz())
        current->RecomputeLayout(false, false, false);
    frame.SelectImpositionTab(index);
}

void WorkspaceEvents::OnImpositionListChanged(wxCommandEvent&)
{
    if (CProstredi* controller = Controller())
        controller->UpdateImpositionTabs();
}

void WorkspaceEvents::OnPageListChanged(wxCommandEvent&)
{
    frame.UpdatePagesMenuTitle();
}

void WorkspaceEvents::OnPageStripNotify(wxCommandEvent& event)
{
    frame.RecordCommand(event.GetId());
    auto* strip = wxDynamicCast(event.GetEventObject(), wxWindow);
    // A closing strip clears the frame's pointer only if it is the current one; closing another
    // strip leaves the current one alone. The current group id is not touched by a close.
    if (event.GetEventType() == wxEVT_PAGESTRIP_CLOSED)
    {
        if (strip && strip == frame.GetCurrentPageStrip())
            frame.SetCurrentPageStrip(nullptr);
    }
    else if (strip)
    {
        frame.SetCurrentPageStrip(strip);
        CProstredi* controller = Controller();
        // The keyboard moves read this id later. It may be -1 for a strip without a group, which
        // FindGroup in OnPageStripKey answers with the default group.
        if (PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr)
            groups->SetCurrentGroupId(frame.GetPageStripGroup(strip));
    }
    // Runs for both events, and also when the event names no window.
    frame.UpdatePagesMenuTitle();
}

int MovePageStripCursor(PageGroup& group, int key, int perRow, bool shift)
{
    const int count = group.GetPageCount();
    // This return also protects the clamp below, whose upper bound would be -1 for an empty group.
    if (count == 0)
        return -1;
    const bool backwards = key == 9201 || key == 9202;
    const int current = group.GetCurrentPageIndex();
    if (current >= 0)
    {
        // A row of 0 or fewer thumbnails counts as 1, so up and down still move by one page.
        const int row = std::max(1, perRow);
        const int step = key == 9201 ? -1 : key == 9202 ? -row : key == 9203 ? 1 : row;
        // The move stops at the ends instead of wrapping. With 10 pages, 4 per row and page 8
        // current, down gives 12, clamped to 9; a further down stays at 9 and returns -1.
        const int target = std::clamp(current + step, 0, count - 1);
        if (target == current)
            return -1;
        // A page that is selected already keeps the whole selection as it is, even without shift.
        // Otherwise the third argument deselects the others unless shift is held.
        if (!group.GetPage(target).selected)
            group.SelectPage(target, true, !shift, false);
        group.SetCurrentPage(target);
        return target;
    }
    // Going backwards the loop stops at the first selected page; going forwards it runs on and
    // keeps the last. With pages 2 and 5 selected, left or up gives 2, right or down gives 5.
    int target = -1;
    for (int i = 0; i < count; ++i)
        if (group.GetPage(i).selected)
        {
            target = i;
            if (backwards)
                break;
        }
    if (target < 0)
    {
        // Nothing is selected at this point, so there are no other pages to deselect. With 10
        // pages the target is 0 or 9.
        target = backwards ? 0 : count - 1;
        group.SelectPage(target, true, false, false);
    }
    group.SetCurrentPage(target);
    return target;
}

void WorkspaceEvents::OnPageStripKey(wxCommandEvent& event)
{
    // The menu command does not carry the shift state, so the key is read at the moment of
    // handling.
    OnPageStripKey(event.GetId(), wxGetKeyState(WXK_SHIFT));
}

void WorkspaceEvents::OnPageStripKey(int key, bool shift)
{
    CProstredi* controller = Controller();
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups)
        return;
    // FindGroup answers the default group for an id without a group.
    PageGroup& group = groups->FindGroup(groups->GetCurrentGroupId());
    if (group.GetPageCount() == 0)
        return;
    // The strip is found through the group's own panel id, not through the frame's current strip.
    // Without an open strip that takes key moves, the group's cursor stays put.
    auto* strip = dynamic_cast<PageStripKeys*>(LookupWindow(group.panelId));
    if (!strip)
        return;
    // Read before the move, which itself gives the group a current page. Thus only a move that
    // starts without a current page restores a minimised strip.
    const bool hadCurrent = group.GetCurrentPageIndex() >= 0;
    const int target = MovePageStripCursor(group, key, strip->ThumbnailsPerRow(), shift);
    if (!hadCurrent)
        strip->RestoreIfMinimised();
    // A result of -1 means the cursor did not move, so there is nothing to scroll to; the strip is
    // redrawn all the same.
    if (target >= 0)
        strip->ScrollToPage(target);
    strip->RefreshStrip();
}

void WorkspaceEvents::OnNewPageGroup(wxCommandEvent& event)
{
    frame.RecordCommand(event.GetId());
    frame.CreatePageGroupWithStrip();
}

void WorkspaceEvents::OnNavigate(int id)
{
    if (CProstredi* controller = Controller())
        controller->OnNavigatorCommand(id);
    // The focus goes to the canvas even when there is no controller to take the command.
    frame.FocusCanvas();
}

// ---------------------------------------------------------------------------
// Host notifications

void WorkspaceEvents::OnHostNotification(int32_t code, int32_t value, const wxString& text)
{
    // An aborted job ends the handling at once: its report is broken off, the handling flag is not
    // set and the next notification is not asked for.
    if (bridge.isJobAborted && bridge.isJobAborted())
    {
        if (bridge.breakJobReport)
            bridge.breakJobReport();
        return;
    }
    // Nothing is acted on while interactive engine work is being cancelled.
    if (bridge.isRequestCancelled && bridge.isRequestCancelled(InteractiveRequestor))
        return;
    if (bridge.setHandling)
        bridge.setHandling(true);
    if (IsSourceNotice(code))
    {
        // A handler set in the bridge takes the place of the controller's; the two are not both
        // called.
        if (bridge.sourceFileEvent)
            bridge.sourceFileEvent(text, code);
        else if (CProstredi* controller = Controller())
            controller->OnSourceFileEvent(text, code);
    }
    else if (code == SelectColoursNotice)
    {
        if (bridge.showSelectColours)
            bridge.showSelectColours();
    }
    else if (code == ExportResultNotice)
    {
        if (bridge.exportResult)
            bridge.exportResult(value);
    }
    // The flag is cleared before the next notification is asked for, so that one does not begin
    // while this one still counts as being handled.
    if (bridge.setHandling)
        bridge.setHandling(false);
    // Reached for unknown codes as well, so a notification nobody acts on does not hold up those
    // queued behind it.
    if (bridge.processNext)
        bridge.processNext();
}

// ---------------------------------------------------------------------------
// Spacing menu

wxMenu* WorkspaceEvents::BuildSpacingMenu(int sourceId)
{
    // Each source id rules out at most one direction: 7791 and 6757 leave only 9166, 7792 and 6758
    // leave only 9165. Other ids, such as 7790 and 7022, get both and the combined item 9167. The
    // caller owns the menu.
    const bool horizontal = !(sourceId == 7791 || sourceId == 6757);
    const bool vertical = !(sourceId == 7792 || sourceId == 6758);
    auto* menu = new wxVMenu();
    if (horizontal)
        menu->Append(9165, GetTextForKey("INFO/DISTRIBSPACEHORIZ"));
    if (vertical)
        menu->Append(9166, GetTextForKey("INFO/DISTRIBSPACEVERT"));
    if (horizontal && vertical)
        menu->Append(9167, GetTextForKey("INFO/DISTRIBSPACEBOTH"));
    return menu;
}

void WorkspaceEvents::ShowSpacingMenu(int sourceId)
{
    std::unique_ptr<wxMenu> menu(BuildSpacingMenu(sourceId));
    frame.PopupMenuAtMouse(*menu);
}

namespace
{

bool IsSpacingSource(int id) { return id == 7022 || id == 6757 || id == 6758 || (id >= 7790 && id <= 7792); }

// Mouse events do not travel up to parent windows, so each child is bound itself. Only children
// that exist at the time of the call are reached, and the events object must outlive the bindings.
void BindRightClickTree(wxWindow& window, WorkspaceEvents& events)
{
    window.Bind(wxEVT_RIGHT_DOWN, &WorkspaceEvents::OnSpacingRightClick, &events);
    for (wxWindow* child : window.GetChildren())
        BindRightClickTree(*child, events);
}

} // namespace

void BindSpacingMenu(wxWindow& infoBar, WorkspaceEvents& events)
{
    // A field is made of a text and spin buttons: each part takes the click.
    for (int id : {6757, 6758})
        if (wxWindow* field = infoBar.FindWindow(id))
            BindRightClickTree(*field, events);
    // The title opens the menu with the right button only, while the three windows below take
    // either button.
    if (wxWindow* title = infoBar.FindWindow(7790))
        title->Bind(wxEVT_RIGHT_DOWN, &WorkspaceEvents::OnSpacingRightClick, &events);
    for (int id : {7791, 7792, 7022})
        if (wxWindow* window = infoBar.FindWindow(id))
        {
            // The handler does not skip the event, so the window's own handling of the press does
            // not follow.
            window->Bind(wxEVT_LEFT_DOWN, &WorkspaceEvents::OnSpacingRightClick, &events);
            window->Bind(wxEVT_RIGHT_DOWN, &WorkspaceEvents::OnSpacingRightClick, &events);
        }
}

// The clicked window, or the nearest of its parents, that is a source of
// the menu names the menu.
void WorkspaceEvents::OnSpacingRightClick(wxMouseEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window)
    {
        // Without a window as event object, the event's own id is the only thing left to name the
        // menu.
        if (IsSpacingSource(event.GetId()))
            ShowSpacingMenu(event.GetId());
        return;
    }
    // The clicked window itself is tested first. A click on a spin button inside field 6757 climbs
    // to that field and opens its menu; the search ends without a menu at a top-level window.
    for (; window && !window->IsTopLevel(); window = window->GetParent())
        if (IsSpacingSource(window->GetId()))
        {
            ShowSpacingMenu(window->GetId());
            return;
        }
}

void WorkspaceEvents::OnDistributeSpacing(wxCommandEvent& event)
{
    CProstredi* controller = Controller();
    Montaz* imposition = controller ? controller->GetCurrentMontaz() : nullptr;
    if (!imposition)
        return;
    const int id = event.GetId();
    // Command 9165 passes (true, false), 9166 (false, true) and 9167 (true, true). The views are
    // refreshed only when DistributeSpace answers true.
    if (imposition->DistributeSpace(id == 9165 || id == 9167, id == 9166 || id == 9167))
        controller->RefreshViews(false, false, false, false, false);
}

// ---------------------------------------------------------------------------

void ForwardCommandToMainFrame(wxCommandEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* main = LookupWindow(KitWindowId::MainWindow);
    if (!window || !main)
        return;
    // Palettes are frames of their own whose parent is the main window: the
    // top-most parent of a palette's control is the main window.
    wxWindow* top = window;
    while (top->GetParent())
        top = top->GetParent();
    // A control whose top-most parent is some other window is ignored: no id is recorded and no
    // event is sent.
    if (top != main)
        return;
    // A main window that is not a WorkspaceFrame has no id recorded but still gets the event.
    if (auto* workspace = dynamic_cast<WorkspaceFrame*>(main))
        workspace->RecordCommand(event.GetId());
    // A new event is made with the control's id and the main window as its object. The original's
    // int and string values are not copied, so a handler cannot read them from this event.
    wxCommandEvent commit(wxEVT_VALUE_CHANGED, event.GetId());
    commit.SetEventObject(main);
    // The event is handled before this call returns, which is why it can live on the stack.
    main->ProcessWindowEvent(commit);
}

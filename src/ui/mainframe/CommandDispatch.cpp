/*
 * Decides which handler a menu command goes to and whether it may run now. OnMenuEvent gets the
 * frame's menu events and Route looks the id up in a table; the handler is one of this class, one
 * registered for the route, or none, and then the event is skipped. General commands pass
 * CanRunCommand, which consults the menu bar's item or, where there is none, separate rules; then
 * a pending text edit is committed, and the command runs here or goes to the controller. The
 * context menu origin, set from outside, is read when a command is forwarded.
 */
#include "CommandDispatch.h"

#include "CommandStates.h"
#include "MainMenus.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DocumentData.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "DockLists.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "Pozice.h"
#include "PanelPlacement.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "PendingTextTarget.h"
#include "wxTextVstup.h"
#include "KitHost.h"
#include "wxVMenu.h"

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <initializer_list>

namespace
{

// A bit tested in the controller's mode, whereas MarkTool and GuideTool are whole values compared
// with the working mode; that two of them equal 4 means nothing.
constexpr int ExpertBit = 4;
constexpr int MarkTool = 4;
constexpr int GuideTool = 6;
constexpr int CanvasWindowId = 7359;

struct Span
{
    int first;
    int last;
};

// One row of the routing table: the handler of the ids in the spans.
struct RouteRow
{
    std::initializer_list<Span> spans;
    CommandRoute route;
};

// The menu rows of the frame's event table in its order: the first row
// that holds an id decides its handler (so 3732-3735 never reach the
// dispatcher).
const RouteRow MenuRoutes[] = {
    {{{9165, 9167}}, CommandRoute::DistributeSpacing},
    {{{9107, 9107}}, CommandRoute::CustomCheckPalette},
    {{{4002, 4004}}, CommandRoute::ToolMode},
    {{{4001, 4001}}, CommandRoute::PaletteCheck},
    {{{4016, 4016}}, CommandRoute::Preferences},
    {{{4005, 4005}}, CommandRoute::ToggleRulers},
    {{{4006, 4006}, {3754, 3754}}, CommandRoute::Command},
    {{{4013, 4013}}, CommandRoute::DuplicateRows},
    {{{4014, 4014}}, CommandRoute::DuplicateColumns},
    {{{4012, 4012}}, CommandRoute::DeleteColumns},
    {{{4011, 4011}}, CommandRoute::DeleteRows},
    {{{4015, 4015}}, CommandRoute::ClearPages},
    {{{4010, 4010}}, CommandRoute::RotateLayout},
    {{{4008, 4008}, {7517, 7519}, {4021, 4021}}, CommandRoute::ExportCommand},
    {{{4007, 4007}}, CommandRoute::AddPdfTool},
    {{{4017, 4018}}, CommandRoute::RecentListMenu},
    {{{4009, 4009}}, CommandRoute::ContextHelp},
    {{{4019, 4019}}, CommandRoute::PagesTool},
    {{{9000, 9102}}, CommandRoute::PresetMenu},
    {{{9108, 9110}}, CommandRoute::RotateWithSheetMenu},
    {{{3732, 3732}}, CommandRoute::DuplicateRows},
    {{{3733, 3733}}, CommandRoute::DuplicateColumns},
    {{{3735, 3735}}, CommandRoute::DeleteColumns},
    {{{3734, 3734}}, CommandRoute::DeleteRows},
    {{{5009, 5009}, {5604, 5604}}, CommandRoute::Help},
    {{{3806, 3827}}, CommandRoute::RecentFile},
    {{{5239, 5246}}, CommandRoute::Navigate},
    {{{9205, 9307}}, CommandRoute::LayerMenu},
    {{{9201, 9204}}, CommandRoute::PageStripKey},
    {{{8465, 8564}, {9168, 9168}}, CommandRoute::Command},
    {{{5007, 5007}, {5602, 5602}}, CommandRoute::Undo},
    {{{5008, 5008}, {5603, 5603}}, CommandRoute::Redo},
    {{{3126, 3126}}, CommandRoute::PaletteCommand},
    {{{6500, 6900}, {3700, 3805}, {5601, 5601}, {6907, 6927}}, CommandRoute::Command},
    {{{5251, 5251}}, CommandRoute::FocusCanvas},
    {{{5634, 5634}}, CommandRoute::NewPageGroup},
    {{{9169, 9170}}, CommandRoute::Command},
    {{{3101, 3126}}, CommandRoute::PaletteCommand},
    {{{3000, 3030}}, CommandRoute::PageListItem},
    {{{5229, 5229}}, CommandRoute::ZoomIn},
    {{{5228, 5228}}, CommandRoute::ZoomOut},
    {{{5234, 5234}}, CommandRoute::ZoomFit},
    {{{5014, 5014}}, CommandRoute::About},
    {{{5609, 5641}, {9161, 9161}, {5599, 5599}, {5700, 5800}, {5648, 5678}, {5680, 5696},
      {9111, 9160}, {5598, 5598}},
     CommandRoute::PageCommand},
    {{{5697, 5697}}, CommandRoute::ShowPagesPalette},
};

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// The copy submenus of the mark context menu; no shortcut texts there.
class CopyMarksMenuImpl : public wxVMenu
{
};

// The menu a menu event came from, and the top of its submenu chain.
const wxMenu* SourceMenu(const wxCommandEvent& event)
{
    return dynamic_cast<const wxMenu*>(event.GetEventObject());
}

const wxMenu* TopMenu(const wxMenu* menu)
{
    while (menu && menu->GetParent())
        menu = menu->GetParent();
    return menu;
}

// The event names a host document and is forwarded with its path.
bool CarriesHostPath(int id)
{
    return InRange(id, 3722, 3725) || id == 3770;
}

bool IsCopyCommand(int id)
{
    return InRange(id, 6500, 6899);
}

} // namespace

// Scans row by row and stops at the first hit, so a row for a single id has to stand above a wider
// one that holds it: 5634 gives NewPageGroup although the later PageCommand row spans 5609 to
// 5641.
CommandRoute FindMenuRoute(int id)
{
    for (const RouteRow& row : MenuRoutes)
        for (const Span& span : row.spans)
            if (InRange(id, span.first, span.last))
                return row.route;
    return CommandRoute::None;
}

bool IsCopyMarksMenu(const wxMenu* menu)
{
    return dynamic_cast<const CopyMarksMenuImpl*>(menu) != nullptr;
}

wxMenu* NewCopyMarksMenu()
{
    return new CopyMarksMenuImpl();
}

// Lists the pages shown by the selected sides of the positions on the current sheet, front before
// back for each position. A page that several selected sides show is listed once for each of them,
// which matters to a caller that counts the entries.
std::vector<PlacedPage> PagesOfSelectedPositions(const Montaz& imposition, const PageGroups& groups)
{
    std::vector<PlacedPage> entries;
    const int sheet = imposition.GetCurrentSheetClamped();
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        const Pozice& position = imposition.GetPosition(i);
        if (position.blank)
            continue;
        for (const bool back : {false, true})
        {
            if (back && imposition.IsOneSided())
                break;
            if (!(back ? position.selectedback : position.selectedfront))
                continue;
            if (position.GetPage(back) < 0 || position.GetPageGroup(back) < 0)
                continue;
            // Stays negative if the call below sets nothing, and the test after it then drops the
            // side. That test makes sure the group exists before it asks for the page.
            int group = -1;
            int page = -1;
            imposition.GetPositionSidePage(group, page, sheet, static_cast<int>(i), back);
            // A page past the group's end is its placeholder: not shown in
            // any strip.
            if (page < 0 || !groups.HasGroup(group) || groups.GetPage(group, page).isDefault)
                continue;
            entries.push_back({group, page});
        }
    }
    return entries;
}

// Works in two passes, so that no reset of a group follows a selection in it. Entries (1,3),
// (2,0), (1,5) first reset groups 1 and 2 once each and then select pages 3 and 5 in group 1 and
// page 0 in group 2. Returns the groups touched, in order of first appearance.
std::vector<int> SelectPagesOfSelectedPositions(Montaz& imposition, PageGroups& groups)
{
    const std::vector<PlacedPage> entries = PagesOfSelectedPositions(imposition, groups);
    std::vector<int> touched;
    for (const PlacedPage& entry : entries)
    {
        if (std::find(touched.begin(), touched.end(), entry.group) != touched.end())
            continue;
        touched.push_back(entry.group);
        PageGroup& group = groups.FindGroup(entry.group);
        group.ClearCurrentPage();
        group.SelectPage(-1, false, true, false);
    }
    for (const PlacedPage& entry : entries)
        groups.FindGroup(entry.group).SelectPage(entry.page, true, false, false);
    // Counts entries, not pages: one page shown at two selected positions makes two entries, and
    // no current page is set.
    if (entries.size() == 1)
        groups.FindGroup(entries[0].group).SetCurrentPage(entries[0].page);
    return touched;
}

CommandDispatch::CommandDispatch(wxFrame& frame, CProstredi& controller, MainMenus& menus,
                                 CommandStates& states, DispatchHooks hooks)
    : m_frame(frame), m_controller(controller), m_menus(menus), m_states(states),
      m_hooks(std::move(hooks))
{
}

void CommandDispatch::Attach(wxFrame& frame)
{
    frame.Bind(wxEVT_MENU, &CommandDispatch::OnMenuEvent, this);
}

void CommandDispatch::Detach(wxFrame& frame)
{
    frame.Unbind(wxEVT_MENU, &CommandDispatch::OnMenuEvent, this);
}

// Replaces an earlier handler; an empty function counts as none. The routes that the switch in
// Route takes itself never get to a handler set here.
void CommandDispatch::SetRouteHandler(CommandRoute route,
                                      std::function<void(wxCommandEvent&)> handler)
{
    m_routes[route] = std::move(handler);
}

// Forward reads both values when a command is passed on, so they have to be set before the popup
// runs and stay until its last command has arrived.
void CommandDispatch::SetContextMenuOrigin(bool on, const wxPoint& point)
{
    m_contextMenu = on;
    m_contextPoint = point;
}

// The int equal to the id marks an event that carries no value of its own, and AcceptCommandByItem
// then works the value out from the item. With the frame as event object there is no source menu,
// so OnMenuEvent runs the command before this returns.
bool CommandDispatch::SendCommand(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetInt(id);
    event.SetEventObject(&m_frame);
    return m_frame.GetEventHandler()->ProcessEvent(event);
}

void CommandDispatch::OnMenuEvent(wxCommandEvent& event)
{
    const wxMenu* menu = SourceMenu(event);
    // Only an event that Route will take is put off. One that nobody takes has to be skipped now,
    // while wx is still processing it; a Skip on the copy later would reach no other handler.
    if (menu == nullptr || menu->GetMenuBar() == nullptr || !TakesRoute(FindMenuRoute(event.GetId())))
    {
        Route(event);
        return;
    }
    // An item of the menu bar runs its command once the item's activation
    // has returned. GTK activates a menu item inside the call that chose it
    // (a click, or a screen reader's action over the accessibility bus), and
    // a dialog the command opened there would keep that call, and with it
    // the program's answers on the bus, waiting until the dialog closed: a
    // screen reader could not read the dialog. Keys and commands the program
    // sends itself still run at once.
    std::weak_ptr<bool> alive = m_alive;
    wxWeakRef<wxMenu> source(const_cast<wxMenu*>(menu));
    wxCommandEvent later(event);
    m_frame.CallAfter(
        [this, alive, source, later]() mutable
        {
            // The dispatch or the menu bar may have gone meanwhile (the
            // window closed, the menus rebuilt): the item is no longer there.
            if (!alive.expired() && source)
                Route(later);
        });
}

// Has to agree with the switch in Route: a route handled there but missing here would run inside
// the menu activation, and one listed only here might be put off and then dropped.
bool CommandDispatch::TakesRoute(CommandRoute route) const
{
    switch (route)
    {
    case CommandRoute::Command:
    case CommandRoute::Undo:
    case CommandRoute::Redo:
    case CommandRoute::RotateLayout:
    case CommandRoute::AddPdfTool:
    case CommandRoute::RecentFile:
    case CommandRoute::RecentListMenu:
        return true;
    case CommandRoute::None:
        return false;
    default:
        break;
    }
    const auto handler = m_routes.find(route);
    return handler != m_routes.end() && handler->second;
}

void CommandDispatch::Route(wxCommandEvent& event)
{
    const CommandRoute route = FindMenuRoute(event.GetId());
    switch (route)
    {
    case CommandRoute::Command:
        OnCommand(event);
        return;
    case CommandRoute::Undo:
        OnUndo(event);
        return;
    case CommandRoute::Redo:
        OnRedo(event);
        return;
    case CommandRoute::RotateLayout:
        OnRotateLayout(event);
        return;
    case CommandRoute::AddPdfTool:
        OnAddPdfTool(event);
        return;
    case CommandRoute::RecentFile:
        OnRecentFile(event);
        return;
    case CommandRoute::RecentListMenu:
        OnRecentListMenu(event);
        return;
    default:
        break;
    }
    auto handler = m_routes.find(route);
    if (route != CommandRoute::None && handler != m_routes.end() && handler->second)
        handler->second(event);
    else
        event.Skip();
}

int CommandDispatch::WorkingMode() const
{
    return m_hooks.workingEditMode ? m_hooks.workingEditMode() : 3;
}

bool CommandDispatch::BusyLoopRunning() const
{
    return m_hooks.busyLoopRunning && m_hooks.busyLoopRunning();
}

void CommandDispatch::ClearLastClicked() const
{
    if (m_hooks.clearLastClickedWindow)
        m_hooks.clearLastClickedWindow();
}

// Refuses a missing or disabled item and otherwise gives the event a usable value. An int equal to
// the id means that no value came along, so a check item yields the opposite of its state: command
// 3793 sent with int 3793 while its item is checked gets 0, and RunOwnCommand clears the bit. An
// int that differs from the id is kept.
bool CommandDispatch::AcceptCommandByItem(wxCommandEvent& event, const wxMenuItem* item)
{
    if (!item || !item->IsEnabled())
        return false;
    if (event.GetInt() == event.GetId())
    {
        if (item->GetKind() == wxITEM_CHECK)
            event.SetInt(item->IsChecked() ? 0 : 1);
        else if (item->GetKind() == wxITEM_RADIO && !item->IsChecked())
            event.SetInt(1);
    }
    return true;
}

bool CommandDispatch::AcceptedByMenuItem(wxCommandEvent& event, int id)
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    return bar && AcceptCommandByItem(event, bar->FindItem(id));
}

// Judges an id that the menu bar has no item for, or any id when there is no bar. The rules run
// from the special to the general, the first that fits settles it, and what is left is accepted
// only from a popup.
bool CommandDispatch::AcceptedOffMenuBar(wxCommandEvent& event, int id)
{
    const bool expert = (m_controller.GetMode() & ExpertBit) != 0;
    const Montaz* current = m_controller.GetCurrentMontaz();
    const bool markSelected = current && current->GetKrizky().HasSelectedCustomMark();
    const bool freeWithSelection =
        current && current->IsFreeLayout() && current->HasSelectedPositions();
    const int working = WorkingMode();

    struct Twin
    {
        int id;
        int file;
    };
    // A host document's id is allowed if one of three menu items is: 3722 asks 3725, then 3714,
    // then 3720. The loop passes over 3724 outside expert mode, and the test further down then
    // refuses it.
    static const Twin HostTwins[] = {{3722, 3714}, {3723, 3715}, {3724, 3716}, {3770, 3769}};
    for (const Twin& twin : HostTwins)
    {
        if (twin.id != id || (id == 3724 && !expert))
            continue;
        return AcceptedByMenuItem(event, 3725) || AcceptedByMenuItem(event, twin.file) ||
               AcceptedByMenuItem(event, 3720);
    }
    if (id == 3714 || id == 3715 || id == 3769 || (id == 3716 && expert))
        return AcceptedByMenuItem(event, 3720);
    if (id == 3724 || id == 3716)
        return false;
    // While marks are edited these need a selected mark, except 3757, which needs a filled
    // clipboard instead. In other modes 3758 to 3761 are accepted for a free layout with selected
    // positions.
    if (InRange(id, 3755, 3763) || IsCopyCommand(id))
    {
        if (id == 3757)
            return working == MarkTool && m_controller.markclipboard.GetCount() > 0;
        if (working == MarkTool)
            return markSelected;
        if (InRange(id, 3758, 3761) && freeWithSelection)
            return true;
        return AcceptedByPopup(event, id);
    }
    if (id == 3781)
        return markSelected;
    if (InRange(id, 6907, 6926))
        return true;
    if (InRange(id, 3786, 3789))
        return current && current->GetKrizky().GetCustomMarks().GetCount() > 0;
    if (id == 3776 || id == 3777 || id == 3778 || id == 3782 || id == 3783 || id == 3784 ||
        id == 3804)
        return true;
    if (InRange(id, 3726, 3728) && working == MarkTool)
        return true;
    return AcceptedByPopup(event, id);
}

bool CommandDispatch::AcceptedByPopup(const wxCommandEvent& event, int id) const
{
    // A command from a menu that no bar holds comes from a popup.
    const wxMenu* top = TopMenu(SourceMenu(event));
    if (!top || top->IsAttached())
        return false;
    if (InRange(id, 9111, 9160) || InRange(id, 3799, 3802))
        return true;
    const Montaz* current = m_controller.GetCurrentMontaz();
    return InRange(id, 3758, 3761) && current && current->IsFreeLayout() &&
           current->HasSelectedPositions();
}

// Besides answering, this may rewrite the event's int through AcceptCommandByItem, so it has to
// run before the value is read. Availability is asked with the id as it came, the menu item with
// the id it stands for.
bool CommandDispatch::CanRunCommand(wxCommandEvent& event)
{
    if (BusyLoopRunning())
        return false;
    int id = event.GetId();
    if (!m_menus.IsCommandAvailable(id))
        return false;
    if (id == 4006)
        return true;
    if (id == 5602)
        id = 5007;
    else if (id == 5603)
        id = 5008;
    else if (id == 5604)
        id = 5009;

    if (wxMenuBar* bar = m_frame.GetMenuBar())
    {
        // Refreshes the enabled and checked states, which are otherwise only as fresh as the last
        // update; the item is read right after.
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            bar->GetMenu(i)->UpdateUI(&m_frame);
        if (wxMenuItem* item = bar->FindItem(id))
        {
            // A toolbar twin asks its item, but toggles by its own id.
            if (AcceptCommandByItem(event, item))
                return true;
            return AcceptedByPopup(event, id);
        }
    }
    return AcceptedOffMenuBar(event, id);
}

// Runs in a fixed order: permission, then the pending edit, then the tool mode, then the command.
// Committing earlier would change the document for a command that is refused; committing later
// would let the command work on the old value. Templates and the pair 9169 and 9170 branch off
// before all that.
void CommandDispatch::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (InRange(id, 8465, 8564))
    {
        if (!BusyLoopRunning() && m_hooks.openTemplateByMenuId)
            m_hooks.openTemplateByMenuId(id);
        return;
    }
    if (id == 9169 || id == 9170)
    {
        m_controller.DoImpositionCommand(6697, id == 9169 ? 1 : 0, true, true);
        return;
    }

    ClearLastClicked();
    if (!CanRunCommand(event))
        return;
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(wxString(), 0);
    if (m_hooks.resetStatusCache)
        m_hooks.resetStatusCache();
    m_controller.SetLastActionId(id);

    // A value typed into the focused field, not yet confirmed, is taken
    // over before the command runs on the document.
    wxWindow* focused = m_hooks.focusedWindow ? m_hooks.focusedWindow() : wxWindow::FindFocus();
    if (focused)
    {
        // In a SpinText the focus is on a child field, so the parent is what gets tested; a null
        // parent just fails the cast.
        if (auto* spin = dynamic_cast<SpinText*>(focused->GetParent()))
            spin->CommitPendingEdit();
        else if (auto* entry = dynamic_cast<wxTextVstup*>(focused))
            entry->Commit();
        else if (auto* editor = dynamic_cast<PendingTextTarget*>(focused))
        {
            // The typed mark text goes into the mark now, and its edit
            // cycle ends as one undo step before the command's own.
            if (auto* host = dynamic_cast<KitHost*>(&m_frame))
                host->FlushTextApply();
            editor->EndEditCycle();
        }
        else if (auto* inPlace = dynamic_cast<wxVITextCtrl*>(focused))
            inPlace->CommitValue();
    }

    if (id != 3726 && id != 3727 && WorkingMode() != GuideTool)
    {
        if (Montaz* current = m_controller.GetCurrentMontaz())
            current->CancelToolMode(id);
    }

    if (!RunOwnCommand(event))
        Forward(event);
}

// shown chooses the flag, on is its new value. Of the four cases two end the guide tool: hiding
// (true, false) and locking (false, true). Showing and unlocking have equal arguments and leave it
// running.
void CommandDispatch::SetGuideFlag(bool shown, bool on)
{
    PredvolbyData& settings = *m_controller.GetSettings();
    if (shown)
        settings.GuidesShown = on;
    else
        settings.GuidesLocked = on;
    // Hidden or locked guides end the guide tool.
    if (shown != on)
    {
        if (Montaz* current = m_controller.GetCurrentMontaz())
            current->guidelines.selected = -1;
        if (m_hooks.leaveGuideMode)
            m_hooks.leaveGuideMode();
        else if (ControllerMainWindow* window = m_controller.GetMainFrame())
            window->ToggleTemporaryMode(false, LookupWindow(CanvasWindowId));
        m_controller.UpdateToolPalettes();
    }
    if (m_hooks.scheduleCanvasRedraw)
        m_hooks.scheduleCanvasRedraw();
}

// Returns true for a command dealt with here and false for one that Forward has to send to the
// controller. The value on comes from the event's int, which CanRunCommand may already have turned
// into the wanted state of a check item.
bool CommandDispatch::RunOwnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    const bool on = event.GetInt() != 0;
    auto run = [](const std::function<void()>& hook)
    {
        // A missing hook still counts as handled, so the command does not go on to the controller.
        if (hook)
            hook();
        return true;
    };
    PredvolbyData& settings = *m_controller.GetSettings();
    auto snap = [&](int bit)
    {
        // Changes one bit and keeps the others: flags 5 with bit 4 switched off become 1, with bit
        // 2 switched on 7.
        int flags = settings.SnapTo.load();
        settings.SnapTo = on ? (flags | bit) : (flags & ~bit);
        return true;
    };
    switch (id)
    {
    case 3746:
        if (!m_hooks.toggleRulers)
        {
            // The menu's twin of 4005: whoever shows the rulers takes it.
            wxCommandEvent toggle(wxEVT_MENU, 4005);
            toggle.SetEventObject(&m_frame);
            m_frame.GetEventHandler()->ProcessEvent(toggle);
            return true;
        }
        return run(m_hooks.toggleRulers);
    case 3749:
        return run(m_hooks.hotFolderSettings);
    case 3750:
        return run(m_hooks.shortcutEditor);
    case 3775:
        return run(m_hooks.exportOptions);
    case 3780:
        return run(m_hooks.backupDialog);
    case 3782:
        return run(m_hooks.searchPalette);
    case 3783:
        return run(m_hooks.goToMarkOccurrence);
    case 3785:
        if (!m_hooks.arrangePalettes)
        {
            ArrangePanels(&m_frame);
            return true;
        }
        return run(m_hooks.arrangePalettes);
    case 3799:
        ShowSelectedPagesInStrip();
        return true;
    case 3773:
    {
        CSkupMont* job = m_controller.GetJob();
        if (on)
        {
            // Without the hook the answer is no, as when the dialog is refused: the views are
            // refreshed, but nothing is marked as changed and no undo step is made. After a yes
            // this code does not write limitbleed, so setting it is left to the dialog.
            const bool accepted = m_hooks.limitBleedDialog && m_hooks.limitBleedDialog();
            if (!accepted)
            {
                m_controller.RefreshViews(true, false, false, false, true);
                return true;
            }
        }
        else if (job)
            job->limitbleed = false;
        m_controller.NotifyDataChanged(true);
        if (job)
            job->InvalidateLayouts();
        m_controller.PushUndo(GetTextForKey(wxS("UNDO/LIMITBLEED")), false);
        m_controller.RefreshViews(true, false, false, false, true);
        return true;
    }
    case 3777:
        m_controller.DoImpositionCommand(6530, on ? 0 : 1, true, true);
        return true;
    case 3778:
    case 3784:
        m_controller.DoImpositionCommand(6530, on ? 1 : 0, true, true);
        return true;
    case 3790:
        SetGuideFlag(true, on);
        return true;
    case 3791:
        SetGuideFlag(false, on);
        return true;
    case 3792:
        snap(1);
        if (on)
            settings.GuidesShown = true;
        return true;
    case 3793:
        return snap(2);
    case 3794:
        return snap(4);
    case 3797:
        return snap(8);
    default:
        return false;
    }
}

// For the copy ids the source menu decides, not the open origin: 6512 from the copy submenu counts
// as a context menu command even when no origin is set, and from a palette it does not even while
// one is. The point is passed in either case.
void CommandDispatch::Forward(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (CarriesHostPath(id))
        event.SetClientObject(new wxStringClientData(GetHostDocumentPath()));
    bool fromContextMenu = m_contextMenu;
    // The copy ids are palette controls too: only the copy submenu copies.
    if (IsCopyCommand(id))
        fromContextMenu = IsCopyMarksMenu(SourceMenu(event));
    m_controller.OnMenuCommand(event, fromContextMenu, m_contextPoint);
}

void CommandDispatch::OnUndo(wxCommandEvent& event)
{
    ClearLastClicked();
    if (!CanRunCommand(event))
        return;
    m_controller.SetLastActionId(event.GetId());
    m_controller.Undo();
}

void CommandDispatch::OnRedo(wxCommandEvent& event)
{
    ClearLastClicked();
    if (!CanRunCommand(event))
        return;
    m_controller.SetLastActionId(event.GetId());
    m_controller.Redo();
}

// Does not go through CanRunCommand; a current imposition is all it asks for. The layout is
// recomputed after the turn and before the refresh, so the views show the new state.
void CommandDispatch::OnRotateLayout(wxCommandEvent& event)
{
    m_controller.SetLastActionId(4010);
    ClearLastClicked();
    Montaz* current = m_controller.GetCurrentMontaz();
    if (!current)
        return;
    m_controller.NotifyDataChanged(true);
    const bool shift = m_hooks.shiftDown ? m_hooks.shiftDown() : wxGetKeyState(WXK_SHIFT);
    current->RotateLayout(shift ? 3 : 1);
    current->Recompute(true, false);
    m_controller.RefreshViews(true, false, false, false, true);
}

// Two answers give four cases. A simple import without a host document starts at once; with one, a
// menu offers 3720 and 3725. Otherwise the import submenu is itself the popup, or with a host
// document both ids get a submenu each.
void CommandDispatch::OnAddPdfTool(wxCommandEvent& event)
{
    m_controller.SetLastActionId(4007);
    const bool simple = m_states.IsImportSimple();
    const bool host = !GetHostDocumentPath().empty();
    if (simple && !host)
    {
        wxCommandEvent import(wxEVT_MENU, 3720);
        import.SetEventObject(&m_frame);
        m_controller.OnMenuCommand(import, false, wxPoint());
        return;
    }
    wxMenu* popup = nullptr;
    if (simple)
    {
        auto* menu = new wxVMenu(m_controller.GetAccel(), true);
        menu->Append(3720, GetTextForKey(wxS("MNU/FILE/IMPORTSELPDF")),
                     GetTextForKey(wxS("MNU/FILE/IMPORTSELPDFTIP")));
        menu->Append(3725, GetTextForKey(wxS("MNU/FILE/IMPORTACTUALPDF")),
                     GetTextForKey(wxS("MNU/FILE/IMPORTACTUALPDFTIP")));
        popup = menu;
    }
    else if (!host)
        popup = m_states.BuildImportSubmenu(3720);
    else
    {
        auto* menu = new wxVMenu(m_controller.GetAccel(), true);
        menu->Append(3720, GetTextForKey(wxS("MNU/FILE/IMPORTPDF")),
                     m_states.BuildImportSubmenu(3720));
        menu->Append(3725, GetTextForKey(wxS("MNU/FILE/IMPORTACTUALPDF")),
                     m_states.BuildImportSubmenu(3725));
        popup = menu;
    }
    Popup(*popup);
    delete popup;
}

void CommandDispatch::Popup(wxMenu& menu)
{
    if (m_hooks.popupMenu)
        m_hooks.popupMenu(menu);
    else
        RunMenuPopup(m_frame, menu, m_frame.ScreenToClient(wxGetMousePosition()));
}

void CommandDispatch::ShowSelectedPagesInStrip()
{
    Montaz* current = m_controller.GetCurrentMontaz();
    if (!current)
        return;
    PageGroups& groups = static_cast<DocumentData&>(m_controller.GetDocument()).GetOwnPageGroups();
    for (int group : SelectPagesOfSelectedPositions(*current, groups))
        if (m_hooks.showPageStrip)
            m_hooks.showPageStrip(group);
    // Runs once, after the pages of all groups are selected, and also when no page was found.
    UpdatePageStrips(true, false);
}

void CommandDispatch::OnRecentFile(wxCommandEvent& event)
{
    if (!CanRunCommand(event))
        return;
    const int id = event.GetId();
    m_controller.SetLastActionId(id);
    // The job ids lie below the template ids, and the distance from the base is the place in the
    // history: RecentJobsBaseId + 2 opens entry 2 of the job history.
    const bool jobs = id < RecentTemplatesBaseId;
    m_controller.OpenFromHistory(id - (jobs ? RecentJobsBaseId : RecentTemplatesBaseId), jobs);
}

// The menu lives on the stack and so only until this returns. The ids it is filled with start at
// the same bases that OnRecentFile subtracts, so the two have to change together. An empty history
// shows one disabled line, not an empty popup.
void CommandDispatch::OnRecentListMenu(wxCommandEvent& event)
{
    m_controller.SetLastActionId(event.GetId());
    const bool jobs = event.GetId() == 4018;
    wxVMenu menu(m_controller.GetAccel(), true);
    menu.SetHideShortcuts(true);
    FillRecentFilesMenu(menu, jobs ? m_controller.jobhistory : m_controller.templatehistory,
                        jobs ? RecentJobsBaseId : RecentTemplatesBaseId);
    if (menu.GetMenuItemCount() == 0)
        menu.Append(wxID_ANY, GetTextForKey(wxS("MNU/FILE/LASTEMPTY")))->Enable(false);
    Popup(menu);
}

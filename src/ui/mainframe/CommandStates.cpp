/*
 * Decides how the main window's menu commands look at any moment: whether they are enabled or
 * checked and what they are called. Attach binds ranges of command ids to the update handlers, and
 * each handler works the answer out anew from the controller, its settings and the current
 * imposition, with hooks supplying what only the window knows. Labels go through ApplyLabel, so
 * that shortcut keys stay out of the toolkit's hands. Apart from these events,
 * UpdateImportMenuItems changes the structure of the File menu, swapping an import item between a
 * plain command and a submenu, whose entries UpdateImportLabels then names.
 */
#include "CommandStates.h"

#include "MainMenus.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "Casovac.h"
#include "DockLists.h"
#include "DocumentData.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteOwner.h"
#include "Pozice.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace
{

// The first two are compared with the controller's mode, the last two with CurrentEditMode.
// ExpertMode and MarkTool are both 4 but belong to different scales, so one must not stand in for
// the other.
constexpr int QuickMode = 1;
constexpr int ExpertMode = 4;
constexpr int MarkTool = 4;
constexpr int GuideTool = 6;

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// The one copy of the path behind the setter and the getter. As a function-local static it is
// built on the first call, so it can be used at any point of start-up.
wxString& HostPath()
{
    static wxString path;
    return path;
}

// On a one-sided imposition the back flag is ignored, so a back selection left over from two-sided
// work does not count.
bool Selected(const Pozice& p, bool oneSided)
{
    return p.selectedfront || (!oneSided && p.selectedback);
}

// The back-rotation aggregate: 1 all rotated, 2 none, 0 mixed; "all" for
// no positions.
int BackRotation(const Montaz& imposition, bool selectedOnly)
{
    // Two flags give the three answers: rotations true, false, true leave any true and all false,
    // so the result is 0; false, false gives 2. With no position to look at, all keeps its
    // starting value and the result is 1.
    bool any = false;
    bool all = true;
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        const Pozice& p = imposition.GetPosition(i);
        if (selectedOnly && !Selected(p, imposition.IsOneSided()))
            continue;
        any = any || p.posrotback180;
        all = all && p.posrotback180;
    }
    if (all)
        return 1;
    return any ? 0 : 2;
}

} // namespace

// Two ways to set a label: an item directly in a wxVMenu is relabelled in that menu, and
// everything else gets its text through the event. Handlers should use this rather than SetText,
// or the key handling explained below is lost.
void ApplyLabel(wxUpdateUIEvent& event, const wxString& text)
{
    // A label with a tab would make the toolkit register the key as its own
    // accelerator: a menu of ours shows the key beside the label instead.
    auto* menu = dynamic_cast<wxVMenu*>(event.GetEventObject());
    if (menu && menu->FindChildItem(event.GetId()))
    {
        wxMenuItem* item = menu->FindChildItem(event.GetId());
        // Only the part before the tab is compared, so "Undo" matches an item labelled "Undo" plus
        // a tab and its key. Update events come again and again, and the test avoids rewriting a
        // label that has not changed.
        if (item->GetItemLabel().BeforeFirst(wxS('\t')) != text)
            menu->SetDirectLabel(event.GetId(), text);
        return;
    }
    event.SetText(text.BeforeFirst(wxS('\t')));
}

// An empty path means there is no host document, and command 3725 is then disabled.
void SetHostDocumentPath(const wxString& path)
{
    HostPath() = path;
}

const wxString& GetHostDocumentPath()
{
    return HostPath();
}

// Stricter than HasSelectedPositions: a blank position is passed over even when it is selected, so
// a selection of blanks alone gives false and the commands that need a page stay disabled.
bool HasSelectedPlacedPage(const Montaz& imposition)
{
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        const Pozice& p = imposition.GetPosition(i);
        if (p.blank)
            continue;
        if (p.selectedfront || (!imposition.IsOneSided() && p.selectedback))
            return true;
    }
    return false;
}

// The letter belongs to a group's index in the list, not to its id, so the id has to be searched
// for first. An id that no group has gives an empty string.
wxString GroupLetter(const Montaz& imposition, const PageGroups& groups, int groupId)
{
    for (int i = 0; i < groups.GetGroupCount(); ++i)
        if (groups.GetGroupId(i) == groupId)
            return imposition.GetFileLetter(i);
    return wxString();
}

// The fallback for command 3785 when the window provides no canArrangePalettes hook. A floating
// palette must exist and no fade may be running.
bool CanArrangeFloatingPalettes()
{
    // Before the animation timer exists a fade counts as running.
    return !GetDockList(DockState::Floating).empty() && GetFadingPanels().empty() &&
           GetAnimationTimer() != nullptr;
}

// The controller and the menus are kept by reference and must outlive this object; the hooks are
// moved in and owned here.
CommandStates::CommandStates(CProstredi& controller, MainMenus& menus, CommandWindowState window)
    : m_controller(controller), m_menus(menus), m_window(std::move(window))
{
}

// The range is inclusive at both ends. The handlers do not call Skip, so an update event for an id
// in the range ends here even when its handler sets nothing, and the item then keeps the state it
// had.
void CommandStates::Attach(wxEvtHandler& frame)
{
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 3701, 3804);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 9103, 9104);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 9168);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateUndo, this, 5007);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateUndo, this, 5602);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateRedo, this, 5008);
    frame.Bind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateRedo, this, 5603);
}

// Unbind finds a handler only when the event type, method, object and ids all match, so every Bind
// in Attach needs its exact twin here. A binding left behind would call into a destroyed object.
void CommandStates::Detach(wxEvtHandler& frame)
{
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 3701, 3804);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 9103, 9104);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateCommand, this, 9168);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateUndo, this, 5007);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateUndo, this, 5602);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateRedo, this, 5008);
    frame.Unbind(wxEVT_UPDATE_UI, &CommandStates::OnUpdateRedo, this, 5603);
}

// Without a hook the answer is 3, which is neither MarkTool nor GuideTool, so select-all and
// delete then speak of positions.
int CommandStates::CurrentEditMode() const
{
    return m_window.currentEditMode ? m_window.currentEditMode() : 3;
}

// FindItem also searches submenus, so this reaches the entries that BuildImportSubmenu made. An id
// absent from the menu in its present form is quietly passed over, which lets callers name both
// ids of a pair.
void CommandStates::SetFileHelp(int id, const wxString& help) const
{
    wxVMenu* file = m_menus.GetFileMenu();
    if (!file)
        return;
    if (wxMenuItem* item = file->FindItem(id))
        item->SetHelp(help);
}

// The wording depends on the current group: an empty one offers inserting into the group, one
// among several is named by its letter, and a lone group with pages gets the plain text. The ids
// come in pairs, one from each import submenu, and an update of either refreshes the help of both.
void CommandStates::UpdateImportLabels(wxUpdateUIEvent& event, Montaz& current)
{
    const int id = event.GetId();
    if (!m_menus.GetFileMenu())
        return;
    const PageGroups* groups = m_controller.GetDocument().GetPageGroups();
    if (!groups)
        return;
    const int32_t groupId = groups->GetCurrentGroupId();
    const PageGroup& group = groups->FindGroup(groupId);
    const bool empty = group.GetPageCount() == 0;
    const bool several = groups->GetGroupCount() > 1;
    const wxString letter = GroupLetter(current, *groups, groupId);
    auto label = [&](const wxString& text) { ApplyLabel(event, text); };
    auto helps = [&](int a, int b, const char* key)
    {
        SetFileHelp(a, Text(key));
        SetFileHelp(b, Text(key));
    };
    switch (id)
    {
    case 3714:
    case 3722:
        if (empty)
        {
            label(FormatMsgStr(Text("MNU/FILE/INSERTTOGROUP"), letter));
            helps(3714, 3722, "MNU/FILE/INSERTTOGROUPTIP");
        }
        else if (several)
        {
            label(FormatMsgStr(Text("MNU/FILE/INSERTBEFOREGROUP"), letter));
            helps(3714, 3722, "MNU/FILE/INSERTBEFOREGROUPTIP");
        }
        else
        {
            label(Text("MNU/FILE/INSERTBEFORE"));
            helps(3714, 3722, "MNU/FILE/INSERTBEFORETIP");
        }
        // Inserting before something needs a selected page in the current group, whichever label
        // was chosen above.
        event.Enable(group.CountSelectedPages() > 0);
        return;
    case 3715:
    case 3723:
        event.Enable(!empty);
        if (!several)
        {
            label(Text("MNU/FILE/REPLACE"));
            helps(3715, 3723, "MNU/FILE/REPLACETIP");
        }
        else
        {
            label(FormatMsgStr(Text("MNU/FILE/REPLACEGROUP"), letter));
            helps(3715, 3723, "MNU/FILE/REPLACEGROUPTIP");
        }
        return;
    // Appending needs neither pages nor a selection, so these two ids get a label and help but
    // their enabled state is left alone.
    case 3769:
    case 3770:
        if (empty)
        {
            label(FormatMsgStr(Text("MNU/FILE/INSERTTOGROUP"), letter));
            helps(3769, 3770, "MNU/FILE/INSERTTOGROUPTIP");
        }
        else if (several)
        {
            label(FormatMsgStr(Text("MNU/FILE/APPENDGROUP"), letter));
            helps(3769, 3770, "MNU/FILE/APPENDGROUPTIP");
        }
        else
        {
            label(Text("MNU/FILE/APPEND"));
            helps(3769, 3770, "MNU/FILE/APPENDTIP");
        }
        return;
    default:
        return;
    }
}

// Works in two passes. The first switch answers ids that make sense with no imposition open, the
// second those that read the current one. An id handled in the first never reaches the second, so
// a new case that uses the imposition belongs below the null check.
void CommandStates::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    Montaz* current = m_controller.GetCurrentMontaz();
    const int mode = m_controller.GetMode();
    // Dereferenced for every id, even those that do not use it, so the settings must exist before
    // the first update event arrives.
    PredvolbyData& settings = *m_controller.GetSettings();
    auto label = [&](const wxString& text) { ApplyLabel(event, text); };

    // The ids that need no imposition.
    switch (id)
    {
    case 3703:
        event.Enable(!m_controller.saved);
        return;
    case 3719:
        event.Check(m_controller.navigatorpreviews);
        return;
    case 3721:
        event.Check(mode == QuickMode);
        return;
    case 3752:
        event.Check(mode == ExpertMode);
        return;
    case 3753:
        event.Check(mode == 2);
        return;
    case 3725:
        event.Enable(!GetHostDocumentPath().empty());
        return;
    case 3746:
        event.Check(settings.Rulers);
        return;
    case 3754:
        event.Check(CurrentEditMode() == MarkTool);
        return;
    case 3766:
    case 3767:
    case 3768:
        event.Enable(m_controller.HasVariableMarks());
        return;
    case 3785:
        event.Enable(m_window.canArrangePalettes ? m_window.canArrangePalettes()
                                                 : CanArrangeFloatingPalettes());
        return;
    case 3790:
        event.Check(settings.GuidesShown.load());
        return;
    case 3791:
        event.Check(settings.GuidesLocked);
        return;
    // SnapTo is a set of bits, one for each snap command. Bit 1 alone also depends on the guides
    // being shown: with SnapTo at 5 and the guides hidden, 3792 is unchecked while 3794, for bit
    // 4, stays checked. Bit 1 itself is not cleared, so the check returns with the guides.
    case 3792:
        event.Check(settings.GuidesShown.load() && (settings.SnapTo.load() & 1) != 0);
        return;
    case 3793:
        event.Check((settings.SnapTo.load() & 2) != 0);
        return;
    case 3794:
        event.Check((settings.SnapTo.load() & 4) != 0);
        return;
    case 3797:
        event.Check((settings.SnapTo.load() & 8) != 0);
        return;
    case 9103:
    case 9104:
        if (wxVMenu* file = m_menus.GetFileMenu())
        {
            wxMenuItem* item = file->FindItem(id);
            // Only an item that carries a submenu is enabled or disabled by the answer of
            // SyncHistoryMenu; a plain item under the same id is left as it is.
            if (item && item->GetSubMenu())
                event.Enable(m_menus.SyncHistoryMenu(id));
        }
        return;
    default:
        break;
    }

    // With no imposition the remaining items are neither disabled nor relabelled; they keep their
    // last state.
    if (!current)
        return;
    const bool selected = current->HasSelectedPositions();
    const Krizky& marks = current->GetKrizky();
    const bool markSelected = marks.HasSelectedCustomMark();
    const bool free = current->IsFreeLayout();
    const bool oneSided = current->IsOneSided();
    bool state = false;
    switch (id)
    {
    case 3714:
    case 3715:
    case 3722:
    case 3723:
    case 3769:
    case 3770:
        UpdateImportLabels(event, *current);
        return;
    case 3726:
    {
        if (!m_window.hasCanvas || !m_window.hasCanvas())
            return;
        const int drag = m_window.canvasDragState ? m_window.canvasDragState() : 0;
        // The mark wording holds only outside drag states 10 to 12. With the mark tool active and
        // a drag state of 11, the command reads and enables as the ordinary select-all.
        if (CurrentEditMode() == MarkTool && (drag < 10 || drag > 12))
        {
            event.Enable(marks.GetCustomMarks().GetCount() > 0);
            label(Text("MNU/EDIT/SELECTALLMARKS"));
        }
        else
        {
            event.Enable(true);
            label(Text("MNU/EDIT/SELECTALL"));
        }
        return;
    }
    case 3727:
        event.Enable(selected || markSelected);
        return;
    // One command serves three kinds of object, and the editing tool picks which. Label and
    // enabled state must come from the same branch, or the menu would offer to delete something
    // other than what it names.
    case 3728:
        if (CurrentEditMode() == MarkTool)
        {
            label(Text("MNU/EDIT/DELETEMARK"));
            event.Enable(markSelected);
        }
        else if (CurrentEditMode() == GuideTool)
        {
            label(Text("MNU/EDIT/DELETEGUIDELINE"));
            // The selected guide is an index, so 0 is a valid selection and only a negative value
            // means none.
            event.Enable(current->guidelines.GetSelected() >= 0);
        }
        else
        {
            label(Text("MNU/EDIT/DELETE"));
            event.Enable(selected);
        }
        return;
    // The rotation commands always have a target, the selected positions or else the whole sheet,
    // so only the label changes. The same goes for 3730 and 3748.
    case 3729:
        label(Text(selected ? "MNU/EDIT/ROTRIGHT" : "MNU/EDIT/ROTSHEETRIGHT"));
        return;
    case 3730:
        label(Text(selected ? "MNU/EDIT/ROTLEFT" : "MNU/EDIT/ROTSHEETLEFT"));
        return;
    case 3748:
        label(Text(selected ? "MNU/EDIT/ROT180" : "MNU/EDIT/ROTSHEET180"));
        return;
    case 3731:
        if (mode == QuickMode)
            label(Text("MNU/EDIT/RESETAUTO"));
        else
            label(Text(selected ? "MNU/EDIT/RESETPOZ" : "MNU/EDIT/RESET"));
        return;
    case 3732:
        label(Text(!selected ? "MNU/EDIT/DUPLROW"
                             : (free ? "MNU/EDIT/DUPLPOSBELOW" : "MNU/EDIT/DUPLSELROW")));
        return;
    case 3733:
        label(Text(!selected ? "MNU/EDIT/DUPLCOL"
                             : (free ? "MNU/EDIT/DUPLPOSSIDE" : "MNU/EDIT/DUPLSELCOL")));
        return;
    // A free layout has no rows to speak of, so the command turns to positions. Either way more
    // than one must exist, so the item is disabled when only a single row or position is left.
    case 3734:
        if (free)
        {
            label(Text("MNU/EDIT/DELEPOS"));
            event.Enable(selected && current->GetPositionCount() > 1);
        }
        else
        {
            label(Text("MNU/EDIT/DELESELROW"));
            event.Enable(selected && current->GetRowCount() > 1);
        }
        return;
    case 3735:
        event.Enable(selected && !free && current->GetColumnCount() > 1);
        return;
    case 3736:
        event.Check(oneSided);
        return;
    case 3737:
        event.Check(!oneSided);
        return;
    // 3738, 3739 and 3751 act as one choice: type 0, type 1 with subtype 0, and type 1 with
    // subtype 1. At most one is checked, and any other type or subtype leaves all three unchecked.
    case 3738:
        event.Check(current->GetImpoType() == 0);
        return;
    case 3739:
        event.Check(current->GetImpoType() == 1 && current->GetSubtype() == 0);
        return;
    case 3751:
        event.Check(current->GetImpoType() == 1 && current->GetSubtype() == 1);
        return;
    case 3740:
        event.Check(current->IsCutStack());
        return;
    case 3741:
    {
        // GetCommandCheck and GetCommandEnable return whether they have an answer and put the
        // answer itself in the second argument. Without one, the item's check or enabled state is
        // left untouched.
        if (current->GetCommandCheck(6650, state))
            event.Check(state);
        bool enabled = true;
        if (current->GetCommandEnable(6650, enabled))
            event.Enable(enabled);
        return;
    }
    case 3742:
        if (current->GetCommandCheck(6651, state))
            event.Check(state);
        event.Enable(!oneSided);
        return;
    case 3743:
    case 3744:
    case 3778:
    case 3779:
    {
        // Translates the menu id into the command number the imposition knows, so 3744 asks about
        // 6652. An id added to the case labels above needs its own arm here, or it falls through
        // to 6654.
        const int command = id == 3743 ? 6649 : id == 3744 ? 6652 : id == 3778 ? 6530 : 6654;
        if (current->GetCommandCheck(command, state))
            event.Check(state);
        return;
    }
    // The opposite of 3778: both ask about 6530, and this one shows the inverse, so the two are
    // never both checked after an update.
    case 3777:
        if (current->GetCommandCheck(6530, state))
            event.Check(!state);
        return;
    case 3755:
        event.Enable(markSelected);
        return;
    case 3771:
        event.Check(current->crossfold);
        return;
    case 3772:
        event.Check(!current->crossfold);
        return;
    // The limit belongs to the job rather than to the imposition. While it is on, the label
    // carries the value and the document's unit, so a changed limit or unit shows at the next
    // update.
    case 3773:
    {
        const CSkupMont* job = m_controller.GetJob();
        if (!job)
            return;
        event.Check(job->limitbleed);
        if (job->limitbleed)
            label(Text("MNU/IMPO/LIMITBLEEDON") + wxS(" ") + FormatDoubleTrim(job->bleedlimit, 2) +
                  GetUnitSuffix(m_controller.GetDocument().GetLengthUnit()));
        else
            label(Text("MNU/IMPO/LIMITBLEEDOFF"));
        return;
    }
    case 3784:
        event.Check(current->GetRepeatMode() == 1);
        return;
    case 3795:
        event.Check(free);
        return;
    case 3796:
        event.Check(!free);
        return;
    case 3798:
    case 3799:
    case 3803:
        event.Enable(HasSelectedPlacedPage(*current));
        return;
    case 3800:
    case 3801:
    case 3802:
    {
        // 3800 fits the width, 3801 the height and 3802 both, hence each test excludes the one id
        // that leaves its dimension out.
        const bool width = id != 3801;
        const bool height = id != 3800;
        const bool fits = current->FitPositionsToPages(width, height, true);
        event.Enable(fits);
        static const char* const keys[3][2] = {
            {"MNU/CONTEXT/SETWIDTHTOFIT", "MNU/CONTEXT/SETWIDTHTOFITDONE"},
            {"MNU/CONTEXT/SETHEIGHTTOFIT", "MNU/CONTEXT/SETHEIGHTTOFITDONE"},
            {"MNU/CONTEXT/SETSIZETOFIT", "MNU/CONTEXT/SETSIZETOFITDONE"},
        };
        // The row comes from the id and the column from the result: for 3801 with nothing to fit,
        // keys[1][1] gives the "done" wording on a disabled item. The ids must stay consecutive
        // and in the order of the table.
        ApplyLabel(event, Text(keys[id - 3800][fits ? 0 : 1]));
        return;
    }
    case 9168:
    {
        // The label is set here too, because the item may still carry the reset wording from a
        // two-sided imposition.
        if (oneSided)
        {
            event.Enable(false);
            event.Check(false);
            ApplyLabel(event, Text("MNU/EDIT/ROTBACK180"));
            return;
        }
        // With a selection only the selected positions count, otherwise all of them. If two of
        // three are rotated the aggregate is 0, which unchecks the item and switches its label to
        // the reset wording.
        const int aggregate = BackRotation(*current, selected);
        event.Enable(true);
        event.Check(aggregate == 1);
        ApplyLabel(event, Text(aggregate == 0 ? "MNU/EDIT/ROTBACK180RESET" : "MNU/EDIT/ROTBACK180"));
        return;
    }
    default:
        return;
    }
}

// GetUndoActionText does two jobs: its result enables the item, and it fills in the key of the
// step's name. It must therefore run before the label is composed; an empty name leaves the bare
// undo text.
void CommandStates::OnUpdateUndo(wxUpdateUIEvent& event)
{
    wxString action;
    event.Enable(m_controller.GetUndoActionText(action));
    wxString text = Text("UNDO");
    if (!action.empty())
    {
        // The longer wording is used only when the text table has the key and its entry is loaded;
        // otherwise the plain undo text goes in front of the step's name.
        const int withText = FindTextIndex(wxS("UNDOWITHTEXT"));
        const wxString base = withText >= 0 && GetTextEntry(withText).loaded ? GetText(withText)
                                                                              : Text("UNDO");
        // A step keeps the key of its name (the language may change while
        // it waits); the menu shows the name in words.
        text = base + wxS(" ") + GetTextForKey(action);
    }
    ApplyLabel(event, text);
}

// Mirrors OnUpdateUndo with the redo texts, so a change to how one label is composed belongs in
// the other as well.
void CommandStates::OnUpdateRedo(wxUpdateUIEvent& event)
{
    wxString action;
    event.Enable(m_controller.GetRedoActionText(action));
    wxString text = Text("REDO");
    if (!action.empty())
    {
        const int withText = FindTextIndex(wxS("REDOWITHTEXT"));
        const wxString base = withText >= 0 && GetTextEntry(withText).loaded ? GetText(withText)
                                                                              : Text("REDO");
        // A step keeps the key of its name (the language may change while
        // it waits); the menu shows the name in words.
        text = base + wxS(" ") + GetTextForKey(action);
    }
    ApplyLabel(event, text);
}

// Import is a single command while there is nothing to choose between: in quick mode, without
// groups, or with one empty group. A single page in the only group is enough to make inserting,
// appending and replacing differ, and the result turns false.
bool CommandStates::IsImportSimple() const
{
    if (m_controller.GetMode() == QuickMode)
        return true;
    const PageGroups* groups = m_controller.GetDocument().GetPageGroups();
    if (!groups || groups->GetGroupCount() == 0)
        return true;
    return groups->GetGroupCount() == 1 && groups->GetGroupAt(0).GetPageCount() == 0;
}

// The caller takes the new menu over; UpdateImportMenuItem hands it to the File menu on insertion.
// 3725 gets its own set of ids, so that a command tells which source it imports from.
wxVMenu* CommandStates::BuildImportSubmenu(int id) const
{
    auto* menu = new wxVMenu(m_controller.GetAccel(), true);
    const bool host = id == 3725;
    // Tested as a bit here but by equality in OnUpdateCommand; for modes 1, 2 and 4 the two agree.
    const bool expert = (m_controller.GetMode() & ExpertMode) != 0;
    // Only a starting label: UpdateImportLabels rewrites it as an insert command at the first
    // update, and also adapts the append and replace entries to the current group.
    menu->Append(host ? 3722 : 3714, Text("MNU/FILE/APPEND"), Text("MNU/FILE/APPENDTIP"));
    menu->Append(host ? 3770 : 3769, Text("MNU/FILE/APPEND"), Text("MNU/FILE/APPENDTIP"));
    menu->Append(host ? 3723 : 3715, Text("MNU/FILE/REPLACE"), Text("MNU/FILE/REPLACETIP"));
    if (expert)
        menu->Append(host ? 3724 : 3716, Text("MNU/FILE/NEWGROUP"), Text("MNU/FILE/NEWGROUPTIP"));
    return menu;
}

// Rebuilds the item only when its present form disagrees with IsImportSimple, so repeated calls
// cost little and leave a fitting item alone.
void CommandStates::UpdateImportMenuItem(int id, const wxString& plainLabel,
                                         const wxString& submenuLabel, const wxString& help)
{
    wxVMenu* file = m_menus.GetFileMenu();
    if (!file)
        return;
    size_t position = 0;
    wxMenuItem* item = file->FindChildItem(id, &position);
    if (!item)
        return;
    const bool simple = IsImportSimple();
    if (!item->IsSubMenu() && !simple)
    {
        // Destroy deletes the item along with any submenu, so the item pointer is dead from here
        // on. The position was read beforehand, and inserting there keeps the order of the File
        // menu.
        file->Destroy(item);
        file->Insert(position, id, submenuLabel, BuildImportSubmenu(id), wxString());
    }
    else if (item->IsSubMenu() && simple)
    {
        file->Destroy(item);
        file->Insert(position, id, plainLabel, help);
    }
}

// 3720 has a different label in each form, while 3725 reads the same as a command and as a
// submenu. The help text is used only for the plain form.
void CommandStates::UpdateImportMenuItems()
{
    UpdateImportMenuItem(3720, Text("MNU/FILE/IMPORTSELPDF"), Text("MNU/FILE/IMPORTPDF"),
                         Text("MNU/FILE/IMPORTSELPDFTIP"));
    UpdateImportMenuItem(3725, Text("MNU/FILE/IMPORTACTUALPDF"),
                         Text("MNU/FILE/IMPORTACTUALPDF"), Text("MNU/FILE/IMPORTACTUALPDFTIP"));
}

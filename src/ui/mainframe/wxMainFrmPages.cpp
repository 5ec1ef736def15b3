// The window's page-group commands (the Pages menu and the page items of the
// positions' menu) and the named position sizes (the layout palettes' size
// buttons and their menus).

#include "wxMainFrm.h"

#include "BusyState.h"
#include "CommandDispatch.h"
#include "CommandStates.h"
#include "DataProstredi.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "MainMenus.h"
#include "MenuPopup.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroupCommands.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "PosPreset.h"
#include "Pozice.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVMenu.h"
#include "wxVTextEntryDialog.h"

#include <wx/statusbr.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int QuickMode = DataProstredi::ModeQuick;
constexpr int ExpertMode = DataProstredi::ModeExpert;
constexpr int PercentUnit = 8;
// The thumbnail list inside a page strip has the strip's id plus this.
constexpr int StripListOffset = 4333;
// From this many stored sizes on, the size buttons stop offering to add one and open the editor
// instead.
constexpr int MaxPresets = 100;
// Longer typed answers count as invalid, so the question is asked again.
constexpr int MaxAnswerLength = 99;

constexpr int AddPresetItem = 9000;
constexpr int EditPresetsItem = 9001;
constexpr int FirstPresetItem = 9002;
// The same number as FirstPresetItem, but used apart from it: this one names the imposition
// command that takes the size, the other the first menu item.
constexpr int PositionSizeCommand = 9002;

// Both ends belong to the range.
bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// Update events are bound up to 9161, one id past this range, so 9161 is not treated as a command
// on placed pages.
bool IsPositionPageCommand(int id)
{
    return InRange(id, 9111, 9160);
}

// Holds the one editor callback. It is empty until SetPositionSizeEditor fills it, and
// OpenPositionSizeEditor does nothing while it is empty.
PositionSizeEditor& SizeEditor()
{
    static PositionSizeEditor editor;
    return editor;
}

// The distinct pages the selected positions show, for editing.
std::vector<SourcePage*> CollectSelectedPages(const Montaz& current, PageGroups& groups)
{
    // Pages keep the order in which they are first met, so front() is the page whose values the
    // questions show. A page placed on several positions is listed once and changed once.
    std::vector<SourcePage*> pages;
    for (const PlacedPage& placed : PagesOfSelectedPositions(current, groups))
    {
        SourcePage* page = groups.FindGroup(placed.group).GetPageAt(placed.page);
        if (page && std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    }
    return pages;
}

// Sets a page value and tells whether it differed.
template <typename T> bool Take(T& field, T value)
{
    // Callers collect the result with |=, which does not short-circuit: every page gets its value
    // even after an earlier one already reported a change.
    if (field == value)
        return false;
    field = value;
    return true;
}

// The reset commands of the page items on pages; blank pages are locked:
// they keep their scale mode and rotation.
bool ResetPages(int id, const std::vector<SourcePage*>& pages)
{
    // 9115 does all four resets; 9116 to 9119 each do one: boxes, repeat count, scale mode,
    // rotation. The scale factor itself is left alone.
    const bool all = id == 9115;
    bool changed = false;
    for (SourcePage* page : pages)
    {
        if (all || id == 9117)
            changed |= Take(page->repeatCount, 0);
        if (all || id == 9116)
        {
            // Asked before ResetBoxes, so that the answer describes the boxes as they were and not
            // as the reset leaves them.
            changed |= page->UpdateBoxesDiffer();
            page->ResetBoxes();
        }
        if ((all || id == 9118) && !page->blank)
            changed |= Take(page->scaleMode, static_cast<int32_t>(ScaleByImposition));
        if ((all || id == 9119) && !page->blank)
            changed |= Take(page->rotation, 0);
    }
    return changed;
}

// Turns a percentage into a factor, so 50 gives 0.5. Zero and negative values are refused, and
// factor is written only when the answer is accepted.
bool IsPercentAnswer(const wxString& answer, double& factor)
{
    wxString text = answer;
    double percent = 0;
    if (text.length() > MaxAnswerLength || !ParseLengthText(text, &percent, PercentUnit, true) || percent <= 0)
        return false;
    factor = percent / 100.0;
    return true;
}

// Accepts a whole number from 0 up, with blanks around it ignored: " 12 " gives 12, while "12a"
// fails. count is written only on success.
bool IsCountAnswer(const wxString& answer, int& count)
{
    long value = 0;
    wxString text = answer;
    text.Trim(true).Trim(false);
    // long can be wider than int on some platforms, so the upper bound is checked before the cast.
    if (text.length() > MaxAnswerLength || !text.ToLong(&value) || value < 0 || value > INT_MAX)
        return false;
    count = static_cast<int>(value);
    return true;
}

} // namespace

void SetPositionSizeEditor(PositionSizeEditor editor)
{
    SizeEditor() = std::move(editor);
}

// Needs dispatch to exist already. Commands arrive through its two routes, while menu states and
// the size buttons are bound to the window directly.
void wxMainFrm::CreatePageGroupHandling()
{
    dispatch->SetRouteHandler(CommandRoute::PageCommand, [this](wxCommandEvent& event) { OnPageCommand(event); });
    dispatch->SetRouteHandler(CommandRoute::PresetMenu, [this](wxCommandEvent& event) { OnPresetMenu(event); });
    const std::pair<int, int> updated[] = {{5598, 5598}, {5609, 5641}, {5647, 5647},
                                           {5679, 5691}, {5698, 5698}, {9111, 9161}};
    for (const auto& [first, last] : updated)
        Bind(wxEVT_UPDATE_UI, &wxMainFrm::OnUpdatePageCommand, this, first, last);
    for (const int id : {6691, 6692, 6695, 6696})
        Bind(wxEVT_BUTTON, &wxMainFrm::OnPresetButton, this, id);
    // A page list changed the groups: the page menu's labels follow.
    Bind(wxEVT_PAGE_GROUPS_CHANGED, [this](wxCommandEvent&) { SyncMenusWithDocument(); });
}

// ---- page-group commands ----

wxWindow* wxMainFrm::GetPageStripList() const
{
    // The list is looked up by id below the strip: a strip with id 100 has its list at 4433. Null
    // means no current strip, or none with such a list.
    wxWindow* strip = GetCurrentPageStrip();
    return strip ? strip->FindWindow(strip->GetId() + StripListOffset) : nullptr;
}

void wxMainFrm::OnPageCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (GetStatusBar() && !GetStatusBar()->GetStatusText(0).empty())
    {
        SetStatusText(0, wxString());
        InvalidateStatusText();
    }
    // Recorded before the permission check, so a refused command is recorded as well.
    RecordCommand(id);
    if (!dispatch->CanRunCommand(event))
        return;

    // The page items of the positions exist only for the positions; they
    // act on the pages placed there, wherever the menu was opened.
    if (IsPositionPageCommand(id))
    {
        RunPositionPageCommand(id);
        return;
    }
    // A current strip takes the command even if its list is not found; in that case nothing runs,
    // and the document's current group is not used as a substitute.
    if (GetCurrentPageStrip())
    {
        RunPageCommandInStrip(event);
        return;
    }
    RunPageGroupCommand(event);
}

// Asks until valid accepts the text. Returns false on Cancel or an empty answer. The callers'
// valid functions also store the parsed number through their captures, so a true result means that
// number is set.
bool wxMainFrm::AskPageValue(const char* titleKey, wxString& value, const std::function<bool(const wxString&)>& valid)
{
    // Taken once, so a repeated question opens at the same place even if the mouse has moved.
    const wxPoint at = wxGetMousePosition();
    for (;;)
    {
        wxVTextEntryDialog dialog(this, wxString(), GetTextForKey(titleKey), value, at);
        if (RunModalDialog(dialog) != wxID_OK)
            return false;
        // A refused answer becomes the next dialog's starting text, so the user can correct it.
        value = dialog.GetValue();
        if (value.empty())
            return false;
        if (valid(value))
            return true;
    }
}

// Each id range picks an undo text and changes the pages; the shared end then publishes the result
// once. Ids 9111 to 9114 match no range, leave undoKey null and end without effect.
void wxMainFrm::RunPositionPageCommand(int id)
{
    Montaz* current = GetCurrentMontaz();
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!current || !groups)
        return;
    const std::vector<SourcePage*> pages = CollectSelectedPages(*current, *groups);
    if (pages.empty())
        return;

    bool changed = false;
    const char* undoKey = nullptr;
    if (InRange(id, 9120, 9125))
    {
        undoKey = "UNDO/PAGESSCALE";
        // Indexed by id - 9120, so the order must match the ids: 9122 gives ScaleFit. 9125 is not
        // in the table; it keeps ScaleFixed and asks for the factor.
        static const int32_t Modes[] = {ScaleByImposition, ScaleFixed, ScaleFit, ScaleFill, ScaleStretch};
        int32_t mode = ScaleFixed;
        double factor = 1.0;
        if (id == 9125)
        {
            // A stored scale of 0 is shown as 100 percent.
            const double shown = pages.front()->scale == 0 ? 1.0 : pages.front()->scale;
            wxString answer;
            FormatDouble(answer, shown * 100.0, 3, false, -1);
            answer += GetUnitSuffix(PercentUnit);
            if (!AskPageValue("MSG/SCALE", answer,
                              [&factor](const wxString& text) { return IsPercentAnswer(text, factor); }))
                return;
        }
        else
            mode = Modes[id - 9120];
        for (SourcePage* page : pages)
        {
            if (!page->blank)
                changed |= Take(page->scaleMode, mode);
            // Only the fixed mode uses a factor: 1.0 for 9121, the typed one for 9125. Blank pages
            // take the factor too, although their mode stays locked.
            if (mode == ScaleFixed)
                changed |= Take(page->scale, factor);
        }
    }
    else if (InRange(id, 9130, 9160))
    {
        undoKey = "UNDO/PAGESREPEAT";
        // The count is coded in the id: 9135 stands for 4. For 9160 this value is replaced by the
        // typed one.
        int count = id == 9130 ? 0 : id - 9131;
        if (id == 9160)
        {
            // The question starts at 1 or more, but a typed 0 is accepted.
            wxString answer = wxString::Format(wxS("%d"), std::max(1, pages.front()->repeatCount));
            if (!AskPageValue("MSG/REPETITION", answer,
                              [&count](const wxString& text) { return IsCountAnswer(text, count); }))
                return;
        }
        for (SourcePage* page : pages)
            changed |= Take(page->repeatCount, static_cast<int32_t>(count));
    }
    else if (InRange(id, 9126, 9129))
    {
        undoKey = "UNDO/PAGESROT";
        // The stored rotation is the offset from 9126, a step from 0 to 3: 9128 stores 2.
        for (SourcePage* page : pages)
            if (!page->blank)
                changed |= Take(page->rotation, static_cast<int32_t>(id - 9126));
    }
    else if (InRange(id, 9115, 9119))
    {
        undoKey = "UNDO/PAGESRESET";
        changed = ResetPages(id, pages);
    }
    // Choosing the value the pages already have adds no undo step and causes no refresh.
    if (!changed || !undoKey)
        return;
    // The selected positions can show pages of several groups, so every group's stamp is reset
    // rather than working out which ones were touched.
    for (int i = 0; i < groups->GetGroupCount(); ++i)
        groups->GetGroupAt(i).changeStamp = -1;
    controller->InvalidateLayout(true);
    controller->PushUndo(GetTextForKey(undoKey), false);
    controller->RefreshViews(true, true, false, false, true);
}

void wxMainFrm::RunPageCommandInStrip(wxCommandEvent& event)
{
    wxWindow* list = GetPageStripList();
    if (!list)
        return;
    // Works on a copy, so the new event object and the stopped propagation do not affect the event
    // the window is still handling.
    wxCommandEvent forwarded(event);
    if (menus && menus->GetPagesMenu())
        forwarded.SetEventObject(menus->GetPagesMenu());
    // The list answers alone: the command must not climb back up to this
    // window through a docked strip.
    forwarded.StopPropagation();
    list->GetEventHandler()->ProcessEvent(forwarded);
    // The strip is fetched again after the command has run. If its content is minimised it is
    // opened, whether or not the list handled the command.
    if (auto* strip = dynamic_cast<wxFrPanel*>(GetCurrentPageStrip()))
        if (wxTPanel* content = strip->GetTPanel(); content && content->GetSizeState() == SizeState::Minimised)
            content->Restore(true);
}

void wxMainFrm::RunPageGroupCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups || controller->GetMode() == QuickMode)
        return;
    const int groupId = groups->GetCurrentGroupId();
    // FindGroup returns a reference and cannot report a missing group, so the id is checked first.
    if (groupId < 0 || !groups->HasGroup(groupId))
        return;
    // The same commands as the page list's, on the document's current group;
    // their questions are asked over this window.
    PageGroupCommands commands(*controller, groups->FindGroup(groupId), this);
    if (InRange(id, 5692, 5696))
        commands.ResetPages(id);
    else if (id == 5599)
        commands.ReversePages();
    else if (id == 5625)
        commands.InsertBlankPage();
    else if (id == 5626)
        commands.ImportFiles();
    else if (InRange(id, 5688, 5690))
    {
        // The three ids share one mode of the group, so the menus are synchronised to move the
        // check mark from the old choice to the new.
        commands.SetAutoOrientation(id, event.IsChecked());
        SyncMenusWithDocument();
    }
    else if (id == 5698)
        commands.SetBackSides();
}

// The order of the tests decides who answers: quick mode first, then the placed pages, then an
// open strip's list, and only then the document's current group.
void wxMainFrm::OnUpdatePageCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (!controller)
        return;
    if (controller->GetMode() == QuickMode)
    {
        event.Enable(false);
        if (id == 5690)
            event.Check(true);
        return;
    }
    if (IsPositionPageCommand(id))
    {
        const Montaz* current = GetCurrentMontaz();
        event.Enable(current && HasSelectedPlacedPage(*current));
        return;
    }
    if (wxWindow* list = GetPageStripList())
    {
        // The list gets this same event, not a copy, because its Enable and Check calls must reach
        // the menu. Propagation is stopped only for that call and then restored to its former
        // level.
        const int level = event.StopPropagation();
        list->GetEventHandler()->ProcessEvent(event);
        event.ResumePropagation(level);
        return;
    }
    // A new group needs no current one.
    if (id == 5634)
    {
        event.Enable(controller->GetMode() == ExpertMode);
        return;
    }
    const PageGroups* groups = controller->GetDocument().GetPageGroups();
    const int groupId = groups ? groups->GetCurrentGroupId() : -1;
    if (!groups || groupId < 0 || !groups->HasGroup(groupId))
    {
        event.Enable(false);
        return;
    }
    const PageGroup& group = groups->FindGroup(groupId);
    if (id == 5625 || id == 5626)
        event.Enable(true);
    else if (InRange(id, 5688, 5690))
    {
        event.Enable(true);
        // The mode is the id's offset from 5687: 5688 is 1, 5689 is 2 and 5690 is 3.
        event.Check(group.autoOrientMode == id - 5687);
    }
    else if (id == 5691)
    {
        event.Enable(true);
        ApplyLabel(event, GetTextForKey(group.CountSelectedPages() > 0 ? "PAGES/RESETSEL" : "PAGES/RESET"));
    }
    else if (id == 5698)
        event.Enable(PageGroupCommands::CanSetBackSides(*controller, group));
    else
        event.Enable(false);
}

// ---- position sizes ----

PosPreset wxMainFrm::MakePresetFromSelection() const
{
    // Without an imposition the size stays 0 by 0.
    double width = 0;
    double height = 0;
    if (const Montaz* current = GetCurrentMontaz())
    {
        const unsigned count = current->GetPositionCount();
        // The fallback is the first position, or the default position when there are none; the
        // first selected position replaces it. A back selection counts only if the imposition is
        // not one-sided.
        FRect rect = count > 0 ? current->GetPosition(0).GetRect() : current->defaultposition.GetRect();
        for (unsigned i = 0; i < count; ++i)
        {
            const Pozice& position = current->GetPosition(i);
            if (position.selectedfront || (!current->IsOneSided() && position.selectedback))
            {
                rect = position.GetRect();
                break;
            }
        }
        width = rect.width;
        height = rect.height;
    }
    // The name is built from the size alone, which lets OnPresetButton recognise a known size by
    // comparing names.
    return PosPreset(width, height, FormatPosPreset(width, height));
}

void wxMainFrm::OpenPositionSizeEditor()
{
    if (!SizeEditor())
        return;
    BusyState& busy = GetBusyState();
    // If the busy state is refused, the editor does not open. Once it is granted, EndBusy must
    // follow on every path out.
    if (!busy.BeginBusy(1))
        return;
    SizeEditor()(*this, wxGetMousePosition());
    busy.EndBusy();
    UpdateToolbars();
}

void wxMainFrm::OnPresetButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    if (!controller)
        return;
    const PredvolbyData& settings = *controller->GetSettings();
    const int count = settings.GetPosPresetCount();
    // The menu popup takes window coordinates, whereas the size editor is given the screen
    // position.
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    if (id == 6691 || id == 6692)
    {
        const PosPreset preset = MakePresetFromSelection();
        bool known = false;
        for (int i = 0; i < count && !known; ++i)
            known = settings.GetPosPreset(i).name == preset.name;
        // With nothing to add, or no room for it, the button goes straight to the editor without a
        // menu.
        if (known || count >= MaxPresets)
        {
            OpenPositionSizeEditor();
            return;
        }
        wxVMenu menu(controller->GetAccel(), true);
        menu.SetHideShortcuts(true);
        wxString add = GetTextForKey("MENUPOS/ADD");
        add.Replace(wxS("%1"), preset.name);
        menu.Append(AddPresetItem, add);
        menu.Append(EditPresetsItem, GetTextForKey("MENUPOS/EDIT"));
        RunMenuPopup(*this, menu, at);
        return;
    }
    if (count < 1)
        return;
    wxVMenu menu(controller->GetAccel(), true);
    menu.SetHideShortcuts(true);
    // Item ids run from 9002 in preset order and stop at 9102. OnPresetMenu subtracts the same
    // base to find the preset again.
    for (int i = 0; i < count && i <= 9102 - FirstPresetItem; ++i)
        menu.Append(FirstPresetItem + i, settings.GetPosPreset(i).name, wxString());
    RunMenuPopup(*this, menu, at);
}

void wxMainFrm::OnPresetMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    if (!controller)
        return;
    if (id == AddPresetItem)
    {
        // The size is read from the selection again here; the menu item carried only its label.
        controller->GetSettings()->AddPosPreset(MakePresetFromSelection());
        UpdateToolbars();
        return;
    }
    if (id == EditPresetsItem)
    {
        OpenPositionSizeEditor();
        return;
    }
    // Item 9005 gives index 3.
    const PosPreset preset = controller->GetSettings()->GetPosPreset(id - FirstPresetItem);
    if (preset.width <= 0 || preset.height <= 0 || !GetCurrentMontaz())
        return;
    // One record carries both sides: the width as its main value, the height in second.
    DataFloat size(preset.width);
    size.second = preset.height;
    size.recompute = true;
    size.commit = true;
    controller->DoImpositionValueCommand(PositionSizeCommand, size, true);
}

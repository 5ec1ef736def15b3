// The page commands of the page list's menu: display size, selection,
// marking pages as used, orientation, rotation, scale, repeat, the resets,
// duplicating, deleting and inserting pages, reversing, the back sides.
// Each change of the pages is one undo step; a command that changes
// nothing makes none.

#include "wxStrScroll.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroupCommands.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "wxStrPanel.h"

#include <wx/menu.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// This value is compared with interfaceMode, which starts at 2. Commands that also test for it
// stay disabled until SetDisplayMode has passed 4.
constexpr int ExpertMode = 4;

// The selected and current flags of every page, to tell whether a
// selection command changed anything.
std::vector<std::pair<bool, bool>> FlagsOf(const PageGroup& group)
{
    std::vector<std::pair<bool, bool>> flags;
    for (int i = 0; i < group.GetPageCount(); ++i)
        flags.emplace_back(group.GetPage(i).selected, group.GetPage(i).current);
    return flags;
}

// The tag lists are copied, so a snapshot taken before a command stays as it was while the pages
// change. Comparing two snapshots shows the net effect: a tag set on a page that already had it
// leaves them equal.
std::vector<std::vector<int32_t>> TagsOf(const PageGroup& group)
{
    std::vector<std::vector<int32_t>> tags;
    for (int i = 0; i < group.GetPageCount(); ++i)
        tags.push_back(group.GetPage(i).GetTags());
    return tags;
}

// Deselecting a page also takes its current flag, so no page is left current but unselected by
// this call. Selecting leaves the current flag as it is.
void Select(SourcePage& page, bool on)
{
    page.selected = on;
    if (!on)
        page.current = false;
}

bool HasSelection(const PageGroup& group)
{
    return group.CountSelectedPages() > 0;
}

} // namespace

// ---- follow-ups ----

void wxStrScroll::RefreshWithLayouts()
{
    if (CProstredi* controller = GetStripController())
        controller->RefreshWithLayouts();
}

void wxStrScroll::SetDefaultFileName()
{
    // A job without a file of its own is named after its pages again.
    if (CProstredi* controller = GetStripController())
        controller->UpdateDefaultFileName(wxString(), wxString(), wxString());
}

// The commands in this file call this after they have changed the pages, and only once they know
// that something changed where they check for it. Without a controller no step is recorded.
void wxStrScroll::PushUndoStep(const wxString& text)
{
    if (GetStripController())
        GetStripController()->PushUndo(text, false);
}

void wxStrScroll::ClearCurrentFlags()
{
    PageGroup& group = GetShownGroup();
    for (int i = 0; i < group.GetPageCount(); ++i)
        group.GetPageAt(i)->current = false;
    // RowsOutOfDate compares this stamp with the palette's id, so -1 makes the list rows count as
    // out of date. Every command here that writes page data directly has to reset it.
    group.changeStamp = -1;
    if (GetStripController() && !GetStripController()->IsStartingUp())
        GetStripController()->RefreshViews(true, true, false, false, true);
}

// ---- enabling ----

std::vector<int> wxStrScroll::ComputeRepeatChoices() const
{
    const PageGroup& group = GetShownGroup();
    std::vector<int> choices;
    // The limit of ten counts pages, not different values: ten pages that all repeat 7 times use
    // it up and add just the one choice 7.
    int found = 0;
    for (int i = 0; i < group.GetPageCount() && i < 100 && found < 10; ++i)
        if (group.GetPage(i).repeatCount > 0)
        {
            choices.push_back(group.GetPage(i).repeatCount);
            ++found;
        }
    for (int k = 1; k <= 5; ++k)
        choices.push_back(k);
    // Sorting must come first, because std::unique drops only neighbouring twins. With page counts
    // 7 and 3 the list 7, 3, 1, 2, 3, 4, 5 becomes 1, 2, 3, 4, 5, 7.
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    return choices;
}

// Ids named in the switch return there by their own rule; the others fall through to the range
// checks below it. A new command with a condition has to get its case here, or the broad ranges of
// the last line may enable it regardless.
bool wxStrScroll::IsPageCommandEnabled(int id) const
{
    const PageGroup& group = GetShownGroup();
    const bool expert = interfaceMode == ExpertMode;
    switch (id)
    {
    case 5624:
    case 5631:
    case 5632:
    case 5686:
    case 5647:
    case 5648:
    case 5678:
        return HasSelection(group);
    case 5630:
    {
        CSkupMont* job = GetStripController() ? GetStripController()->GetJob() : nullptr;
        return expert && job && job->GetCount() > 1;
    }
    case 5634:
        return expert;
    case 5636:
    {
        PageGroups* groups = Groups();
        return expert && groups && groups->GetGroupCount() > 1;
    }
    case 5597:
    case 5598:
    case 5687:
    {
        // Opening a file works on the current page, not on the selection, so it needs a current
        // page that is not blank and has a file name.
        const int current = group.GetCurrentPageIndex();
        if (current < 0)
            return false;
        const SourcePage& page = group.GetPage(current);
        return !page.blank && !page.GetFileName().empty();
    }
    case 5698:
        return GetStripController() && PageGroupCommands::CanSetBackSides(*GetStripController(), group);
    default:
        break;
    }
    // The repeat items take the ids between the fixed items 5648 and 5678, one for each choice.
    // With the six choices 1, 2, 3, 4, 5, 7 the ids 5649 to 5654 are enabled and 5655 is not.
    if (id >= 5649 && id < 5678)
        return HasSelection(group) && id - 5649 < static_cast<int>(ComputeRepeatChoices().size());
    // The id minus 5700 is the group id the letter stands for, so 5703 asks for group 3. A letter
    // is offered only while no group has that id, which also rules out the letter of a group
    // already in the document.
    if (id >= 5700 && id <= 5725)
    {
        PageGroups* groups = Groups();
        return expert && groups && !groups->HasGroup(id - 5700);
    }
    // What is left needs neither a selection nor a mode. The ranges also cover ids without a
    // command, such as 5623; RunPageCommand answers those with false from its last switch.
    return (id >= 5609 && id <= 5641) || (id >= 5679 && id <= 5699) || id == 5599 || id == 9161;
}

// ---- dispatch ----

void wxStrScroll::OnPageCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The display sizes always run; any other command only while its item
    // is enabled, so that a shortcut cannot run a disabled one.
    const bool display = (id >= 5609 && id <= 5613) || id == 9161;
    if (!display && !IsCommandEnabled(event))
        return;
    // A command of the main window's Pages menu asks its questions over the
    // main window.
    wxWindow* origin = nullptr;
    // The cast gives null when the event does not come from a menu. Then, as for this list's own
    // context menu, origin stays null and QuestionParent falls back to the list.
    auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
    if (menu && menu != contextMenu.get() && GetStripController())
        if (ControllerMainWindow* main = GetStripController()->GetMainFrame())
            origin = main->GetWindow();
    RunPageCommand(id, event.IsChecked(), origin);
}

bool wxStrScroll::RunPageCommand(int id, bool checked, wxWindow* origin)
{
    // The ids 5609 to 5613 map to the display modes 1 to 5 by subtracting 5608. They are handled
    // before the document check below, since the cell size can change even when there are no pages
    // to command.
    if (id >= StripMode::Small + 5608 && id <= StripMode::BigPreview + 5608)
    {
        SetZoom(id - 5608);
        Refresh();
        return true;
    }
    if (id == 9161)
    {
        SetZoom(StripMode::Rows);
        Refresh();
        return true;
    }
    CProstredi* controller = GetStripController();
    // Everything below relies on this line: the controller is dereferenced, and the handlers
    // called from here take the command as enabled. The order of the range checks and the switch
    // after it does not matter, as their ids do not overlap.
    if (!controller || !HasDocument() || !IsPageCommandEnabled(id))
        return false;
    PageGroup& group = GetShownGroup();
    PageGroupCommands groupCommands(*controller, group, QuestionParent(origin));
    if (id >= 5615 && id <= 5622)
        return RunSelectionCommand(id);
    if (id >= 5627 && id <= 5632)
        return RunMarkCommand(id);
    if (id >= 5688 && id <= 5690)
    {
        groupCommands.SetAutoOrientation(id, checked);
        SendGroupsChanged();
        return true;
    }
    if (id >= 5638 && id <= 5641)
        return RotateSelected(id - 5638, origin);
    if (id >= 5700 && id <= 5725)
        return SetGroupLetter(id);
    if (id >= 5649 && id < 5678)
    {
        // The choices are computed again because the pages may have changed since the menu was
        // filled. The enabling check has just measured the id against the same computation, so the
        // index is within the list.
        repeatChoices = ComputeRepeatChoices();
        SetRepeatOfSelection(repeatChoices[static_cast<std::size_t>(id - 5649)]);
        return true;
    }
    switch (id)
    {
    case 5680:
        SetScaleModeOfSelected(ScaleByImposition);
        return true;
    case 5682:
        SetScaleModeOfSelected(ScaleFit);
        return true;
    case 5683:
        SetScaleModeOfSelected(ScaleFill);
        return true;
    case 5684:
        SetScaleModeOfSelected(ScaleStretch);
        return true;
    case 5681:
        SetScaleOfSelection(100);
        return true;
    case 5685:
        if (palette)
            palette->FocusScale();
        return true;
    case 5648:
        SetRepeatOfSelection(0);
        return true;
    case 5678:
        if (palette)
            palette->FocusRepeat();
        return true;
    case 5692:
    case 5693:
    case 5694:
    case 5695:
    case 5696:
        groupCommands.ResetPages(id);
        return true;
    case 5686:
        DuplicateSelected();
        return true;
    case 5624:
        DeleteSelected();
        return true;
    case 5625:
        InsertBlankPage();
        return true;
    case 5626:
        groupCommands.ImportFiles();
        return true;
    case 5599:
        groupCommands.ReversePages();
        return true;
    case 5698:
        groupCommands.SetBackSides();
        return true;
    case 5687:
    case 5598:
        OpenCurrentFile(id == 5598);
        return true;
    case 5634:
        return AddPageGroup(controller) >= 0;
    case 5636:
        // The palette that holds this list closes in this call, so nothing may touch a member
        // after it. Here and in OnPageCommand the result is simply passed on or dropped.
        return DeleteShownGroup();
    default:
        return false;
    }
}

// ---- selection ----

bool wxStrScroll::RunSelectionCommand(int id)
{
    PageGroup& group = GetShownGroup();
    const int n = group.GetPageCount();
    // On an empty group the commands end here, which keeps page(0) and page(n - 1) below within
    // range. Inverting may go on, as its loop then does nothing, and still refreshes the views.
    if (n == 0 && id != 5617)
        return true;
    const auto before = FlagsOf(group);
    // The row list is switched off while the flags change and must be on again before
    // RebuildListRows is called, so that the rows are built once from the finished state.
    listView->enabled = false;
    auto page = [&](int i) -> SourcePage& { return *group.GetPageAt(i); };
    switch (id)
    {
    case 5615:
        for (int i = 0; i < n; ++i)
            page(i).selected = true;
        break;
    case 5616:
        for (int i = 0; i < n; ++i)
            Select(page(i), false);
        break;
    case 5617:
        for (int i = 0; i < n; ++i)
            Select(page(i), !page(i).selected);
        break;
    case 5618:
    case 5619:
        for (int i = 0; i < n; ++i)
            Select(page(i), false);
        page(0).selected = page(n - 1).selected = true;
        // The count is checked because a single page has no second one: page(1) and page(n - 2)
        // would be out of range. With three pages both name the middle page, with two the pair is
        // merely selected again.
        if (id == 5619 && n > 1)
            page(1).selected = page(n - 2).selected = true;
        break;
    case 5620:
        for (int i = 0; i < n; ++i)
            Select(page(i), i < std::max(1, n / 2));
        break;
    case 5621:
        // The first half goes, and the middle page of an odd count.
        for (int i = 0; i < n; ++i)
            Select(page(i), i >= n - n / 2);
        break;
    case 5622:
        for (int i = 0; i < n; ++i)
            Select(page(i), i % 2 == 0);
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i)
        page(i).current = false;
    // The comparison comes after the current flags were cleared, so a command that leaves the
    // selection alone but drops a current page still counts as a change and gets its undo step.
    const bool changed = FlagsOf(group) != before;
    group.changeStamp = -1;
    listView->enabled = true;
    RebuildListRows();
    if (changed)
        PushUndoStep(GetText(TXT_UNDO_PAGESCHANGESELECTED));
    // The flags themselves are already cleared above, before the undo step; this call is here for
    // the refresh of the views, which also happens when nothing changed.
    ClearCurrentFlags();
    UpdatePanelFromSelection();
    return true;
}

// ---- marking pages as used ----

bool wxStrScroll::RunMarkCommand(int id)
{
    // These two act on the selected pages only. The other mark commands below go through every
    // page of the group, whether selected or not.
    if (id == 5631 || id == 5632)
    {
        MarkSelectedPages(id == 5631);
        return true;
    }
    PageGroup& group = GetShownGroup();
    const int tag = GetImpositionTag();
    const auto before = TagsOf(group);
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        const bool has = group.PageHasTag(tag, i);
        switch (id)
        {
        case 5627:
            page.SetTag(true, tag);
            break;
        case 5628:
            page.SetTag(false, tag);
            break;
        case 5629:
            page.SetTag(!has, tag);
            break;
        case 5630:
            // Pages another imposition uses stay its own.
            page.SetTag(tag == TagAllImpositions || !group.IsPageUsedElsewhere(tag, i), tag);
            break;
        default:
            break;
        }
    }
    if (TagsOf(group) == before)
        return true;
    group.changeStamp = -1;
    group.FilterByTag(tag, -1);
    RefreshWithLayouts();
    PushUndoStep(GetText(TXT_UNDO_PAGESCHANGE));
    return true;
}

void wxStrScroll::MarkSelectedPages(bool used)
{
    PageGroup& group = GetShownGroup();
    const int tag = GetImpositionTag();
    bool changed = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
        if (group.GetPage(i).selected)
            changed |= group.GetPageAt(i)->SetTag(used, tag);
    if (!changed)
        return;
    group.changeStamp = -1;
    group.FilterByTag(tag, -1);
    RefreshWithLayouts();
    PushUndoStep(GetText(TXT_UNDO_PAGESCHANGE));
}

// ---- orientation and rotation ----

bool wxStrScroll::RotateSelected(int rotation, wxWindow* origin)
{
    PageGroup& group = GetShownGroup();
    bool reorient = false;
    // A refused question leaves the pages untouched but still returns true, since the command was
    // enabled and has been dealt with. The answer may also set reorient, which is acted on only
    // after the new rotations are in.
    if (!ConfirmAutoRotateOff(group, QuestionParent(origin), true, rotation, reorient))
        return true;
    bool changed = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        if (page.selected && !page.blank && page.rotation != rotation)
        {
            page.rotation = rotation;
            changed = true;
        }
    }
    if (!changed)
        return true;
    if (reorient)
        group.AutoOrientPages(group.autoOrientMode);
    group.changeStamp = -1;
    PushUndoStep(GetText(TXT_UNDO_PAGESROT));
    RefreshWithLayouts();
    return true;
}

// ---- scale and repeat ----

void wxStrScroll::SetScaleModeOfSelected(int mode)
{
    PageGroup& group = GetShownGroup();
    bool changed = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        if (page.selected && !page.blank && page.scaleMode != mode)
        {
            page.scaleMode = mode;
            changed = true;
        }
    }
    if (!changed)
        return;
    group.changeStamp = -1;
    PushUndoStep(GetText(TXT_UNDO_PAGESSCALE));
    RefreshWithLayouts();
}

void wxStrScroll::SetScaleOfSelection(double percent)
{
    PageGroup& group = GetShownGroup();
    const double factor = percent / 100;
    bool changed = false;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        // A page is skipped only when both the mode and the factor already match. A fitted page
        // whose scale happens to be 1 is still changed by 100 percent, because its mode becomes
        // ScaleFixed.
        if (!page.selected || page.blank ||
            (page.scaleMode == ScaleFixed && page.scale == factor))
            continue;
        page.scaleMode = ScaleFixed;
        page.scale = factor;
        changed = true;
    }
    if (!changed)
    {
        if (GetStripController() && !GetStripController()->IsStartingUp())
            GetStripController()->RefreshViews(true, true, false, false, true);
        return;
    }
    group.changeStamp = -1;
    PushUndoStep(GetText(TXT_UNDO_PAGESSCALE));
    RefreshWithLayouts();
}

// ---- duplicate, delete, insert ----

void wxStrScroll::DuplicateSelected()
{
    PageGroup& group = GetShownGroup();
    const int tag = GetImpositionTag();
    listView->enabled = false;
    // Going backwards, an insertion at b + 1 moves only pages already visited. With A and C
    // selected, A B C becomes A A B C C. Going forwards, the loop would meet each selected copy
    // next and copy it again without end.
    for (int b = group.GetPageCount() - 1; b >= 0; --b)
    {
        if (!group.GetPage(b).selected)
            continue;
        // The copy keeps the selection; the page copied gives it up.
        group.InsertPage(tag, group.GetPage(b), b + 1);
        // The original is fetched only now, after the insertion has changed the page list; it is
        // still at b, with its copy at b + 1.
        SourcePage& original = *group.GetPageAt(b);
        original.selected = original.current = false;
    }
    group.changeStamp = -1;
    group.filterTag = -1;
    listView->enabled = true;
    RebuildListRows();
    RefreshWithLayouts();
    PushUndoStep(GetText(TXT_UNDO_PAGESCHANGE));
}

void wxStrScroll::DeleteSelected()
{
    PageGroup& group = GetShownGroup();
    if (group.GetPageCount() == 0)
        return;
    const int tag = GetImpositionTag();
    bool removed = false;
    listView->enabled = false;
    // Removing from the end keeps the indices still to be visited valid. With pages 1 and 2
    // selected, 2 goes first and 1 stays where it was; going forwards, the page that moves into
    // the gap would be skipped.
    for (int i = group.GetPageCount() - 1; i >= 0; --i)
        if (group.GetPage(i).selected)
        {
            group.pages.RemoveAt(static_cast<std::size_t>(i));
            group.FilterByTag(tag, -1);
            group.changeStamp = -1;
            removed = true;
        }
    // The list is switched on again before the early return, or a call without selected pages
    // would leave it off.
    listView->enabled = true;
    if (!removed)
        return;
    RebuildListRows();
    if (PageGroups* groups = Groups())
        groups->UpdateUsedFiles();
    if (GetStripController())
        if (CSkupMont* job = GetStripController()->GetJob())
            job->CollectMarkColours();
    SetDefaultFileName();
    RefreshWithLayouts();
    PushUndoStep(GetText(TXT_UNDO_PAGESDELETE));
    // Files no page uses any more leave the linked-file check.
    if (GetStripController() && !SourcePagesLoading.load())
        if (ControllerMainWindow* window = GetStripController()->GetMainFrame())
            window->RequestLinksCheck(true);
}

void wxStrScroll::InsertBlankPage()
{
    // The rows are built again once the page is in.
    listView->enabled = false;
    // The controller is dereferenced without a check, so this may be called only once it is known
    // to exist; RunPageCommand has returned before this point when there is none.
    PageGroupCommands(*GetStripController(), GetShownGroup(), this).InsertBlankPage();
    listView->enabled = true;
    RebuildListRows();
}

/*
 * Runs the page commands on one page group, changing the pages directly or through the group's own
 * methods. The resets go through a free function that only changes the group and reports whether
 * anything changed, so refresh and undo stay with the caller. Before a reset that can turn pages,
 * a check on the automatic orientation may refuse the command, switch the mode off or ask for a
 * new orientation pass afterwards. Commands that end in a change push one undo step and refresh
 * the layouts through the controller, which also supplies the current imposition.
 */
#include "PageGroupCommands.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "TextTable.h"

#include <wx/event.h>

#include <cmath>

namespace
{

// Every page of the group, or only the selected ones.
template <typename Action> void ForPages(PageGroup& group, bool selectedOnly, Action action)
{
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        if (!selectedOnly || page.selected)
            action(page);
    }
}

} // namespace

// Stops at the first page that needs an answer, so OK settles the question for the whole group. No
// page is rotated here; the caller does that after a true result.
bool ConfirmAutoRotateOff(PageGroup& group, wxWindow* parent, bool selectedOnly, int rotation, bool& reorient)
{
    reorient = false;
    if (group.autoOrientMode == 0)
        return true;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        const SourcePage& page = group.GetPage(i);
        if (selectedOnly && !page.selected)
            continue;
        const FPoint size = page.GetRotatedSize();
        // Only an odd sum swaps width and height. The resets pass 0, so a page with rotation 1
        // gives 1 and goes on, while one with rotation 0 or 2 is skipped. Square pages look the
        // same either way, and the tolerance absorbs rounding in their sizes.
        if ((rotation + page.GetRotation()) % 2 == 0 || std::abs(size.x - size.y) < 1e-9)
            continue;
        if (group.autoOrientMode == 3 && i == 0 && group.CountSelectedPages() == 1)
        {
            // The first page sets the orientation of the automatic mode.
            reorient = true;
            return true;
        }
        ControllerQuestion box;
        box.parent = parent;
        box.messageId = 34;
        box.message = GetTextForKey(wxS("MSG/AUTOROT_OFF"));
        box.title = GetTextForKey(wxS("MSG/QUERY"));
        box.standardButtons = QuestionOk | QuestionCancel;
        box.escapeAnswer = QuestionCancel;
        // A remembered Cancel would make this function refuse every later rotation without showing
        // why.
        box.neverRemembered = {QuestionCancel};
        box.offerDontShowAgain = true;
        const int answer = AskControllerQuestion(box, QuestionOk);
        if (answer == QuestionOk)
        {
            group.autoOrientMode = 0;
            group.changeStamp = -1;
            return true;
        }
        if (answer == QuestionCancel)
            return false;
    }
    return true;
}

bool ResetPageAttributes(int id, PageGroup& group, wxWindow* parent)
{
    const bool selectedOnly = group.CountSelectedPages() > 0;
    bool reorient = false;
    bool changed = false;
    switch (id)
    {
    case 5692:
        if (!ConfirmAutoRotateOff(group, parent, selectedOnly, 0, reorient))
            return false;
        changed = group.ResetPages(selectedOnly);
        break;
    case 5693:
        ForPages(group, selectedOnly,
                 [&](SourcePage& page)
                 {
                     // Blank pages are not counted as changed, so a selection of blanks alone
                     // returns false and makes no undo step.
                     if (page.blank)
                         return;
                     // The comparison must come before the assignment, which would hide the
                     // difference.
                     changed |= page.scaleMode != ScaleByImposition;
                     page.scaleMode = ScaleByImposition;
                 });
        break;
    case 5694:
        changed = group.ResetPageBoxes(selectedOnly);
        break;
    case 5695:
        ForPages(group, selectedOnly,
                 [&](SourcePage& page)
                 {
                     changed |= page.repeatCount != 0;
                     page.repeatCount = 0;
                 });
        break;
    case 5696:
        if (!ConfirmAutoRotateOff(group, parent, selectedOnly, 0, reorient))
            return false;
        changed = group.ResetRotation(selectedOnly);
        break;
    default:
        return false;
    }
    // The path that sets reorient leaves the mode at 3, so the group is oriented again with the
    // mode still in force.
    if (changed && reorient)
        group.AutoOrientPages(group.autoOrientMode);
    if (changed)
        group.changeStamp = -1;
    return changed;
}

PageGroupCommands::PageGroupCommands(CProstredi& controller, PageGroup& group, wxWindow* questionParent)
    : controller(controller), group(group), questionParent(questionParent)
{
}

int PageGroupCommands::Tag() const
{
    const Montaz* imposition = controller.GetCurrentMontaz();
    return imposition ? imposition->GetPageAssignKey() : -1;
}

bool PageGroupCommands::ResetPages(int id)
{
    if (!ResetPageAttributes(id, group, questionParent))
        return false;
    controller.RefreshWithLayouts();
    controller.PushUndo(GetText(TXT_UNDO_PAGESRESET), false);
    return true;
}

bool PageGroupCommands::ReversePages()
{
    if (!group.ReversePages())
        return false;
    controller.PushUndo(GetText(TXT_UNDO_REVERSE), false);
    controller.RefreshWithLayouts();
    return true;
}

int PageGroupCommands::InsertBlankPage()
{
    const int current = group.GetCurrentPageIndex();
    // With pages 0 to 3 and current page 2 the blank goes to index 2; with no current page it goes
    // to index 4, the end.
    const int place = current >= 0 ? current : group.GetPageCount();
    SourcePage blank;
    blank.blank = true;
    group.InsertPage(Tag(), blank, place);
    // Runs after the insertion, so the indexes already include the blank page and the old marks
    // are cleared from all others.
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        SourcePage& page = *group.GetPageAt(i);
        page.selected = i == place;
        page.current = i == place;
    }
    group.changeStamp = -1;
    controller.RefreshWithLayouts();
    // A job without a file of its own is named after its pages again.
    controller.UpdateDefaultFileName(wxString(), wxString(), wxString());
    controller.PushUndo(GetText(TXT_UNDO_PAGESINSERTBLANK), false);
    return place;
}

void PageGroupCommands::SetAutoOrientation(int id, bool checked)
{
    const auto upright = [this]
    {
        ForPages(group, false,
                 [](SourcePage& page)
                 {
                     if (!page.blank)
                         page.rotation = 0;
                 });
    };
    if (checked)
    {
        // Only the automatic mode starts from upright pages; portrait and landscape work on the
        // rotations as they are.
        if (id == 5690)
            upright();
        // Any id other than 5688 and 5689 ends up as mode 3.
        group.autoOrientMode = id == 5688 ? 1 : id == 5689 ? 2 : 3;
        group.AutoOrientPages(group.autoOrientMode);
    }
    else
    {
        group.autoOrientMode = 0;
        upright();
    }
    group.changeStamp = -1;
    controller.SetJobGroupValue(group.autoOrientMode);
    controller.PushUndo(GetText(TXT_UNDO_PAGESROT), false);
    controller.RefreshWithLayouts();
}

void PageGroupCommands::ImportFiles()
{
    // The event is handed straight to the controller instead of being queued, so the handler runs
    // before this method returns.
    wxCommandEvent import(wxEVT_MENU, 3714);
    controller.OnMenuCommand(import, false, wxPoint());
}

// Stricter than SetBackSides, which also accepts a current page when several pages are selected.
bool PageGroupCommands::CanSetBackSides(CProstredi& controller, const PageGroup& group)
{
    const Montaz* imposition = controller.GetCurrentMontaz();
    return group.CountSelectedPages() == 1 && imposition && imposition->IsIdentBackAvailable();
}

bool PageGroupCommands::SetBackSides()
{
    int page = group.GetCurrentPageIndex();
    // The current page takes precedence. Without one, a single selected page at index 3 gives 3;
    // with several selected, page stays negative and the command is refused below.
    if (page < 0 && group.CountSelectedPages() == 1)
        for (int i = 0; i < group.GetPageCount(); ++i)
            if (group.GetPage(i).selected)
                page = i;
    Montaz* imposition = controller.GetCurrentMontaz();
    if (page < 0 || !imposition || !imposition->IsIdentBackAvailable())
        return false;
    imposition->SetIdentBackFromPage(group.groupId, page);
    controller.PushUndo(GetText(TXT_UNDO_SETBACKSIDE), false);
    controller.RefreshWithLayouts();
    return true;
}

// Pages and files dragged onto the sheet canvas: the answer while dragging
// over it, and what a drop on a position does.
//
// A page dropped on a position becomes that position's page on the side
// under the pointer (after a question, on every selected position too); a
// page dragged from one position to another swaps the two; files are first
// added to the position's page list; a job file is opened instead. A drop
// that changed nothing (outside every position, back where it came from,
// refused or cancelled) records no undo step and recomputes nothing.

#include "wxPlocha.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "Montaz.h"
#include "PageDrag.h"
#include "PageGroups.h"
#include "TextTable.h"

#include <wx/filename.h>

namespace
{
// While the canvas reports this drag state, DropPage takes the page as coming from another
// position and swaps instead of assigning.
constexpr int PageDragState = 6;
constexpr int AutoFillCommand = 6650;
// A flag carried inside a page number; FirstSheetPage strips it so that the rest compares as a
// plain page index.
constexpr int FromEndBit = 1 << 30;
constexpr int AnswerInsert = 6400;
constexpr int AnswerReplace = 6401;
constexpr int AnswerCancel = 6402;

bool IsJobFile(const wxString& path)
{
    // The comparison ignores case, so an extension in capitals matches too.
    return wxFileName(path).GetExt().IsSameAs(wxS("vlx"), false);
}

// A page as it travels from the drop to the position sides.
struct DropRef
{
    int page = -1;
    int group = -1;
    bool fromEnd = false;
};

// Which warnings a drop owes the user once it is done.
struct DropWarnings
{
    // AssignDroppedPage sets these when the first sheet ends up showing something other than the
    // dropped page. They are collected first and shown at the end, so a selection of many
    // positions does not ask for a click on each.
    bool anotherPage = false;
    bool booklet = false;
    bool cutStack = false;
};

int SidePageOf(const Pozice& p, bool back)
{
    return p.GetPage(back);
}

int SideGroupOf(const Pozice& p, bool back)
{
    return p.GetPageGroup(back);
}

bool SideSelected(const Pozice& p, bool back)
{
    return back ? p.selectedback : p.selectedfront;
}

bool SideFromEndOf(const Pozice& p, bool back)
{
    return back ? p.posbackfromend : p.posfrontfromend;
}

bool InDropArea(const Pozice& p, const FPoint& point)
{
    // The bleed rectangle counts, edges included, so the areas of neighbouring positions can
    // overlap. Callers scan from the last position to the first, and the later one wins.
    const FRect r = p.GetBleedRect();
    return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y &&
           point.y <= r.y + r.height;
}

// The page reference the first sheet shows on a side, counted from the
// start of its page list.
void FirstSheetPage(const Montaz& m, int index, bool back, int& group, int& page)
{
    // Both stay -1 when the call below fills in nothing. The mask is kept off negative values
    // because it would turn -1 into -1073741825, which no longer compares equal to -1.
    group = -1;
    page = -1;
    m.GetPositionSidePageOnFirstSheet(group, page, index, back);
    if (page >= 0)
        page &= ~FromEndBit;
}

// The drop on one imposition of the canvas, from the hit test to the undo
// step.
class PlochaDrop
{
public:
    PlochaDrop(wxPlocha& canvas, Montaz& imposition, CProstredi& controller)
        : canvas(canvas), m(imposition), controller(controller)
    {
    }

    // The position under a window point, last to first; -1 none. Sets the
    // drop-onto-selection marker.
    int FindTarget(int x, int y, bool& back)
    {
        FPoint point;
        back = false;
        // The window point becomes a point of the scrolled canvas first; the conversion to sheet
        // coordinates then also tells which side was hit.
        const wxPoint virtualPoint = wxPoint(x, y) + canvas.GetViewStartPixels();
        m.GetView().ToSheetPoint(point, virtualPoint, &back, m.GetExtentRight(), m.IsOneSided());
        m.droponselection = -1;
        // The count is cast to a signed number so that the loop can run down past 0 and ends at
        // once when there are no positions.
        for (int i = static_cast<int>(m.GetPositionCount()) - 1; i >= 0; --i)
        {
            const Pozice& p = m.GetPosition(static_cast<unsigned>(i));
            if (!InDropArea(p, point))
                continue;
            if (SideSelected(p, back))
            {
                m.droponselection = i;
                m.droponselectionback = back;
            }
            return i;
        }
        return -1;
    }

    // The order of the tests matters. A swap between positions is handled before the first-sheet
    // check and so is not bound by it; the common back comes next, and just the remaining drops
    // reach the selection question.
    void DropPage(int x, int y, const wxStranaObject& data)
    {
        DropRef dropped;
        dropped.page = data.GetPage();
        dropped.group = data.GetGroup();
        bool back = false;
        const int index = FindTarget(x, y, back);
        if (index < 0)
            return Finish(false);
        if (canvas.GetDragState() == PageDragState)
            return DropFromPosition(dropped, index, back);
        if (!OnFirstSheet())
            return;
        if (m.IsIdentBackOn() && back)
        {
            // The old group is read through the reference before it is overwritten, so a drop
            // counts as a change when the common back or merely the group differs. The layout is
            // invalidated here, and Finish is told not to do it again.
            bool changed = SetIdentBackPage(dropped.group, dropped.page);
            int& backGroup = m.GetPosition(static_cast<unsigned>(index)).pospagebackgrouppages;
            changed = changed || backGroup != dropped.group;
            backGroup = dropped.group;
            if (changed)
                m.SetLayoutValid(false);
            return Finish(changed, true);
        }
        DropWarnings warnings;
        // The dropped reference stays as it was delivered, while working holds what the last
        // handled side took and is carried from one call of AssignDroppedPage to the next.
        DropRef working;
        bool changed = false;
        const Pozice& hit = m.GetPosition(static_cast<unsigned>(index));
        // One selected position needs no question, since assigning to the selection or to the
        // position would come to the same drop side.
        if (SideSelected(hit, back) && m.CountSelectedPositions() > 1)
        {
            const int answer = AskAssignToSelection();
            if (answer == QuestionCancel)
                return Refuse();
            if (answer == QuestionYes)
                changed = AssignToSelection(dropped, index, back, false, warnings, working);
            else if (answer == QuestionNo)
                changed =
                    AssignDroppedPage(dropped, index, back, false, warnings, working, false, false);
        }
        else
            changed =
                AssignDroppedPage(dropped, index, back, false, warnings, working, false, false);
        // These tests are independent, so a page drop may show more than one message. They come
        // before Finish, so the undo step is recorded after the boxes are closed.
        if (warnings.anotherPage)
            Warn(11, m.IsIdentBackOn() ? "MSG/ANOTHERPAGEUNIFORMBS" : "MSG/ANOTHERPAGE");
        if (warnings.booklet)
            Warn(32, "MSG/ANOTHERPAGEBOOKLET");
        if (warnings.cutStack)
            Warn(33, "MSG/ANOTHERPAGECUTSTACK");
        Finish(changed);
    }

    void DropFiles(int x, int y, const wxArrayString& files)
    {
        bool back = false;
        const int index = FindTarget(x, y, back);
        if (index < 0)
            return Finish(false);
        if (!OnFirstSheet())
            return;
        if (m.IsIdentBackOn() && back)
        {
            // A page of -1 makes AddDroppedFiles append to the list; the group is the one the hit
            // back already uses.
            int page = -1;
            const int group = SideGroupOf(m.GetPosition(static_cast<unsigned>(index)), true);
            if (!AddDroppedFiles(files, false, group, page))
                return Refuse();
            // The new pages end the list: the last of them is every back.
            m.SetIdentBack(2);
            return Finish(true);
        }
        DropWarnings warnings;
        bool assigned = false;
        const Pozice& hit = m.GetPosition(static_cast<unsigned>(index));
        if (SideSelected(hit, back) && m.CountSelectedPositions() >= 2)
        {
            const int answer = AskAssignToSelection();
            if (answer == QuestionCancel)
                return Refuse();
            if (answer == QuestionYes || answer == QuestionNo)
            {
                // Any other answer leaves assigned false, and Finish then ends the drop without a
                // change.
                assigned = answer == QuestionYes
                               ? AssignFilesToSelection(warnings, index, back, files)
                               : AssignFilesToPosition(warnings, index, back, files);
                // AssignFiles has already refused the drop by the time it returns false, so there
                // is nothing left to finish.
                if (!assigned)
                    return;
            }
        }
        else
        {
            assigned = AssignFilesToPosition(warnings, index, back, files);
            if (!assigned)
                return;
        }
        // Unlike a page drop, a file drop shows one message at most: another page comes before
        // booklet, and booklet before cut stack.
        if (warnings.anotherPage)
            Warn(11, m.IsIdentBackOn() ? "MSG/ANOTHERPAGEUNIFORMBS" : "MSG/ANOTHERPAGE");
        else if (warnings.booklet)
            Warn(32, "MSG/ANOTHERPAGEBOOKLETDROPFILE");
        else if (warnings.cutStack)
            Warn(33, "MSG/ANOTHERPAGECUTSTACKDROPFILE");
        Finish(assigned);
    }

private:
    // A page dragged out of another position of this canvas.
    void DropFromPosition(const DropRef& dropped, int index, bool back)
    {
        const int source = canvas.GetPageDragSourceIndex();
        const bool sourceBack = canvas.GetPageDragSourceBack();
        // The source index was stored when the drag began, so its range is tested before it is
        // used. The front and back of one position count as different places and may be swapped.
        if (source < 0 || static_cast<unsigned>(source) >= m.GetPositionCount() ||
            (source == index && sourceBack == back))
            return Refuse();
        if (m.IsIdentBackOn() && (sourceBack || back))
        {
            // Every back shows one page: a back dropped on a back changes
            // nothing, and a front meeting a back makes its page the
            // common back.
            if (sourceBack && back)
                return Refuse();
            int group = -1;
            int page = -1;
            // Exactly one of the two sides is a front here: the target's when the drag came from a
            // back, otherwise the source's.
            FirstSheetPage(m, sourceBack ? index : source, false, group, page);
            return Finish(SetIdentBackPage(dropped.group, page));
        }
        Pozice& target = m.GetPosition(static_cast<unsigned>(index));
        Pozice& from = m.GetPosition(static_cast<unsigned>(source));
        // A swap in three copies, with the front of scratch as the resting place whichever sides
        // are involved. The source has to be saved first because the second copy overwrites it.
        Pozice scratch;
        Pozice::CopyPageSide(scratch, from, sourceBack, false);
        Pozice::CopyPageSide(from, target, back, sourceBack);
        Pozice::CopyPageSide(target, scratch, false, back);
        // The opposite sides are settled once both swapped sides hold their new pages.
        m.AssignOppositePage(index, back);
        m.AssignOppositePage(source, sourceBack);
        SwitchAutoFillOff();
        Finish(true);
    }

    bool SetIdentBackPage(int group, int page)
    {
        // The state is compared before and after, so dropping the page that is already the common
        // back reports no change and leaves no undo step.
        const int modeBefore = m.identback;
        const int numberBefore = m.identbackno;
        m.SetIdentBackFromPage(group, page);
        return m.identback != modeBefore || m.identbackno != numberBefore;
    }

    // Pages are assigned on the first sheet only.
    bool OnFirstSheet()
    {
        // Besides testing, this brings currentsheet into range and stores it: 5 of 3 sheets
        // becomes 3 and is refused, while 0 becomes 1 and passes. With no sheets at all the result
        // is also 1. On false the drop has already been refused, so callers just return.
        int sheet = m.currentsheet;
        if (sheet > m.GetSheetCount())
            sheet = m.GetSheetCount();
        if (sheet < 1)
            sheet = 1;
        m.currentsheet = sheet;
        if (sheet == 1)
            return true;
        ControllerQuestion box = Box(3, "MSG/ASSIGNONLYFIRSTSHEET", "MSG/ERROR");
        box.standardButtons = QuestionOk;
        AskControllerQuestion(box, QuestionOk);
        Refuse();
        return false;
    }

    int AskAssignToSelection()
    {
        // Yes means every selected position, No the hit position alone, Cancel nothing; the escape
        // key counts as Cancel.
        ControllerQuestion box = Box(13, "MSG/ASSIGNTOSELECTEDPOS", "MSG/QUERY");
        box.standardButtons = QuestionYes | QuestionNo | QuestionCancel;
        box.escapeAnswer = QuestionCancel;
        box.offerDontShowAgain = true;
        return AskControllerQuestion(box, QuestionYes);
    }

    // One id can stand for several texts: 11 serves both another-page messages, and 32 and 33 each
    // serve page drops and file drops.
    void Warn(int id, const char* textKey)
    {
        ControllerQuestion box = Box(id, textKey, "MSG/WARNING");
        box.standardButtons = QuestionOk;
        box.offerDontShowAgain = true;
        AskControllerQuestion(box, QuestionOk);
    }

    ControllerQuestion Box(int id, const char* textKey, const char* titleKey) const
    {
        // Buttons are left to the caller, which must set them before asking.
        ControllerQuestion box;
        box.parent = controller.GetMainWindow();
        box.messageId = id;
        box.message = GetTextForKey(wxString::FromUTF8(textKey));
        box.title = GetTextForKey(wxString::FromUTF8(titleKey));
        return box;
    }

    void SwitchAutoFillOff()
    {
        // The undo text and flag are there to satisfy the call and are not read afterwards; the
        // drop records its own single undo step in Finish.
        wxString undoText;
        bool pushUndo = false;
        m.ExecuteCommand(AutoFillCommand, false, undoText, pushUndo);
    }

    // The page list of a page-group id, or the document's default list.
    PageGroup& GroupOf(int id)
    {
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        // The id is tested first because FindGroup returns a reference and has no way to answer
        // "none"; an id such as -1 leads to the current group.
        return groups.FindGroup(groups.HasGroup(id) ? id : groups.GetCurrentGroupId());
    }

    bool IsQuickMode() const { return controller.GetMode() == DataProstredi::ModeQuick; }

    // The page on every position selected on the drop side and, where
    // automatic placement does not bind the sides, on the selected other
    // sides; the hit position first.
    bool AssignToSelection(const DropRef& dropped, int index, bool back, bool fromFiles,
                           DropWarnings& warnings, DropRef& working)
    {
        // The hit position goes first and not as secondary: this call resolves the dropped page
        // into working, which the calls in the loop then rely on.
        bool changed =
            AssignDroppedPage(dropped, index, back, fromFiles, warnings, working, false, true);
        for (unsigned j = 0; j < m.GetPositionCount(); ++j)
        {
            if (static_cast<int>(j) == index)
                continue;
            const int position = static_cast<int>(j);
            const bool onDropSide = SideSelected(m.GetPosition(j), back);
            const bool onOtherSide = !m.IsOneSided() && SideSelected(m.GetPosition(j), !back);
            // The call stands to the left of the "or" on purpose. The other way round, the first
            // change would stop all later positions from being assigned.
            if (onDropSide)
                changed = AssignDroppedPage(dropped, position, back, fromFiles, warnings, working,
                                            true, true) ||
                          changed;
            // When both sides of a position are selected under automatic placement, the drop side
            // alone is assigned here, as AssignOppositePage takes care of the other one.
            if (onOtherSide && !(onDropSide && m.UsesAutomaticPlacement()))
                changed = AssignDroppedPage(dropped, position, !back, fromFiles, warnings, working,
                                            true, true) ||
                          changed;
        }
        return changed;
    }

    // One page onto one position side. True when the document changed: the
    // page was tagged as used or the side took it.
    bool AssignDroppedPage(const DropRef& dropped, int index, bool back, bool fromFiles,
                           DropWarnings& warnings, DropRef& working, bool secondary, bool force)
    {
        // With secondary set, the page comes from working as the previous call left it instead of
        // from dropped. With force set, dropped files are let through although the backs are
        // identical.
        m.SetLayoutValid(false);
        bool changed = TagAsUsed(dropped);
        // Quick mode goes no further than the tag: no position side is written and no warning is
        // raised.
        if (IsQuickMode())
            return changed;

        if (!secondary)
        {
            PageRef ref;
            ref.page = dropped.page;
            ref.groupId = dropped.group;
            // The controller may rewrite ref.page while resolving it, so the page is read back
            // after the call.
            working.fromEnd = controller.ResolveTypedPage(ref);
            working.page = ref.page;
            working.group = dropped.group;
        }
        Pozice& p = m.GetPosition(static_cast<unsigned>(index));
        // A local copy, so the adjustments below apply to this side and leave working alone until
        // the side has been settled.
        int page = working.page;
        const int group = working.group;
        const bool fromEnd = working.fromEnd;

        // A blank position counts as empty whatever page number it still holds. Files dropped on
        // such a side with a page counted from the end are stored as page 0 with the from-end
        // flag.
        const bool emptySide = p.blank || SidePageOf(p, back) < 0;
        if (fromFiles && emptySide && fromEnd)
            page = 0;
        else if (m.IsIdentBackOn() && !back)
            page = SkipIdentBackPages(page, group, index);

        const bool holdsGroup =
            !p.blank && SidePageOf(p, back) >= 0 && SideGroupOf(p, back) == group;
        // The from-end flag takes part in the comparison for imposition type 1 alone; for other
        // types an equal page and group are enough.
        const bool sameShown = SidePageOf(p, back) == page && holdsGroup &&
                               (m.impotype != 1 || SideFromEndOf(p, back) == fromEnd);
        // The side is left alone in four cases: it already holds this page; files went into the
        // list it uses and the page counts from the end; files went into its list on a cut stack;
        // or the backs are identical and force is not set.
        const bool skip = sameShown || (fromFiles && fromEnd && !secondary && holdsGroup) ||
                          (m.IsCutStack() && fromFiles && holdsGroup) ||
                          (m.IsIdentBackOn() && fromFiles && !force);
        if (!skip)
        {
            // Comes after the skip test, so a drop that leaves the side as it is does not switch
            // automatic filling off either.
            SwitchAutoFillOff();
            m.lastpagegroup = group;
            (back ? p.pospageback : p.pospagefront) = page;
            (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages) = group;
            (back ? p.posbackfromend : p.posfrontfromend) = fromEnd;
            m.AssignOppositePage(index, back);
            changed = true;
        }
        // Read back from the side itself, not from the request, so after a skip the next position
        // starts from what this side was already holding.
        working.fromEnd = m.impotype == 1 ? SideFromEndOf(p, back) : false;
        working.page = p.blank ? -1 : SidePageOf(p, back);

        // Needed before FirstSheetPage, which must see the sheet with the new page on it.
        m.Recompute(true, false);

        int shownGroup = -1;
        int shownPage = -1;
        FirstSheetPage(m, index, back, shownGroup, shownPage);
        // Compared with the page as delivered: if page 4 was dropped and the sheet shows 5, a
        // warning is due. Each call sets one flag, with a booklet side counted from the end tested
        // first and cut stack second.
        if (shownPage != dropped.page || shownGroup != dropped.group)
        {
            const Pozice& after = m.GetPosition(static_cast<unsigned>(index));
            if (m.impotype == 1 && SideFromEndOf(after, back))
                warnings.booklet = true;
            else if (m.IsCutStack())
                warnings.cutStack = true;
            else
                warnings.anotherPage = true;
        }
        return changed;
    }

    // The page tagged as used by this imposition; true when the tag is new.
    bool TagAsUsed(const DropRef& dropped)
    {
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        // An unknown group is reported as no change, and this test also protects the lookup below.
        if (!groups.HasGroup(dropped.group))
            return false;
        PageGroup& group = groups.FindGroup(dropped.group);
        SourcePage* page = group.GetPageAt(dropped.page);
        // The tag is kept under this imposition's key. A page that already carries it returns
        // false, so dropping it again is no change on that account.
        const int key = m.GetPageAssignKey();
        if (!page || !page->SetTag(true, key))
            return false;
        group.FilterByTag(key, -1);
        return true;
    }

    // With an identical back, the front pages skip the pages that the
    // backs print.
    int SkipIdentBackPages(int page, int group, int index)
    {
        // The page moves in up to three steps. It drops by one if it lies behind the tagged common
        // back page, so with that page at 3 a 5 becomes 4. It then rises by one for each slot up
        // to it that a back prints. Last, two-sided automatic placement rounds it down to an even
        // number, so 3 becomes 2.
        const int last = m.GetHighestBackSlot(group);
        const int identPage = m.GetIdentBackPage(group);
        if (GroupOf(group).PageHasTag(m.GetPageAssignKey(), identPage) && page > identPage)
            --page;
        // The limit grows with the page. For page 2 with a back on slot 1 and last at 1, slot 0
        // adds nothing, slot 1 raises the page to 3, and the loop ends there because slot 2 lies
        // beyond last.
        if (last >= 0)
            for (int i = 0; i <= page && i <= last; ++i)
            {
                for (unsigned j = 0; j < m.GetPositionCount(); ++j)
                {
                    // Under automatic placement the back of the position being filled is not
                    // counted.
                    if (m.UsesAutomaticPlacement() && static_cast<int>(j) == index)
                        continue;
                    const Pozice& q = m.GetPosition(j);
                    if (!q.blank && SideGroupOf(q, true) == group && SidePageOf(q, true) == i)
                    {
                        ++page;
                        // A slot counts once, however many backs show it.
                        break;
                    }
                }
            }
        if (m.UsesAutomaticPlacement() && !m.IsOneSided() && page % 2 != 0)
            --page;
        return page;
    }

    // Insert before the page shown, or replace the whole list; false when
    // the user cancelled.
    bool AskInsertOrReplace(bool& replace, int& page, int index, bool back)
    {
        // The results start as "insert at page 0"; a page of -1 goes together with replacing the
        // list.
        replace = false;
        page = 0;
        if (IsQuickMode())
        {
            replace = true;
            page = -1;
            return true;
        }
        // An empty list has no pages to keep or replace, so the files go in without a question.
        if (GroupOf(m.GetDefaultPageGroup(index, back, false)).GetPageCount() == 0)
            return true;
        ControllerQuestion box = Box(31, "MSG/DROPDELETEPAGES", "MSG/QUERY");
        box.buttons = {{AnswerInsert, GetTextForKey(wxS("MSG/DROPINSERT"))},
                       {AnswerReplace, GetTextForKey(wxS("MSG/DROPREPLACE"))},
                       {AnswerCancel, GetTextForKey(wxS("CANCEL"))}};
        box.escapeAnswer = AnswerCancel;
        // If Cancel could be remembered, one tick of "don't show again" would cancel all later
        // file drops in silence.
        box.neverRemembered = {AnswerCancel};
        box.offerDontShowAgain = true;
        const int answer = AskControllerQuestion(box, AnswerInsert);
        if (answer == AnswerCancel)
            return false;
        if (answer == AnswerReplace)
        {
            replace = true;
            page = -1;
        }
        return true;
    }

    bool AssignFilesToPosition(DropWarnings& warnings, int index, bool back,
                               const wxArrayString& files)
    {
        return AssignFiles(warnings, index, back, files, false);
    }

    bool AssignFilesToSelection(DropWarnings& warnings, int index, bool back,
                                const wxArrayString& files)
    {
        return AssignFiles(warnings, index, back, files, true);
    }

    // Works in a fixed order: ask, find the insert point, add the files, then assign the first new
    // page. False means that the drop was cancelled or the files were not added, and that Refuse
    // has already run.
    bool AssignFiles(DropWarnings& warnings, int index, bool back, const wxArrayString& files,
                     bool selection)
    {
        bool replace = false;
        int page = 0;
        // Asked before anything is touched, so cancelling leaves the page list as it was.
        if (!AskInsertOrReplace(replace, page, index, back))
        {
            Refuse();
            return false;
        }
        int group = -1;
        // The insert point is taken while the list is still as the user saw it; adding the files
        // would shift the pages behind it.
        if (selection)
            m.GetDropInsertPointSelected(group, page, index, back, replace);
        else
            m.GetDropInsertPoint(group, page, index, back, replace);
        if (!AddDroppedFiles(files, replace, group, page))
        {
            Refuse();
            return false;
        }
        // A list replaced anew starts at its first page.
        DropRef dropped;
        dropped.page = page < 0 ? 0 : page;
        dropped.group = group;
        DropRef working;
        if (!selection)
        {
            // The result is not needed: the files are in the list by now, so the document has
            // changed even if the side was skipped. Passing replace as force means that with
            // identical backs a replaced list is still assigned, while inserted pages leave the
            // side alone.
            AssignDroppedPage(dropped, index, back, true, warnings, working, false, replace);
            return true;
        }
        AssignToSelection(dropped, index, back, true, warnings, working);
        // The warnings of a selection are judged over all its sides once
        // everything is laid out.
        warnings = DropWarnings();
        for (unsigned j = 0; j < m.GetPositionCount(); ++j)
        {
            // Judged on the drop side alone; other sides that took the page are not looked at.
            if (!SideSelected(m.GetPosition(j), back))
                continue;
            int shownGroup = -1;
            int shownPage = -1;
            FirstSheetPage(m, static_cast<int>(j), back, shownGroup, shownPage);
            if (shownPage == dropped.page && shownGroup == dropped.group)
                continue;
            if (m.impotype == 0)
                warnings.anotherPage = true;
            else if (m.impotype == 1)
                warnings.booklet = true;
            // Tested apart from the type, so this flag can be set next to one of the others;
            // DropFiles then picks which message to show.
            if (m.IsCutStack())
                warnings.cutStack = true;
        }
        return true;
    }

    bool AddDroppedFiles(const wxArrayString& files, bool replace, int group, int& page)
    {
        // The page is handed back to the caller. With 8 pages in the list, -1 becomes 8, the
        // zero-based index of the first page to be added.
        if (!replace && page < 0)
            page = GroupOf(group).GetPageCount();
        const wxPlocha::DroppedFileAdder& adder = canvas.GetDroppedFileAdder();
        // When the canvas has an adder set, it takes the place of the controller's import
        // altogether, and its answer decides whether the drop goes on.
        if (adder)
            return adder(files, replace, group, page);
        // The import puts new pages into the current page list.
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        // An unknown id leaves the current list as it is, and the files go there.
        if (groups.HasGroup(group))
            groups.SetCurrentGroupId(group);
        wxArrayString names = files;
        return controller.ImportInputFiles(false, wxString(), names, replace, false, false, nullptr,
                                           group, page, false, true);
    }

    // The drop ends without a change: only the highlight goes.
    void Refuse()
    {
        m.ClearDropHighlights();
        m.droponselection = -1;
        controller.RefreshViews(false, false, false, false, true);
    }

    // The drop ends: a change is laid out again and becomes one undo step.
    void Finish(bool changed, bool layoutInvalidated = false)
    {
        // Callers may pass the outcome straight in: no change ends as a refusal, so neither the
        // layout nor the undo list is touched.
        if (!changed)
            return Refuse();
        if (!layoutInvalidated)
            m.SetLayoutValid(false);
        // The highlights and the marker are gone before the undo step is pushed and the views are
        // redrawn.
        m.ClearDropHighlights();
        m.droponselection = -1;
        controller.PushUndo(GetTextForKey(wxS("UNDO/PUTPAGE")), false);
        controller.RefreshViews(true, true, false, false, true);
    }

    wxPlocha& canvas;
    Montaz& m;
    CProstredi& controller;
};
} // namespace

wxDragResult wxPlocha::OnDragOverFeedback(int x, int y, const wxArrayString& files, bool fileDrag)
{
    // A job file is welcome anywhere on the canvas, even with no imposition shown, so this comes
    // before all hit testing and leaves the highlights alone.
    for (const wxString& file : files)
        if (IsJobFile(file))
            return wxDragCopy;
    // Outside every position a file drag is still accepted, because it may turn out to hold a job
    // file; a page has no use there.
    const wxDragResult elsewhere = fileDrag ? wxDragCopy : wxDragNone;
    Montaz* m = GetShownImposition();
    if (!m)
        return elsewhere;
    FPoint point;
    bool back = false;
    m->GetView().ToSheetPoint(point, wxPoint(x, y) + GetViewStartPixels(), &back,
                              m->GetExtentRight(), m->IsOneSided());

    // The old highlight has to be remembered before it is cleared below. It lets the canvas
    // repaint when the highlight moves, not on each pointer move.
    int before = -1;
    bool beforeBack = false;
    for (unsigned i = 0; i < m->GetPositionCount(); ++i)
        if (m->GetPosition(i).droptarget)
        {
            before = static_cast<int>(i);
            beforeBack = m->GetPosition(i).droptargetback;
        }
    m->ClearDropHighlights();
    m->droponselection = -1;

    // The same direction as in FindTarget, so the highlighted position is the one that will take
    // the drop.
    for (int i = static_cast<int>(m->GetPositionCount()) - 1; i >= 0; --i)
    {
        Pozice& p = m->GetPosition(static_cast<unsigned>(i));
        if (!InDropArea(p, point))
            continue;
        if (SideSelected(p, back))
        {
            m->droponselection = i;
            m->droponselectionback = back;
        }
        p.droptarget = true;
        p.droptargetback = back;
        if (i != before || back != beforeBack)
            Refresh();
        return wxDragCopy;
    }
    // The pointer has just left the highlighted position: one repaint removes the mark, and the
    // next call finds nothing to remember.
    if (before >= 0)
        Refresh();
    return elsewhere;
}

void wxPlocha::ClearDragHighlightAndRefresh()
{
    // The controller is tested before the imposition is asked for, so a canvas without one does
    // nothing here.
    Montaz* m = m_controller ? GetShownImposition() : nullptr;
    if (!m)
        return;
    m->droponselection = -1;
    if (m->ClearDropHighlights())
        Refresh();
}

void wxPlocha::OnDropPage(int x, int y, wxStranaObject& data)
{
    Montaz* m = GetShownImposition();
    if (!m || !m_controller)
        return;
    // The helper lives for this one drop and merely refers to the canvas, the imposition and the
    // controller, which must outlast the call.
    PlochaDrop(*this, *m, *m_controller).DropPage(x, y, data);
}

void wxPlocha::OnDropFiles(int x, int y, const wxArrayString& files)
{
    if (!m_controller)
        return;
    // The first job file in the list wins and the other files are ignored. This runs before the
    // imposition is looked up, so a job can be opened on an empty canvas.
    for (const wxString& file : files)
        if (IsJobFile(file))
        {
            m_controller->OpenJobFile(file);
            // Looks the imposition up afresh, since opening the job may have changed which one is
            // shown.
            ClearDragHighlightAndRefresh();
            return;
        }
    Montaz* m = GetShownImposition();
    if (!m)
        return;
    PlochaDrop(*this, *m, *m_controller).DropFiles(x, y, files);
}

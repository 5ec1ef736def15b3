// Preflight checks of the sheets of an imposition: empty sheets and
// positions, lost pages, gaps in the page numbering of the layout and the
// pairing of booklet pages.

#include "CArchy.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ErrorMessages.h"
#include "JobNavigation.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "TextTable.h"

#include <vector>

namespace
{

// Groups whose page state is tracked across the sheets.
constexpr int TrackedGroups = 26;

bool IsCancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}

bool IsBookletKind(const Montaz& m)
{
    return m.impotype == 1;
}

// Only booklets and calendars count pages from the end of their group.
bool FromEnd(const Montaz& m, const Pozice& p, bool back)
{
    return IsBookletKind(m) && (back ? p.posbackfromend : p.posfrontfromend);
}

int LayoutPage(const Pozice& p, bool back)
{
    return back ? p.pospageback : p.pospagefront;
}

int LayoutGroup(const Pozice& p, bool back)
{
    return back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
}

// Loops over sides take 0 as the front and 1 as the back, so a one-sided imposition never reaches
// the back data.
int SideCount(const Montaz& m)
{
    return m.onesided ? 1 : 2;
}

bool HasAnyMessage(const ErrorMessages& list, int code)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.Item(i).code == code)
            return true;
    return false;
}

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Whether the side of a booklet position has its partners: the same page
// counted from the other end and, in a booklet, the other page of its
// spread counted from the same end.
bool IsPaired(const Montaz& m, unsigned index, bool back)
{
    const Pozice& p = m.GetPosition(index);
    const int n = LayoutPage(p, back);
    const bool fromEnd = FromEnd(m, p, back);
    // Spreads pair an even number with the odd one after it: 4 looks for 5, 5 looks for 4 and 0
    // looks for 1.
    const int neighbour = n % 2 == 0 ? n + 1 : n - 1;
    const bool needNeighbour = m.subtype == 0;
    bool opposite = false;
    bool spread = false;
    for (unsigned j = 0; j < m.GetPositionCount(); ++j)
    {
        const Pozice& other = m.GetPosition(j);
        if (other.blank)
            continue;
        for (int side = 0; side < SideCount(m); ++side)
        {
            const bool otherBack = side == 1;
            // Only the side itself is skipped; the other side of the same position may be a
            // partner.
            if (j == index && otherBack == back)
                continue;
            const int otherPage = LayoutPage(other, otherBack);
            if (otherPage < 0 || LayoutGroup(other, otherBack) < 0)
                continue;
            const bool otherFromEnd = FromEnd(m, other, otherBack);
            if (otherPage == n && otherFromEnd != fromEnd)
                opposite = true;
            if (needNeighbour && otherPage == neighbour && otherFromEnd == fromEnd)
                spread = true;
        }
    }
    return opposite && (!needNeighbour || spread);
}

// Stops at the first side without partners. Sides without a page number or a group are passed
// over, so an unfilled layout is not called unpaired.
bool HasUnpairedBookletSide(const Montaz& m)
{
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        if (p.blank)
            continue;
        for (int side = 0; side < SideCount(m); ++side)
        {
            const bool back = side == 1;
            if (LayoutPage(p, back) < 0 || LayoutGroup(p, back) < 0)
                continue;
            if (!IsPaired(m, i, back))
                return true;
        }
    }
    return false;
}

// Pages available to this imposition over all page groups.
int CountAssignedPages(const Montaz& m, PageGroups& groups)
{
    const int key = m.GetPageAssignKey();
    int sum = 0;
    for (int i = 0; i < groups.GetGroupCount(); ++i)
    {
        PageGroup& group = groups.GetGroupAt(i);
        // Refilters only a group whose list was built for another tag, keeping its excluded index.
        // This changes the shared groups, which is why they are not const here.
        if (group.filterTag != key)
            group.FilterByTag(key, group.excludeIndex);
        sum += static_cast<int>(group.filtered.size());
    }
    return sum;
}

} // namespace

// Called with rising numbers to find gaps. It scans to the end even after a match, because
// higherExists must cover the whole layout: with pages 0, 1 and 3, number 2 gives false with
// higherExists true, number 4 gives false with higherExists false.
bool Montaz::HasLayoutPageNumber(int number, int group, bool& higherExists) const
{
    higherExists = false;
    bool found = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        for (int side = 0; side < SideCount(*this); ++side)
        {
            const bool back = side == 1;
            if (p.GetPageGroup(back) != group)
                continue;
            const int page = p.GetPage(back);
            if (page == number)
                found = true;
            else if (page > number)
                higherExists = true;
        }
    }
    return found;
}

// The same search restricted to one counting direction, so that a booklet's pages from the start
// and from the end form two separate sequences.
bool Montaz::HasLayoutPageNumberFromEnd(int number, int group, bool fromEnd,
                                        bool& higherExists) const
{
    higherExists = false;
    bool found = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        for (int side = 0; side < SideCount(*this); ++side)
        {
            const bool back = side == 1;
            if (p.GetPageGroup(back) != group || FromEnd(*this, p, back) != fromEnd)
                continue;
            const int page = p.GetPage(back);
            if (page == number)
                found = true;
            else if (page > number)
                higherExists = true;
        }
    }
    return found;
}

// Tells whether another side has the same page, group and counting direction. The index and side
// name the one to leave out, and a negative index leaves out nothing. Page -1 stands for no page,
// so two unnumbered sides are not equal.
bool Montaz::HasEqualPosition(const Pozice& position, int index, bool back) const
{
    const int page = position.GetPage(back);
    if (page == -1)
        return false;
    const int group = position.GetPageGroup(back);
    const bool fromEnd = FromEnd(*this, position, back);
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        for (int side = 0; side < SideCount(*this); ++side)
        {
            const bool otherBack = side == 1;
            if (static_cast<int>(i) == index && otherBack == back)
                continue;
            if (p.GetPage(otherBack) == page && p.GetPageGroup(otherBack) == group &&
                FromEnd(*this, p, otherBack) == fromEnd)
                return true;
        }
    }
    return false;
}

// Scans the sheets once into tallies and turns those into messages, then checks the layout itself.
// Later steps read codes added by earlier ones (7, 8, 12 and 17), so the blocks cannot be
// reordered freely. Cancelling during the sheet scan returns before anything except code 6 is
// added.
void Montaz::CheckSheets(ErrorMessages& list, PageGroups& groups,
                         const std::atomic<bool>* cancel) const
{
    if (sheetcount < 1 || sheets.GetSheetCount() == 0)
        list.Add(6, Text("CHECKMESS/BLANK"), nullptr, 0, nullptr, false);

    const bool booklet = IsBookletKind(*this);
    // Only reported further down, once it is known whether code 17 was added.
    const bool unpaired = booklet && HasUnpairedBookletSide(*this);

    // Per group: 0 is not seen, 1 is a page found at least once, 2 is seen but so far without a
    // page. A 1 is final, while a 2 turns into 1 as soon as one page appears.
    int state[TrackedGroups] = {};
    SortedIntArray emptySheets;
    SortedIntArray sheetsWithEmptySides;
    int emptySides = 0;
    bool anySheetWithPage = false;
    bool anyEmptySheet = false;
    for (int s = 1; s <= sheetcount; ++s)
    {
        if (IsCancelled(cancel))
            return;
        const PoziceStrany* sheet = sheets.GetSheet(s);
        bool empty = true;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& p = GetPosition(i);
            for (int side = 0; side < SideCount(*this); ++side)
            {
                const bool back = side == 1;
                const int group = LayoutGroup(p, back);
                // The last sheet is left out, so a page missing there alone does not affect the
                // state, and with a single sheet each state stays 0.
                if (s < sheetcount && !p.blank && LayoutPage(p, back) >= 0 && group >= 0 &&
                    group < TrackedGroups)
                {
                    // The sheet may be null or hold fewer entries than the layout has positions;
                    // both count as no page.
                    const bool hasEntry = sheet != nullptr && i < sheet->entries.size();
                    const uint32_t raw =
                        hasEntry
                            ? static_cast<uint32_t>(back ? sheet->entries[i].backpagereference
                                                         : sheet->entries[i].frontpagereference)
                            : 0u;
                    // A reference of -1 has all its bits set as an unsigned value, so it fails
                    // this test like a flagged one.
                    if (hasEntry && (raw & PCstrany::FlagBit) == 0)
                        state[group] = 1;
                    else if (state[group] == 0)
                        state[group] = 2;
                }
                // Unlike the state above, this counts blank positions and the last sheet too.
                if (sheets.GetPage(s, static_cast<int>(i), back) >= 0)
                    empty = false;
                else
                {
                    ++emptySides;
                    ErrorMessages::AddNumber(sheetsWithEmptySides, s);
                }
            }
        }
        if (empty)
        {
            anyEmptySheet = true;
            ErrorMessages::AddNumber(emptySheets, s);
        }
        else
            anySheetWithPage = true;
    }

    bool emptySheetsWithPages = false;
    // One wholly empty sheet is enough to replace the count of empty sides (code 9) by the message
    // about empty sheets.
    if (anyEmptySheet)
    {
        // Empty sheets are worth their own advice (code 7) only when the
        // sheets would differ from each other: marks switched off or marks
        // that change from sheet to sheet.
        const auto conditionG = [this] {
            return !marks.markson || !marks.custmarkson || marks.GetCustomMarks().HasPerSheetMark();
        };
        enum class Next
        {
            RepeatTest,
            GroupTest
        };
        // Two ways lead to the page count. If marks make the sheets differ, g is true and the
        // repeat test is skipped; otherwise g is false and more than one repeat copy is needed.
        // The second way keeps code 8 but can still set emptySheetsWithPages.
        Next next = Next::RepeatTest;
        bool g = false;
        if (groupssheet)
        {
            g = conditionG();
            next = g ? Next::GroupTest : Next::RepeatTest;
        }
        else if (foldedtogether && booklet)
        {
            const int turn = GetWorkTurn();
            if (turn == 1 || turn == 2 || !IsBookletBalanced())
                next = Next::RepeatTest;
            else
            {
                g = conditionG();
                next = g ? Next::GroupTest : Next::RepeatTest;
            }
        }
        if (next == Next::RepeatTest)
        {
            g = false;
            if (GetRepeatCopies() > 1)
                next = Next::GroupTest;
        }
        int code = 8;
        if (next == Next::GroupTest && CountAssignedPages(*this, groups) > 0 && anySheetWithPage)
        {
            emptySheetsWithPages = true;
            code = g ? 7 : 8;
        }
        list.Add(code, Text(code == 7 ? "CHECKMESS/FREESHEETGROUPS" : "CHECKMESS/FREESHEET"),
                 &emptySheets, 0, nullptr, false);
    }
    else if (emptySides > 0)
        list.Add(9, FormatMsgInt(Text("CHECKMESS/FREEPOSNUMBER"), emptySides),
                 &sheetsWithEmptySides, 0, nullptr, false);

    if (losspages > 0)
    {
        wxString text = FormatMsgInt(Text("CHECKMESS/LOSSPAGES"), losspages);
        if (GetRepeat() && (repeatcount >= 2 || (IsRepeatAllowed() && repeatfill && GetRepeat())))
            text += Text("CHECKMESS/LOSSPAGESREPEAT");
        list.Add(10, text, nullptr, 0, nullptr, false);
    }

    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        // One message stands for the whole layout, so the search ends at the first open position.
        // A missing back page matters only when the imposition has two sides.
        if (p.blank || p.pospagefront < 0 || (!onesided && p.pospageback < 0))
        {
            list.Add(11, Text("CHECKMESS/FREEPOS"), nullptr, 0, nullptr, false);
            break;
        }
    }

    bool someAssigned = false;
    bool someMissing = false;
    for (int g = 0; g < TrackedGroups && !someMissing; ++g)
    {
        if (state[g] == 2)
            someMissing = true;
        else if (state[g] == 1)
            someAssigned = true;
    }
    // Code 12 needs a group that got pages and none that went without: states 1, 1, 0 add it, 1,
    // 2, 0 do not.
    if (!someMissing && someAssigned)
        list.Add(12, Text("CHECKMESS/LACKPAGES"), nullptr, 0, nullptr, false);

    if (!booklet)
    {
        for (int i = 0; i < groups.GetGroupCount(); ++i)
        {
            const int group = groups.GetGroupId(i);
            bool higher = false;
            int n = 0;
            // Counts up to the first absent number; higher then holds the answer of that last,
            // failing call. Pages 0, 1, 3 stop at 2 with 3 above and add code 13; pages 0, 1, 2
            // stop at 3 with nothing above.
            while (HasLayoutPageNumber(n, group, higher))
                ++n;
            if (higher)
                list.Add(13, Text("CHECKMESS/SKIPPAGES"), nullptr, 0, nullptr, false);
        }
        if (IsIdentBackOn() && !IsAutoFillActiveNow())
            list.Add(14, Text("CHECKMESS/BACKSIDENOTAUTO"), nullptr, 0, nullptr, false);
    }
    else
    {
        for (int gi = 0; gi < groups.GetGroupCount(); ++gi)
        {
            const int group = groups.GetGroupId(gi);
            int balance = 0;
            bool frontDone = false;
            bool backDone = false;
            // Runs both sequences side by side until each has passed its highest number. Pages 0,
            // 1, 2 from the start against 0, 1 from the end bring the balance to 0, 0, 1 and add
            // code 16. A number missing below a higher one adds code 15 and lets the count go on.
            for (int i = 0; !(frontDone && backDone); ++i)
            {
                bool higher = false;
                if (HasLayoutPageNumberFromEnd(i, group, false, higher))
                    ++balance;
                else if (higher)
                    list.Add(15, Text("CHECKMESS/SKIPPAGESBOOKLET"), nullptr, 0, nullptr, false);
                else
                    frontDone = true;
                if (HasLayoutPageNumberFromEnd(i, group, true, higher))
                    --balance;
                else if (higher)
                    list.Add(15, Text("CHECKMESS/SKIPPAGESBOOKLET"), nullptr, 0, nullptr, false);
                else
                    backDone = true;
            }
            if (balance != 0)
                list.Add(16, Text("CHECKMESS/ERRCOUNTPOS"), nullptr, 0, nullptr, false);
            if (!IsGridSuitable(GetDocumentMode()) && !freemode)
                list.Add(17, Text("CHECKMESS/INCORRECTPOSCOUNT"), nullptr, 0, nullptr, false);
        }
        if (unpaired)
        {
            const bool assignText = HasAnyMessage(list, 17) || IsAutoFillActiveNow();
            list.Add(
                86, Text(assignText ? "CHECKMESS/BOOKLETBADASSIGN" : "CHECKMESS/BOOKLETBADUSEAUTO"),
                nullptr, 0, nullptr, false);
        }
        // Pages assigned across the job: an earlier imposition's empty
        // from-end sides are this one's problem too.
        const std::vector<Montaz*> order = document != nullptr && document->IsAutoFill()
                                               ? GetJobOrder(document)
                                               : std::vector<Montaz*>();
        // Without a job order only this imposition is checked. Otherwise the walk ends at the
        // first one that returns false, so code 4 is added at most once in a run; impositions that
        // are not booklets return true and are passed over.
        if (order.empty())
            CheckBookletPageCount(list, cancel);
        else
            for (const Montaz* m : order)
                if (m == nullptr || !m->CheckBookletPageCount(list, cancel))
                    break;
    }

    if (fillstate && booklet && GetRepeatMode() == 0)
    {
        // The choice rests on the empty-sheet block above: empty sheets although pages were
        // available give 19.
        if (emptySheetsWithPages)
            list.Add(19, Text("CHECKMESS/INCORRECTREPEATFREESHEET"), nullptr, 0, nullptr, false);
        else
            list.Add(18, Text("CHECKMESS/INCORRECTREPEAT"), nullptr, 0, nullptr, false);
    }

    if (!onesided)
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            if (GetPosition(i).posrotback180)
            {
                list.Add(97, Text("CHECKMESS/ROTBACK180"), nullptr, 0, nullptr, false);
                break;
            }
}

// Counts empty from-end sides over the sheets and adds code 4 when at least two are empty and some
// sheet holds pages only outside its from-end sides. True lets the caller go on to the next
// imposition; false means a finding or a cancelled run.
bool Montaz::CheckBookletPageCount(ErrorMessages& list, const std::atomic<bool>* cancel) const
{
    if (!IsBookletKind(*this))
        return true;
    int count = 0;
    bool anyFromEndSide = false;
    bool anyQualified = false;
    for (int s = 1; s <= sheetcount; ++s)
    {
        if (IsCancelled(cancel))
            return false;
        bool hasFromEnd = false;
        // Starts true and stays true for a sheet with no from-end side, which is why hasFromEnd is
        // tested with it.
        bool fromEndAllEmpty = true;
        bool otherHoldsPage = false;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& p = GetPosition(i);
            if (p.blank)
                continue;
            for (int side = 0; side < SideCount(*this); ++side)
            {
                const bool back = side == 1;
                if (LayoutPage(p, back) < 0)
                    continue;
                const bool placed = sheets.GetPage(s, static_cast<int>(i), back) >= 0;
                if (FromEnd(*this, p, back))
                {
                    hasFromEnd = true;
                    if (placed)
                        fromEndAllEmpty = false;
                    else
                        ++count;
                }
                else if (placed)
                    otherHoldsPage = true;
            }
        }
        anyFromEndSide = anyFromEndSide || hasFromEnd;
        if (hasFromEnd && fromEndAllEmpty && otherHoldsPage)
            anyQualified = true;
        // Neither value can fall back, so the result is settled and the remaining sheets need no
        // scan.
        if (anyQualified && count > 1)
            break;
    }
    // A sheet with two filled sides from the start and two empty ones from the end gives 2 and
    // qualifies; a single empty side does not.
    if (count >= 2 && anyQualified && anyFromEndSide)
    {
        if (HasAnyMessage(list, 12))
        {
            // Missing pages of an empty sheet are already told by the
            // empty-sheet message.
            if (HasAnyMessage(list, 8) || HasAnyMessage(list, 7))
                return false;
            // Code 4 takes the place of code 12 instead of standing beside it.
            list.RemoveByCode(12);
        }
        list.Add(4, Text("CHECKMESS/UNSUITABLENUMBEROFPAGES"), nullptr, 0, nullptr, false);
        return false;
    }
    return true;
}

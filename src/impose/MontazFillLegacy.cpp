/*
 * Lays the pages of one group onto sheets by walking a cursor over them, across the whole job when
 * pages run on from one imposition to the next. FillLegacy drives the walk: NextLegacySheet steps
 * forward, PrevLegacySheet steps back for the halves counted from the end, and one page buffer is
 * shared by all steps so that the page sequence carries on. Cut stacks take their own path through
 * PlaceCutStackLegacy. Small integer codes steer the loops, and at the end the sheet counts in the
 * records are cut down to the sheets used.
 */
#include "Montaz.h"

#include "BufferStrany.h"
#include "LayoutPass.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"

#include <algorithm>

using namespace fill_support;

// Compares the grid and the sheet count first, since the page loop uses this imposition's position
// count for both. Sheets are numbered from 1, positions from 0; backs are compared when this
// imposition is not one-sided.
bool Montaz::HasSameSheetPages(const Montaz& other) const
{
    if (sheets.GetSheetCount() != other.sheets.GetSheetCount() || rowscount != other.rowscount ||
        columnscount != other.columnscount)
        return false;
    for (int sheet = 1; sheet <= sheets.GetSheetCount(); ++sheet)
    {
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const int position = static_cast<int>(i);
            if (sheets.GetPage(sheet, position, false) !=
                other.sheets.GetPage(sheet, position, false))
                return false;
            if (!onesided && sheets.GetPage(sheet, position, true) !=
                                 other.sheets.GetPage(sheet, position, true))
                return false;
        }
    }
    return true;
}

// Places one number of a cut stack on one sheet, and its partner on the back if there is one.
// Returns 3 when there are no page groups or the number is not open on this sheet, 0 when the
// buffer ran out before a page could be placed, 1 when the page just placed was the last one, and
// 2 when more pages follow.
int Montaz::PlaceCutStackLegacy(int groupId, int sheet, int numberIndex, bool& twoNumbers,
                                int nextSequence, BufferStrany& buffer)
{
    PageGroups* groups = GroupsOf(*this);
    if (!groups)
        return 3;
    const int key = GetPageAssignKey();
    const auto placeNumber = [&](int number, int sequence, bool side)
    {
        // AddPage gets a local copy, so side keeps its value for the calls below whatever happens
        // to the argument.
        bool queue = side;
        buffer.AddPage(*groups, key, sequence, queue, onesided);
        if (!buffer.HasHeadCount(side, onesided))
            buffer.SetHeadCount(GetPageRepeatCountSimple(
                                    groupId, buffer.PeekHeadNumber(side, onesided), false, side),
                                side, onesided);
        // This test must come before storing and TakeHead, so that an exhausted buffer places
        // nothing.
        if (buffer.IsExhausted(onesided))
            return false;
        StorePagesAtNumber(sheet, number, groupId, side, side, false, buffer, true, false);
        buffer.TakeHead(side, onesided);
        return true;
    };
    bool back = false;
    if (!IsNumberOpen(numberIndex, groupId, back, false, sheet))
        return 3;
    if (!placeNumber(numberIndex, nextSequence, back))
        return 0;
    // The partner of front number n is back number n + 1, with the next sequence number. Reporting
    // it through twoNumbers makes FillLegacy advance by 2, so the partner is not placed a second
    // time.
    if (!onesided && HasPositionWithNumber(numberIndex + 1, groupId, !back, false))
    {
        twoNumbers = true;
        if (!placeNumber(numberIndex + 1, nextSequence + 1, !back))
            return 0;
    }
    if (buffer.IsExhausted(onesided))
    {
        int index = -1;
        const SourcePage& next = groups->GetFilteredPage(key, groupId, buffer.maxNumber + 1, index,
                                                         GetIdentBackPage(groupId));
        // An empty buffer ends the fill only if the group has no further page, or a blank one, and
        // no repeat pass remains after this one.
        if ((index < 0 || next.blank) && GetRepeatPassesLeft() <= 1)
            return 1;
    }
    return 2;
}

namespace
{

// The impositions the legacy cursor walks: the job while pages run across
// it, else the one imposition.
std::vector<Montaz*> LegacyList(DataProstredi* document, Montaz* imposition)
{
    if (document && document->IsAutoFill())
    {
        std::vector<Montaz*> order = GetJobOrder(document);
        if (order.size() > 1)
            return order;
    }
    return {imposition};
}

// An index outside the list counts as an imposition without sheets.
int CountAt(const Odhady& counts, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < counts.counts.size()
               ? counts.counts[static_cast<std::size_t>(index)]
               : 0;
}

} // namespace

// Moves the cursor one sheet forward; sheet 0 stands before the first. Returns 0 after a move, 1
// when the sheet group is full or a cut stack has run through its sheets with another imposition
// to follow, 2 at the end or on an invalid position, and 4 when the folded group is full. With 4
// sheets in groups of 2, the cursor gives sheets 1 and 2, then 1; once the caller resets the
// counter it goes on with 3 and 4.
int NextLegacySheet(DataProstredi* document, const Odhady& counts, int& index, int& sheet,
                    int& groupCounter, int& foldedCounter, Montaz*& imposition, bool& first)
{
    const std::vector<Montaz*> list = LegacyList(document, imposition);
    if (!imposition || index < 0 || static_cast<std::size_t>(index) >= list.size())
        return 2;
    Montaz& m = *imposition;
    const bool autoAssign = document && document->IsAutoFill();
    const int count = CountAt(counts, index);
    const bool atEnd = sheet >= 0 && sheet >= count;
    const bool last = static_cast<std::size_t>(index) + 1 >= list.size();
    const bool folded = m.IsFoldedTogetherActive();
    if (m.groupssheet)
    {
        // Tested before the counter, so that a group filled by the very last sheet of the job
        // reports the end and not one more group.
        if (atEnd && autoAssign && last)
            return 2;
        if (groupCounter >= m.groupssheetcount)
            return 1;
    }
    else
        groupCounter = 0;
    if (folded)
    {
        if (atEnd && autoAssign && last)
            return 2;
        if (foldedCounter >= m.foldedtogethercount)
            return 4;
    }
    if (sheet >= 0 && sheet < count)
    {
        if (m.groupssheet)
            ++groupCounter;
        if (folded)
            ++foldedCounter;
        ++sheet;
        first = false;
        return 0;
    }
    if (!autoAssign)
        return 2;
    // A cut stack never runs on into the next imposition here; FillLegacy makes that move itself
    // once all numbers are placed.
    if (m.impocutstack)
        return (last || first) ? 2 : 1;
    if (last)
        return 2;
    // The step into the next imposition works on copies, so index, sheet and imposition stay put
    // unless it succeeds. Starting at sheet 0 makes the recursion land on sheet 1, or pass over an
    // imposition whose count is 0. The two counters are shared, so a group can span impositions.
    int nextIndex = index + 1;
    int nextSheet = 0;
    Montaz* next = list[static_cast<std::size_t>(nextIndex)];
    const int code =
        NextLegacySheet(document, counts, nextIndex, nextSheet, groupCounter, foldedCounter, next,
                        first);
    if (code != 0)
        return code;
    index = nextIndex;
    sheet = nextSheet;
    imposition = next;
    return 0;
}

// Moves the cursor one sheet back, undoing the counters of the forward walk. A counter of 1 marks
// the first sheet of the group, so the walk ends there with 1 for a sheet group or 4 for a folded
// one; 2 means there is nothing earlier to reach.
int PrevLegacySheet(DataProstredi* document, const Odhady& counts, int& index, int& sheet,
                    int& groupCounter, int& foldedCounter, Montaz*& imposition)
{
    const std::vector<Montaz*> list = LegacyList(document, imposition);
    if (!imposition || index < 0 || static_cast<std::size_t>(index) >= list.size())
        return 2;
    Montaz& m = *imposition;
    const bool folded = m.IsFoldedTogetherActive();
    if (!m.groupssheet)
        groupCounter = 0;
    else if (groupCounter == 1)
        return 1;
    if (folded && foldedCounter == 1)
        return 4;
    if (sheet < 2)
    {
        if (!(document && document->IsAutoFill()) || index == 0)
            return 2;
        int previousIndex = index - 1;
        // One past the last sheet, because the recursive call takes one off: with 3 sheets it
        // starts at 4 and lands on 3. With a count of 0 it starts at 1 and moves on to the
        // imposition before.
        int previousSheet = CountAt(counts, previousIndex) + 1;
        Montaz* previous = list[static_cast<std::size_t>(previousIndex)];
        if (PrevLegacySheet(document, counts, previousIndex, previousSheet, groupCounter,
                            foldedCounter, previous) != 0)
            return 2;
        index = previousIndex;
        sheet = previousSheet;
        imposition = previous;
        return 0;
    }
    if (m.groupssheet && groupCounter > 1)
        --groupCounter;
    if (folded && foldedCounter > 1)
        --foldedCounter;
    --sheet;
    return 0;
}

// Fills the sheets with the pages of one group and returns a summary code: 3 when no sheet had a
// place for them, 2 when pages may go on, 1 when they ended with the fill, 0 when it was stopped
// early. records.counts holds the sheets available on entry and the sheets used on return.
int FillLegacy(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records)
{
    PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    if (!imposition || !groups)
        return 3;
    const bool jobWide = document->IsAutoFill() && GetJobOrder(document).size() > 1;
    const std::vector<Montaz*> list =
        jobWide ? GetJobOrder(document) : std::vector<Montaz*>{imposition};
    records.counts.counts.resize(list.size(), 0);
    ++records.attempts;

    // Lives outside the loop over impositions, so the next one continues with the pages the
    // previous one left.
    BufferStrany buffer(groupId);
    if (imposition->IsIdentBackOn())
        buffer.SetIdentBack(imposition->GetIdentBack(), groups->GetGroupPageCount(groupId),
                            imposition->GetIdentBackNo());
    std::vector<int> used(list.size(), 0);
    for (Montaz* m : list)
    {
        const bool repeatOn = m->IsRepeatAvailable() && m->GetRepeat();
        m->SetRepeatPassesLeft(repeatOn ? m->repeatcount : 1);
        m->placedsheets = 0;
        // The marks number the group's sheets and positions from the start
        // of their sequences.
        if (m->GetKrizky().IsCustomMarksOn())
            m->GetKrizky().GetCustomMarks().ClearRecordTables(m->positions, groupId, true);
    }

    int forward = 3;
    int backward = 3;
    int sheetGroup = 1;
    bool stop = false;
    std::size_t k = 0;
    int sheet = 0;
    const auto note = [&](std::size_t index, int onSheet, int r)
    {
        Montaz& m = *list[index];
        // Records the highest sheet that took part, not how many did; codes 3 and 4 do not count
        // as use.
        if (r != 3 && r != 4)
            used[index] = std::max(used[index], onSheet);
        // The flag can only be cleared here, never set again, so one filled sheet is enough to
        // mark the layout as not empty.
        if (m.emptylayout)
            m.emptylayout = r == 3 || (r == 4 && onSheet == 1);
    };
    while (!stop && k < list.size())
    {
        Montaz& m = *list[k];
        const std::size_t startIndex = k;
        if (m.impocutstack)
        {
            // Each sheet group of the stack takes every number in turn down
            // its sheets, then the next group begins after it.
            const int highest = m.GetHighestGroupPage(groupId, false);
            int passStart = 0;
            // The bound on passes ends the loop even when a pass makes no progress, as with a
            // groupssheetcount of 0, where the cursor returns 1 without moving.
            for (int pass = 0; pass <= records.counts.counts[k] + 1 && !stop; ++pass)
            {
                int code = 2;
                int endSheet = passStart;
                for (int number = 0; number <= highest && !stop;)
                {
                    bool two = false;
                    int groupCounter = 0;
                    int foldedCounter = 0;
                    bool first = true;
                    int index = static_cast<int>(k);
                    Montaz* current = &m;
                    // Each number restarts at the first sheet of the group. With sheets 1 to 3,
                    // number 0 goes down all three before number 1 starts again on sheet 1.
                    int s = passStart;
                    while (!stop && (code = NextLegacySheet(document, records.counts, index, s,
                                                            groupCounter, foldedCounter, current,
                                                            first)) == 0)
                    {
                        if (PoziceStrany* record = m.sheets.GetSheet(s))
                            record->backgroup = std::max<int32_t>(record->backgroup, sheetGroup);
                        // Once per sheet and pass is enough, so the flags are set on the first
                        // number only.
                        if (number == 0)
                            m.SetSheetMarkFlags(s, records.counts.counts[k], nullptr);
                        endSheet = std::max(endSheet, s);
                        bool pairHere = false;
                        const int r = m.PlaceCutStackLegacy(groupId, s, number, pairHere,
                                                            buffer.maxNumber + 1, buffer);
                        two |= pairHere;
                        if (r == 3)
                            continue;
                        forward = r;
                        note(k, s, r);
                        if (r == 0 || r == 4)
                            stop = true;
                    }
                    number += two ? 2 : 1;
                }
                if (code != 1 || endSheet >= records.counts.counts[k])
                    break;
                // Across a job only marks still numbering keep the stack on
                // its next sheet group; otherwise the next imposition takes
                // the pages that are left.
                if (jobWide && MarksRecordsDone(m))
                    break;
                passStart = endSheet;
                ++sheetGroup;
            }
            if (stop)
                break;
            sheet = records.counts.counts[k];
        }
        else
        {
            // Passes run until the cursor leaves a full sheet group or
            // folded group without ending the sheets.
            int code = 0;
            for (int pass = 0; pass <= records.counts.counts[k] + 1 && !stop; ++pass)
            {
                int groupCounter = 0;
                int foldedCounter = 0;
                bool first = true;
                int index = static_cast<int>(k);
                Montaz* current = list[k];
                // Front halves forward ...
                while (!stop && (code = NextLegacySheet(document, records.counts, index, sheet,
                                                        groupCounter, foldedCounter, current,
                                                        first)) == 0)
                {
                    // The cursor may have crossed into another imposition, so k follows it before
                    // the counts are read.
                    k = static_cast<std::size_t>(index);
                    if (PoziceStrany* s = current->sheets.GetSheet(sheet))
                        s->backgroup = std::max<int32_t>(s->backgroup, sheetGroup);
                    current->SetSheetMarkFlags(sheet, records.counts.counts[k], nullptr);
                    const int r = current->SimulateSheetSide(groupId, sheet, false,
                                                             buffer.maxNumber + 1, buffer, true,
                                                             true);
                    if (r == 3)
                        continue;
                    forward = r;
                    note(k, sheet, r);
                    if (r == 0 || r == 4)
                        stop = true;
                }
                if (code == 1)
                    ++sheetGroup;
                // ... and the halves counted from the end come back over the
                // sheets of the pass.
                if (!stop && current->impotype == 1 && sheet >= 1)
                {
                    // The return walk starts on the sheet where the forward walk ended: front
                    // halves on 1, 2, 3 are followed by the others on 3, 2, 1. The sides stay
                    // swapped for just this walk and are switched back after it.
                    buffer.swapSides = !buffer.swapSides;
                    int s = sheet;
                    int backIndex = index;
                    Montaz* back = current;
                    for (int guard = 0; guard <= records.counts.counts[k]; ++guard)
                    {
                        const int r = back->SimulateSheetSide(groupId, s, true,
                                                              buffer.maxNumber + 1, buffer, true,
                                                              true);
                        backward = r;
                        // Pages that ran out on the way back also end a forward walk that still
                        // expected more.
                        if (r == 1 && forward == 2)
                            forward = 1;
                        note(static_cast<std::size_t>(backIndex), s, r);
                        const int stepped = PrevLegacySheet(document, records.counts, backIndex, s,
                                                            groupCounter, foldedCounter, back);
                        // Sheets still to come back to after the pages ended.
                        if (stepped == 0 && (r == 0 || r == 1 || r == 4))
                            stop = true;
                        if (stepped != 0)
                            break;
                    }
                    buffer.swapSides = !buffer.swapSides;
                }
                // Another pass is due only after a full sheet group or folded group. The counters
                // restart at 0 while sheet keeps its place.
                if (code != 1 && code != 4)
                    break;
            }
        }
        if (!jobWide)
            break;
        // The next imposition with sheets takes the pages that are left.
        k = std::max(k, startIndex) + 1;
        while (k < list.size() && records.counts.counts[k] <= 0)
            ++k;
        sheet = 0;
    }

    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // With 5 sheets available and sheet 3 the highest used, the count becomes 3 and the index
        // joins shortList, which holds it once.
        int& count = records.counts.counts[i];
        if (used[i] >= 0 && used[i] < count)
        {
            if (std::find(records.shortList.begin(), records.shortList.end(),
                          static_cast<int>(i)) == records.shortList.end())
                records.shortList.push_back(static_cast<int>(i));
            count = used[i];
        }
    }
    records.pagesLaid = buffer.takenCount;
    records.pagesLeft = CountPagesLeft(document, *groups, imposition->GetPageAssignKey(), buffer);
    if (stop)
        return 0;
    // forward leaves 3 only when a sheet reports something else, so 3 in both means no sheet
    // offered a place. Otherwise a backward result of 1 or 2 outranks the forward one.
    if (forward == 3 && backward == 3)
        return 3;
    if ((forward == 2 && backward == 3) || backward == 2)
        return 2;
    if (backward == 1 || (forward == 1 && backward == 3))
        return 1;
    return 0;
}

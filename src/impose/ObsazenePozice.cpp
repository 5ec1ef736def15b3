/*
 * Sorts the sides of an imposition's positions into runs of consecutive numbers, so that a number
 * leads to the position sides showing it. Build fills one list for numbers counted from the start
 * and, for kind 1, a second for those counted from the end, then gives every run the same sheet
 * count. After that, GrowLaterGroup and ShrinkLaterGroup move single sheets in or out of the runs
 * behind the first.
 */
#include "ObsazenePozice.h"

#include "Pozice.h"

#include <algorithm>
#include <vector>

namespace
{

// The side's number when it shows the group with the from-end flag asked
// for (the flag only counts in booklets and calendars); else -1.
int SideNumber(const Pozice& p, bool back, int group, int kind, bool fromEnd)
{
    // Blank positions take no part in the numbering.
    if (p.blank)
        return -1;
    const int sideGroup = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
    const int number = back ? p.pospageback : p.pospagefront;
    const bool sideFromEnd = kind == 1 && (back ? p.posbackfromend : p.posfrontfromend);
    if (sideGroup != group || number < 0 || sideFromEnd != (kind == 1 && fromEnd))
        return -1;
    return number;
}

// Callers pass numbers from 0 up, so the -1 that SideNumber returns for "not shown" can never
// match.
bool HasNumber(const PoziceArray& positions, bool back, int number, int group, int kind,
               bool fromEnd)
{
    for (const Pozice& p : positions)
        if (SideNumber(p, back, group, kind, fromEnd) == number)
            return true;
    return false;
}

} // namespace

// The slot is the distance from the run's first number, and lower numbers are dropped. With
// firstNumber 4, number 7 goes to slot 3 and the table grows to at least 4 entries, those skipped
// staying empty.
void SkupinaPozic1Montaz::AddPosition(int position, int number, bool back, bool fromEnd)
{
    const int slot = number - firstNumber;
    if (slot < 0)
        return;
    if (numbers.GetCount() <= static_cast<std::size_t>(slot))
        numbers.Add(PoziceJedneStrany(), static_cast<std::size_t>(slot) + 1 - numbers.GetCount());
    JednaPozice entry;
    entry.position = position;
    entry.back = back;
    entry.fromEnd = fromEnd;
    numbers[static_cast<std::size_t>(slot)].positions.Add(entry);
}

// A result that is not null may still have no positions, since numbers skipped inside the table
// have empty entries.
const PoziceJedneStrany* SkupinaPozic1Montaz::Find(int number) const
{
    const int slot = number - firstNumber;
    if (slot < 0 || static_cast<std::size_t>(slot) >= numbers.GetCount())
        return nullptr;
    return &numbers[static_cast<std::size_t>(slot)];
}

// Rebuilds both lists from nothing. Folded sheets override the caller's stack settings: runs are
// cut after every single slot.
void ObsazenePozice::Build(const PoziceArray& positions, int group, bool oneSided, int kind,
                           int stackCount, bool cutStack, bool folded, int sheetCount)
{
    if (folded)
    {
        stackCount = 1;
        cutStack = true;
    }
    // At least 1, because BuildList's run loop would not advance with 0 slots per run and would
    // never end.
    stacks = std::max(stackCount, 1);
    fromStart.Clear();
    fromEndGroups.Clear();
    BuildList(positions, group, oneSided, kind, cutStack, false);
    if (kind == 1)
        BuildList(positions, group, oneSided, kind, cutStack, true);
    // Comes last because it reaches only runs that already exist.
    SetSheetCounts(sheetCount);
}

// Works in three steps: collect the numbers shown, cut them into runs of up to stacks slots, then
// hand each position side to its run. Without cutStack a single run takes everything.
void ObsazenePozice::BuildList(const PoziceArray& positions, int group, bool oneSided, int kind,
                               bool cutStack, bool fromEnd)
{
    OwningArray<SkupinaPozic1Montaz>& list = fromEnd ? fromEndGroups : fromStart;
    // The numbers shown, ascending and each once (sorted in one array
    // rather than a tree node per number).
    std::vector<int> numbers;
    numbers.reserve(positions.GetCount() * (oneSided ? 1 : 2));
    for (const Pozice& p : positions)
    {
        for (int side = 0; side < (oneSided ? 1 : 2); ++side)
        {
            const int number = SideNumber(p, side == 1, group, kind, fromEnd);
            if (number >= 0)
                numbers.push_back(number);
        }
    }
    // With nothing to show the list stays empty, so GetGroup gives null for each index.
    if (numbers.empty())
        return;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (!cutStack)
        list.Add(SkupinaPozic1Montaz());
    else
    {
        const int largest = numbers.back();
        std::size_t next = 0;
        int previousEnd = 0;
        // Two-sided pages 0 to 7 with 2 stacks give two runs: 0/1 and 2/3 fill the first, which
        // ends at 4, then 4/5 and 6/7 fill the second, which ends at 8.
        while (next < numbers.size())
        {
            SkupinaPozic1Montaz run;
            run.firstNumber = numbers[next];
            // A run starts where the one before ended, not at its own first number, so that gaps
            // belong to a run. If a run ends at 4 and the next number shown is 8, the new run has
            // startNumber 4 and firstNumber 8.
            run.startNumber = list.IsEmpty() ? 0 : previousEnd;
            int w = run.firstNumber;
            int slots = 0;
            // The bound on w ends the last run when too few numbers are left to fill its slots.
            while (slots < stacks && w <= largest)
            {
                if (HasNumber(positions, false, w, group, kind, fromEnd))
                {
                    ++slots;
                    const bool pair =
                        !oneSided && HasNumber(positions, true, w + 1, group, kind, fromEnd);
                    // A front number and the back number after it share one slot, even if they sit
                    // on different positions.
                    w += pair ? 2 : 1;
                }
                else if (!oneSided && HasNumber(positions, true, w, group, kind, fromEnd))
                {
                    ++slots;
                    ++w;
                }
                else
                    ++w;
            }
            previousEnd = w;
            list.Add(run);
            // Skips the numbers this run has used. At least one goes each time, because w has
            // moved past firstNumber, so the outer loop ends.
            while (next < numbers.size() && numbers[next] < w)
                ++next;
        }
    }
    // Each position side goes to the last run that starts at or before its
    // number. The runs' number tables are sized once before the sides go
    // in: grown one number at a time they would copy every entry (and its
    // list of position sides) on each growth, on every layout pass.
    struct Side
    {
        int position;
        int number;
        bool back;
        std::size_t run;
    };
    std::vector<Side> sides;
    sides.reserve(positions.GetCount() * (oneSided ? 1 : 2));
    std::vector<std::size_t> slotsNeeded(list.GetCount(), 0);
    for (std::size_t i = 0; i < positions.GetCount(); ++i)
    {
        for (int side = 0; side < (oneSided ? 1 : 2); ++side)
        {
            const int number = SideNumber(positions[i], side == 1, group, kind, fromEnd);
            if (number < 0)
                continue;
            std::size_t run = 0;
            // Start numbers ascend, so the last match is the nearest run. The first run starts at
            // 0 and catches everything below the second.
            for (std::size_t r = 0; r < list.GetCount(); ++r)
                if (list[r].startNumber <= number)
                    run = r;
            sides.push_back(Side{static_cast<int>(i), number, side == 1, run});
            const int slot = number - list[run].firstNumber;
            if (slot >= 0)
                slotsNeeded[run] = std::max(slotsNeeded[run], static_cast<std::size_t>(slot) + 1);
        }
    }
    for (std::size_t r = 0; r < list.GetCount(); ++r)
    {
        OwningArray<PoziceJedneStrany>& table = list[r].numbers;
        if (table.GetCount() < slotsNeeded[r])
            table.Add(PoziceJedneStrany(), slotsNeeded[r] - table.GetCount());
    }
    for (const Side& s : sides)
        list[s.run].AddPosition(s.position, s.number, s.back, kind == 1 && fromEnd);
}

// Count and limit become equal, so for a count above 0 no run has room to grow until a sheet has
// been taken out.
void ObsazenePozice::SetSheetCounts(int count)
{
    for (SkupinaPozic1Montaz& g : fromStart)
        g.sheetCount = g.sheetLimit = count;
    for (SkupinaPozic1Montaz& g : fromEndGroups)
        g.sheetCount = g.sheetLimit = count;
}

int ObsazenePozice::GetGroupCount(bool fromStartList) const
{
    return static_cast<int>(fromStartList ? fromStart.GetCount() : fromEndGroups.GetCount());
}

namespace
{

// Index of the first later group that has room to grow; the size when none.
int FirstOpenGroup(const OwningArray<SkupinaPozic1Montaz>& list)
{
    const int size = static_cast<int>(list.GetCount());
    if (size <= 1)
        return size;
    for (int i = 1; i < size; ++i)
    {
        const SkupinaPozic1Montaz& g = list[static_cast<std::size_t>(i)];
        if (g.sheetCount == 0 || g.sheetCount < g.sheetLimit)
            return i;
    }
    return size;
}

bool GrowFirstOpen(OwningArray<SkupinaPozic1Montaz>& list)
{
    for (std::size_t i = 1; i < list.GetCount(); ++i)
    {
        if (list[i].sheetCount < list[i].sheetLimit)
        {
            ++list[i].sheetCount;
            return true;
        }
    }
    return false;
}

// Index of the last later group that is full; 0 when none.
int LastFullGroup(const OwningArray<SkupinaPozic1Montaz>& list)
{
    const int size = static_cast<int>(list.GetCount());
    if (size <= 1)
        return size;
    for (int i = size - 1; i >= 1; --i)
    {
        const SkupinaPozic1Montaz& g = list[static_cast<std::size_t>(i)];
        if (g.sheetCount > 0 && g.sheetCount >= g.sheetLimit)
            return i;
    }
    return 0;
}

// The index is lowered after the test, so the loop ends at group 1 and group 0 keeps its sheets.
bool ShrinkLast(OwningArray<SkupinaPozic1Montaz>& list)
{
    for (std::size_t i = list.GetCount(); i-- > 1;)
    {
        if (list[i].sheetCount > 0)
        {
            --list[i].sheetCount;
            return true;
        }
    }
    return false;
}

} // namespace

// Adds one sheet to the list whose first open group has the higher index. On a tie the from-start
// list is tried first, then the other.
bool ObsazenePozice::GrowLaterGroup()
{
    const int start = FirstOpenGroup(fromStart);
    const int end = FirstOpenGroup(fromEndGroups);
    if (start >= end && GrowFirstOpen(fromStart))
        return true;
    return end >= start && GrowFirstOpen(fromEndGroups);
}

// Takes one sheet from the list whose last full group has the higher index, the from-start list
// first on a tie. With limit 5 and counts 5, 5, 5 against 5, 5, the first call makes the third
// from-start group 4. The next finds a tie at index 1 and makes that same group 3, because
// ShrinkLast empties the last group before touching an earlier one.
bool ObsazenePozice::ShrinkLaterGroup()
{
    const int start = LastFullGroup(fromStart);
    const int end = LastFullGroup(fromEndGroups);
    if (start >= end && ShrinkLast(fromStart))
        return true;
    return end >= start && ShrinkLast(fromEndGroups);
}

// Adds to a run chosen by index instead of by number and creates the runs missing up to it.
void ObsazenePozice::AddPosition(int position, int number, bool back, bool fromEnd, int runIndex)
{
    if (runIndex < 0)
        return;
    OwningArray<SkupinaPozic1Montaz>& list = fromEnd ? fromEndGroups : fromStart;
    while (list.GetCount() <= static_cast<std::size_t>(runIndex))
    {
        SkupinaPozic1Montaz run;
        // Spaces new runs by the stack count from Build: with 4 stacks the third run starts at 8.
        run.startNumber = static_cast<int32_t>(list.GetCount()) * stacks;
        list.Add(run);
    }
    list[static_cast<std::size_t>(runIndex)].AddPosition(position, number, back, fromEnd);
}

// Gives null for an index outside the list. Build clears both lists, so a pointer obtained before
// it must not be used afterwards.
const SkupinaPozic1Montaz* ObsazenePozice::GetGroup(int index, bool fromStartList) const
{
    const OwningArray<SkupinaPozic1Montaz>& list = fromStartList ? fromStart : fromEndGroups;
    if (index < 0 || static_cast<std::size_t>(index) >= list.GetCount())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

SkupinaPozic1Montaz* ObsazenePozice::GetGroup(int index, bool fromStartList)
{
    OwningArray<SkupinaPozic1Montaz>& list = fromStartList ? fromStart : fromEndGroups;
    if (index < 0 || static_cast<std::size_t>(index) >= list.GetCount())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

#include "Montaz.h"

#include "BufferStrany.h"
#include "CustomMarks.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"

using namespace fill_support;

namespace
{

// Montaz::IsNumberOpen over the positions the slots list for the number.
bool IsSlotOpen(const Montaz& m, const NumberSlots& slots, int number, bool& back, int sheet)
{
    const PoziceStrany* s = m.sheets.GetSheet(sheet);
    for (int pass = 0; pass < (m.onesided ? 1 : 2); ++pass)
    {
        const bool side = pass == 1;
        for (unsigned i : slots.At(number, side))
        {
            back = side;
            if (sheet <= 0 || !s || i >= s->entries.size() || s->entries[i].GetPageNumber(side) < 0)
                return true;
        }
    }
    return false;
}

// The numbers that count as already collected on a side of the sheet: the
// other sides of the positions whose page took the marks' last record.
// While the count is only estimated nothing is written to the sheet, so
// the side keeps its own record of the positions it has laid.
class CollectedNumbers
{
public:
    CollectedNumbers(const Montaz& m, int sheet, bool write)
        : m_simulated(write ? 0 : m.GetPositionCount()),
          m_sheet(write ? m.sheets.GetSheet(sheet) : &m_simulated)
    {
    }

    bool Has(int number, bool back) const
    {
        const std::vector<char>& side = m_sides[back ? 1 : 0];
        return number >= 0 && static_cast<size_t>(number) < side.size() &&
               side[static_cast<size_t>(number)];
    }

    // Records what the sheet would hold once the page is laid on the
    // positions of the number: the written sheet has it already.
    void Lay(const NumberSlots& slots, int number, int head, int page, bool twoSided)
    {
        if (m_sheet != &m_simulated)
            return;
        for (int side = 0; side < (twoSided ? 2 : 1); ++side)
            for (const unsigned i : slots.At(number, side == 1))
                m_simulated.SetPage(static_cast<int>(i), side == 1, head, page);
    }

    void Collect(const Montaz& m, const NumberSlots& slots, int number)
    {
        if (!m_sheet)
            return;
        m_fronts.clear();
        m_backs.clear();
        CollectNumbersBehind(m, *m_sheet, number, slots, m_fronts, m_backs);
        for (const int back : m_backs)
            Set(back, true);
        for (const int front : m_fronts)
            Set(front, false);
    }

private:
    void Set(int number, bool back)
    {
        if (number < 0)
            return;
        std::vector<char>& side = m_sides[back ? 1 : 0];
        if (side.size() <= static_cast<size_t>(number))
            side.resize(static_cast<size_t>(number) + 1, 0);
        side[static_cast<size_t>(number)] = 1;
    }

    PoziceStrany m_simulated;
    const PoziceStrany* m_sheet;
    std::vector<char> m_sides[2];
    std::vector<int> m_fronts;
    std::vector<int> m_backs;
};

} // namespace

int Montaz::SimulateSheetSide(int groupId, int sheet, bool fromEnd, int firstNumber,
                              BufferStrany& buffer, bool simple, bool write)
{
    PageGroups* groups = GroupsOf(*this);
    buffer.lastAddedToBack = false;
    const int highest = GetHighestGroupPage(groupId, fromEnd);
    if (highest < 0 || !groups)
        return 3;
    const int key = GetPageAssignKey();
    const bool identBack = IsIdentBackOn();
    const bool numbering = marks.IsCustomMarksOn();
    // A repeat from the beginning lays each page its plain copies per pass
    // and starts the pages again while passes are left, as the fill does.
    const bool plainCopies = !simple && IsRepeatFromBegin() && GetRepeatCount(groupId) > 1;
    const bool cycle = GetRepeatMode() == 1;
    int base = firstNumber;
    bool laid = false;
    bool anyReal = false;
    bool laidSide[2] = {false, false};
    bool metBlank[2] = {false, false};
    const NumberSlots slots(*this, groupId, fromEnd);
    CollectedNumbers collected(*this, sheet, write);
    for (int i = 0; i <= highest; ++i)
    {
        const int number = fromEnd ? highest - i : i;
        bool back = false;
        if (!IsSlotOpen(*this, slots, number, back, sheet))
            continue;
        if (sheet <= 0)
        {
            if (back && onesided)
                return (simple && identBack) ? 2 : 4;
            if (back && identBack)
                return 2;
            return buffer.IsPageAvailable(*groups, key, base + i, back, onesided) ? 2 : 4;
        }
        laid = true;
        laidSide[back ? 1 : 0] = true;
        // As the placement does, the marks are asked before each page.
        const bool recordsDone = MarksRecordsDone(*this);
        bool queue = back;
        buffer.AddPage(*groups, key, base + i, queue, onesided);
        if (!simple && GetRepeatPassesLeft() > 0 && !(back && identBack) &&
            !buffer.HasRealHead(onesided))
        {
            DecRepeatPassesLeft();
            if (GetRepeatPassesLeft() > 0)
            {
                buffer.Restart(groupId);
                base = -i;
                queue = back;
                buffer.AddPage(*groups, key, 0, queue, onesided);
            }
        }
        const auto& target = buffer.Queue(queue);
        // While marks still have records, a blank side is printed all
        // the same.
        if ((!target.empty() && target.front().count != 0) || !recordsDone)
            anyReal = true;
        else
            metBlank[back ? 1 : 0] = true;
        if (!buffer.HasHeadCount(back, onesided))
        {
            const int head = buffer.PeekHeadNumber(back, onesided);
            buffer.SetHeadCount(simple
                                    ? GetPageRepeatCountSimple(groupId, head, fromEnd, back)
                                    : GetPageRepeatCount(groupId, head, fromEnd, back, plainCopies),
                                back, onesided);
        }
        // Marks that still have records to print take the pages again from
        // the first one, as the placement cycles them; so does a side
        // collected behind the page that took their last record, so that it
        // is not left blank behind that page.
        const bool wasCollected = collected.Has(number, back);
        const bool dataLeft = !recordsDone || wasCollected;
        if (cycle && dataLeft && !(back && identBack) && buffer.IsExhausted(onesided))
        {
            buffer.Restart(groupId);
            base = -i;
            queue = back;
            buffer.AddPage(*groups, key, 0, queue, onesided);
            if (!buffer.HasHeadCount(back, onesided))
                buffer.SetHeadCount(simple ? GetPageRepeatCountSimple(groupId, 0, fromEnd, back)
                                           : GetPageRepeatCount(groupId, 0, fromEnd, back, true),
                                    back, onesided);
        }
        // Outside the cycling, such a side takes the last page of its side
        // again: the marks see the page they print on.
        const bool keepLast = !cycle && dataLeft;
        if (write)
            StorePagesAtNumber(sheet, number, groupId, back, back, fromEnd, buffer, true, keepLast);
        else if (numbering)
        {
            const int head = buffer.GetHeadNumber(back, onesided, keepLast);
            bool reused = false;
            const int page = buffer.GetHeadPage(back, onesided, keepLast, reused);
            if (!IsIdentBackOn() || page != GetIdentBackPage(groupId))
                collected.Lay(slots, number, head, page, !onesided);
            // The marks are numbered as the fill would number them, so
            // that they can tell when their numbers or records end.
            for (const bool side : {back, !back})
                if (side == back || !onesided)
                    MarkPositionsOfPage(*this, groupId, sheet, slots.At(number, side), side,
                                        !fromEnd, page, sheets.GetSheetCount());
        }
        buffer.TakeHead(back, onesided);
        // The page that took the marks' last record collects the sides
        // behind it, so that they are printed with it. Without marks, or
        // once the records had ended before, nothing is collected: those
        // sides would take pages again that the job never asked for (a
        // booklet's blank back cover would take the last page again).
        if (numbering && !recordsDone && MarksRecordsDone(*this))
            collected.Collect(*this, slots, number);
    }
    if (!laid)
        return 3;
    if (!anyReal)
        return 4;
    if ((metBlank[0] || !laidSide[0]) && (metBlank[1] || !laidSide[1] || onesided))
        return 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool back = pass == 0;
        if (back && onesided)
            continue;
        for (int w = 0; w <= highest; ++w)
        {
            if (slots.At(w, back).empty())
                continue;
            if (!buffer.IsExhausted(onesided) || (!simple && GetRepeatPassesLeft() > 1))
                return 2;
            return buffer.IsPageAvailable(*groups, key, buffer.maxNumber + w + 1, false, onesided)
                       ? 2
                       : 1;
        }
    }
    return 2;
}

int Montaz::CountSheets(int groupId, BufferStrany& buffer, int limit, bool simple)
{
    // A damaged job may ask for more pages than any press run: the bound
    // keeps the simulation finite.
    const bool numbering = marks.IsCustomMarksOn();
    if (numbering)
        marks.GetCustomMarks().ClearRecordTables(positions, groupId, true);
    MarkBookletPageMarks(groupId);
    const int bound = GetSheetBound(groupId);
    const int lastSheet = limit >= 0 ? limit : -1;
    int n = 1;
    for (;; ++n)
    {
        if (limit >= 0 && n > limit)
        {
            n = limit;
            break;
        }
        if (n > bound)
        {
            n = bound;
            break;
        }
        const bool finishedBefore = MarksRecordsDone(*this);
        // The marks on the sheet take their numbers or records for it.
        if (numbering && !simple)
            SetSheetMarkFlags(n, lastSheet, nullptr);
        int front = SimulateSheetSide(groupId, n, false, buffer.maxNumber + 1, buffer, simple);
        if (numbering && simple)
            SetSheetMarkFlags(n, lastSheet, nullptr);
        // Marks shown only on pages end with the pages: once no real page
        // is left for them, their records count as done.
        if (numbering && !MarksRecordsDone(*this) && !buffer.HasRealHead(onesided))
        {
            marks.GetCustomMarks().FlagPageNumbering(onesided, false);
            marks.ClearMarkCacheFlags(3);
        }
        // More variable data needs more sheets.
        if (front == 1 && !MarksRecordsDone(*this))
            front = 2;
        if (impotype == 1)
        {
            int back = SimulateSheetSide(groupId, n, true, buffer.maxNumber + 1, buffer, simple);
            if (back == 1 && !MarksRecordsDone(*this))
                back = 2;
            if (front == 3 && back == 3)
            {
                n = 0;
                break;
            }
            if ((front == 3 && back == 2) || (back == 3 && front == 2) || (front == 2 && back == 2))
                continue;
            if (front == 4 && back == 4)
                --n;
            break;
        }
        if (front == 2)
            continue;
        if (front == 3)
            n = 0;
        else if (front == 4 && finishedBefore)
            --n;
        break;
    }
    if (limit >= 0 && n > limit)
        n = limit;
    return n < 0 ? 0 : n;
}

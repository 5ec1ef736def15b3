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
        // the first one, as the placement cycles them.
        if (cycle && !recordsDone && !(back && identBack) && buffer.IsExhausted(onesided))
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
        if (write)
            StorePagesAtNumber(sheet, number, groupId, back, back, fromEnd, buffer, true, false);
        else if (numbering)
        {
            // The marks are numbered as the fill would number them, so
            // that they can tell when their numbers or records end.
            bool reused = false;
            const int page = buffer.GetHeadPage(back, onesided, false, reused);
            for (const bool side : {back, !back})
                if (side == back || !onesided)
                    MarkPositionsOfPage(*this, groupId, sheet, slots.At(number, side), side,
                                        !fromEnd, page, sheets.GetSheetCount());
        }
        buffer.TakeHead(back, onesided);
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

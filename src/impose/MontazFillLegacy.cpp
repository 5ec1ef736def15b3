#include "Montaz.h"

#include "BufferStrany.h"
#include "LayoutPass.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"

#include <algorithm>

using namespace fill_support;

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

int Montaz::PlaceCutStackLegacy(int groupId, int sheet, int numberIndex, bool& twoNumbers,
                                int nextSequence, BufferStrany& buffer)
{
    PageGroups* groups = GroupsOf(*this);
    if (!groups)
        return 3;
    const int key = GetPageAssignKey();
    const auto placeNumber = [&](int number, int sequence, bool side)
    {
        bool queue = side;
        buffer.AddPage(*groups, key, sequence, queue, onesided);
        if (!buffer.HasHeadCount(side, onesided))
            buffer.SetHeadCount(GetPageRepeatCountSimple(
                                    groupId, buffer.PeekHeadNumber(side, onesided), false, side),
                                side, onesided);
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
        if ((index < 0 || next.blank) && GetRepeatPassesLeft() <= 1)
            return 1;
    }
    return 2;
}

namespace
{

// The legacy cursor: the next sheet of the imposition, or the first sheet of
// the next imposition while pages run across the job.
int NextLegacySheet(const std::vector<Montaz*>& list, const FillRecords& records, std::size_t& k,
                    int& sheet, bool jobWide)
{
    const int count = records.counts.counts[k];
    if (sheet >= 0 && sheet < count)
    {
        ++sheet;
        return 0;
    }
    if (!jobWide || list[k]->impocutstack)
        return 2;
    for (std::size_t next = k + 1; next < list.size(); ++next)
    {
        if (records.counts.counts[next] > 0)
        {
            k = next;
            sheet = 1;
            return 0;
        }
    }
    return 2;
}

} // namespace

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
    }

    int forward = 3;
    int backward = 3;
    bool stop = false;
    std::size_t k = 0;
    int sheet = 0;
    const auto note = [&](std::size_t index, int onSheet, int r)
    {
        Montaz& m = *list[index];
        if (r != 3 && r != 4)
            used[index] = std::max(used[index], onSheet);
        if (m.emptylayout)
            m.emptylayout = r == 3 || (r == 4 && onSheet == 1);
    };
    while (!stop && k < list.size())
    {
        Montaz& m = *list[k];
        const std::size_t startIndex = k;
        if (m.impocutstack)
        {
            const int highest = m.GetHighestGroupPage(groupId, false);
            for (int number = 0; number <= highest && !stop;)
            {
                bool two = false;
                for (int s = 1; s <= records.counts.counts[k] && !stop; ++s)
                {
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
            if (stop)
                break;
            sheet = records.counts.counts[k];
        }
        else
        {
            // Front halves forward ...
            while (!stop && NextLegacySheet(list, records, k, sheet, jobWide) == 0)
            {
                Montaz& current = *list[k];
                const int r = current.SimulateSheetSide(groupId, sheet, false, buffer.maxNumber + 1,
                                                        buffer, true, true);
                if (r == 3)
                    continue;
                forward = r;
                note(k, sheet, r);
                if (r == 0 || r == 4)
                    stop = true;
            }
            // ... and the halves counted from the end come back.
            Montaz& current = *list[k];
            if (!stop && current.impotype == 1)
            {
                buffer.swapSides = !buffer.swapSides;
                for (int s = sheet; s >= 1; --s)
                {
                    const int r = current.SimulateSheetSide(groupId, s, true, buffer.maxNumber + 1,
                                                            buffer, true, true);
                    backward = r;
                    if (r == 1 && forward == 2)
                        forward = 1;
                    note(k, s, r);
                    if ((r == 0 || r == 1 || r == 4) && s > 1)
                        stop = true;
                }
                buffer.swapSides = !buffer.swapSides;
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
    if (forward == 3 && backward == 3)
        return 3;
    if ((forward == 2 && backward == 3) || backward == 2)
        return 2;
    if (backward == 1 || (forward == 1 && backward == 3))
        return 1;
    return 0;
}

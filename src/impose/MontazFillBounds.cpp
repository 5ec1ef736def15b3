/*
 * Takes pages off the sheets and works out the limits for laying them again. The clearing methods
 * share one helper that blanks a single side of an entry, and differ in which sides and sheet
 * fields they reach. The page queries read the positions, not the stored sheets. The sheet bound
 * weighs the needs of the marks against those of the pages, and CountSheets stops its loop there.
 */
#include "Montaz.h"

#include "MontazFillSupport.h"
#include "PageGroups.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace fill_support;

namespace
{

constexpr uint32_t Flag = PCstrany::FlagBit;

// The side shows no page; the number keeps its flag, the reference loses it.
void ClearSide(PCstrany& entry, bool back)
{
    int32_t& number = back ? entry.backpagenumber : entry.frontpagenumber;
    // Sets every bit except Flag and carries Flag over: a number that had it becomes -1, one
    // without it becomes 0xFFFFFFFF & ~Flag.
    number = static_cast<int32_t>((0xFFFFFFFFu & ~Flag) | (static_cast<uint32_t>(number) & Flag));
    (back ? entry.backpagereference : entry.frontpagereference) =
        static_cast<int32_t>(0xFFFFFFFFu & ~Flag);
    (back ? entry.backextra : entry.frontextra) = -1;
    // Both sides share this shift, so clearing one side resets it for the other too.
    entry.shift = 0.0;
}

} // namespace

void Montaz::ClearSheetPages()
{
    for (PoziceStrany& sheet : sheets.sheets)
    {
        for (PCstrany& entry : sheet.entries)
        {
            ClearSide(entry, false);
            ClearSide(entry, true);
        }
        sheet.flags &= ~(0x20 | PoziceStrany::FlagAssigned);
        sheet.frontgroup = sheet.backgroup = -1;
    }
}

// A groupId of -1 matches every side. Sheet flags and sheet groups stay as they are;
// ClearGroupPages resets them afterwards.
void Montaz::ClearGroupPagesOfImposition(int groupId)
{
    for (PoziceStrany& sheet : sheets.sheets)
    {
        for (std::size_t i = 0; i < sheet.entries.size() && i < positions.GetCount(); ++i)
        {
            const Pozice& p = positions[i];
            for (const bool back : {false, true})
                if (groupId == -1 || SideGroup(p, back) == groupId)
                    ClearSide(sheet.entries[i], back);
        }
    }
}

// With automatic assignment the group is cleared in every imposition of the job order, otherwise,
// or when that order is empty, in this one alone.
void Montaz::ClearGroupPages(int groupId)
{
    std::vector<Montaz*> targets;
    if (IsAutoAssign(*this))
        targets = GetJobOrder(document);
    if (targets.empty())
        targets.push_back(this);
    for (Montaz* m : targets)
    {
        m->ClearGroupPagesOfImposition(groupId);
        for (PoziceStrany& sheet : m->sheets.sheets)
        {
            // Done for every sheet, even one that held no page of the group.
            sheet.flags &= ~PoziceStrany::FlagAssigned;
            sheet.frontgroup = sheet.backgroup = -1;
        }
    }
}

bool Montaz::HasPageGroup(int groupId) const
{
    for (const Pozice& p : positions)
    {
        if (SideGroup(p, false) == groupId && SideNumber(p, false) >= 0)
            return true;
        if (!onesided && SideGroup(p, true) == groupId && SideNumber(p, true) >= 0)
            return true;
    }
    return false;
}

// Returns -1 when no side matches, which SimulateSheetSide reports as 3. Unless impotype is 1,
// fromEnd is ignored and only sides not counted from the end qualify.
int Montaz::GetHighestGroupPage(int groupId, bool fromEnd) const
{
    int highest = -1;
    for (const Pozice& p : positions)
    {
        for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
        {
            const bool back = pass == 1;
            if (SideGroup(p, back) == groupId &&
                SideFromEnd(*this, p, back) == (impotype == 1 && fromEnd))
                highest = std::max(highest, SideNumber(p, back));
        }
    }
    return highest;
}

int Montaz::GetSheetBound(int groupId) const
{
    // Custom marks that change from sheet to sheet may need sheets of their
    // own: as many as their numbers or data records, with room to spare.
    int64_t marksPart = 0;
    if (marks.IsCustomMarksOn() && marks.HasPerSheetCustomMarks())
    {
        const CustomMarks& list = marks.GetCustomMarks();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CustomMark& mark = *list.GetMark(i);
            int64_t need = 0;
            // Numbers 1 to 10 in steps of 3 need 9 / 3 + 1 = 4 sheets, giving 2 * 4 + 100 = 108
            // below. Widening to 64 bits keeps the subtraction from overflowing, and a zero step
            // must not reach the division.
            if (mark.kind == CustomMark::KindNumber && mark.numberPerSheet && mark.numberStep != 0)
                need = (std::abs(int64_t{mark.numberTo} - mark.numberFrom)) /
                           std::abs(int64_t{mark.numberStep}) +
                       1;
            else if (mark.IsVariable())
                need = marks.GetImportFile().GetRecordCount();
            marksPart = std::max(marksPart, 2 * need + 100);
        }
        if (groupssheet)
            marksPart *= std::max(1, static_cast<int>(groupssheetcount));
        else if (IsFoldedTogetherActive())
            marksPart *= std::max(1, static_cast<int>(foldedtogethercount));
    }

    int64_t pagesPart = 0;
    if (PageGroups* groups = GroupsOf(*this))
    {
        if (groups->HasGroup(groupId))
        {
            PageGroup& group = groups->FindGroup(groupId);
            const int key = GetPageAssignKey();
            const int repeatCount = std::max(1, GetRepeatCount(groupId));
            pagesPart = group.CountFilteredRepeats(key, repeatCount);
            if (impotype == 1 && (groupssheet || IsFoldedTogetherActive()) && IsRepeatAvailable())
            {
                const int64_t own = group.CountFilteredRepeats(key, 1);
                const int64_t perSheet = onesided ? own : own / 2;
                // With 8 own pages on two sides, perSheet is 4; a groupssheetcount of 6 and 2
                // repeats then give 8 * 6 * 2 = 96.
                if (groupssheet && perSheet < groupssheetcount)
                    pagesPart = own * groupssheetcount * repeatCount;
                else if (IsFoldedTogetherActive())
                    pagesPart = own * repeatCount * foldedtogethercount;
            }
        }
    }
    // Repeat mode 1 adds both needs; otherwise the larger one covers the other.
    const int64_t combined =
        GetRepeatMode() == 1 ? marksPart + pagesPart : std::max(marksPart, pagesPart);
    const int64_t bound = 4 * combined + 24;
    // The lower limit holds up to a combined need of 2494, as 4 * 2494 + 24 = 10000; the upper one
    // is reached at 249994.
    return static_cast<int>(std::clamp<int64_t>(bound, 10000, 1000000));
}

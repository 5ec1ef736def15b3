/*
 * Writes running page numbers into the sheet records after a fill and settles the thickness value
 * shared by a chain of impositions. NumberSheetPositions goes group by group through the job,
 * letting two counters, one for each counting direction, run on from imposition to imposition. It
 * then sets the sheet counts to what was used.
 */
#include "Montaz.h"

#include "MontazFillSupport.h"
#include "PageGroups.h"
#include "ThicknessChain.h"

#include <algorithm>

using namespace fill_support;

void Montaz::SetLayoutPageNumber(int sheet, int position, bool back, int number)
{
    PoziceStrany* s = sheets.GetSheet(sheet);
    // A sheet without a record or a position outside its entries is ignored.
    if (!s || position < 0 || static_cast<std::size_t>(position) >= s->entries.size())
        return;
    PCstrany& entry = s->entries[static_cast<std::size_t>(position)];
    (back ? entry.backextra : entry.frontextra) = number;
}

void Montaz::NumberGroupPositions(int groupId, int sheetsUsed, int& fromStartCounter,
                                  int& fromEndCounter)
{
    const int total = std::max(1, sheetsUsed);
    if (sheets.GetSheetCount() != total)
        sheets.SetSheetCount(total);
    // A sheet uses up the highest number plus one. With a highest number of 3 the step is 4, so
    // number 2 becomes 2 on the first sheet and 6 on the second.
    const int startStep = GetHighestGroupPage(groupId, false) + 1;
    const int endStep = GetHighestGroupPage(groupId, true) + 1;
    for (int sheet = 1; sheet <= sheetsUsed; ++sheet)
    {
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& p = positions[i];
            for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
            {
                const bool back = pass == 1;
                if (SideGroup(p, back) != groupId || SideNumber(p, back) < 0)
                    continue;
                const int base = SideFromEnd(*this, p, back) ? fromEndCounter : fromStartCounter;
                SetLayoutPageNumber(sheet, static_cast<int>(i), back, base + SideNumber(p, back));
            }
        }
        fromStartCounter += startStep;
        fromEndCounter += endStep;
    }
}

void Montaz::NumberSheetPositions(const std::vector<int>& sheetsUsed)
{
    std::vector<Montaz*> list;
    if (IsAutoAssign(*this) && GetJobOrder(document).size() > 1)
        list = GetJobOrder(document);
    else
        list.push_back(this);
    PageGroups* groups = GroupsOf(*this);
    std::vector<int> ids;
    if (groups)
        for (int i = 0; i < groups->GetGroupCount(); ++i)
            ids.push_back(groups->GetGroupId(i));
    for (const int g : ids)
    {
        // Reset for each group but not for each imposition, so numbering continues across the job.
        int fromStart = 0;
        int fromEnd = 0;
        for (std::size_t k = 0; k < list.size(); ++k)
            list[k]->NumberGroupPositions(g, k < sheetsUsed.size() ? sheetsUsed[k] : 0, fromStart,
                                          fromEnd);
    }
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        // An imposition missing from sheetsUsed counts as unused; it still keeps one sheet.
        const int used = k < sheetsUsed.size() ? sheetsUsed[k] : 0;
        if (list.size() > 1)
            list[k]->sheetcount = std::max(1, used);
        list[k]->sheets.SetSheetCount(std::max(1, used));
        list[k]->sheets.Shrink();
    }
}

Montaz* Montaz::FinishThicknessApart()
{
    const std::vector<Montaz*> order = GetJobOrder(document);
    std::vector<Montaz*> chain = GetThicknessChain(order, this);
    if (chain.empty())
        return this;
    if (!thicknessapart || thicknesstogether)
        return chain.back();
    // A shift at or above ThicknessNoValue counts as 0. Valid shifts of -2 and 0.5 give a smallest
    // of -2, so every member gets a thicknessfirst of 2.
    double smallest = ThicknessNoValue;
    for (const Montaz* member : chain)
    {
        const double value =
            member->minthicknessshift >= ThicknessNoValue ? 0.0 : member->minthicknessshift;
        smallest = std::min(smallest, value);
    }
    for (Montaz* member : chain)
        member->thicknessfirst = -smallest;
    return chain.back();
}

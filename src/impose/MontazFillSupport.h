#pragma once

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "Montaz.h"
#include "Pozice.h"

#include <vector>

class PageGroups;

// Small lookups the sheet fill shares between its files.
namespace fill_support
{

// Indexes of the derived layout flags in Montaz::layoutflags.
enum LayoutFlag
{
    FlagJobRepeat = 0,
    FlagGroupBalance = 1,
    FlagRepeatAvailable = 2,
    FlagSheetsDiffer = 3,
    FlagRepeatFromBeginForced = 4,
    FlagHasBooklet = 5,
};

inline bool IsAutoAssign(const Montaz& m)
{
    return m.document && m.document->IsAutoFill();
}

// The job's first imposition while pages run across the job, else null.
inline Montaz* JobFirst(const Montaz& m)
{
    if (!IsAutoAssign(m))
        return nullptr;
    const std::vector<Montaz*> order = GetJobOrder(m.document);
    return order.empty() ? nullptr : order.front();
}

// The imposition that answers the job-level flags.
inline const Montaz& FlagHolder(const Montaz& m)
{
    const Montaz* first = JobFirst(m);
    return first ? *first : m;
}

inline PageGroups* GroupsOf(const Montaz& m)
{
    return m.document ? m.document->GetPageGroups() : nullptr;
}

inline int SideGroup(const Pozice& p, bool back)
{
    if (p.blank)
        return -1;
    return back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
}

inline int SideNumber(const Pozice& p, bool back)
{
    if (p.blank)
        return -1;
    return back ? p.pospageback : p.pospagefront;
}

// The from-end flag as the fill reads it: only booklets and calendars have
// one.
inline bool SideFromEnd(const Montaz& m, const Pozice& p, bool back)
{
    return m.impotype == 1 && (back ? p.posbackfromend : p.posfrontfromend);
}

// The side shows the number of the group with the from-end flag asked for.
inline bool SideMatches(const Montaz& m, const Pozice& p, bool back, int groupId, int number,
                        bool fromEnd)
{
    return SideGroup(p, back) == groupId && SideNumber(p, back) == number &&
           SideFromEnd(m, p, back) == (m.impotype == 1 && fromEnd);
}

// The positions of each side that show a number of one page group, in
// position order: the estimate asks about every number of a group in turn,
// and looking each one up among all positions made a sheet side cost the
// square of the position count.
class NumberSlots
{
public:
    NumberSlots(const Montaz& m, int groupId, bool fromEnd)
    {
        const bool endFlag = m.impotype == 1 && fromEnd;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            const Pozice& p = m.positions[i];
            for (int side = 0; side < 2; ++side)
            {
                const int number = SideNumber(p, side == 1);
                if (number < 0 || SideGroup(p, side == 1) != groupId ||
                    SideFromEnd(m, p, side == 1) != endFlag)
                    continue;
                std::vector<std::vector<unsigned>>& slots = bySide[side];
                if (slots.size() <= static_cast<size_t>(number))
                    slots.resize(static_cast<size_t>(number) + 1);
                slots[static_cast<size_t>(number)].push_back(i);
            }
        }
    }

    // The positions of a side showing the number; empty when none does.
    const std::vector<unsigned>& At(int number, bool back) const
    {
        static const std::vector<unsigned> none;
        const std::vector<std::vector<unsigned>>& slots = bySide[back ? 1 : 0];
        if (number < 0 || static_cast<size_t>(number) >= slots.size())
            return none;
        return slots[static_cast<size_t>(number)];
    }

private:
    std::vector<std::vector<unsigned>> bySide[2];
};

// Every numbering or variable-data custom mark of the imposition has run
// through its numbers or records as far as the fill has numbered them
// (true with the custom marks off). Both sides of a two-sided sheet pair
// their values; a booklet's marks on pages wait for both of its passes.
inline bool MarksRecordsDone(Montaz& m)
{
    Krizky& marks = m.GetKrizky();
    const ImportFile& data = marks.GetImportFile();
    return !marks.IsCustomMarksOn() ||
           marks.GetCustomMarks().ValidateVariableMarks(data, !m.onesided, m.impotype == 1);
}

// Tells the custom marks that one page lies on the listed positions of a
// side of the sheet and numbers the marks on those positions; the
// positions of one page share its number or data record. Nothing without
// the custom marks.
void MarkPositionsOfPage(Montaz& m, int groupId, int sheet, const std::vector<unsigned>& positions,
                         bool back, bool frontFlag, int page, int lastSheet);

// Montaz::CollectPositionsOfNumber over a given record of the sheet: the
// estimate, which writes nothing to the sheet, passes its own.
void CollectNumbersBehind(const Montaz& m, const PoziceStrany& sheet, int number,
                          const NumberSlots& slots, std::vector<int>& fronts,
                          std::vector<int>& backs);

} // namespace fill_support

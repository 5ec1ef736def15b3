#include "SkupArchu.h"

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "Montaz.h"

#include <algorithm>

void SkupArchu::Init(DataProstredi* document, Montaz* imposition, std::vector<int32_t>* counts)
{
    if (!document || !imposition || !counts)
        return;
    sheetGroups.Clear();
    doc = document;
    sheetCounts = counts;
    order.clear();
    if (document->IsAutoFill())
        order = GetJobOrder(document);
    if (order.empty())
        order.push_back(imposition);
    Reset();

    // Groups are needed when one imposition groups its sheets, or, across a
    // job, when a cut stack begins or ends.
    bool needed = false;
    bool previousCut = false;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const Montaz* m = order[i];
        if (m->groupssheet || (order.size() > 1 && m->impocutstack != previousCut))
            needed = true;
        previousCut = m->impocutstack;
    }
    if (order.size() > 1 && previousCut)
        needed = true;
    if (!needed)
        return;

    // Each imposition starts its own groups; a group never crosses
    // impositions here.
    int ordinal = 0;
    bool lastWasCut = false;
    for (Montaz* m : order)
    {
        const int count = GetSheetCount(m);
        const int size =
            m->groupssheet ? std::max(1, static_cast<int>(m->groupssheetcount)) : count;
        for (int start = 1; start <= count; start += size)
        {
            ArchSkup group;
            group.startMontaz = group.endMontaz = m;
            group.startSheet = start;
            group.endSheet = std::min(count, start + size - 1);
            group.closed = m->groupssheet || m->impocutstack;
            group.ordinal = ordinal++;
            group.startsCutStack = order.size() > 1 && m->impocutstack && start == 1 &&
                                   !lastWasCut && !sheetGroups.IsEmpty();
            sheetGroups.Add(group);
        }
        if (count > 0)
            lastWasCut = m->impocutstack;
    }
}

void SkupArchu::Reset()
{
    sheetGroupIndex = -1;
    pagesLeft = pagesTotal;
    for (ArchSkup& g : sheetGroups)
    {
        g.visited = g.touched = g.startsOnBack = false;
        g.currentSheet = 0;
        g.currentMontaz = nullptr;
        g.pageCount = 0;
    }
}

int SkupArchu::GetSheetCount(const Montaz* imposition) const
{
    if (!sheetCounts)
        return 0;
    std::size_t index = 0;
    if (order.size() > 1)
    {
        const auto it = std::find(order.begin(), order.end(), imposition);
        if (it == order.end())
            return 0;
        index = static_cast<std::size_t>(it - order.begin());
    }
    return index < sheetCounts->size() ? (*sheetCounts)[index] : 0;
}

long long SkupArchu::PlaceKey(const Montaz* imposition, int sheet) const
{
    const auto it = std::find(order.begin(), order.end(), imposition);
    const long long index = it == order.end() ? -1 : static_cast<long long>(it - order.begin());
    return index * 4000000000LL + sheet;
}

bool SkupArchu::Contains(const ArchSkup& group, const Montaz* imposition, int sheet) const
{
    const long long place = PlaceKey(imposition, sheet);
    return PlaceKey(group.startMontaz, group.startSheet) <= place &&
           place <= PlaceKey(group.endMontaz, group.endSheet);
}

void SkupArchu::MoveTo(const Montaz* imposition, int sheet)
{
    for (int i = 0; i < GetGroupCount(); ++i)
    {
        if (Contains(sheetGroups[static_cast<std::size_t>(i)], imposition, sheet))
        {
            sheetGroupIndex = i;
            return;
        }
    }
}

int SkupArchu::GetSheetGroupFlags(int sheet, const Montaz* imposition) const
{
    const ArchSkup* holder = nullptr;
    const ArchSkup* current = GetCurrentGroup();
    if (current && Contains(*current, imposition, sheet))
        holder = current;
    for (int i = 0; !holder && i < GetGroupCount(); ++i)
        if (Contains(sheetGroups[static_cast<std::size_t>(i)], imposition, sheet))
            holder = &sheetGroups[static_cast<std::size_t>(i)];
    if (!holder)
        return 0;
    int flags = 0;
    if (holder->startMontaz == imposition && holder->startSheet == sheet)
        flags |= 32;
    if (holder->endMontaz == imposition && holder->endSheet == sheet)
        flags |= 64;
    return flags;
}

int SkupArchu::GetSheetGroupNumber() const
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return -1;
    int skipped = 0;
    for (int i = 0; i <= sheetGroupIndex; ++i)
        skipped += sheetGroups[static_cast<std::size_t>(i)].startsCutStack ? 1 : 0;
    return sheetGroupIndex - skipped;
}

const ArchSkup* SkupArchu::GetCurrentGroup() const
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return nullptr;
    return &sheetGroups[static_cast<std::size_t>(sheetGroupIndex)];
}

ArchSkup* SkupArchu::GetCurrentGroup()
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return nullptr;
    return &sheetGroups[static_cast<std::size_t>(sheetGroupIndex)];
}

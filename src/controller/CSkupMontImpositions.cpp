/*
 * Keeps the set of impositions of a job: adding, removing, selecting and walking them, and
 * applying units, mode and sizes to them. An imposition has an id, a place in storage and an
 * orderindex, and the three are independent of each other. Adding and removing shift the order
 * indexes first and then call RebuildOrder, because the tab walks read taborder. The current
 * imposition is held as an id together with its tab, so code that changes the order must bring
 * both up to date.
 */
#include "CSkupMont.h"

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "TextTable.h"

#include <algorithm>
#include <limits>

// Returns the lowest id from 0 to highest that is not in use, or -1 when all are taken. With 0, 1
// and 3 used and highest 5, the result is 2. Used ids outside the range are ignored.
int FindFreeImpositionId(const std::vector<int>& used, int highest)
{
    if (highest < 0)
        return -1;
    std::vector<bool> taken(static_cast<std::size_t>(highest) + 1, false);
    for (const int id : used)
    {
        if (id >= 0 && id <= highest)
            taken[static_cast<std::size_t>(id)] = true;
    }
    const auto free = std::find(taken.begin(), taken.end(), false);
    return free == taken.end() ? -1 : static_cast<int>(free - taken.begin());
}

// Searches by orderindex in storage, not through taborder, so it also works before RebuildOrder
// has run.
Montaz* CSkupMont::GetMontazAtOrder(int order) const
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        if (impositions[i].orderindex == order)
            return &impositions[i];
    }
    return nullptr;
}

int CSkupMont::GetOrderOf(int id) const
{
    const Montaz* const imposition = FindMontaz(id);
    return imposition ? imposition->orderindex : -1;
}

bool CSkupMont::SelectMontaz(int id, bool recompute)
{
    const int previous = currentid;
    bool found = false;
    if (const Montaz* const imposition = FindMontaz(id))
    {
        currentid = id;
        currenttab = imposition->orderindex;
        found = true;
    }
    // The comparison is with the id that was current on entry, so choosing the same imposition
    // again costs no recomputation.
    if (recompute && id != previous)
        GetCurrentMontaz()->Recompute(true, false);
    return found;
}

// Inserts a copy of the current imposition at the given order, or at the end for a negative order,
// and returns its id. The result is -1, with nothing changed, when no id is free. The current
// selection is not moved to the new one.
int CSkupMont::AddMontaz(int order)
{
    const Montaz* const source = FindCurrentMontaz();

    std::vector<int> used;
    int highestOrder = -1;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        used.push_back(impositions[i].GetId());
        highestOrder = std::max(highestOrder, static_cast<int>(impositions[i].orderindex));
    }
    // An id above the range would read as an assignment to the whole job.
    const int id = FindFreeImpositionId(used, HighestImpositionId);
    if (id < 0)
        return -1;
    // highestOrder starts at -1, so the first imposition of an empty job gets order 0.
    if (order < 0)
        order = highestOrder + 1;

    const wxString prefix = GetTextForKey(wxS("NEWIMPONAME"));
    // The number in the name starts one above the order and rises until no imposition has that
    // name. For order 2 the first try ends in 3, and if that is taken the next ends in 4.
    int number = order + 1;
    wxString name;
    for (;;)
    {
        name = wxString::Format(wxS("%s%i"), prefix, number);
        bool clash = false;
        for (std::size_t i = 0; i < impositions.size() && !clash; ++i)
            clash = impositions[i].GetName() == name;
        if (!clash)
            break;
        ++number;
    }

    // Opens a gap at the new order: orders 0, 1, 2 with an insertion at 1 become 0, 2, 3. This
    // must come before the new imposition is added, or it would be shifted too.
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        if (impositions[i].orderindex >= order)
            ++impositions[i].orderindex;
    }

    auto made = std::make_unique<Montaz>(owner, id, number, view);
    if (source)
    {
        *made = *source;
        LinkSteppingMarks(made->GetKrizky().GetCustomMarks(), source->GetKrizky().GetCustomMarks(),
                          source->GetId());
    }
    // Identity and order are set after the assignment from the source, so that the copy cannot end
    // up with the source's values.
    made->impoid = id;
    made->orderindex = order;
    made->document = owner;
    Montaz* const added = impositions.Add(std::move(made));
    RebuildOrder();
    added->SetName(name);
    added->SetLayoutValid(false);
    return id;
}

void CSkupMont::RemoveMontaz(int id)
{
    int removedOrder = -1;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        if (impositions[i].GetId() == id)
        {
            removedOrder = impositions[i].orderindex;
            impositions.Erase(i);
            break;
        }
    }

    // Closes the gap and notes who moves into it. Removing order 1 from 0, 1, 2, 3 turns 2 into 1,
    // which makes that imposition the follower, and 3 into 2.
    int follower = -1;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        Montaz& imposition = impositions[i];
        if (imposition.orderindex > removedOrder)
        {
            if (imposition.orderindex == removedOrder + 1)
                follower = imposition.GetId();
            --imposition.orderindex;
        }
    }

    // The current imposition stays selected, but its order may just have dropped by one, so the
    // tab is read again.
    if (id != currentid)
    {
        currenttab = std::max(0, GetOrderOf(currentid));
    }
    else if (const Montaz* const next = FindMontaz(follower))
    {
        currentid = next->GetId();
        currenttab = next->orderindex;
    }
    else
    {
        // The removed imposition was the current one and had no follower, so the one with the
        // highest remaining order takes over.
        const Montaz* last = nullptr;
        for (std::size_t i = 0; i < impositions.size(); ++i)
        {
            if (!last || impositions[i].orderindex > last->orderindex)
                last = &impositions[i];
        }
        if (last)
        {
            currentid = last->GetId();
            currenttab = last->orderindex;
        }
        else
        {
            currentid = 0;
            currenttab = 0;
        }
    }
    RebuildOrder();
    // Index 0 is the first in storage, which need not be the first tab. The empty test protects
    // the access after the last imposition is gone.
    if (owner && owner->IsAutoFill() && !impositions.empty())
        impositions[0].SetLayoutValid(false);
}

namespace
{
// The imposition at tab index tab, falling back to storage index 0 where
// the tab order or its entry is out of range; null for an empty job.
Montaz* AtTab(const CSkupMont& job, std::size_t tab)
{
    if (job.GetCount() == 0)
        return nullptr;
    if (tab < job.taborder.size())
    {
        if (Montaz* const found = job.GetMontaz(job.taborder[tab]))
            return found;
    }
    return job.GetMontaz(0);
}
} // namespace

Montaz* CSkupMont::GetFirstMontaz() const
{
    return taborder.empty() ? nullptr : AtTab(*this, 0);
}

Montaz* CSkupMont::GetLastMontaz() const
{
    // The empty test has to come first, because size() - 1 of an empty list would wrap to a huge
    // index.
    return taborder.empty() ? nullptr : AtTab(*this, taborder.size() - 1);
}

Montaz* CSkupMont::GetNextMontaz(const Montaz* montaz) const
{
    // The count is widened to a signed type before 1 is taken off, so an empty job gives -1 and no
    // wrapped value. With three impositions, order 1 leads to tab 2 and order 2 has no successor.
    if (!montaz || montaz->orderindex < 0 ||
        static_cast<long long>(montaz->orderindex) >= static_cast<long long>(GetCount()) - 1)
        return nullptr;
    return AtTab(*this, static_cast<std::size_t>(montaz->orderindex) + 1);
}

Montaz* CSkupMont::GetPrevMontaz(const Montaz* montaz) const
{
    if (!montaz || montaz->orderindex <= 0)
        return nullptr;
    return AtTab(*this, static_cast<std::size_t>(montaz->orderindex) - 1);
}

// Compares order numbers instead of stepping through tabs, so gaps do no harm: among orders 0, 2
// and 5, the one before 5 is 2. A negative id stands for the current imposition.
Montaz* CSkupMont::GetPrevByOrderNumber(int id)
{
    const Montaz* const given = id < 0 ? FindCurrentMontaz() : FindMontaz(id);
    if (!given)
        return nullptr;
    Montaz* best = nullptr;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        Montaz& m = impositions[i];
        if (m.orderindex < given->orderindex && (!best || m.orderindex > best->orderindex))
            best = &m;
    }
    return best;
}

Montaz* CSkupMont::GetNextByOrderNumber(int id)
{
    const Montaz* const given = id < 0 ? FindCurrentMontaz() : FindMontaz(id);
    if (!given)
        return nullptr;
    Montaz* best = nullptr;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        Montaz& m = impositions[i];
        // Orders of 1000000 and above are not offered as a successor; the search for a predecessor
        // has no such bound.
        if (m.orderindex > given->orderindex && m.orderindex < 1000000 &&
            (!best || m.orderindex < best->orderindex))
            best = &m;
    }
    return best;
}

void CSkupMont::SetUnits(int fromUnit, int toUnit)
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].SetUnits(fromUnit, toUnit, true);
    // These job-wide lengths must change together with the impositions, or the job would mix two
    // units.
    ConvertUnitInPlace(&bleedlimit, fromUnit, toUnit);
    exportsetting.ConvertUnits(fromUnit, toUnit);
    InvalidateLayouts();
}

void CSkupMont::SetLineWidthUnits(int toUnit)
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        impositions[i].GetKrizky().SetLineWidthUnits(toUnit);
        impositions[i].SetLayoutValid(false);
    }
}

void CSkupMont::SetMode(int mode, bool recompute)
{
    // The old mode is read before ApplyMode runs. Without an owner the new mode also serves as the
    // old one.
    const int previous = owner ? owner->GetMode() : mode;
    ApplyMode(mode, previous);
    if (recompute)
        GetCurrentMontaz()->Recompute(true, false);
}

void CSkupMont::ResetPositionSizes(bool currentOnly)
{
    Montaz* const current = currentOnly ? GetCurrentMontaz() : nullptr;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        Montaz& m = impositions[i];
        // Free layouts, and impositions whose positions are not sized automatically, keep their
        // sizes.
        if ((current && &m != current) || !m.autosizepos || m.IsFreeLayout())
            continue;
        for (unsigned p = 0; p < m.GetPositionCount(); ++p)
            m.GetPosition(p).SetSize(FPoint(0.0, 0.0));
    }
}

bool CSkupMont::IsRecomputing() const
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        if (impositions[i].recomputeguard || impositions[i].recomputerunning)
            return true;
    }
    return false;
}

bool CSkupMont::IsPredecessorThicknessOn(int id) const
{
    const Montaz* const given = FindMontaz(id);
    if (GetCount() < 2 || !given || given->orderindex <= 0)
        return false;
    const Montaz* const previous = GetMontazAtOrder(given->orderindex - 1);
    return previous && previous->IsThicknessCorrectionOn();
}

Montaz* CSkupMont::GetFirstMontazWithSheets() const
{
    if (!owner || !owner->IsAutoFill())
        return nullptr;
    // Walks the orders upwards from 0 and stops at the first number nobody has, so a gap in the
    // order would hide what lies behind it.
    for (int order = 0;; ++order)
    {
        Montaz* const m = GetMontazAtOrder(order);
        if (!m)
            return nullptr;
        if (m->GetSheetCount() > 0)
            return m;
    }
}

int CSkupMont::GetLowestPlacedPage() const
{
    int lowest = -1;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        const Montaz& m = impositions[i];
        // Without positions, own would stay at the largest int and could be taken for a page
        // number.
        if (m.GetPositionCount() == 0)
            continue;
        int own = std::numeric_limits<int>::max();
        for (unsigned p = 0; p < m.GetPositionCount(); ++p)
        {
            const Pozice& position = m.GetPosition(p);
            own = std::min(own, position.GetPage(false));
            if (!m.IsOneSided())
                own = std::min(own, position.GetPage(true));
        }
        if (own < 0)
            continue;
        if (lowest < 0 || own < lowest)
            lowest = own;
    }
    return lowest;
}

// Appends to both arrays in step, leaving out the current imposition and ids of 100 and above. The
// result tells whether names holds anything, including what the caller had put there before.
bool CSkupMont::ListOtherMontaz(wxArrayString& names, wxArrayInt& ids, bool afterCurrent)
{
    const Montaz* const current = GetCurrentMontaz();
    const Montaz* m = afterCurrent ? GetNextMontaz(current) : GetFirstMontaz();
    // The tab walk visits each imposition once; the bound guards a broken
    // tab order.
    for (unsigned steps = 0; m && steps < GetCount(); m = GetNextMontaz(m), ++steps)
    {
        if (m != current && m->GetId() < 100)
        {
            ids.Add(m->GetId());
            names.Add(m->GetName());
        }
    }
    return !names.IsEmpty();
}

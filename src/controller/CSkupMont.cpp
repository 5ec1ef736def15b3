/*
 * Keeps a job's impositions and finds the current one. Each imposition carries its tab number, and
 * RebuildOrder turns these numbers into the table from tab to storage index that the lookups of
 * the current imposition read. Adding, removing or renumbering impositions therefore calls for
 * RebuildOrder afterwards; while the table's length differs from the number of impositions, those
 * lookups go by the current id instead. A copied job has its own impositions and needs SetOwner to
 * attach them to its document.
 */
#include "CSkupMont.h"

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

MontazList::MontazList() = default;
MontazList::~MontazList() = default;

MontazList::MontazList(const MontazList& other)
{
    items.reserve(other.items.size());
    for (const auto& imposition : other.items)
        items.push_back(std::make_unique<Montaz>(*imposition));
}

MontazList& MontazList::operator=(const MontazList& other)
{
    if (this != &other)
    {
        // Copies first, so that a failing copy leaves this list as it was.
        MontazList copy(other);
        // The old impositions go with the local copy at the end of this block, so pointers to them
        // end here.
        items.swap(copy.items);
    }
    return *this;
}

Montaz* MontazList::Add(std::unique_ptr<Montaz> imposition)
{
    items.push_back(std::move(imposition));
    return items.back().get();
}

void MontazList::Erase(std::size_t i)
{
    if (i < items.size())
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
}

// In the initialisers owner is the parameter: bleedlimit is declared before the member owner and
// is set first. Without a document the limit stays 5, in millimetres.
CSkupMont::CSkupMont(DataProstredi* owner)
    : bleedlimit(ConvertUnit(5.0, UnitMillimetre, owner ? owner->GetLengthUnit() : UnitMillimetre)),
      owner(owner)
{
    impositions.Add(std::make_unique<Montaz>(owner, 0, 0, view));
    RebuildOrder();
}

// Memberwise copying suffices because the tab order holds storage indexes, not addresses, and so
// fits the copied impositions unchanged.
CSkupMont::CSkupMont(const CSkupMont& other) = default;
CSkupMont& CSkupMont::operator=(const CSkupMont& other) = default;
CSkupMont::~CSkupMont() = default;

void CSkupMont::SetOwner(DataProstredi* document)
{
    owner = document;
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].document = document;
    if (spare.imposition)
        spare.imposition->document = document;
}

Montaz* CSkupMont::GetMontaz(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= impositions.size())
        return nullptr;
    return &impositions[static_cast<std::size_t>(index)];
}

Montaz* CSkupMont::FindMontaz(int id) const
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        if (impositions[i].GetId() == id)
            return &impositions[i];
    }
    return nullptr;
}

// Even with a single imposition, a tab index out of range gives null here, while GetCurrentMontaz
// answers that imposition.
Montaz* CSkupMont::FindCurrentMontaz() const
{
    if (impositions.empty())
        return nullptr;
    if (taborder.size() == impositions.size())
    {
        if (currenttab < 0 || static_cast<std::size_t>(currenttab) >= taborder.size())
            return nullptr;
        return GetMontaz(taborder[static_cast<std::size_t>(currenttab)]);
    }
    return FindMontaz(currentid);
}

Montaz* CSkupMont::GetCurrentMontaz()
{
    if (impositions.size() == 1)
        return &impositions[0];
    if (impositions.empty())
    {
        // An existing spare is overwritten in place: its address holds, but changes made to it are
        // lost at the next call.
        if (!spare.imposition)
            spare.imposition = std::make_unique<Montaz>(owner, 0, 0, view);
        else
            *spare.imposition = Montaz(owner, 0, 0, view);
        return spare.imposition.get();
    }
    if (taborder.size() == impositions.size())
    {
        if (currenttab >= 0 && static_cast<std::size_t>(currenttab) < taborder.size())
        {
            if (Montaz* found = GetMontaz(taborder[static_cast<std::size_t>(currenttab)]))
                return found;
        }
        return &impositions[0];
    }
    if (Montaz* found = FindMontaz(currentid))
        return found;
    return &impositions[0];
}

Montaz* CSkupMont::AppendMontaz(std::unique_ptr<Montaz> imposition)
{
    imposition->document = owner;
    return impositions.Add(std::move(imposition));
}

void CSkupMont::RemoveAllMontaz()
{
    impositions.Clear();
    currentid = 0;
    currenttab = 0;
    RebuildOrder();
}

// Works in two passes so that valid numbers are settled before any are handed out. With order
// numbers 0, 0, 7 in storage order, the second imposition owns tab 0; the first then gets 2 and
// the third 1, which makes the table 1, 2, 0.
void CSkupMont::RebuildOrder()
{
    const std::size_t count = impositions.size();
    taborder.assign(count, 0);
    // Owner of each tab: the last imposition in storage order that names it.
    std::vector<long> owners(count, -1);
    for (std::size_t i = 0; i < count; ++i)
    {
        const int32_t order = impositions[i].orderindex;
        if (order >= 0 && static_cast<std::size_t>(order) < count)
            owners[static_cast<std::size_t>(order)] = static_cast<long>(i);
    }
    std::vector<bool> taken(count, false);
    std::vector<std::size_t> renumber;
    for (std::size_t i = 0; i < count; ++i)
    {
        const int32_t order = impositions[i].orderindex;
        if (order >= 0 && static_cast<std::size_t>(order) < count &&
            owners[static_cast<std::size_t>(order)] == static_cast<long>(i))
        {
            taborder[static_cast<std::size_t>(order)] = static_cast<int32_t>(i);
            taken[static_cast<std::size_t>(order)] = true;
        }
        else
        {
            // Out of range, or a tab that a later imposition owns: two
            // impositions on one tab would hide one of them from the walk.
            renumber.push_back(i);
        }
    }
    // The highest free numbers, counting down. There are exactly as many
    // free numbers as impositions to renumber.
    std::size_t next = count;
    for (const std::size_t i : renumber)
    {
        while (next > 0 && taken[next - 1])
            --next;
        // Keeps the unsigned decrement below from wrapping round at 0.
        if (next == 0)
            break;
        --next;
        taken[next] = true;
        impositions[i].orderindex = static_cast<int32_t>(next);
        taborder[next] = static_cast<int32_t>(i);
    }
}

void CSkupMont::InvalidateLayouts()
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].SetLayoutValid(false);
}

void CSkupMont::ApplyMode(int newMode, int oldMode)
{
    const bool simple =
        newMode == DataProstredi::ModeQuick || newMode == DataProstredi::ModeStandard;
    if (simple && !impositions.empty())
    {
        // The simple modes work on one imposition: the one the user sees.
        const Montaz* const keep = GetCurrentMontaz();
        // Runs backwards because erasing moves the later entries down one index. The pointer to
        // the kept imposition survives, as only the list's owning pointers move.
        for (std::size_t i = impositions.size(); i-- > 0;)
        {
            if (&impositions[i] != keep)
                impositions.Erase(i);
        }
        Montaz& only = impositions[0];
        // The survivor may come from any tab: one with id 7 on tab 3 becomes tab 0 and keeps id 7,
        // so number, current id and current tab are all set before the table is rebuilt.
        only.orderindex = 0;
        currentid = only.GetId();
        currenttab = 0;
        RebuildOrder();
        if (owner)
            owner->autofill = false;
    }
    // Each imposition drops what the new mode does not offer.
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].ApplyWorkingModeRestrictions(newMode, oldMode);
}

/*
 * Puts the impositions of a job in order and answers questions that depend on them: the neighbours
 * and head in a thickness chain, and the lowest page group in use. The chain queries start from
 * GetJobOrder, so they follow the same sequence. InstallJobNavigation registers two lookups that
 * go from a document to its job; they give an empty order or false when there is no job.
 */
#include "CSkupMont.h"

#include "DataProstredi.h"
#include "JobBleedLimit.h"
#include "JobNavigation.h"
#include "Montaz.h"
#include "ThicknessChain.h"

namespace
{
std::vector<Montaz*> JobOrderOfDocument(const DataProstredi* document)
{
    const CSkupMont* const job = document ? document->GetSkupMont() : nullptr;
    return job ? job->GetJobOrder() : std::vector<Montaz*>();
}

bool BleedLimitOfDocument(const DataProstredi* document, double& limit)
{
    const CSkupMont* const job = document ? document->GetSkupMont() : nullptr;
    if (!job || !job->limitbleed)
        return false;
    limit = job->bleedlimit;
    return true;
}
} // namespace

void InstallJobNavigation()
{
    SetJobOrderLookup(&JobOrderOfDocument);
    SetJobBleedLimitLookup(&BleedLimitOfDocument);
}

std::vector<Montaz*> CSkupMont::GetJobOrder() const
{
    std::vector<Montaz*> order;
    order.reserve(impositions.size());
    // The tab order counts only if it names each imposition exactly once. For three impositions 2,
    // 0, 1 is used, while 2, 0, 0 stops at the repeat and storage order is returned.
    if (taborder.size() == impositions.size())
    {
        std::vector<bool> listed(impositions.size(), false);
        for (const int32_t index : taborder)
        {
            Montaz* const imposition = GetMontaz(index);
            // The null test has to come first, since it keeps an invalid index away from the
            // listed vector.
            if (!imposition || listed[static_cast<std::size_t>(index)])
                break;
            listed[static_cast<std::size_t>(index)] = true;
            order.push_back(imposition);
        }
        if (order.size() == impositions.size())
            return order;
        order.clear();
    }
    // A tab order out of step with the list: storage order is the best guess.
    for (std::size_t i = 0; i < impositions.size(); ++i)
        order.push_back(&impositions[i]);
    return order;
}

Montaz* CSkupMont::GetThicknessPredecessor(int id) const
{
    return FindThicknessPredecessor(GetJobOrder(), FindMontaz(id));
}

Montaz* CSkupMont::GetThicknessSuccessor(int id) const
{
    return FindThicknessSuccessor(GetJobOrder(), FindMontaz(id));
}

Montaz* CSkupMont::GetThicknessChainHead(int id) const
{
    return FindThicknessChainHead(GetJobOrder(), FindMontaz(id));
}

// Returns the smallest group number that is not negative, or -1 if there is none: 5, 3 and -1 give
// 3. Blank positions are left out, and back pages count only on two-sided impositions.
int CSkupMont::GetFirstPageGroup() const
{
    int first = -1;
    const auto take = [&first](int group)
    {
        if (group >= 0 && (first < 0 || group < first))
            first = group;
    };
    for (const Montaz* imposition : GetJobOrder())
    {
        for (unsigned i = 0; i < imposition->GetPositionCount(); ++i)
        {
            const Pozice& position = imposition->positions[i];
            if (position.blank)
                continue;
            take(position.pospagefrontgrouppages);
            if (!imposition->IsOneSided())
                take(position.pospagebackgrouppages);
        }
    }
    return first;
}

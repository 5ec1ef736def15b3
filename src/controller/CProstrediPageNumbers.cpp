/*
 * Turns a page typed by the user into a number counted from the start or the end of its page
 * group, and works out which groups the impositions of a job already use. ForEachUsedPage is the
 * shared walk: the highest page, the lowest page and the list of earlier use are gathered through
 * it. ResolveTypedPage picks the counting end, ranks the page under the assignment key and takes
 * off what CountPagesBefore finds in earlier impositions. It may also change the current
 * imposition's type.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "Pozice.h"
#include "TextTable.h"

#include <algorithm>
#include <climits>

namespace
{
// No page of the group is used.
constexpr int NoLowestPage = 100000000;

// The page sides of the imposition that show a page of the group, as
// indexes in the group counted from its first page.
template <typename Visit>
void ForEachUsedPage(const Montaz& imposition, const PageGroup& group, Visit visit)
{
    const int count = group.GetPageCount();
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        const Pozice& position = imposition.GetPosition(i);
        for (const bool back : {false, true})
        {
            if (back && imposition.IsOneSided())
                continue;
            const int page = position.GetPage(back);
            // A side with a negative page, or one that shows another group, adds nothing.
            if (page < 0 || position.GetPageGroup(back) != group.groupId)
                continue;
            const bool fromEnd = back ? position.posbackfromend : position.posfrontfromend;
            // In a group of 8 pages, page 0 from the end is index 7. Page 8 from the end gives -1,
            // which the range check below drops.
            const int index = fromEnd ? count - 1 - page : page;
            if (index >= 0 && index < count)
                visit(index);
        }
    }
}

// The result is -1 when the group is not used, which CountPagesBefore tells apart from index 0.
int HighestUsedPage(const Montaz& imposition, const PageGroup& group)
{
    int highest = -1;
    ForEachUsedPage(imposition, group, [&](int index) { highest = std::max(highest, index); });
    return highest;
}

int LowestUsedPage(const Montaz& imposition, const PageGroup& group)
{
    int lowest = NoLowestPage;
    ForEachUsedPage(imposition, group, [&](int index) { lowest = std::min(lowest, index); });
    return lowest;
}

// A rank counted among the pages of the key, less the pages earlier
// impositions take; never below 0.
int LessEarlierPages(int rank, int before)
{
    // Rank 5 with 3 pages before gives 2; rank 2 with 3 before gives 0.
    return std::max(0, before > 0 ? rank - before : rank);
}
} // namespace

// Adds one entry for each pair of imposition and group in use, however many sides show that group.
// An id that is not in the job order never ends the walk, so the whole job is then collected.
void CProstredi::CollectEarlierGroupUse(int impositionId, SkupStranMontazArray& out) const
{
    out.Clear();
    const PageGroups& groups = *document->GetPageGroups();
    for (const Montaz* imposition : document->GetSkupMont()->GetJobOrder())
    {
        if (imposition->GetId() == impositionId)
            break;
        for (int g = 0; g < groups.GetGroupCount(); ++g)
        {
            const PageGroup& group = groups.GetGroupAt(g);
            bool used = false;
            ForEachUsedPage(*imposition, group, [&](int) { used = true; });
            if (used)
                out.Add(SkupStranMontaz(imposition->GetId(), group.groupId));
        }
    }
}

void CProstredi::ReleasePageAssignments(int impositionId)
{
    NotifyDataChanged(true);
    SkupStranMontazArray claims;
    CollectEarlierGroupUse(impositionId, claims);
    // With auto-fill the impositions share one job-wide key; without it each imposition assigns
    // pages under its own id.
    const int key = document->IsAutoFill() ? Montaz::JobWideAssignKey : impositionId;
    document->GetPageGroups()->AssignUnclaimedPages(key, claims);
}

// Gives 0 without auto-fill or for an unknown group, so LessEarlierPages then leaves the rank as
// it is. The two directions count differently: from the start by index in the group, from the end
// by rank under the key.
int CProstredi::CountPagesBefore(int groupId, bool fromEnd)
{
    if (!document->IsAutoFill())
        return 0;
    const PageGroups& groups = *document->GetPageGroups();
    if (!groups.HasGroup(groupId))
        return 0;
    const PageGroup& group = groups.FindGroup(groupId);
    CSkupMont& job = *document->GetSkupMont();
    const Montaz* previous = job.GetPrevMontaz(job.GetCurrentMontaz());
    if (!fromEnd)
    {
        // The walk back ends at the first imposition that uses the group.
        for (std::size_t steps = 0; previous && steps < job.GetCount();
             previous = job.GetPrevMontaz(previous), ++steps)
        {
            // Index 7 as the highest gives 8 pages before, even if some lower pages are not used.
            const int highest = HighestUsedPage(*previous, group);
            if (highest >= 0)
                return highest + 1;
        }
        return 0;
    }
    // From the end only the imposition just before counts: the pages of the
    // key from the group's last page down to the lowest one it uses.
    if (!previous)
        return 0;
    const int lowest = LowestUsedPage(*previous, group);
    if (lowest == NoLowestPage)
        return 0;
    // The rank starts at 0, so a lowest page with rank 3 from the end means 4 pages are taken.
    return group.GetTaggedRank(GetAssignmentKey(), lowest, true) + 1;
}

// Rewrites ref.page in place and returns the same value it stores in ref.fromEnd. A group id that
// is not known is resolved against the first group. The caller must have a current imposition and
// at least one group.
bool CProstredi::ResolveTypedPage(PageRef& ref)
{
    PageGroups& groups = *document->GetPageGroups();
    const PageGroup& group = groups.HasGroup(ref.groupId) ? groups.FindGroup(ref.groupId)
                                                          : groups.GetGroupAt(0);
    const int count = group.GetPageCount();
    const int key = GetAssignmentKey();
    Montaz& imposition = *GetCurrentMontaz();
    // Of 8 pages, indexes 4 to 7 are the second half; of 7 pages, 4 to 6. This is taken before the
    // lambdas below replace ref.page.
    const bool secondHalf = 2 * ref.page >= count;
    const auto fromEnd = [&]
    {
        ref.page = LessEarlierPages(group.GetTaggedRank(key, ref.page, true),
                                    CountPagesBefore(group.groupId, true));
        ref.fromEnd = true;
        return true;
    };
    const auto fromStart = [&]
    {
        ref.page = LessEarlierPages(group.GetTaggedRank(key, ref.page, false),
                                    CountPagesBefore(group.groupId, false));
        ref.fromEnd = false;
        return false;
    };
    const bool plainBooklet = imposition.impotype == 1 && imposition.subtype == 0;

    if (imposition.impotype == 0)
    {
        // The question comes only for a second-half page whose index is above the position count:
        // with 16 pages and 4 positions index 8 asks, index 7 does not.
        if (secondHalf && static_cast<int>(imposition.GetPositionCount()) < ref.page)
        {
            ControllerQuestion question;
            question.parent = GetMainWindow();
            question.messageId = 1;
            question.title = GetTextForKey(wxS("MSG/QUERY"));
            question.message = GetTextForKey(wxS("MSG/SWITCHBOOKLET"));
            question.standardButtons = QuestionYes | QuestionNo;
            question.offerDontShowAgain = true;
            if (AskControllerQuestion(question, QuestionNo) == QuestionYes)
            {
                if (!plainBooklet)
                    imposition.SetLayoutValid(false);
                imposition.impotype = 1;
                imposition.subtype = 0;
                return fromEnd();
            }
        }
        return fromStart();
    }
    if (imposition.impotype == 1)
    {
        if (!secondHalf)
            return fromStart();
        // The layout is dropped only if the subtype really changes, so the test must come before
        // the assignment.
        if (imposition.subtype != 0)
            imposition.SetLayoutValid(false);
        imposition.subtype = 0;
        return fromEnd();
    }
    // For other types the page stays as typed, without rank or deduction.
    ref.fromEnd = false;
    return false;
}

/*
 * Maintains the links between stepping marks, where a mark names an imposition and a mark there
 * that it follows. A link counts as valid only when it leads to a stepping mark in an earlier tab,
 * so the meaning of the links depends on the tab order. NormaliseMarkLinks restores that rule by
 * redirecting links or cutting them, and the lookups check it again as they walk. Marks are
 * changed in place; the pointers handed out belong to the impositions.
 */
#include "CSkupMont.h"

#include "MarkLinks.h"

#include "CustomMark.h"
#include "CustomMarks.h"
#include "Montaz.h"

#include <set>
#include <utility>

namespace
{
CustomMarks& MarksOf(Montaz& montaz)
{
    return montaz.GetKrizky().GetCustomMarks();
}

const CustomMarks& MarksOf(const Montaz& montaz)
{
    return montaz.GetKrizky().GetCustomMarks();
}

bool IsLinked(const CustomMark& mark)
{
    return mark.IsStepping();
}

// A stepping mark whose link ids are negative follows nobody, but others may still follow it.
bool FollowsAnother(const CustomMark& mark)
{
    return IsLinked(mark) && mark.linkImposition >= 0 && mark.linkMark >= 0;
}

void MakeIndependent(CustomMark& mark)
{
    mark.stepping = false;
    mark.linkImposition = -1;
    mark.linkMark = -1;
    mark.changed = 1;
}

// The tabs in order; the count bounds the walk should the tab order name an
// imposition twice.
std::vector<Montaz*> TabsOf(const CSkupMont& job)
{
    std::vector<Montaz*> tabs;
    for (Montaz* m = job.GetFirstMontaz(); m && tabs.size() < job.GetCount();
         m = job.GetNextMontaz(m))
        tabs.push_back(m);
    return tabs;
}
} // namespace

wxString FormatLinkableMarkName(const wxString& montazName, int number, const wxString& kindName)
{
    // For an imposition called A, number 2 and kind K this gives "A : 2 - K".
    return wxString::Format(wxS("%s%s%i - %s"), montazName, wxS(" : "), number, kindName);
}

// Translates link targets after impositions got new ids; the two arrays are matched by position.
// Each mark is looked up once, so a swap works: with 1, 2 becoming 2, 1, a link to 1 ends at 2 and
// is not turned back. Ids not listed stay as they are.
void CSkupMont::RemapLinkAnchors(const wxArrayInt& oldIds, const wxArrayInt& newIds)
{
    for (Montaz* m : TabsOf(*this))
    {
        CustomMarks& marks = MarksOf(*m);
        for (int i = 0; i < marks.GetCount(); ++i)
        {
            CustomMark& mark = *marks.GetMark(i);
            const int anchor = mark.stepping ? mark.linkImposition : -1;
            const int k = oldIds.Index(anchor);
            if (k != wxNOT_FOUND && static_cast<std::size_t>(k) < newIds.GetCount())
                mark.linkImposition = newIds[static_cast<std::size_t>(k)];
        }
    }
}

void CSkupMont::NormaliseMarkLinks()
{
    const std::vector<Montaz*> tabs = TabsOf(*this);
    if (tabs.empty())
        return;

    // The first tab has no earlier tab to follow, so each link there is cut.
    CustomMarks& first = MarksOf(*tabs[0]);
    for (int i = 0; i < first.GetCount(); ++i)
    {
        if (FollowsAnother(*first.GetMark(i)))
            MakeIndependent(*first.GetMark(i));
    }

    // Going through the tabs in order means the earlier tabs are already settled when a later one
    // is linked to them.
    for (std::size_t q = 1; q < tabs.size(); ++q)
    {
        Montaz& here = *tabs[q];
        CustomMarks& marks = MarksOf(here);
        for (int i = 0; i < marks.GetCount(); ++i)
        {
            CustomMark& mark = *marks.GetMark(i);
            if (!FollowsAnother(mark))
                continue;
            Montaz* anchor = FindMontaz(mark.linkImposition);
            int anchorMark = mark.linkMark;
            // The last mark of a later tab that the chain passed through.
            CustomMark* through = nullptr;
            // Marks already passed: a chain that comes back to one of them
            // runs in a circle and never reaches an earlier tab.
            std::set<const CustomMark*> visited{&mark};
            bool resolved = false;
            while (anchor)
            {
                CustomMark* const found = MarksOf(*anchor).FindById(anchorMark);
                // Ends the walk at a mark that no longer exists or was already passed; unresolved
                // then leads to a cut link.
                if (!found || !visited.insert(found).second)
                    break;
                // The first mark reached in an earlier tab ends the walk either way, but it
                // becomes the target only if it is itself stepping.
                if (anchor->orderindex < here.orderindex)
                {
                    if (IsLinked(*found))
                    {
                        mark.linkImposition = anchor->GetId();
                        mark.linkMark = found->id;
                        // Turns the passed part of the chain round so that it is not lost. With
                        // tabs A, B, C, a mark in B that follows C, which follows A, becomes a
                        // follower of A, and the mark in C now follows the one in B.
                        if (through)
                        {
                            through->linkImposition = here.GetId();
                            through->linkMark = mark.id;
                        }
                        resolved = true;
                    }
                    break;
                }
                // The chain ends in this tab or a later one without reaching an earlier tab, so
                // there is nothing valid to follow.
                if (!FollowsAnother(*found) || !FindMontaz(found->linkImposition))
                    break;
                through = found;
                anchorMark = found->linkMark;
                anchor = FindMontaz(found->linkImposition);
            }
            if (!resolved)
                MakeIndependent(mark);
        }
    }
}

bool CSkupMont::IsLinkAnchorValid(const CustomMark* mark, int montazId) const
{
    if (!mark || !FollowsAnother(*mark))
        return false;
    for (Montaz* m : TabsOf(*this))
    {
        // Reaching the mark's own imposition before its target means the target is not earlier.
        // Testing this first also rejects a link within the same imposition.
        if (m->GetId() == montazId)
            return false;
        if (m->GetId() == mark->linkImposition)
        {
            const CustomMark* const found = MarksOf(*m).FindById(mark->linkMark);
            if (found && IsLinked(*found))
                return true;
        }
    }
    return false;
}

// Follows the links back to the start of the chain and returns the imposition of the last mark
// reached. out is written only when a step succeeds, so a mark without a valid link leaves it as
// the caller set it, and the result is then the imposition montazId itself.
Montaz* CSkupMont::ResolveLinkedMark(CustomMark*& out, CustomMark* mark, int montazId)
{
    // A valid anchor always lies in an earlier tab, so each step moves at
    // least one tab forward in the job; the count bounds the walk anyway.
    for (unsigned steps = 0; steps <= GetCount() && IsLinkAnchorValid(mark, montazId); ++steps)
    {
        Montaz* const anchor = FindMontaz(mark->linkImposition);
        if (!anchor)
            break;
        CustomMark* const found = MarksOf(*anchor).FindById(mark->linkMark);
        if (!found)
            break;
        out = found;
        montazId = anchor->GetId();
        mark = found;
    }
    return FindMontaz(montazId);
}

void CSkupMont::CollectLinkedCopies(const CustomMark* mark, const Montaz* montaz,
                                    std::vector<CustomMark*>& marks, std::vector<Montaz*>& montazs)
{
    if (mark && montaz)
        FindLinkedMarksInOrder(*mark, *montaz, GetJobOrder(), marks, montazs);
}

bool CSkupMont::HasLinkedMarksBefore(int montazId) const
{
    for (const Montaz* m : TabsOf(*this))
    {
        // Stops at the given imposition, whose own marks do not count. An id that is not among the
        // tabs makes the search cover them all.
        if (m->GetId() == montazId)
            return false;
        const CustomMarks& marks = MarksOf(*m);
        for (int i = 0; i < marks.GetCount(); ++i)
        {
            if (IsLinked(*marks.GetMark(i)))
                return true;
        }
    }
    return false;
}

bool CSkupMont::ListLinkableMarks(wxArrayString& names, wxArrayInt& montazIds, wxArrayInt& markIds,
                                  int montazId) const
{
    std::vector<wxString> labels;
    std::vector<int> impositionIds;
    std::vector<int> ids;
    ListLinkSourcesInOrder(GetJobOrder(), FindMontaz(montazId), labels, impositionIds, ids);
    // The three arrays are filled in step, so one index gives the label, the imposition and the
    // mark of an entry.
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        names.Add(labels[i]);
        montazIds.Add(impositionIds[i]);
        markIds.Add(ids[i]);
    }
    return !names.IsEmpty();
}

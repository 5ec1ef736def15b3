/*
 * Keeps custom marks in step with their copies in later impositions of the job. A copy stores the
 * ids of its source mark and imposition, and counts as linked only while its settings still equal
 * the source's. Callers must therefore collect the links before editing a mark and pass them to
 * the update afterwards; collected after the edit, the copies would no longer match. Links run
 * forward in job order, so the search for copies looks at later impositions and the list of
 * possible sources stops at the current one.
 */
#include "CustomMark.h"
#include "CustomMarks.h"
#include "EditingServices.h"
#include "JobNavigation.h"
#include "MarkLinks.h"
#include "Montaz.h"
#include "DataProstredi.h"

#include <algorithm>
#include <tuple>

namespace
{
// Both marks must be stepping, and a negative link id means no link. Equal settings are required
// too, so a copy that was changed on its own is no longer found.
bool IsCopyOf(const CustomMark& candidate, const CustomMark& source, const Montaz& sourceOwner)
{
    // A strip never steps, whatever its stepping switch says.
    return candidate.IsStepping() && source.IsStepping() && candidate.linkImposition >= 0 &&
           candidate.linkMark >= 0 && candidate.linkImposition == sourceOwner.GetId() &&
           candidate.linkMark == source.id && candidate.IsSameSettings(source);
}

// Follows chains: if a mark in imposition 2 copies one in imposition 1, and a mark in 3 copies
// that of 2, both are found from 1. Each step goes on from a later imposition, which ends the
// recursion. The two output lists grow together, so an imposition with two copies appears twice.
void CollectCopies(const CustomMark& mark, const Montaz& owner, const std::vector<Montaz*>& order,
                   std::vector<CustomMark*>& copies, std::vector<Montaz*>& impositions)
{
    const auto at = std::find(order.begin(), order.end(), &owner);
    if (at == order.end())
        return;
    for (auto it = at + 1; it != order.end(); ++it)
    {
        Montaz& later = **it;
        CustomMarks& list = later.GetKrizky().GetCustomMarks();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            CustomMark* candidate = list.GetMark(i);
            if (!candidate || !IsCopyOf(*candidate, mark, owner))
                continue;
            if (std::find(copies.begin(), copies.end(), candidate) != copies.end())
                continue;
            copies.push_back(candidate);
            impositions.push_back(&later);
            CollectCopies(*candidate, later, order, copies, impositions);
        }
    }
}
} // namespace

void FindLinkedMarksInOrder(const CustomMark& mark, const Montaz& imposition,
                            const std::vector<Montaz*>& order, std::vector<CustomMark*>& copies,
                            std::vector<Montaz*>& impositions)
{
    if (mark.IsStepping())
        CollectCopies(mark, imposition, order, copies, impositions);
}

void FindLinkedMarks(const CustomMark* mark, const Montaz* imposition,
                     std::vector<CustomMark*>& copies, std::vector<Montaz*>& impositions)
{
    if (mark && imposition)
        FindLinkedMarksInOrder(*mark, *imposition, GetJobOrder(imposition->document), copies,
                               impositions);
}

// Adds a record for every selected mark, even one without copies. The source is kept by id but the
// copies as pointers, so a record must not outlive the marks it lists.
void Montaz::GetSelectedMarkLinks(OwningArray<CustomLinked>& out)
{
    CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark* mark = list.GetMark(i);
        if (!mark || !mark->selected)
            continue;
        CustomLinked record;
        record.markId = mark->id;
        FindLinkedMarks(mark, this, record.marks, record.impositions);
        out.Add(record);
    }
}

void Montaz::UpdateLinkedMarks(const OwningArray<CustomLinked>& links)
{
    CustomMarks& list = marks.GetCustomMarks();
    for (const CustomLinked& record : links)
        if (CustomMark* mark = list.FindById(record.markId))
            UpdateLinkedMark(mark, record.marks, record.impositions);
}

// Brings the copies to the source's settings and position flags. The source's own imposition is
// not invalidated here; that is left to the caller.
void Montaz::UpdateLinkedMark(CustomMark* source, const std::vector<CustomMark*>& copies,
                              const std::vector<Montaz*>& impositions)
{
    if (!source || impositions.empty())
        return;
    for (CustomMark* copy : copies)
    {
        if (!copy || copy == source)
            continue;
        copy->CopySettings(*source);
        copy->positions.AssignFlags(source->positions);
    }
    // While pages run across the job, the whole job is laid out together.
    if (document && document->IsAutoFill())
        return;
    for (Montaz* imposition : impositions)
    {
        if (!imposition)
            continue;
        // The flags came from the source, whose imposition may have more positions, so they are
        // fitted to the count of this one.
        imposition->SetLayoutValid(false);
        imposition->GetKrizky().GetCustomMarks().ClampPositions(
            static_cast<int>(imposition->GetPositionCount()));
    }
}

void Montaz::RefreshDragLinks()
{
    // Collecting only appends, so without the clear old records would stay in the list.
    linkedmarks.Clear();
    GetSelectedMarkLinks(linkedmarks);
}

void ListLinkSources(const Montaz& current, std::vector<wxString>& labels,
                     std::vector<int>& impositionIds, std::vector<int>& markIds)
{
    ListLinkSourcesInOrder(GetJobOrder(current.document), &current, labels, impositionIds, markIds);
}

void ListLinkSourcesInOrder(const std::vector<Montaz*>& order, const Montaz* current,
                            std::vector<wxString>& labels, std::vector<int>& impositionIds,
                            std::vector<int>& markIds)
{
    for (const Montaz* imposition : order)
    {
        // Sources come from earlier impositions only. A null current never matches, so the whole
        // order is listed.
        if (imposition == current)
            break;
        const CustomMarks& list = imposition->GetKrizky().GetCustomMarks();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CustomMark* mark = list.GetMark(i);
            if (!mark || !mark->IsStepping())
                continue;
            // The number shown is the place in the mark list, counting skipped marks: if the first
            // of three is a strip, the others are labelled 2 and 3. The three output lists share
            // their indices.
            labels.push_back(wxString::Format(wxS("%s%s%i - %s"), imposition->GetName(),
                                              wxS(" : "), i + 1, mark->GetKindName(false)));
            impositionIds.push_back(imposition->GetId());
            markIds.push_back(mark->id);
        }
    }
}

bool ExecuteMarkLinkCommand(Montaz& imposition, int value)
{
    CustomMarks& list = imposition.GetKrizky().GetCustomMarks();
    // Values up to 1 set the link mode of the selected marks directly; a higher value lets the
    // user choose a source.
    if (value <= 1)
    {
        std::vector<CustomMark*> selected;
        list.GetSelected(selected);
        std::vector<std::tuple<int, int, int>> before;
        for (const CustomMark* mark : selected)
            before.emplace_back(mark->linkImposition, mark->linkMark, mark->stepMode);

        // Collected before the mode is set, because the comparison reads the source's present
        // state.
        OwningArray<CustomLinked> links;
        imposition.GetSelectedMarkLinks(links);
        list.SetLinkMode(value);
        bool changed = false;
        for (std::size_t i = 0; i < selected.size(); ++i)
            changed = changed || before[i] != std::make_tuple(selected[i]->linkImposition,
                                                              selected[i]->linkMark,
                                                              selected[i]->stepMode);
        // Setting what is already set is no change: no undo step for it.
        if (!changed)
            return false;
        list.MarkChanged();
        imposition.UpdateLinkedMarks(links);
        imposition.SetLayoutValid(false);
        return true;
    }

    std::vector<wxString> labels;
    std::vector<int> impositionIds;
    std::vector<int> markIds;
    ListLinkSources(imposition, labels, impositionIds, markIds);
    const EditingServices& services = GetEditingServices();
    // With no earlier stepping mark to link to, or no chooser installed, nothing changes.
    if (labels.empty() || !services.chooseLinkSource)
        return false;
    return services.chooseLinkSource(imposition, labels, impositionIds, markIds);
}

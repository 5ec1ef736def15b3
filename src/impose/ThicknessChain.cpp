/*
 * Joins neighbouring impositions of a job into chains that share one thickness correction, and
 * keeps their settings and layouts in step. The chain is not stored: an operation fetches the job
 * order, walks back to the head and then forward, so a changed order or thicknesscontinue flag
 * counts from the next call. The Montaz methods build on these free functions. The job order
 * lookup and both layout services are process-wide pointers to be installed first; without the
 * lookup an imposition is a chain of its own.
 */
#include "ThicknessChain.h"

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "Montaz.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set on the GUI thread at start; read by whichever thread owns a document.
std::atomic<JobOrderLookup> jobOrderLookup{nullptr};
std::atomic<void (*)(DataProstredi*, Montaz&)> layoutSheetsHook{nullptr};
std::atomic<void (*)(Montaz&, bool, bool, bool)> recomputeLayoutHook{nullptr};

// Where the imposition stands in the job order; -1 when it is not there.
long IndexInOrder(const std::vector<Montaz*>& jobOrder, const Montaz* imposition)
{
    const auto found = std::find(jobOrder.begin(), jobOrder.end(), imposition);
    return found == jobOrder.end() ? -1 : static_cast<long>(found - jobOrder.begin());
}

// The job order of the imposition's document, or the imposition alone when
// the job does not list it.
std::vector<Montaz*> OrderAround(Montaz* imposition)
{
    std::vector<Montaz*> order = GetJobOrder(imposition->document);
    if (IndexInOrder(order, imposition) < 0)
        order.assign(1, imposition);
    return order;
}

// Copies one value of the chain; true when it differed.
template <typename T> bool CopyValue(T& target, const T& source)
{
    if (target == source)
        return false;
    target = source;
    return true;
}
} // namespace

void SetJobOrderLookup(JobOrderLookup lookup) { jobOrderLookup.store(lookup); }

std::vector<Montaz*> GetJobOrder(const DataProstredi* document)
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // is stored in between.
    const JobOrderLookup lookup = jobOrderLookup.load();
    if (!document || !lookup)
        return {};
    return lookup(document);
}

void SetThicknessChainServices(const ThicknessChainServices& services)
{
    // Both hooks are replaced together; a null member in services uninstalls that hook.
    layoutSheetsHook.store(services.layoutSheets);
    recomputeLayoutHook.store(services.recomputeLayout);
}

void SetThicknessLayoutPass(void (*layoutSheets)(DataProstredi* document, Montaz& imposition))
{
    layoutSheetsHook.store(layoutSheets);
}

Montaz* FindThicknessPredecessor(const std::vector<Montaz*>& jobOrder, const Montaz* imposition)
{
    // The later imposition of a pair holds the link, so its own flag is tested here, while the
    // previous one only needs correction in force.
    if (!imposition || !imposition->IsThicknessCorrectionOn() || !imposition->thicknesscontinue)
        return nullptr;
    const long index = IndexInOrder(jobOrder, imposition);
    if (jobOrder.size() < 2 || index <= 0)
        return nullptr;
    Montaz* const previous = jobOrder[static_cast<std::size_t>(index - 1)];
    return previous && previous->IsThicknessCorrectionOn() ? previous : nullptr;
}

Montaz* FindThicknessSuccessor(const std::vector<Montaz*>& jobOrder, const Montaz* imposition)
{
    // The imposition's own thicknesscontinue does not matter here, as it only ties it to the one
    // before; the flag of the next one decides.
    if (!imposition || !imposition->IsThicknessCorrectionOn())
        return nullptr;
    const long index = IndexInOrder(jobOrder, imposition);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= jobOrder.size())
        return nullptr;
    Montaz* const next = jobOrder[static_cast<std::size_t>(index) + 1];
    if (next && next->IsThicknessCorrectionOn() && next->thicknesscontinue)
        return next;
    return nullptr;
}

Montaz* FindThicknessChainHead(const std::vector<Montaz*>& jobOrder, const Montaz* imposition)
{
    if (!imposition || !imposition->IsThicknessCorrectionOn())
        return nullptr;
    Montaz* head = const_cast<Montaz*>(imposition);
    // A job order holds every imposition once, so the walk ends; the bound
    // guards against a lookup that answers duplicates.
    for (std::size_t steps = 0; steps <= jobOrder.size(); ++steps)
    {
        Montaz* const previous = FindThicknessPredecessor(jobOrder, head);
        if (!previous)
            break;
        head = previous;
    }
    return head;
}

std::vector<Montaz*> GetThicknessChain(const std::vector<Montaz*>& jobOrder, Montaz* imposition)
{
    std::vector<Montaz*> chain;
    Montaz* member = FindThicknessChainHead(jobOrder, imposition);
    // Outside the order there is no index to walk from, and with an empty order the loop below
    // would not run at all, so the single member is returned here.
    if (member && IndexInOrder(jobOrder, imposition) < 0)
        return {imposition};
    // The bound ends the walk when the order repeats an entry: with A, B, A and both continuing,
    // the successors would alternate between A and B forever, but stop after three.
    while (member && chain.size() < jobOrder.size())
    {
        chain.push_back(member);
        member = FindThicknessSuccessor(jobOrder, member);
    }
    return chain;
}

bool Montaz::IsThicknessCorrectionOn() const
{
    return thicknesscorr && (thicknesstogether || thicknessapart || thicknessscale);
}

bool Montaz::SetThicknessModes(bool apart, bool together, bool scale)
{
    bool changed = false;
    // The link is decided only while correction goes from off to on, and before the modes are
    // overwritten, because the test reads those same fields. Later mode changes leave
    // thicknesscontinue alone.
    if (!IsThicknessCorrectionOn())
    {
        const std::vector<Montaz*> order = GetJobOrder(document);
        const long index = IndexInOrder(order, this);
        const Montaz* const previous =
            (orderindex != 0 && index > 0) ? order[static_cast<std::size_t>(index - 1)] : nullptr;
        const bool link = previous && previous->IsThicknessCorrectionOn() &&
                          previous->thicknessscale == scale &&
                          previous->thicknesstogether == together &&
                          previous->thicknessapart == apart;
        changed |= CopyValue(thicknesscontinue, link);
        if (link)
            changed |= CopyValue(thicknessfirst, previous->thicknessfirst);
    }
    // Compared before the assignments below. With all three modes false thicknesscorr is still
    // set, yet IsThicknessCorrectionOn stays false.
    if (thicknessapart != apart || thicknesstogether != together || thicknessscale != scale ||
        !thicknesscorr)
        changed = true;
    thicknessapart = apart;
    thicknesstogether = together;
    thicknessscale = scale;
    thicknesscorr = true;
    return changed;
}

bool Montaz::SyncThicknessChain(bool force)
{
    bool changed = false;
    // The chain is collected in full before the first write, so changing modes cannot alter the
    // membership midway. It is empty, and nothing changes, when this imposition has no correction
    // in force.
    for (Montaz* member : GetThicknessChain(OrderAround(this), this))
    {
        changed |= CopyValue(member->thicknesstogether, thicknesstogether);
        changed |= CopyValue(member->thicknessapart, thicknessapart);
        changed |= CopyValue(member->thicknessscale, thicknessscale);
        // The chain adopts the first thickness it meets when this imposition
        // has none yet; force spreads this imposition's over the chain.
        const double memberSheet = member->thicknesssheet;
        // Example: with A 0.1, this one 0 and C 0.2, this one takes 0.1 from A and C keeps 0.2;
        // with force C becomes 0.1 too.
        if (memberSheet == 0.0 || thicknesssheet == 0.0 || force)
        {
            if (thicknesssheet == 0.0)
                changed |= CopyValue(thicknesssheet, memberSheet);
            else
                changed |= CopyValue(member->thicknesssheet, thicknesssheet);
        }
        changed |= CopyValue(member->thicknessfirst, thicknessfirst);
    }
    return changed;
}

void Montaz::RelayoutThicknessChain(bool all)
{
    if (!IsThicknessCorrectionOn())
        return;
    // During automatic fill, or when only this imposition is meant, its layout is just marked
    // invalid and the other members stay untouched.
    if ((document && document->IsAutoFill()) || !all)
    {
        SetLayoutValid(false);
        return;
    }
    const auto layout = layoutSheetsHook.load();
    for (Montaz* member : GetThicknessChain(OrderAround(this), this))
    {
        // Reset right before the member's own layout so that its minimum search starts afresh;
        // members further on still hold their old value at this point.
        member->minthicknessshift = ThicknessNoValue;
        if (layout)
            layout(document, *member);
        else
            member->SetLayoutValid(false);
    }
}

void Montaz::RecomputeWithoutAutomatics()
{
    SetLayoutValid(false);
    const bool orientation = autosheetorientation;
    const bool size = autosheetsize;
    const bool grid = autorowcols;
    const bool rotate = autorotatepositions;
    autosheetorientation = false;
    autosheetsize = false;
    autorowcols = false;
    autorotatepositions = false;
    if (const auto recompute = recomputeLayoutHook.load())
        recompute(*this, false, true, false);
    // The saved values are put back only after the recompute has returned, since it must see all
    // four switches off.
    autosheetorientation = orientation;
    autosheetsize = size;
    autorowcols = grid;
    autorotatepositions = rotate;
}

void Montaz::UpdateBleedRects()
{
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        positions[i].UpdateBleedRect();
}

double Montaz::GetChainMinThicknessLast() const
{
    Montaz* const self = const_cast<Montaz*>(this);
    double smallest = ThicknessNoValue;
    for (const Montaz* member : GetThicknessChain(OrderAround(self), self))
        smallest = std::min(smallest, member->thicknesslast);
    // An empty chain leaves the start value in place, which becomes 0. Otherwise the smallest
    // wins: 3.0 and 1.5 give 1.5.
    return smallest == ThicknessNoValue ? 0.0 : smallest;
}

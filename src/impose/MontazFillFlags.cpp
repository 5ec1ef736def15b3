/*
 * Answers how often pages repeat on an imposition and holds the state of the running repeat
 * passes. While the job repeats as one, the repeat switch, counts and passes left come from the
 * job's first imposition; otherwise the imposition uses its own. The queries build on one another:
 * availability gates the switch, the switch and the layout kind decide whether filling is allowed,
 * and the copy counts follow from that. The last method sets foldedpart by comparing page numbers
 * counted from both ends.
 */
#include "Montaz.h"

#include "MontazFillSupport.h"
#include "PageGroups.h"

#include <algorithm>
#include <set>

using namespace fill_support;

// True implies that JobFirst found an imposition, which is why the other methods dereference its
// result without a null check once this holds.
bool Montaz::IsJobRepeat() const
{
    const Montaz* first = JobFirst(*this);
    return first && first->layoutflags[FlagJobRepeat];
}

bool Montaz::IsRepeatAvailable() const
{
    return FlagHolder(*this).layoutflags[FlagRepeatAvailable];
}

bool Montaz::GetRepeat() const
{
    if (!IsRepeatAvailable())
        return false;
    return IsJobRepeat() ? JobFirst(*this)->repeat : repeat;
}

// Returns true only when the stored value changed; an unavailable repeat or an equal value leaves
// everything as it was.
bool Montaz::SetRepeat(bool on)
{
    if (!IsRepeatAvailable())
        return false;
    Montaz& holder = IsJobRepeat() ? *JobFirst(*this) : *this;
    if (holder.repeat == on)
        return false;
    holder.repeat = on;
    return true;
}

bool Montaz::IsRepeatFromBegin() const
{
    const Montaz& holder = FlagHolder(*this);
    return GetRepeat() && (holder.layoutflags[FlagRepeatFromBeginForced] || holder.repeatfrombegin);
}

bool Montaz::IsRepeatAllowed() const
{
    if (!IsRepeatAvailable())
        return false;
    if (IsJobRepeat())
    {
        // One imposition with impotype 1 or a cut stack rules filling out for the whole job.
        for (const Montaz* m : GetJobOrder(document))
            if (m->impotype == 1 || m->impocutstack)
                return false;
        return !IsRepeatFromBegin();
    }
    if (impotype == 1 || impocutstack || IsFoldedTogetherActive())
        return false;
    return !IsRepeatFromBegin();
}

bool Montaz::IsRepeatFillOn() const
{
    const Montaz& holder = IsJobRepeat() ? *JobFirst(*this) : *this;
    return IsRepeatAllowed() && holder.repeatfill && GetRepeat();
}

int Montaz::GetRepeatCopies() const
{
    if (!GetRepeat())
        return 1;
    if (IsJobRepeat())
    {
        const Montaz& first = *JobFirst(*this);
        return first.IsRepeatFillOn() ? static_cast<int>(first.GetPositionCount())
                                      : first.repeatcount;
    }
    // While filling, the copies equal the number of positions: 8 positions give 8 copies, whatever
    // repeatcount holds.
    return IsRepeatFillOn() ? static_cast<int>(GetPositionCount()) : repeatcount;
}

int Montaz::GetEffectiveRepeatCount() const
{
    if (!IsRepeatAvailable())
        return 1;
    if (IsJobRepeat())
    {
        const Montaz& first = *JobFirst(*this);
        // Unlike GetRepeatCopies, a job repeat gives repeatcount here even while filling is on.
        return first.repeat ? first.repeatcount : 1;
    }
    if (!GetRepeat())
        return 1;
    return IsRepeatFillOn() ? static_cast<int>(GetPositionCount()) : repeatcount;
}

int Montaz::GetRepeatCount(int groupId) const
{
    if (!IsRepeatFillOn() || IsJobRepeat())
        return GetEffectiveRepeatCount();
    // Sets count a number once however many positions share it. Fronts numbered 0, 0, 1 and backs
    // numbered 0, 1, 2 give sizes 2 and 3, so the result is 3; a group with no matching position
    // gives 0.
    std::set<int> fronts;
    std::set<int> backs;
    for (const Pozice& p : positions)
    {
        if (!SideFromEnd(*this, p, false) && SideGroup(p, false) == groupId &&
            SideNumber(p, false) >= 0)
            fronts.insert(SideNumber(p, false));
        if (!onesided && !SideFromEnd(*this, p, true) && SideGroup(p, true) == groupId &&
            SideNumber(p, true) >= 0)
            backs.insert(SideNumber(p, true));
    }
    return static_cast<int>(std::max(fronts.size(), backs.size()));
}

bool Montaz::HasBooklet() const
{
    return FlagHolder(*this).layoutflags[FlagHasBooklet];
}

bool Montaz::AreSheetsDifferent() const
{
    return FlagHolder(*this).layoutflags[FlagSheetsDiffer];
}

// The repeat state is the first imposition's while the job repeats as one.
bool Montaz::IsRepeatPassPending() const
{
    return IsJobRepeat() ? JobFirst(*this)->fillflag : fillflag;
}

void Montaz::SetRepeatPassPending(bool on)
{
    fillflag = on;
    if (IsJobRepeat())
        JobFirst(*this)->fillflag = on;
}

int Montaz::GetRepeatPassesLeft() const
{
    return IsJobRepeat() ? JobFirst(*this)->repeatremaining : repeatremaining;
}

void Montaz::SetRepeatPassesLeft(int passes)
{
    (IsJobRepeat() ? *JobFirst(*this) : *this).repeatremaining = passes;
}

void Montaz::DecRepeatPassesLeft()
{
    Montaz& holder = IsJobRepeat() ? *JobFirst(*this) : *this;
    if (holder.repeatremaining > 0)
        --holder.repeatremaining;
}

int Montaz::GetRepeatMode() const
{
    const Montaz* first = JobFirst(*this);
    // The mode follows the first imposition whenever JobFirst finds one, whether or not the job
    // repeats.
    return first ? first->repeatmode : repeatmode;
}

void Montaz::SetRepeatMode(int mode)
{
    repeatmode = mode;
    if (Montaz* first = JobFirst(*this))
        first->repeatmode = mode;
}

void Montaz::CollectFillDirections() { FindOrderVariants(); }

void Montaz::UpdateBookletFoldFlags()
{
    // Balanced: every page group has as many distinct numbers counted from
    // the end as from the start. Pages of a group on an n-up layout all
    // count from the start, so such a layout is never balanced.
    foldedpart = true;
    // With no page groups the loop does not run and the layout stays balanced; otherwise it ends
    // at the first group that differs.
    PageGroups* groups = GroupsOf(*this);
    const int groupCount = groups ? groups->GetGroupCount() : 0;
    for (int i = 0; i < groupCount && foldedpart; ++i)
    {
        const int g = groups->GetGroupId(i);
        // Sorted lists rather than sets: every layout pass asks this for
        // every position.
        std::vector<int> fromEnd;
        std::vector<int> fromStart;
        for (const Pozice& p : positions)
        {
            for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
            {
                const bool back = pass == 1;
                if (SideGroup(p, back) != g || SideNumber(p, back) < 0)
                    continue;
                (SideFromEnd(*this, p, back) ? fromEnd : fromStart).push_back(SideNumber(p, back));
            }
        }
        const auto distinct = [](std::vector<int>& numbers)
        {
            // std::unique drops only neighbouring duplicates, so the sort has to come first.
            // From-end numbers 1, 0 and from-start numbers 0, 1, 1 both yield 2, which is
            // balanced.
            std::sort(numbers.begin(), numbers.end());
            return std::unique(numbers.begin(), numbers.end()) - numbers.begin();
        };
        if (distinct(fromEnd) != distinct(fromStart))
            foldedpart = false;
    }
}

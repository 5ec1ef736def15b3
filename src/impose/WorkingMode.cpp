#include "DataProstredi.h"
#include "Montaz.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int ModeQuick = DataProstredi::ModeQuick;
constexpr int ModeStandard = DataProstredi::ModeStandard;
constexpr int ModeExpert = DataProstredi::ModeExpert;

// The number of stacks the auto-cutter cuts: 1 while it is off, whatever
// kind of layout holds the pages.
int CutStackCountInForce(const Montaz& m)
{
    return m.autocutter ? m.cutstackcount : 1;
}

// Thickness correction with at least one of its modes chosen.
bool ThicknessCorrectionInForce(const Montaz& m)
{
    return m.thicknesscorr && (m.thicknesstogether || m.thicknessapart || m.thicknessscale);
}

// Gives the gaps of a grid the count it needs, keeping the gaps it has: a
// layout that was a grid before it went free gets its own gaps back. New
// gaps repeat the last one; where there was none, the template gives a gap
// only when the user locked it.
void FitGapCount(MezeryArray& gaps, const Mezery& gapTemplate, int needed)
{
    const std::size_t want = static_cast<std::size_t>(std::max(needed, 0));
    const std::size_t have = gaps.GetCount();
    if (have > want)
        gaps.RemoveAt(want, have - want);
    else if (have > 0)
        gaps.Add(Mezery(gaps.Last()), want - have);
    else if (gapTemplate.IsUserLocked())
        gaps.Add(gapTemplate, want);
    else
        gaps.Add(Mezery(), want);
}

bool SameFrontsAndRotations(const Montaz& a, const Montaz& b)
{
    if (a.GetPositionCount() != b.GetPositionCount())
        return false;
    for (unsigned i = 0; i < a.GetPositionCount(); ++i)
    {
        const Pozice& p = a.GetPosition(i);
        const Pozice& q = b.GetPosition(i);
        if (p.GetPage(false) != q.GetPage(false) || p.posrotation != q.posrotation)
            return false;
    }
    return true;
}

// The automatic order of the mode: renumbered when the mode numbers
// automatically, then turned.
void ApplyAutoOrder(Montaz& m, int mode)
{
    if (mode == ModeQuick || m.IsAutoFillActive(mode))
        m.NumberPositions(m.GetStartPageGroup(), mode);
    m.ApplyAutoRotation(mode);
}

} // namespace

bool Montaz::MatchesAutoOrder(Montaz& other, int* outTurn, int mode) const
{
    if (outTurn)
        *outTurn = GetWorkTurn();
    ApplyAutoOrder(other, mode);
    if (SameFrontsAndRotations(*this, other))
        return true;

    // A one-sided grid may show the automatic order of the other turn.
    if (!onesided || freemode || !IsAutoFillActive(mode))
        return false;
    const int resolved = ResolveWorkTurn(workturn);
    if (resolved != 1 && resolved != 2)
        return false;
    const int alternative = resolved == 1 ? 2 : 1;
    other.workturn = alternative;
    ApplyAutoOrder(other, mode);
    if (!SameFrontsAndRotations(*this, other))
        return false;
    if (outTurn)
        *outTurn = alternative;
    return true;
}

void Montaz::ArrangePositionsInGrid()
{
    std::vector<std::vector<int>> rows;
    int longest = 0;
    GetPositionRows(rows, longest);
    if (rows.empty() || longest < 1)
        return;

    // Padding short rows can multiply the positions of an odd free layout
    // (a staircase of n positions gives about n * n / 4); the lowest rows go
    // rather than the imposition growing past what a grid may hold.
    const std::size_t rowLimit =
        std::max<std::size_t>(1, MaxPositionCount / static_cast<unsigned>(longest));
    if (rows.size() > rowLimit)
        rows.resize(rowLimit);

    PoziceArray grid;
    for (const std::vector<int>& row : rows)
    {
        for (int k = 0; k < longest; ++k)
        {
            const int last = static_cast<int>(row.size()) - 1;
            grid.Add(positions[static_cast<std::size_t>(
                row[static_cast<std::size_t>(std::min(k, last))])]);
        }
    }
    positions.Clear();
    positions.Append(grid);
    rowscount = static_cast<int32_t>(rows.size());
    columnscount = longest;

    FitGapCount(rowgaps, rowgaptemplate, rowscount - 1);
    FitGapCount(columngaps, columngaptemplate, columnscount - 1);
}

bool Montaz::FitsWorkingMode(int mode) const
{
    if (mode != ModeQuick && mode != ModeStandard)
        return true;

    if (CutStackCountInForce(*this) > 1)
        return false;
    if (impotype == 0 && (GetWorkTurn() & 4) == 0)
        return false;
    if (!croppages || plate)
        return false;

    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        if (mode == ModeQuick &&
            (!p.posautobleed || p.posalignhoriz != 1 || p.posalignvert != 1 || p.posrotback180))
            return false;
        if (p.pospagefrontgrouppages != 0 || (!onesided && p.pospagebackgrouppages != 0))
            return false;
    }

    // The mode must show the page order as it is.
    Montaz reduced = *this;
    reduced.ApplyWorkingModeRestrictions(mode, GetDocumentMode());
    int turn = 0;
    if (!MatchesAutoOrder(reduced, &turn, mode))
        return false;

    if (groupssheet || IsFoldedTogetherActive())
        return false;

    if (mode == ModeQuick)
    {
        if (freemode || !IsAutoFillActive(ModeQuick) || !automargin || !autobleed || nullmargin ||
            ThicknessCorrectionInForce(*this) || !autofillpos || !autosizepos ||
            !autofurthersheets || alignhoriz != 1 || alignvert != 1 || forcebleed)
            return false;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            if (!positions[i].posautobleed)
                return false;
        }
        return marks.FitsInterfaceMode(ModeQuick);
    }

    if (ThicknessCorrectionInForce(*this))
        return false;
    return marks.FitsInterfaceMode(ModeStandard);
}

void Montaz::ApplyWorkingModeRestrictions(int mode, int previousMode)
{
    {
        Montaz reordered = *this;
        int turn = 0;
        if (MatchesAutoOrder(reordered, &turn, mode))
            workturn = turn;
    }

    if (mode == ModeQuick)
    {
        if (freemode)
        {
            ArrangePositionsInGrid();
            freemode = false;
        }
        autocutter = false;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            Pozice& p = positions[i];
            p.posautobleed = true;
            p.posalignhoriz = 1;
            p.posalignvert = 1;
            p.posrotation = 0;
            p.posrotback180 = false;
            p.pospagefrontgrouppages = 0;
            p.pospagebackgrouppages = 0;
            p.selectedfront = p.selectedback = false;
            p.iscurrent = p.iscurrentback = false;
            p.droptarget = p.droptargetback = false;
        }
        automargin = true;
        autobleed = true;
        nullmargin = false;
        autoshift = true;
        thicknesscorr = false;
        forcebleed = false;
        autofillpos = true;
        autosizepos = true;
        autofurthersheets = true;
        bindfrontback = true;
        alignhoriz = 1;
        alignvert = 1;
        groupssheet = false;
        plate = false;
        foldedtogether = false;
        croppages = true;
        SetLayoutValid(false);
        marks.ApplyWorkingMode(ModeQuick);
    }
    else if (mode == ModeStandard)
    {
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            positions[i].pospagefrontgrouppages = 0;
            positions[i].pospagebackgrouppages = 0;
        }
        // The thickness modes stay so that expert mode finds them again.
        autoshift = true;
        thicknesscorr = false;
        autocutter = false;
        groupssheet = false;
        plate = false;
        foldedtogether = false;
        croppages = true;
        SetLayoutValid(false);
        marks.ApplyWorkingMode(ModeStandard);
    }
    else if (mode == ModeExpert)
    {
        firstpage =
            NormalizeFirstPage(firstpage, previousMode, impotype, impotype == 1 ? subtype : 0);
        if (previousMode != ModeExpert)
            filldirection = 0;
    }
}

#include "Montaz.h"

#include "LengthUnit.h"
#include "MontazFileServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr unsigned MaxGridSide = 1000;

// The gap a grid gets when it grows: a copy of its last gap, or for a
// first gap the template when the user locked it, else an automatic 0.
Mezery NewGap(const MezeryArray& gaps, const Mezery& gapTemplate)
{
    if (gaps.GetCount() > 0)
        return gaps[gaps.GetCount() - 1];
    if (gapTemplate.IsUserLocked())
        return Mezery(gapTemplate.value, true);
    return Mezery();
}

void ResizeGaps(MezeryArray& gaps, std::size_t count, const Mezery& gapTemplate)
{
    if (gaps.GetCount() > count)
        gaps.RemoveAt(count, gaps.GetCount() - count);
    while (gaps.GetCount() < count)
        gaps.Add(NewGap(gaps, gapTemplate));
}

double GapValue(const MezeryArray& gaps, std::size_t index)
{
    // A negative gap counts as none where positions are placed.
    return index < gaps.GetCount() ? std::max(gaps[index].value, 0.0) : 0.0;
}

// A bleed that faces a gap never reaches beyond its middle. A bleed that
// was cut to half of the old gap follows the gap, up to the imposition's
// bleed of that side; forcebleed makes every facing bleed half the gap.
void FollowGap(Pozice& p, double& bleed, double& setBleed, double impositionBleed, double gap,
               double oldGap, bool forceBleed, int unit)
{
    if (p.posautobleed)
        return;
    const double half = gap / 2;
    const double tolerance = GetEqualityTolerance(unit);
    const bool wasHalf = std::fabs(2 * bleed - oldGap) < tolerance;
    double value = bleed;
    if (2 * bleed > gap || forceBleed)
        value = half;
    else if (half > impositionBleed)
    {
        if (impositionBleed > bleed && wasHalf)
            value = impositionBleed;
        else
            return;
    }
    else if (wasHalf)
        value = half;
    else
        return;
    bleed = value;
    setBleed = value;
    p.setbleedactive = true;
    p.UpdateBleedRect();
}
} // namespace

bool Montaz::SetGridSize(unsigned rows, unsigned columns, bool warn, Montaz* templ)
{
    if (rows < 1 || columns < 1 || rows > MaxGridSide || columns > MaxGridSide ||
        static_cast<uint64_t>(rows) * columns > MaxPositionCount)
    {
        if (warn)
            ShowPositionError(document);
        return false;
    }

    const unsigned oldRows = static_cast<unsigned>(std::max(rowscount, 1));
    const unsigned oldColumns = static_cast<unsigned>(std::max(columnscount, 1));
    if (rows == oldRows && columns == oldColumns && GetPositionCount() == rows * columns &&
        rowgaps.GetCount() == rows - 1 && columngaps.GetCount() == columns - 1)
        return true;

    ResizeGaps(rowgaps, rows - 1, rowgaptemplate);
    ResizeGaps(columngaps, columns - 1, columngaptemplate);

    // Cells that existed keep their position; new cells copy the last row or
    // column (or the template's cell) and continue the grid past it.
    PoziceArray grid;
    for (unsigned r = 0; r < rows; ++r)
    {
        for (unsigned c = 0; c < columns; ++c)
        {
            const unsigned oldIndex = r * oldColumns + c;
            if (r < oldRows && c < oldColumns && oldIndex < GetPositionCount())
            {
                grid.Add(positions[oldIndex]);
                continue;
            }
            const unsigned sourceRow = std::min(r, oldRows - 1);
            const unsigned sourceColumn = std::min(c, oldColumns - 1);
            const unsigned sourceIndex = sourceRow * oldColumns + sourceColumn;
            Pozice p = GetPosition(std::min(sourceIndex, GetPositionCount() - 1));
            if (GetPositionCount() == 0)
                p.Init();
            if (templ && templ->GetPositionCount() > 0)
            {
                const unsigned templIndex =
                    std::min(r * static_cast<unsigned>(std::max(templ->columnscount, 1)) + c,
                             templ->GetPositionCount() - 1);
                const double left = p.posleft;
                const double top = p.postop;
                p = templ->positions[templIndex];
                p.posleft = left;
                p.postop = top;
            }
            p.selectedfront = p.selectedback = false;
            p.iscurrent = p.iscurrentback = false;
            p.droptarget = p.droptargetback = false;
            if (c >= oldColumns)
            {
                const Pozice& left = grid[r * columns + c - 1];
                if (lastcolumnwidth > 0)
                    p.poswidth = lastcolumnwidth;
                p.posleft = left.posleft + left.poswidth + GapValue(columngaps, c - 1);
                if (r < oldRows)
                    p.postop = left.postop;
            }
            if (r >= oldRows)
            {
                const Pozice& above = grid[(r - 1) * columns + c];
                if (lastrowheight > 0)
                    p.posheight = lastrowheight;
                p.postop = above.postop + above.posheight + GapValue(rowgaps, r - 1);
                if (c < oldColumns)
                    p.posleft = above.posleft;
            }
            p.UpdateBleedRect();
            grid.Add(p);
        }
    }
    positions.Clear();
    positions.Append(grid);
    rowscount = static_cast<int32_t>(rows);
    columnscount = static_cast<int32_t>(columns);
    if (currentposition >= static_cast<int32_t>(GetPositionCount()))
        currentposition = -1;
    SetLayoutValid(false);
    return true;
}

void Montaz::SetColumnGap(int index, double value)
{
    if (freemode || index < 0 || index >= columnscount - 1 ||
        static_cast<std::size_t>(index) >= columngaps.GetCount())
        return;
    Mezery& gap = columngaps[static_cast<std::size_t>(index)];
    const double old = gap.value;
    gap.value = value;
    for (int r = 0; r < rowscount; ++r)
    {
        const unsigned right = static_cast<unsigned>(index + 1 + r * columnscount);
        const unsigned left = static_cast<unsigned>(index + r * columnscount);
        if (right < GetPositionCount())
        {
            Pozice& p = positions[right];
            FollowGap(p, p.posbleedleft, p.setbleedleft, bleedleft, value, old, forcebleed, unit);
        }
        if (left < GetPositionCount())
        {
            Pozice& p = positions[left];
            FollowGap(p, p.posbleedright, p.setbleedright, bleedright, value, old, forcebleed,
                      unit);
        }
    }
}

void Montaz::SetRowGap(int index, double value)
{
    if (freemode || index < 0 || index >= rowscount - 1 ||
        static_cast<std::size_t>(index) >= rowgaps.GetCount())
        return;
    Mezery& gap = rowgaps[static_cast<std::size_t>(index)];
    const double old = gap.value;
    gap.value = value;
    for (int c = 0; c < columnscount; ++c)
    {
        const unsigned below = static_cast<unsigned>(c + columnscount * (index + 1));
        const unsigned above = static_cast<unsigned>(c + columnscount * index);
        if (below < GetPositionCount())
        {
            Pozice& p = positions[below];
            FollowGap(p, p.posbleedtop, p.setbleedtop, bleedtop, value, old, forcebleed, unit);
        }
        if (above < GetPositionCount())
        {
            Pozice& p = positions[above];
            FollowGap(p, p.posbleedbottom, p.setbleedbottom, bleedbottom, value, old, forcebleed,
                      unit);
        }
    }
}

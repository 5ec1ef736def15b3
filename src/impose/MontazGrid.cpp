/*
 * Changes one gap of the grid and lets the bleeds on both sides of it follow. SetColumnGap and
 * SetRowGap store the new value and hand each neighbouring position to FollowGap together with the
 * old one, which shows whether a bleed had been cut to fit. Positions are not moved here; that is
 * left to the next layout.
 */
#include "Montaz.h"

#include "LengthUnit.h"

#include <cmath>

namespace
{
// A bleed that faces a gap never reaches beyond its middle. A bleed that
// was cut to half of the old gap follows the gap, up to the imposition's
// bleed of that side; forcebleed makes every facing bleed half the gap.
void FollowGap(Pozice& p, double& bleed, double& setBleed, double impositionBleed, double gap,
               double oldGap, bool forceBleed, int unit)
{
    // Automatic bleeds are not changed here.
    if (p.posautobleed)
        return;
    // With an imposition bleed of 3, an old gap of 4 and a bleed of 2: a gap of 2 cuts the bleed
    // to 1, a gap of 5 lets it grow to 2.5, and a gap of 10 stops it at 3. A bleed of 1 was not
    // half of 4, so it stays at 1 for the two wider gaps.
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

void Montaz::SetColumnGap(int index, double value)
{
    if (freemode || index < 0 || index >= columnscount - 1 ||
        static_cast<std::size_t>(index) >= columngaps.GetCount())
        return;
    Mezery& gap = columngaps[static_cast<std::size_t>(index)];
    // Must be read before the new value is stored, or FollowGap could not tell a bleed cut to half
    // of the old gap.
    const double old = gap.value;
    gap.value = value;
    for (int r = 0; r < rowscount; ++r)
    {
        // The gap lies between the zero-based columns index and index + 1. In a grid of 3 columns,
        // gap 1 in row 1 has position 5 on its right and 4 on its left. Each is checked on its
        // own, as the last row may be short.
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
        // Gap 0 in a grid of 3 columns lies between positions 0 to 2 above and 3 to 5 below.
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

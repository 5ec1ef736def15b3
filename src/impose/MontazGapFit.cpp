#include "Montaz.h"

#include <algorithm>
#include <cstddef>

namespace
{

// The largest bleeds of a set of positions, split into the ones that grow
// with the scale (automatic bleeds taken from the pages) and the ones that
// stay (bleeds set by hand, or any bleed once automatic bleed is off).
// Both start at 0, so inward bleeds never count.
struct BleedSplit
{
    double automatic = 0.0;
    double fixed = 0.0;

    void Take(const Pozice& p, double bleed, bool autobleed)
    {
        double& into = (autobleed && p.posautobleed) ? automatic : fixed;
        into = std::max(into, bleed);
    }
};

// How one axis of the grid reads: lines run along the axis (rows for the
// row axis), each line crosses the other axis; start and end are the bleeds
// of a position that face the start and the end of the axis.
struct Axis
{
    int lines;
    int across;
    bool byRows;
    double Pozice::*start;
    double Pozice::*end;
};

const Pozice* PositionOf(const Montaz& m, const Axis& axis, int line, int across)
{
    const int columns = std::max(m.columnscount, 1);
    const int row = axis.byRows ? line : across;
    const int column = axis.byRows ? across : line;
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                              static_cast<std::size_t>(column);
    // A grid short of positions is read as far as it goes.
    return index < m.positions.GetCount() ? &m.positions[index] : nullptr;
}

BleedSplit LineBleeds(const Montaz& m, const Axis& axis, int line, double Pozice::*side)
{
    BleedSplit split;
    for (int i = 0; i < axis.across; ++i)
        if (const Pozice* p = PositionOf(m, axis, line, i))
            split.Take(*p, p->*side, m.autobleed);
    return split;
}

// The marks need max(a, s * b + c) at this end. When the fixed room a wins
// outright the margin is one fixed piece; otherwise the outer room c is a
// fixed piece of its own and the rest is solved, growing with the bleed.
void AddAutomaticMargin(FitMezeraArray& list, double s, double a, double b, double c,
                        const BleedSplit& bleeds)
{
    if (a > s * b + c && a > s * bleeds.automatic)
    {
        const double fixed = std::max(a, bleeds.fixed);
        list.Add(FitMezera(fixed, fixed, bleeds.automatic, true));
        return;
    }
    if (c > 0)
    {
        list.Add(FitMezera(c, 0, 0, true));
        a -= c;
    }
    list.Add(FitMezera(-1, std::max(bleeds.fixed, a), std::max(b, bleeds.automatic), true));
}

void AddGap(FitMezeraArray& list, const Montaz& m, const Axis& axis, const Mezery& gap, int line)
{
    if (gap.locked)
    {
        list.Add(FitMezera(std::max(gap.value, 0.0), 0, 0, false));
        return;
    }
    // Both facing bleeds are doubled: the gap must hold the larger of them
    // on either side of the cut.
    BleedSplit split;
    for (int i = 0; i < axis.across; ++i)
    {
        if (const Pozice* before = PositionOf(m, axis, line, i))
            split.Take(*before, 2 * (before->*axis.end), m.autobleed);
        if (const Pozice* after = PositionOf(m, axis, line + 1, i))
            split.Take(*after, 2 * (after->*axis.start), m.autobleed);
    }
    list.Add(FitMezera(-1, split.fixed, split.automatic, false));
}

double BuildGapFit(const Montaz& m, const Axis& axis, const MezeryArray& gaps, double s,
                   double aStart, double aEnd, double cStart, double cEnd, double bStart,
                   double bEnd, double marginStart, double marginEnd, FitMezeraArray& list)
{
    if (m.freemode)
        return 0.0;
    list.Clear();

    if (m.automargin)
    {
        AddAutomaticMargin(list, s, aStart, bStart, cStart, LineBleeds(m, axis, 0, axis.start));
        AddAutomaticMargin(list, s, aEnd, bEnd, cEnd,
                           LineBleeds(m, axis, axis.lines - 1, axis.end));
    }
    else
    {
        list.Add(FitMezera(marginStart, 0, 0, true));
        list.Add(FitMezera(marginEnd, 0, 0, true));
    }

    // A gap array that falls short of the grid reads as unlocked gaps,
    // which take their size from the bleeds alone.
    const Mezery automaticGap;
    for (int line = 0; line + 1 < axis.lines; ++line)
    {
        const std::size_t i = static_cast<std::size_t>(line);
        AddGap(list, m, axis, i < gaps.GetCount() ? gaps[i] : automaticGap, line);
    }

    double extent = 0.0;
    for (const FitMezera& piece : list)
        extent += piece.value >= 0 ? piece.value : piece.fixedwidth;
    return extent;
}

} // namespace

double Montaz::BuildRowGapFit(double s, double aStart, double aEnd, double cStart, double cEnd,
                              double bStart, double bEnd, FitMezeraArray& list) const
{
    const Axis axis{std::max(rowscount, 1), std::max(columnscount, 1), true, &Pozice::posbleedtop,
                    &Pozice::posbleedbottom};
    return BuildGapFit(*this, axis, rowgaps, s, aStart, aEnd, cStart, cEnd, bStart, bEnd,
                       impomargintop, impomarginbottom, list);
}

double Montaz::BuildColumnGapFit(double s, double aStart, double aEnd, double cStart, double cEnd,
                                 double bStart, double bEnd, FitMezeraArray& list) const
{
    const Axis axis{std::max(columnscount, 1), std::max(rowscount, 1), false, &Pozice::posbleedleft,
                    &Pozice::posbleedright};
    return BuildGapFit(*this, axis, columngaps, s, aStart, aEnd, cStart, cEnd, bStart, bEnd,
                       impomarginleft, impomarginright, list);
}

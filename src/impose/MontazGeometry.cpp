#include "Montaz.h"

#include "LengthUnit.h"
#include "MontazStateServices.h"

#include <algorithm>

namespace
{
// Edges of a rectangle, whatever the sign of its width and height.
struct Edges
{
    double left, top, right, bottom;
};

Edges EdgesOf(const FRect& r)
{
    return Edges{std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height),
                 std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height)};
}

void Include(Edges& total, const Edges& e)
{
    total.left = std::min(total.left, e.left);
    total.top = std::min(total.top, e.top);
    total.right = std::max(total.right, e.right);
    total.bottom = std::max(total.bottom, e.bottom);
}

// The union of the position rectangles, or with bleeds of the positions grown
// by the positive parts of their current bleeds. Only for a layout that has
// positions.
Edges UnionOfPositions(const PoziceArray& positions, bool bleeds)
{
    Edges total = EdgesOf(bleeds ? positions[0].GetBleedRect() : positions[0].GetRect());
    for (const Pozice& p : positions)
        Include(total, EdgesOf(bleeds ? p.GetBleedRect() : p.GetRect()));
    return total;
}

// Inward bleeds only ever push a size up: the part of the two bleeds of an
// axis that lies inside the position.
double InwardBleeds(double start, double end)
{
    return -std::min(start, 0.0) - std::min(end, 0.0);
}

// A gap missing from the grid or set negative adds nothing.
double GapLength(double gap) { return std::max(gap, 0.0); }
} // namespace

void Montaz::RecomputeGeometry(double scale)
{
    ComputeBleeds(scale);
    FitMarginsToMarks();
    LayoutGrid(scale);
}

void Montaz::LayoutGrid(double scale)
{
    for (Pozice& p : positions)
        p.SetSize(FPoint(p.poswidth * scale, p.posheight * scale));

    const unsigned count = GetPositionCount();
    if (!freemode)
    {
        const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
        const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
        auto index = [columns](unsigned row, unsigned column) { return row * columns + column; };

        for (unsigned c = 0; c < columns; ++c)
        {
            double width = 0.0;
            for (unsigned r = 0; r < rows && index(r, c) < count; ++r)
                width = std::max(width, positions[index(r, c)].poswidth);
            for (unsigned r = 0; r < rows && index(r, c) < count; ++r)
            {
                Pozice& p = positions[index(r, c)];
                p.SetWidth(std::max(width, InwardBleeds(p.posbleedleft, p.posbleedright)));
                p.SetHeight(std::max(p.posheight, InwardBleeds(p.posbleedtop, p.posbleedbottom)));
            }
        }

        double y = impomargintop;
        for (unsigned r = 0; r < rows; ++r)
        {
            double height = 0.0;
            for (unsigned c = 0; c < columns && index(r, c) < count; ++c)
                height = std::max(height, positions[index(r, c)].posheight);
            double x = impomarginleft;
            for (unsigned c = 0; c < columns && index(r, c) < count; ++c)
            {
                Pozice& p = positions[index(r, c)];
                p.SetWidth(std::max(p.poswidth, InwardBleeds(p.posbleedleft, p.posbleedright)));
                p.SetHeight(std::max(height, InwardBleeds(p.posbleedtop, p.posbleedbottom)));
                p.posleft = x;
                p.postop = y;
                x += p.poswidth;
                if (c + 1 < columns)
                    x += GapLength(GetColumnGap(c + 2));
            }
            y += height;
            if (r + 1 < rows)
                y += GapLength(GetRowGap(r + 2));
        }
        return;
    }

    if (autosheetsize && count > 0)
    {
        const Edges bounds = UnionOfPositions(positions, false);
        const FPoint offset(impomarginleft - bounds.left, impomargintop - bounds.top);
        for (Pozice& p : positions)
            p.Move(offset);
    }
}

void Montaz::FitMarginsToMarks()
{
    double trim[4] = {0, 0, 0, 0}, bleed[4] = {0, 0, 0, 0}, outer[4] = {0, 0, 0, 0};
    // Without the marks library nothing needs room, as for an imposition
    // without marks.
    MeasureMarksThroughServices(*this, trim, bleed, outer);
    double need[4];
    for (int side = 0; side < 4; ++side)
        need[side] = std::max(trim[side], bleed[side] + outer[side]);

    double* const margins[4] = {&impomarginleft, &impomarginright, &impomargintop,
                                &impomarginbottom};
    if (automargin)
    {
        marksoutsidemargins = false;
        double base[4] = {bleedleft, bleedright, bleedtop, bleedbottom};
        if (freemode && GetPositionCount() > 0)
        {
            const Edges t = UnionOfPositions(positions, false);
            const Edges e = UnionOfPositions(positions, true);
            base[0] = t.left - e.left;
            base[1] = e.right - t.right;
            base[2] = t.top - e.top;
            base[3] = e.bottom - t.bottom;
        }
        for (int side = 0; side < 4; ++side)
            *margins[side] = std::max(base[side], need[side]);
        return;
    }

    const double tolerance = GetOverlapTolerance(unit);
    marksoutsidemargins = false;
    for (int side = 0; side < 4; ++side)
        if (need[side] - *margins[side] > tolerance)
            marksoutsidemargins = true;
}

bool Montaz::BleedsExceedMargins()
{
    if (!layoutvalid)
        FitMarginsToMarks();
    const double tolerance = GetOverlapTolerance(unit);
    if (freemode && GetPositionCount() > 0)
    {
        const Edges trim = UnionOfPositions(positions, false);
        const Edges content{trim.left - impomarginleft, trim.top - impomargintop,
                            trim.right + impomarginright, trim.bottom + impomarginbottom};
        for (const Pozice& p : positions)
        {
            const Edges e = EdgesOf(p.GetBleedRect());
            if (content.left - e.left > tolerance || content.top - e.top > tolerance ||
                e.right - content.right > tolerance || e.bottom - content.bottom > tolerance)
                return true;
        }
        return false;
    }
    return bleedleft - impomarginleft > tolerance || bleedright - impomarginright > tolerance ||
           bleedtop - impomargintop > tolerance || bleedbottom - impomarginbottom > tolerance;
}

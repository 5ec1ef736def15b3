/*
 * Draws centre marks and registration marks around the trim, marks between or around the
 * positions, and lines through the gaps of the grid. The drawing functions test the switches and
 * the show-on rule before they fetch any sizes. Where a kind needs room outside the trim, the
 * margins are raised before the test for drawing, so a call that only measures reserves room as
 * well. In a free layout the marks around positions go one by one through Krizky::DrawInMark,
 * which hides what would fall on a neighbour.
 */
#include "LengthUnit.h"
#include "MarkSide.h"
#include "Montaz.h"
#include "Pozice.h"

#include <vector>

namespace
{
void RaiseLeftRight(MarginRecord* record, double value)
{
    if (record == nullptr)
        return;
    record->RaiseLeft(value);
    record->RaiseRight(value);
}

void RaiseTopBottom(MarginRecord* record, double value)
{
    if (record == nullptr)
        return;
    record->RaiseTop(value);
    record->RaiseBottom(value);
}

// Positions are numbered row by row, so row * columns is the first position of the row; with 3
// columns, row 2 is read from position 6.
double RowMiddle(const MarkSide& side, unsigned row)
{
    const FRect p = side.PositionRect(row * side.columns);
    return p.y + p.height / 2;
}

double ColumnMiddle(const MarkSide& side, unsigned column)
{
    const FRect p = side.PositionRect(column);
    return p.x + p.width / 2;
}

// The middle of the gap above a row, and of the gap left of a column.
double RowGap(const MarkSide& side, unsigned row)
{
    // Row must be at least 1, as row - 1 is unsigned and would wrap at 0. If the row above ends at
    // 100 and this one starts at 110, the result is 105.
    return (side.PositionRect((row - 1) * side.columns).GetEnd(false) +
            side.PositionRect(row * side.columns).y) /
           2;
}

double ColumnGap(const MarkSide& side, unsigned column)
{
    return (side.PositionRect(column - 1).GetEnd(true) + side.PositionRect(column).x) / 2;
}
} // namespace

void DrawCentreMarks(MarkSide& side)
{
    Krizky& marks = side.marks;
    const bool grid = !side.freeLayout;
    if (!marks.markson || !marks.centreon ||
        !(marks.centresheet || (grid && (marks.centrepage || marks.centregaps))))
        return;
    if (!side.Shown(MarkKindCentre))
        return;
    Param param;
    marks.GetMarkParam(param, 3825, side.area);
    const double L = param.length;
    const double D = param.dist;
    const Barva colour = *marks.GetMarkColour(MarkKindCentre);
    const bool white = marks.GetWhiteMargin(MarkKindCentre);
    const FRect& T = side.trim;
    // A pair of marks at one height, each D away from the trim. With the trim from 100 to 300, D 3
    // and L 5, the left one covers 92 to 97 and the right one 303 to 308.
    auto horizontal = [&](double y)
    {
        side.HorizontalMark(y, T.x - D - L, L, param.width, colour, white);
        side.HorizontalMark(y, T.x + T.width + D, L, param.width, colour, white);
    };
    auto vertical = [&](double x)
    {
        side.VerticalMark(x, T.y - D - L, L, param.width, colour, white);
        side.VerticalMark(x, T.y + T.height + D, L, param.width, colour, white);
    };
    auto raiseForGrid = [&]
    {
        if (side.rows >= 2)
            RaiseLeftRight(side.trimMargins, L + D);
        if (side.columns >= 2)
            RaiseTopBottom(side.trimMargins, L + D);
    };

    if (grid && marks.centregaps)
    {
        raiseForGrid();
        if (side.Drawing())
        {
            // The count starts at 1 because n rows have n - 1 gaps, and because RowGap looks at
            // the row before.
            for (unsigned r = 1; r < side.rows; ++r)
                horizontal(RowGap(side, r));
            for (unsigned c = 1; c < side.columns; ++c)
                vertical(ColumnGap(side, c));
        }
    }
    if (grid && marks.centrepage)
    {
        raiseForGrid();
        if (side.Drawing())
        {
            for (unsigned r = 0; r < side.rows; ++r)
                horizontal(RowMiddle(side, r));
            for (unsigned c = 0; c < side.columns; ++c)
                vertical(ColumnMiddle(side, c));
        }
    }
    if (marks.centresheet)
    {
        RaiseMargins(side.trimMargins, L + D);
        if (side.Drawing())
        {
            horizontal(T.y + T.height / 2);
            vertical(T.x + T.width / 2);
        }
    }
}

void DrawRegistrationMarks(MarkSide& side)
{
    Krizky& marks = side.marks;
    if (!marks.markson || !marks.regon ||
        !(marks.regsheetcentre || marks.regsheetedge || (!side.freeLayout && marks.regpagecentre)))
        return;
    if (!side.Shown(MarkKindReg))
        return;
    Param param;
    marks.GetMarkParam(param, 3823, side.area);
    const double S = param.length;
    const double D = param.dist;
    RaiseMargins(side.trimMargins, S + D);
    if (!side.Drawing())
        return;
    const Barva colour = *marks.GetMarkColour(MarkKindReg);
    const bool white = marks.GetWhiteMargin(MarkKindReg);
    const FRect& T = side.trim;
    // Takes the top left corner of the S by S square, so the callers take off S / 2 to centre a
    // mark; for S 6 and a middle at 150 the square runs from 147 to 153.
    auto mark = [&](double x, double y)
    {
        DrawRegistrationMark(side.context, marks.regshape, FPoint(x, y), S, S, 0, param.width,
                             colour, white, true);
    };
    // A left and a right mark centred on y; a top and a bottom one on x.
    auto sides = [&](double y)
    {
        mark(T.x - D - S, y - S / 2);
        mark(T.x + T.width + D, y - S / 2);
    };
    auto ends = [&](double x)
    {
        mark(x - S / 2, T.y - D - S);
        mark(x - S / 2, T.y + T.height + D);
    };
    if (marks.regsheetcentre)
    {
        sides(T.y + T.height / 2);
        ends(T.x + T.width / 2);
    }
    if (!side.freeLayout && marks.regpagecentre)
    {
        for (unsigned r = 0; r < side.rows; ++r)
            sides(RowMiddle(side, r));
        for (unsigned c = 0; c < side.columns; ++c)
            ends(ColumnMiddle(side, c));
    }
    if (marks.regsheetedge)
    {
        // The centres lie 10 mm in from the trim's corners along each edge, two to an edge, which
        // makes eight marks.
        const double E = side.Mm(10.0);
        sides(T.y + E);
        sides(T.y + T.height - E);
        ends(T.x + E);
        ends(T.x + T.width - E);
    }
}

void DrawInMarks(MarkSide& side)
{
    Krizky& marks = side.marks;
    if (!marks.markson || !marks.inon || !(marks.inpagecentre || marks.inpageedge))
        return;
    // Unlike the other kinds, the marks around positions keep their
    // show-on rule while measuring: they reserve room only where they show.
    if (!marks.IsMarkKindOn(MarkKindIn) ||
        !marks.IsShownOnSide(MarkKindIn, side.sideFlags, side.hasGroups, false))
        return;
    Param param;
    marks.GetMarkParam(param, 3826, side.area);
    const double S = param.length;
    const double D = param.dist;
    Barva colour = *marks.GetMarkColour(MarkKindIn);
    const bool white = marks.GetWhiteMargin(MarkKindIn);

    if (side.freeLayout)
    {
        // Positions may lie anywhere, and a mark stands outside its position, so in a free layout
        // it can reach past the trim by S + D on any side.
        RaiseMargins(side.trimMargins, S + D);
        if (!side.Drawing())
            return;
        TrimMarkCont cont;
        cont.requestor = side.context.requestor;
        cont.montaz = side.imposition;
        cont.dc = side.context.dc;
        cont.view = const_cast<MontazView*>(side.context.view);
        cont.back = side.context.back;
        cont.mirrorWidth = side.context.mirrorWidth;
        cont.param = &param;
        cont.pdf = side.context.pdf;
        cont.colour = &colour;
        cont.whiteMargin = white;
        cont.minLength = side.Mm(0.1);
        const unsigned count = side.PositionCount();
        for (unsigned i = 0; i < count; ++i)
        {
            const FRect p = side.PositionRect(i);
            const int index = static_cast<int>(i);
            if (marks.inpagecentre)
            {
                // DrawInMark wants the square's top left corner. With p.y 100, height 50 and S 6
                // the side marks start at 122 and end at 128, around the middle 125.
                marks.DrawInMark(FPoint(p.x - S - D, p.y + (p.height - S) / 2), index, cont);
                marks.DrawInMark(FPoint(p.x + p.width + D, p.y + (p.height - S) / 2), index, cont);
                marks.DrawInMark(FPoint(p.x + (p.width - S) / 2, p.y - S - D), index, cont);
                marks.DrawInMark(FPoint(p.x + (p.width - S) / 2, p.y + p.height + D), index, cont);
            }
            if (marks.inpageedge)
            {
                marks.DrawInMark(FPoint(p.x - S - D, p.y - S - D), index, cont);
                marks.DrawInMark(FPoint(p.x + p.width + D, p.y - S - D), index, cont);
                marks.DrawInMark(FPoint(p.x - S - D, p.y + p.height + D), index, cont);
                marks.DrawInMark(FPoint(p.x + p.width + D, p.y + p.height + D), index, cont);
            }
        }
        return;
    }

    // In a grid the marks lie in the gaps between positions, so no margin is raised for them.
    if (!side.Drawing())
        return;
    const unsigned columns = side.columns;
    auto centred = [&](double cx, double cy)
    {
        DrawRegistrationMark(side.context, marks.inshape, FPoint(cx - S / 2, cy - S / 2), S, S, 0,
                             param.width, colour, white, true);
    };
    if (marks.inpagecentre)
    {
        // One mark in each gap between neighbours, first the gaps between rows, then those between
        // columns. Two rows of three positions give 3 + 4 = 7 marks.
        for (unsigned r = 1; r < side.rows; ++r)
            for (unsigned c = 0; c < columns; ++c)
            {
                const FRect above = side.PositionRect((r - 1) * columns + c);
                const FRect below = side.PositionRect(r * columns + c);
                centred(above.x + above.width / 2, (above.GetEnd(false) + below.y) / 2);
            }
        for (unsigned c = 1; c < columns; ++c)
            for (unsigned r = 0; r < side.rows; ++r)
            {
                const FRect left = side.PositionRect(r * columns + c - 1);
                const FRect right = side.PositionRect(r * columns + c);
                centred((left.GetEnd(true) + right.x) / 2, left.y + left.height / 2);
            }
    }
    if (marks.inpageedge)
        for (unsigned r = 1; r < side.rows; ++r)
            for (unsigned c = 1; c < columns; ++c)
            {
                // Only the inner crossings of the gaps get a mark, and three of the four positions
                // around a crossing are enough to find its middle.
                const FRect upperLeft = side.PositionRect((r - 1) * columns + c - 1);
                const FRect upperRight = side.PositionRect((r - 1) * columns + c);
                const FRect lowerLeft = side.PositionRect(r * columns + c - 1);
                centred((upperLeft.GetEnd(true) + upperRight.x) / 2,
                        (upperLeft.GetEnd(false) + lowerLeft.y) / 2);
            }
}

// Lines in the gaps of the grid raise no margins, so without a device context or without the rules
// there is nothing to do and the function leaves early.
void DrawCentreLines(MarkSide& side)
{
    Krizky& marks = side.marks;
    if (!marks.markson || !marks.centrelineon || !side.applyRules || side.freeLayout ||
        side.context.dc == nullptr)
        return;
    const Barva colour = *marks.GetMarkColour(MarkKindCentreLine);
    const bool white = marks.GetWhiteMargin(MarkKindCentreLine);
    if (marks.centrelinevert && side.Shown(MarkKindCentreLineVert))
    {
        Param param;
        marks.GetMarkParam(param, 6587, side.area);
        // Here dist is passed as the coordinate where the line starts, not as a gap measured from
        // the trim as in the centre marks.
        for (unsigned c = 1; c < side.columns; ++c)
            side.VerticalMark(ColumnGap(side, c), param.dist, param.length, param.width, colour,
                              white);
    }
    if (marks.centrelinehor && side.Shown(MarkKindCentreLineHor) && side.rows >= 2)
    {
        Param param;
        marks.GetMarkParam(param, 6588, side.area);
        for (unsigned r = 1; r < side.rows; ++r)
            side.HorizontalMark(RowGap(side, r), param.dist, param.length, param.width, colour,
                                white);
    }
}

// Draws one mark unless a neighbour covers it. Each other position reserves its bleed rectangle
// joined with its own rectangle widened by D. Say S 6, D 2 and a mark from 92 to 98: a neighbour
// starting at 97 reserves from 95, so 95 to 98 is masked; one starting at 94 reserves from 92 and,
// if it covers the height too, the mark is dropped.
void Krizky::DrawInMark(const FPoint& corner, int index, TrimMarkCont& cont)
{
    const Param& param = *cont.param;
    const double S = param.length;
    const double D = param.dist;
    FRect square(corner.x, corner.y, S, S);
    std::vector<FRect> masked;
    const unsigned count = cont.montaz->GetPositionCount();
    for (unsigned j = 0; j < count; ++j)
    {
        // The mark's own position is passed over, so that its bleed cannot hide the mark beside
        // it.
        if (static_cast<int>(j) == index)
            continue;
        const Pozice& position = static_cast<const Montaz*>(cont.montaz)->GetPosition(j);
        const FRect rect = position.GetRect();
        FRect reserved = position.GetBleedRect();
        reserved.Union(FRect(rect.x - D, rect.y - D, rect.width + 2 * D, rect.height + 2 * D));
        if (reserved.Contains(square))
            return;
        // ClipTo cuts the reserved rectangle down to the square; rectangles that merely touch
        // leave no area and mask nothing.
        if (reserved.ClipTo(square, units) && reserved.width > 0.0 && reserved.height > 0.0)
            masked.push_back(reserved);
    }
    MarkDrawContext context;
    context.requestor = cont.requestor;
    context.imposition = cont.montaz;
    context.dc = cont.dc;
    context.view = cont.view;
    context.back = cont.back;
    context.mirrorWidth = cont.mirrorWidth;
    context.pdf = cont.pdf;
    context.units = units;
    context.lineUnits = unitslinewidth;
    context.origin = FPoint(draworiginx, draworiginy);
    context.layer = layer;
    DrawRegistrationMark(context, inshape, square.GetPosition(), S, S, 0, param.width, *cont.colour,
                         cont.whiteMargin, true, &square, &masked);
}

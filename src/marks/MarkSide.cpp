/*
 * Draws the crop and bleed marks of one sheet side and supplies the helpers that mark code shares.
 * MarkSide bundles the marks' settings, the drawing context and the imposition, and its line
 * methods pass through Krizky, which adjusts the start for the back side before calling the line
 * primitives. DrawCropMarks and DrawBleedMarks work alike: return if the kind is off or not shown,
 * read the parameters, raise the margin records, and only then draw if the side is drawing. The
 * clip is shared state on the device context, so code that narrows it to a cell sets it back to
 * the area afterwards.
 */
#include "MarkSide.h"

#include "CArchy.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazView.h"
#include "Pozice.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>

// Builds the bit set for one side: 1 for the front or 2 for the back, 8 for the first sheet, 16
// for the last. The front of a single-sheet imposition gives 1 + 8 + 16 = 25, because the first
// and last tests are independent.
int GetSheetSideFlags(const Montaz& imposition, int sheet, bool back)
{
    int flags = back ? 2 : 1;
    if (sheet <= 1)
        flags |= 8;
    if (sheet >= imposition.GetSheetCount())
        flags |= 16;
    // With group sheets, bits 32 and 64 come from the sheet's own record; the mask keeps its other
    // flags out of the result. Without a record neither bit is set.
    if (imposition.IsGroupsSheet())
        if (const PoziceStrany* record = imposition.sheets.GetSheet(sheet))
            flags |= record->flags & (32 | 64);
    return flags;
}

MarkSide::MarkSide(Krizky& marks, MarkDrawContext context, Montaz* imposition)
    : marks(marks), context(std::move(context)), imposition(imposition)
{
}

// The last argument is inverted: applyRules true passes false, so the side's flags and hasGroups
// are handed over either way and IsShownOnSide is told whether to disregard the rules.
bool MarkSide::Shown(int id) const
{
    return marks.IsShownOnSide(id, sideFlags, hasGroups, !applyRules);
}

// Converts to the unit of the marks, so fixed millimetre values can be added directly to sheet
// coordinates and mark lengths.
double MarkSide::Mm(double millimetres) const
{
    return ConvertUnit(millimetres, UnitMillimetre, marks.units);
}

// The cast makes the call go through a const Montaz, so that only a const GetPosition can be
// chosen. The imposition is dereferenced unchecked here and in PositionCount, so it must not be
// null when positions are read.
const Pozice& MarkSide::Position(unsigned index) const
{
    return static_cast<const Montaz*>(imposition)->GetPosition(index);
}

FRect MarkSide::PositionRect(unsigned index) const
{
    return Position(index).GetRect();
}

unsigned MarkSide::PositionCount() const
{
    return imposition->GetPositionCount();
}

// The Param built here carries an absolute start coordinate in dist, not a distance from an edge
// as in the parameters read by GetMarkParam.
void MarkSide::HorizontalMark(double y, double x, double length, double lineWidth,
                              const Barva& colour, bool whiteMargin, const FRect& clip) const
{
    marks.DrawHorizontalMarkAt(*this, y, Param(lineWidth, length, x), colour, whiteMargin, clip);
}

void MarkSide::VerticalMark(double x, double y, double length, double lineWidth,
                            const Barva& colour, bool whiteMargin, const FRect& clip) const
{
    marks.DrawVerticalMarkAt(*this, x, Param(lineWidth, length, y), colour, whiteMargin, clip);
}

void Krizky::DrawHorizontalMarkAt(const MarkSide& side, double y, const Param& param,
                                  const Barva& colour, bool whiteMargin, const FRect& clip) const
{
    // A back-side line starts from its far end, since mirroring turns that into the near one. With
    // a mirror width of 100, a mark from 10 of length 5 starts at 15, is sent as 85 and runs to
    // 90, which is the mirror of 10 to 15.
    const double start = side.context.back ? param.dist + param.length : param.dist;
    DrawHorizontalMarkLine(side.context, FPoint(start, y), param.length, param.width, colour,
                           whiteMargin, clip);
}

void Krizky::DrawVerticalMarkAt(const MarkSide& side, double x, const Param& param,
                                const Barva& colour, bool whiteMargin, const FRect& clip) const
{
    // No shift for the back side is needed here: mirroring changes x only, and the length runs
    // along y.
    DrawVerticalMarkLine(side.context, FPoint(x, param.dist), param.length, param.width, colour,
                         whiteMargin, clip);
}

namespace
{
bool DrawnBefore(const std::vector<double>& drawn, double value, double tolerance)
{
    // The comparison is strict, so a value exactly one tolerance away counts as new.
    for (double d : drawn)
        if (std::fabs(d - value) < tolerance)
            return true;
    return false;
}
} // namespace

// Draws and records y unless a mark already lies within the tolerance. The result tells the caller
// whether to draw the partner mark on the opposite side of the sheet as well. Skipped values are
// not recorded, so a run of close values is always measured against marks really drawn.
bool Krizky::DrawHorizontalMarkOnce(const MarkSide& side, double y, std::vector<double>& drawn,
                                    double tolerance, const Param& param, const Barva& colour,
                                    bool whiteMargin) const
{
    if (DrawnBefore(drawn, y, tolerance))
        return false;
    DrawHorizontalMarkAt(side, y, param, colour, whiteMargin);
    drawn.push_back(y);
    return true;
}

bool Krizky::DrawVerticalMarkOnce(const MarkSide& side, double x, std::vector<double>& drawn,
                                  double tolerance, const Param& param, const Barva& colour,
                                  bool whiteMargin) const
{
    if (DrawnBefore(drawn, x, tolerance))
        return false;
    DrawVerticalMarkAt(side, x, param, colour, whiteMargin);
    drawn.push_back(x);
    return true;
}

void Krizky::DrawPatch(const MarkSide& side, const FRect& rect, const Barva& outline,
                       const Barva& fill, double outlineWidth, bool withOutline) const
{
    DrawMarkPatch(side.context, rect, outline, fill, outlineWidth, withOutline);
}

void Krizky::DrawRectMark(const MarkSide& side, const FRect& rect, const Barva& outline,
                          const Barva& fill, double outlineWidth, bool withOutline) const
{
    // The final false is split: an outline and a fill go out together in one command.
    DrawMarkRect(side.context, rect, outline, fill, outlineWidth, withOutline, false);
}

// Limits drawing on the canvas to the rectangle. It has no effect in output, where the clip has to
// travel with each mark command instead.
void MarkSide::ClipTo(const FRect& rect) const
{
    if (!context.OnScreen())
        return;
    wxRect window;
    context.view->ToScreenRect(window, rect, context.back, context.mirrorWidth);
    // On the back side the converted x is taken as the right edge of the window, so the window is
    // moved left by its own width.
    if (context.back)
        window.x -= window.width;
    // wxDC intersects a new clipping region with the current one, so the old region must go first;
    // otherwise moving from one cell to the next would leave an empty clip.
    context.dc->DestroyClippingRegion();
    context.dc->SetClippingRegion(window);
}

void MarkSide::ClipToArea() const
{
    ClipTo(area);
}

void MarkSide::Unclip() const
{
    if (context.OnScreen())
        context.dc->DestroyClippingRegion();
}

// Sides are numbered 0 left, 1 right, 2 top and 3 bottom, the order of the arrays in
// DrawBleedMarks. A null record means that margin is not being collected.
void RaiseMargin(MarginRecord* record, int side, double value)
{
    if (record == nullptr)
        return;
    switch (side)
    {
    case 0:
        record->RaiseLeft(value);
        break;
    case 1:
        record->RaiseRight(value);
        break;
    case 2:
        record->RaiseTop(value);
        break;
    default:
        record->RaiseBottom(value);
        break;
    }
}

void RaiseMargins(MarginRecord* record, double value)
{
    if (record == nullptr)
        return;
    record->RaiseLeft(value);
    record->RaiseRight(value);
    record->RaiseTop(value);
    record->RaiseBottom(value);
}

// Crop marks.

namespace
{
struct Line
{
    double width;
    Barva colour;
    bool white;
};

Line LineOf(const Krizky& marks, int kind, double width)
{
    // The colour pointer is dereferenced unchecked, so the kind must be one that has a colour. The
    // colour is copied into the line.
    return Line{width, *marks.GetMarkColour(kind), marks.GetWhiteMargin(kind)};
}

// One mark in the line's width, colour and white margin: vertical at x
// from y = start, or horizontal at y from x = start.
void LineMark(const MarkSide& side, bool vertical, double at, double start, double length,
              const Line& line, const FRect& clip = FRect())
{
    if (vertical)
        side.VerticalMark(at, start, length, line.width, line.colour, line.white, clip);
    else
        side.HorizontalMark(at, start, length, line.width, line.colour, line.white, clip);
}

// Shortens a segment from start of the length on the axis wherever it
// would enter the range another position reserves.
void ShortenAgainst(double& start, double& length, double lo, double hi)
{
    // A segment that merely touches the range is left alone.
    if (start + length <= lo || start >= hi)
        return;
    // A segment from before the range is cut at lo, even if it would come out again past hi. One
    // wholly inside vanishes. One that starts inside and ends beyond keeps its tail: start 2,
    // length 5 against a range ending at 4 becomes start 4, length 3.
    if (start < lo)
        length = std::min(length, lo - start);
    else if (start + length < hi)
        length = 0.0;
    else
    {
        length -= hi - start;
        start = hi;
    }
}

struct Reserved
{
    double left, right, top, bottom;
};

// The crop marks around freely placed positions: eight segments each,
// shortened where they would run into another position's bleed or crop
// distance.
void DrawFreeInsideCropMarks(MarkSide& side, double L, double D, const Line& line)
{
    const unsigned count = side.PositionCount();
    std::vector<Reserved> reserved(count);
    for (unsigned j = 0; j < count; ++j)
    {
        const FRect r = side.PositionRect(j);
        const FRect b = side.Position(j).GetBleeds();
        // The bleeds come in an FRect used as four numbers: x left, y right, width top, height
        // bottom. Each side reserves the larger of the bleed and the crop distance, so with a
        // bleed of 3 and a distance of 5 it reserves 5.
        reserved[j] = Reserved{r.x - std::max(b.x, D), r.x + r.width + std::max(b.y, D),
                               r.y - std::max(b.width, D), r.y + r.height + std::max(b.height, D)};
    }
    const double minimum = side.Mm(0.1);
    for (unsigned i = 0; i < count; ++i)
    {
        const FRect p = side.PositionRect(i);
        struct Segment
        {
            bool vertical;
            double at, start;
        };
        // Two segments per corner, each lying on an extended edge of the position and leaving the
        // distance D free. Those before the position start at D + L from it, so that they end at
        // D.
        const Segment segments[] = {
            {true, p.x, p.y - D - L},
            {true, p.x, p.y + p.height + D},
            {true, p.x + p.width, p.y - D - L},
            {true, p.x + p.width, p.y + p.height + D},
            {false, p.y, p.x - D - L},
            {false, p.y, p.x + p.width + D},
            {false, p.y + p.height, p.x - D - L},
            {false, p.y + p.height, p.x + p.width + D},
        };
        for (const Segment& s : segments)
        {
            double start = s.start;
            double length = L;
            // Each other position shortens what the previous ones left over, and the loop stops
            // once nothing remains.
            for (unsigned j = 0; j < count && length > 0.0; ++j)
            {
                if (j == i)
                    continue;
                const Reserved& r = reserved[j];
                if (s.vertical)
                {
                    // Only a position whose reserved range contains the mark's line can block it;
                    // a mark exactly on the border counts as blocked.
                    if (s.at >= r.left && s.at <= r.right)
                        ShortenAgainst(start, length, r.top, r.bottom);
                }
                else if (s.at >= r.top && s.at <= r.bottom)
                    ShortenAgainst(start, length, r.left, r.right);
                // A remnant of 0.1 mm or less is dropped rather than drawn as a speck.
                if (length <= minimum)
                    length = 0.0;
            }
            if (length <= minimum)
                continue;
            LineMark(side, s.vertical, s.at, start, length, line);
        }
    }
}

void DrawGridInsideCropMarks(MarkSide& side, double L, double D, const Line& line)
{
    const unsigned rows = side.rows;
    const unsigned columns = side.columns;
    const FRect& A = side.area;
    for (unsigned i = 0; i < columns; ++i)
        for (unsigned j = 0; j < rows; ++j)
        {
            // Positions are numbered row by row, so column i of row j is i + j * columns.
            const FRect p = side.PositionRect(i + j * columns);
            // Each cell reaches to the middle of the gap to its neighbour, or to the edge of the
            // area in the outermost rows and columns. Marks of two neighbours therefore meet in
            // the middle: with positions ending at 100 and starting at 110, D = 2 and L = 6, the
            // marks 102 to 108 and 102 to 108 are cut to 102 to 105 and 105 to 108.
            const double left =
                i == 0 ? A.x : (side.PositionRect(i - 1 + j * columns).GetEnd(true) + p.x) / 2;
            const double right =
                i == columns - 1 ? A.x + A.width
                                 : (p.x + p.width + side.PositionRect(i + 1 + j * columns).x) / 2;
            const double top =
                j == 0 ? A.y : (side.PositionRect(i + (j - 1) * columns).GetEnd(false) + p.y) / 2;
            const double bottom =
                j == rows - 1 ? A.y + A.height
                              : (p.y + p.height + side.PositionRect(i + (j + 1) * columns).y) / 2;
            const FRect cell(left, top, right - left, bottom - top);
            side.ClipTo(cell);
            // ClipTo acts on the canvas only, so output gets the same cell as a clip on every
            // mark.
            const FRect clip = side.context.pdf ? cell : FRect();
            // A pair of marks into a gap, one at each edge of the position
            // that runs across it.
            auto edgeMarks = [&](bool vertical, double start)
            {
                const double first = vertical ? p.x : p.y;
                const double second = vertical ? p.x + p.width : p.y + p.height;
                LineMark(side, vertical, first, start, L, line, clip);
                LineMark(side, vertical, second, start, L, line, clip);
            };
            // Marks go only into gaps between positions, since the outer sides have their own.
            // Half the gap must be wider than D, or the mark would begin at or beyond the cell's
            // edge and nothing of it would show.
            if (j > 0 && top < p.y - D)
                edgeMarks(true, p.y - D - L);
            if (j + 1 < rows && p.y + p.height + D < bottom)
                edgeMarks(true, p.y + p.height + D);
            if (i > 0 && left < p.x - D)
                edgeMarks(false, p.x - D - L);
            if (i + 1 < columns && p.x + p.width + D < right)
                edgeMarks(false, p.x + p.width + D);
            // Puts back the clip for the whole area, so that later marks are not confined to this
            // cell.
            side.ClipToArea();
        }
}
} // namespace

void DrawCropMarks(MarkSide& side)
{
    Krizky& marks = side.marks;
    if (!marks.trimon || !side.Shown(MarkKindTrim))
        return;
    Param param;
    marks.GetMarkParam(param, 3821, side.area);
    const double L = param.length;
    const double D = param.dist;
    // The margins are raised before the drawing check, so a pass that only measures still learns
    // the room the marks take.
    RaiseMargins(side.trimMargins, L + D);
    if (!side.Drawing())
        return;
    const Line line = LineOf(marks, MarkKindTrim, param.width);
    const FRect& T = side.trim;
    auto outerHorizontal = [&](double y)
    {
        side.HorizontalMark(y, T.x - D - L, L, line.width, line.colour, line.white);
        side.HorizontalMark(y, T.x + T.width + D, L, line.width, line.colour, line.white);
    };
    auto outerVertical = [&](double x)
    {
        side.VerticalMark(x, T.y - D - L, L, line.width, line.colour, line.white);
        side.VerticalMark(x, T.y + T.height + D, L, line.width, line.colour, line.white);
    };
    const double tolerance = side.Mm(0.1);

    if (side.freeLayout)
    {
        // Inside marks replace the outer ones in a free layout, whereas a grid gets both.
        if (marks.triminside)
        {
            DrawFreeInsideCropMarks(side, L, D, line);
            return;
        }
        // Free positions come in no particular order, so every edge is compared with all those
        // drawn so far, not just the last one. Only the first mark of a pair is checked; its
        // partner follows when it was drawn.
        std::vector<double> drawnY;
        std::vector<double> drawnX;
        const unsigned count = side.PositionCount();
        const Param left(line.width, L, T.x - D - L);
        const Param right(line.width, L, T.x + T.width + D);
        const Param top(line.width, L, T.y - D - L);
        const Param bottom(line.width, L, T.y + T.height + D);
        for (unsigned i = 0; i < count; ++i)
        {
            const FRect p = side.PositionRect(i);
            for (double y : {p.y, p.y + p.height})
                if (marks.DrawHorizontalMarkOnce(side, y, drawnY, tolerance, left, line.colour,
                                                 line.white))
                    marks.DrawHorizontalMarkAt(side, y, right, line.colour, line.white);
        }
        for (unsigned i = 0; i < count; ++i)
        {
            const FRect p = side.PositionRect(i);
            for (double x : {p.x, p.x + p.width})
                if (marks.DrawVerticalMarkOnce(side, x, drawnX, tolerance, top, line.colour,
                                               line.white))
                    marks.DrawVerticalMarkAt(side, x, bottom, line.colour, line.white);
        }
        return;
    }

    // Starts away from the first edge so that this edge is not taken for a repeat. Grid edges come
    // in order, so comparing with the last one drawn is enough: rows 0 to 100 and 100 to 200 give
    // marks at 0, 100 and 200. The layout must hold at least one position.
    double previous = side.PositionRect(0).y - 10;
    for (unsigned r = 0; r < side.rows; ++r)
    {
        // The first position of each row stands for the whole row, as the first row does for the
        // columns below.
        const FRect p = side.PositionRect(r * side.columns);
        for (double y : {p.y, p.y + p.height})
            if (std::fabs(previous - y) > tolerance)
            {
                outerHorizontal(y);
                previous = y;
            }
    }
    previous = side.PositionRect(0).x - 10;
    for (unsigned c = 0; c < side.columns; ++c)
    {
        const FRect p = side.PositionRect(c);
        for (double x : {p.x, p.x + p.width})
            if (std::fabs(previous - x) > tolerance)
            {
                outerVertical(x);
                previous = x;
            }
    }
    if (marks.triminside)
        DrawGridInsideCropMarks(side, L, D, line);
}

void DrawBleedMarks(MarkSide& side)
{
    Krizky& marks = side.marks;
    if (!marks.bleedon || !side.Shown(MarkKindBleed))
        return;
    Param param;
    marks.GetMarkParam(param, 3822, side.area);
    const double L = param.length;
    // A gap of 1 mm between the end of the bleed or crop distance and the start of the bleed mark.
    const double O = side.Mm(1.0);
    Param crop;
    marks.GetMarkParam(crop, 3821, side.area);
    const double cropDistance = crop.dist;

    // Left, right, top, bottom.
    const double own[4] = {marks.bleeddistleft, marks.bleeddistright, marks.bleeddisttop,
                           marks.bleeddistbottom};
    const double given[4] = {side.bleeds.left, side.bleeds.right, side.bleeds.top,
                             side.bleeds.bottom};
    // B is where the mark's line lies, measured out from the trim; Ds is how far out along that
    // line the marks keep clear. Ds is the larger of the bleed and, with crop marks on, their
    // distance, and never negative: B = 3 with a crop distance of 5 gives Ds = 5, so the marks
    // begin at 5 + O.
    double B[4];
    double Ds[4];
    for (int s = 0; s < 4; ++s)
    {
        B[s] = marks.bleedbybleed ? given[s] : own[s];
        Ds[s] = B[s];
        if (marks.trimon && cropDistance > B[s])
            Ds[s] = cropDistance;
        if (Ds[s] < 0.0)
            Ds[s] = 0.0;
    }

    for (int s = 0; s < 4; ++s)
    {
        // With the marks' own distances, the full reach from the trim goes into one record.
        if (!marks.bleedbybleed)
        {
            RaiseMargin(side.trimMargins, s, Ds[s] + O + L);
            continue;
        }
        // With the given bleeds, the reach is divided: the outer record takes the gap and the
        // mark, and the bleed record takes the bleed when it decides the distance. When the crop
        // distance is equal or larger, the outer record is raised to the whole reach instead, for
        // example 5 + 1 + 4 = 10 for Ds = 5, O = 1 and L = 4.
        RaiseMargin(side.outerMargins, s, O + L);
        if (!marks.trimon || cropDistance < B[s])
            RaiseMargin(side.bleedMargins, s, B[s]);
        else
            RaiseMargin(side.outerMargins, s, Ds[s] + O + L);
    }
    if (!side.Drawing())
        return;

    const Line line = LineOf(marks, MarkKindBleed, param.width);
    const FRect& T = side.trim;
    // The lines use B of their own side, but their ends use Ds of the sides they stick out from: a
    // mark at the top bleed edge keeps clear of the left and right distances.
    for (double y : {T.y - B[2], T.y + T.height + B[3]})
    {
        side.HorizontalMark(y, T.x - Ds[0] - L - O, L, line.width, line.colour, line.white);
        side.HorizontalMark(y, T.x + T.width + Ds[1] + O, L, line.width, line.colour, line.white);
    }
    for (double x : {T.x - B[0], T.x + T.width + B[1]})
    {
        side.VerticalMark(x, T.y - Ds[2] - L - O, L, line.width, line.colour, line.white);
        side.VerticalMark(x, T.y + T.height + Ds[3] + O, L, line.width, line.colour, line.white);
    }
}

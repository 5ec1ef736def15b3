/*
 * Works out where the positions of an imposition lie and how large they and the margins are.
 * RecomputeGeometry runs the steps in order: bleeds, then margins that start from those bleeds,
 * then the grid that starts from those margins. Automatic sizing sets the positions to zero,
 * measures the pages they show, lets LayoutGrid share sizes along rows and columns, and fills what
 * is still empty at the end. The bleed warning compares bleeds with margins, so it needs the
 * margins and the area measured first. Arrays of four sides run left, right, top, bottom.
 */
#include "Montaz.h"

#include "BleedWarning.h"
#include "DataProstredi.h"
#include "FSides.h"
#include "LengthUnit.h"
#include "MontazStateServices.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "SourcePage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Edges of a rectangle, whatever the sign of its width and height.
struct Edges
{
    double left, top, right, bottom;
};

// A negative width or height is turned round: x = 10 with width -4 gives left 6 and right 10, so
// that Include can compare edges directly.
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
    // Starts from the first position and not from zeros, which would pull the origin into the
    // union.
    Edges total = EdgesOf(bleeds ? positions[0].GetBleedRect() : positions[0].GetRect());
    for (const Pozice& p : positions)
        Include(total, EdgesOf(bleeds ? p.GetBleedRect() : p.GetRect()));
    return total;
}

// Inward bleeds only ever push a size up: the part of the two bleeds of an
// axis that lies inside the position.
double InwardBleeds(double start, double end)
{
    // Bleeds of -3 and 2 give 3: the outward one counts as 0, and the position must be at least 3
    // long to hold the inward one.
    return -std::min(start, 0.0) - std::min(end, 0.0);
}

// A gap missing from the grid or set negative adds nothing.
double GapLength(double gap) { return std::max(gap, 0.0); }

// The size a position takes when no page says otherwise: A5 upright.
FPoint DefaultPositionSize(int unit)
{
    // The same 148 x 210 mm in each unit: 148 / 25.4 = 5.8268 inches, and 72 times that is 419.53
    // points. A unit without a case of its own gets the millimetre figures.
    switch (unit)
    {
    case UnitCentimetre:
        return FPoint(14.8, 21);
    case UnitInchShort:
    case UnitInch:
        return FPoint(5.826771653543307, 8.267716535433072);
    case UnitPoint:
    case UnitPointB:
        return FPoint(419.5275590551181, 595.275590551181);
    default:
        return FPoint(148, 210);
    }
}
} // namespace

// The order matters: automatic margins start from the bleeds, and the grid takes its first x and y
// from the margins.
void Montaz::RecomputeGeometry(double scale)
{
    ComputeBleeds(scale);
    FitMarginsToMarks();
    LayoutGrid(scale);
}

// Sizes are multiplied in place, so a scale other than 1 adds to any scaling done before.
// FinishAutoSize passes 1 to share sizes out again without scaling them.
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

        // Widths are settled column by column before anything is placed, because the second pass
        // adds them up to find each x. The height is only raised to hold the inward bleeds here;
        // the row maximum below builds on that. The test against count lets a grid short of
        // positions end early.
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

        // Second pass, row by row: a left margin of 5, a first column of 100 and a gap of 6 put
        // the second column at 5 + 100 + 6 = 111. The row advances by its tallest position, so all
        // its members get that height.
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
                // GetColumnGap counts columns from 1 and gives the gap before one, so the gap
                // after the zero-based column c belongs to column c + 2. No gap follows the last
                // column.
                if (c + 1 < columns)
                    x += GapLength(GetColumnGap(c + 2));
            }
            y += height;
            if (r + 1 < rows)
                y += GapLength(GetRowGap(r + 2));
        }
        return;
    }

    // Free positions keep their distances from each other; the whole group moves until its top
    // left corner meets the margins. With the group's left edge at 30 and a margin of 10, each
    // position moves by -20.
    if (autosheetsize && count > 0)
    {
        const Edges bounds = UnionOfPositions(positions, false);
        const FPoint offset(impomarginleft - bounds.left, impomargintop - bounds.top);
        for (Pozice& p : positions)
            p.Move(offset);
    }
}

// Finds the room the marks need on each side, then either sets the margins to hold both marks and
// bleeds, or leaves margins set by hand alone and records whether the marks fit.
void Montaz::FitMarginsToMarks()
{
    double trim[4] = {0, 0, 0, 0}, bleed[4] = {0, 0, 0, 0}, outer[4] = {0, 0, 0, 0};
    // Without the marks library nothing needs room, as for an imposition
    // without marks.
    MeasureMarksThroughServices(*this, trim, bleed, outer);
    // Marks can ask for room from the trim edge, or for room beyond the bleed. Trim 8, bleed 3 and
    // outer 4 need max(8, 3 + 4) = 8.
    double need[4];
    for (int side = 0; side < 4; ++side)
        need[side] = std::max(trim[side], bleed[side] + outer[side]);

    // Pointers in the same side order as the arrays above, so one loop can write the four members.
    double* const margins[4] = {&impomarginleft, &impomarginright, &impomargintop,
                                &impomarginbottom};
    if (automargin)
    {
        marksoutsidemargins = false;
        double base[4] = {bleedleft, bleedright, bleedtop, bleedbottom};
        if (freemode && GetPositionCount() > 0)
        {
            // In free mode the margin has to hold only what sticks out of the whole group. If the
            // outermost trim edge is at 10 and the outermost bleed edge at 7, the base is 3; a
            // bleed that ends inside the group adds nothing.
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

    // Margins set by hand stay as they are. A shortage up to the tolerance is taken as rounding,
    // and one side that is short is enough to raise the flag.
    const double tolerance = GetOverlapTolerance(unit);
    marksoutsidemargins = false;
    for (int side = 0; side < 4; ++side)
        if (need[side] - *margins[side] > tolerance)
            marksoutsidemargins = true;
}

// The area is held against the sheet less its non-printing margins: a sheet 210 wide with 5 on
// either side leaves 200, plus the two tolerances. Too much on one axis is enough.
bool SheetTooSmallForArea(const Montaz& m)
{
    const double tolerance = GetOverlapTolerance(m.unit);
    const FRect& sheet = m.GetSheetRect();
    const FRect& area = m.arearect;
    const FSides nonPrint = m.GetNonPrintMargins(true);
    const double allowance = GetPickTolerance();
    return area.width > sheet.width - nonPrint.left - nonPrint.right + allowance + tolerance ||
           area.height > sheet.height - nonPrint.top - nonPrint.bottom + allowance + tolerance;
}

// When the area itself does not fit the sheet, no bleed warning is given.
bool BleedWarningInGeometry(const Montaz& m)
{
    if (SheetTooSmallForArea(m))
        return false;
    const double tolerance = GetOverlapTolerance(m.unit);
    if (m.freemode && m.GetPositionCount() > 0)
    {
        // The box the margins leave round the group: a trim edge at 20 with a left margin of 5
        // puts it at 15, so a bleed edge at 13 exceeds it by 2. The positions are tested one by
        // one.
        const Edges trim = UnionOfPositions(m.positions, false);
        const Edges content{trim.left - m.impomarginleft, trim.top - m.impomargintop,
                            trim.right + m.impomarginright, trim.bottom + m.impomarginbottom};
        for (const Pozice& p : m.positions)
        {
            const Edges e = EdgesOf(p.GetBleedRect());
            if (content.left - e.left > tolerance || content.top - e.top > tolerance ||
                e.right - content.right > tolerance || e.bottom - content.bottom > tolerance)
                return true;
        }
        return false;
    }
    return m.bleedleft - m.impomarginleft > tolerance || m.bleedright - m.impomarginright > tolerance ||
           m.bleedtop - m.impomargintop > tolerance || m.bleedbottom - m.impomarginbottom > tolerance;
}

bool Montaz::BleedsExceedMargins()
{
    // The warning is asked for between layout passes too: the margins and
    // the area are measured first then.
    if (!layoutvalid)
    {
        FitMarginsToMarks();
        ComputeTrimBox();
    }
    return BleedWarningInGeometry(*this);
}

// Gives each position the largest width and height among the pages it shows, over all sheets and
// both sides unless onesided is set. The old sizes are kept in saved, because a position without a
// measurable page ends up at zero and FinishAutoSize may need to restore it.
void Montaz::AutoSizePositions(bool resetEmpty)
{
    if (!autosizepos)
        return;
    // ShiftAfterAutoSize needs the free positions as they were, so they are copied before any size
    // is cleared. A grid is laid out afresh and needs no copy.
    const PoziceArray before = freemode ? positions : PoziceArray();
    const unsigned count = GetPositionCount();
    std::vector<FPoint> saved;
    saved.reserve(count);
    for (Pozice& p : positions)
    {
        saved.push_back(p.GetSize());
        p.poswidth = 0;
        p.posheight = 0;
    }

    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    const double fixedScale = GetFixedScale();
    PageShapeTable* table = pageshapes.Get();
    for (unsigned i = 0; i < count; ++i)
    {
        Pozice& p = positions[i];
        // Automatic bleeds are cleared before measuring, so old values cannot enter the sizes
        // below.
        if (p.posautobleed)
        {
            p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
            p.autobleedleft = p.autobleedright = p.autobleedtop = p.autobleedbottom = 0;
        }
        if (sheetcount < 1)
            continue;
        // A bleed the position gives up (negative) lets no page bleed count.
        const FSides own(std::max(p.posbleedleft, 0.0), std::max(p.posbleedright, 0.0),
                         std::max(p.posbleedtop, 0.0), std::max(p.posbleedbottom, 0.0));
        double wmax = 0, hmax = 0;
        for (int sheet = 1; sheet <= sheetcount; ++sheet)
            for (const bool back : {false, true})
            {
                if (back && onesided)
                    continue;
                const int reference = sheets.GetPage(sheet, static_cast<int>(i), back);
                const int group = p.blank ? -1 : (back ? p.pospagebackgrouppages
                                                       : p.pospagefrontgrouppages);
                if (!groups || reference < 0 || group < 0)
                    continue;
                // A shape found in the table saves working it out from the page; without a table
                // or an entry it is built here at the same fixed scale.
                const PageShape* known =
                    table ? table->Find(*groups, group, reference, fixedScale) : nullptr;
                const PageShape shape =
                    known ? *known : PageShape(groups->GetPage(group, reference), fixedScale);
                if (shape.blank)
                    continue;
                const int rotation = p.posrotation + (back && p.posrotback180 ? 2 : 0);
                const FPoint size = shape.scaledSize.Rotated(rotation);
                if (!forcebleed)
                {
                    if (size.x >= 0)
                        wmax = std::max(wmax, size.x);
                    if (size.y >= 0)
                        hmax = std::max(hmax, size.y);
                    continue;
                }
                const FSides b = RotateSideValues(shape.scaledSides, rotation, false);
                // With forcebleed the page and its usable bleeds must fill the position and its
                // bleeds. A page 100 wide in a position with bleeds of 3 gives 3 + 100 + 3 - 6 =
                // 100 if its own bleeds are 5, but 1 + 100 + 1 - 6 = 96 if they are 1.
                const double width = std::min(b.left, own.left) + size.x +
                                     std::min(b.right, own.right) - p.posbleedleft -
                                     p.posbleedright;
                const double height = std::min(b.top, own.top) + size.y +
                                      std::min(b.bottom, own.bottom) - p.posbleedtop -
                                      p.posbleedbottom;
                if (width >= 0)
                    wmax = std::max(wmax, width);
                if (height >= 0)
                    hmax = std::max(hmax, height);
            }
        if (wmax > 0)
            p.SetWidth(wmax);
        if (hmax > 0)
            p.SetHeight(hmax);
    }

    FinishAutoSize(saved, resetEmpty);
    if (freemode)
        ShiftAfterAutoSize(before);
}

// Positions still empty after the layout get a size here, width and height separately, so that a
// width found from a page or a column survives a missing height.
void Montaz::FinishAutoSize(const std::vector<FPoint>& saved, bool resetEmpty)
{
    // Lets empty cells of a grid take the width of their column and the height of their row before
    // anything is judged empty.
    LayoutGrid(1);

    double wmin = 0, hmin = 0;
    for (const Pozice& p : positions)
    {
        if (p.poswidth > 0 && (wmin <= 0 || p.poswidth < wmin))
            wmin = p.poswidth;
        if (p.posheight > 0 && (hmin <= 0 || p.posheight < hmin))
            hmin = p.posheight;
    }
    // The smallest sizes in use serve as the substitute, each standing in for the other when one
    // is missing. If x is still 0 here, neither was found and the default applies.
    FPoint size(wmin > 0 ? wmin : hmin, hmin > 0 ? hmin : wmin);
    if (size.x <= 0)
        size = DefaultPositionSize(unit);

    const double tolerance = GetEqualityTolerance(unit);
    const unsigned count = std::min(GetPositionCount(), static_cast<unsigned>(saved.size()));
    for (unsigned i = 0; i < count; ++i)
    {
        Pozice& p = positions[i];
        // A position that had a width gets it back, unless resetEmpty asks for the substitute in a
        // grid. One that had none takes the substitute in any case.
        if (std::fabs(p.GetInnerSize().x) < tolerance)
        {
            if (saved[i].x == 0 || (resetEmpty && !freemode))
                SetFreePositionsSize({static_cast<int>(i)}, size, true, false);
            else
                p.SetWidth(saved[i].x);
        }
        if (std::fabs(p.GetInnerSize().y) < tolerance)
        {
            if (saved[i].y == 0 || (resetEmpty && !freemode))
                SetFreePositionsSize({static_cast<int>(i)}, size, false, true);
            else
                p.SetHeight(saved[i].y);
        }
    }
}

// The align palette's operations on the selected positions of a free
// layout: align, distribute and duplicate.

#include "Montaz.h"

#include "DataProstredi.h"
#include "EditingServices.h"
#include "EditingSupport.h"
#include "MontazCommandGroups.h"
#include "MontazStateServices.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int MarksMode = 4;

bool SelectedOnSide(const Pozice& p, bool back) { return back ? p.selectedback : p.selectedfront; }

bool IsSelectedPosition(const Montaz& m, const Pozice& p)
{
    // A selection on the back counts only in a two-sided layout; in a one-sided one a leftover
    // selectedback is ignored.
    return p.selectedfront || (!m.onesided && p.selectedback);
}

FRect RectOf(const Pozice& p, bool trim) { return trim ? p.GetRect() : p.GetActiveBleedRect(); }

FRect Join(const FRect& a, const FRect& b, bool first)
{
    // The first rectangle replaces the empty start value instead of being united with it, so that
    // the start value cannot stretch the result.
    return first ? b : a.United(b);
}

// The warning of an operation the selection cannot take.
void Warn() { WarnLimitedValue(-1); }

// The least selection each operation needs. Aligning to the sheet works with one position,
// aligning to each other needs two. Equal distribution (7 and 9) needs three, because the two
// outer ones stay and only those between them move. Distribution with a given gap (8 and 10) moves
// everything after the first, so two are enough.
bool CanCarryOut(int operation, int count, bool toSheet)
{
    if (operation >= 11)
        return true;
    if (operation <= 6)
        return toSheet ? count >= 1 : count >= 2;
    if (operation == 7 || operation == 9)
        return count >= 3;
    return count >= 2;
}

bool MoveTo(Pozice& p, double left, double top)
{
    bool changed = p.SetLeft(left);
    changed |= p.SetTop(top);
    return changed;
}

bool AlignPositions(Montaz& m, int operation, bool trim, bool toSheet, bool back, const FRect& r)
{
    bool changed = false;
    const bool horizontal = operation <= 3;
    // Against the sheet the selection moves as one block: a single distance is worked out from its
    // joint rectangle, and the positions keep their places relative to each other. With a sheet
    // from 0 to 1000 and a block from 100 to 300, operation 2 gives 500 - 200 = 300.
    if (toSheet)
    {
        const FRect& s = m.GetSheetRect();
        double d = 0.0;
        switch (operation)
        {
        case 1:
            d = s.x - r.x;
            break;
        case 2:
            d = (s.x + s.width / 2) - (r.x + r.width / 2);
            break;
        case 3:
            d = (s.x + s.width) - (r.x + r.width);
            break;
        case 4:
            d = s.y - r.y;
            break;
        case 5:
            d = (s.y + s.height / 2) - (r.y + r.height / 2);
            break;
        default:
            d = (s.y + s.height) - (r.y + r.height);
            break;
        }
        if (d == 0.0)
            return false;
        for (Pozice& p : m.positions)
            if (IsSelectedPosition(m, p))
                p.Move(horizontal ? FPoint(d, 0.0) : FPoint(0.0, d));
        return true;
    }
    for (Pozice& p : m.positions)
    {
        if (!IsSelectedPosition(m, p))
            continue;
        // GetActiveBleeds uses a rectangle as a plain holder of four bleeds: x is left, y is
        // right, width is top and height is bottom. When aligning by trim edges all four are zero,
        // so the formulas below serve both cases.
        const FRect b = trim ? FRect(0, 0, 0, 0) : p.GetActiveBleeds();
        const double left = b.x, right = b.y, top = b.width, bottom = b.height;
        double x = p.posleft;
        double y = p.postop;
        switch (operation)
        {
        case 1:
            x = r.x + left;
            break;
        case 2:
            // Centres the box including bleeds, then steps in by the left bleed to get the trim
            // edge. For a reference from 0 to 100, bleeds 4 and 2 and a width of 40, x = 50 + 4 -
            // 23 = 31; the bleed box then runs from 27 to 73, with its centre at 50.
            x = r.x + r.width / 2 + left - (left + p.poswidth + right) / 2;
            break;
        case 3:
            x = r.x + r.width - p.poswidth - right;
            break;
        case 4:
            y = r.y + top;
            break;
        case 5:
            y = r.y + r.height / 2 + top - (top + p.posheight + bottom) / 2;
            break;
        default:
            y = r.y + r.height - p.posheight - bottom;
            break;
        }
        // The setters report whether the value changed, so positions that already stand right
        // cause no undo step.
        changed |= MoveTo(p, x, y);
    }
    (void)back;
    return changed;
}

double Positive(double v) { return v > 0.0 ? v : 0.0; }

bool DistributePositions(Montaz& m, int operation, bool trim, double space, bool back)
{
    const bool horizontal = operation == 7 || operation == 8;
    const bool equal = operation == 7 || operation == 9;
    std::vector<int> order;
    // The order runs from the edge the distribution starts at: left or top, but right when
    // distributing horizontally on the back. Each position is then placed against the one before
    // it.
    m.SortSelectedPositions(order, back, trim, horizontal);
    // Also keeps the division by order.size() - 1 below from dividing by zero.
    if (order.size() < 2)
        return false;
    const bool fromRight = back && horizontal;
    double g = space;
    if (equal)
    {
        FRect all;
        double sum = 0.0;
        for (std::size_t k = 0; k < order.size(); ++k)
        {
            const FRect rect = RectOf(m.GetPosition(static_cast<unsigned>(order[k])), trim);
            all = Join(all, rect, k == 0);
            sum += horizontal ? rect.width : rect.height;
        }
        // The free space shared out over the gaps: three positions 20 wide that span 100 get (100
        // - 60) / 2 = 20 each. The result is negative when the positions overlap more than they
        // leave free.
        g = ((horizontal ? all.width : all.height) - sum) / static_cast<double>(order.size() - 1);
    }
    bool changed = false;
    // With equal gaps the last position is the fixed far end and is left out of the loop; with a
    // given gap everything after the first moves.
    const std::size_t last = equal ? order.size() - 1 : order.size();
    for (std::size_t k = 1; k < last; ++k)
    {
        // A reference, not a copy: it already holds the new place of the position moved in the
        // previous round, so the gaps add up along the row.
        const Pozice& previous = m.GetPosition(static_cast<unsigned>(order[k - 1]));
        Pozice& p = m.GetPosition(static_cast<unsigned>(order[k]));
        // The two trim edges that face each other, and the bleeds on them.
        const FRect pb = previous.GetActiveBleeds();
        const FRect cb = p.GetActiveBleeds();
        double a = 0.0;
        double b = 0.0;
        if (horizontal)
        {
            // From the right, the previous position stands to the right of this one, so its left
            // bleed faces this one's right bleed. Negative bleeds count as zero.
            a = Positive(fromRight ? pb.x : pb.y);
            b = Positive(fromRight ? cb.y : cb.x);
        }
        else
        {
            a = Positive(pb.height);
            b = Positive(cb.width);
        }
        double distance = g;
        // The distance is measured between trim edges, so the facing bleeds are added to a gap
        // meant between bleed boxes. For a given gap it is also at least twice the larger bleed:
        // bleeds 3 and 1 with space 1 give max(5, 6) = 6.
        if (!trim)
            distance = equal ? g + a + b : std::max(a + space + b, 2.0 * std::max(a, b));
        if (horizontal)
        {
            const double x = fromRight ? previous.posleft - distance - p.poswidth
                                       : previous.posleft + previous.poswidth + distance;
            changed |= p.SetLeft(x);
        }
        else
            changed |= p.SetTop(previous.postop + previous.posheight + distance);
    }
    return changed;
}

// After a change with automatic orientation but a fixed sheet size: an
// alignment that would turn the sheet keeps the old sheet and ends the
// automatic orientation.
void KeepSheetOrientation(Montaz& m)
{
    if (!m.autosheetorientation || m.autosheetsize)
        return;
    // Orientation and sheet rectangle are kept by value before the trial layout, which may change
    // both.
    const int orientation = m.GetSheetOrientation();
    const FRect sheet = m.GetSheetRect();
    m.SetLayoutValid(false);
    m.RecomputeLayout(false, false, false);
    if (m.GetSheetOrientation() != orientation)
    {
        // The trial layout belongs to the turned sheet, so it is marked invalid again before the
        // old sheet is put back. Ending the automatic orientation keeps the next layout from
        // turning it once more.
        m.SetLayoutValid(false);
        m.sheetrect = sheet;
        m.autosheetorientation = false;
    }
}

} // namespace

void Montaz::SortSelectedPositions(std::vector<int>& order, bool back, bool trim,
                                   bool horizontal) const
{
    const bool fromRight = back && horizontal;
    // Each round appends the nearest position not yet in order, until none is left. Indices
    // already in order are skipped, so callers pass it empty. The comparison is strict, so of two
    // positions with the same edge the one with the lower index comes first.
    for (;;)
    {
        int best = -1;
        double bestKey = 0.0;
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& p = positions[i];
            if (!IsSelectedPosition(*this, p) ||
                std::find(order.begin(), order.end(), static_cast<int>(i)) != order.end())
                continue;
            const FRect r = trim ? p.GetRect() : p.GetBleedRect();
            const double key = horizontal ? (fromRight ? r.x + r.width : r.x) : r.y;
            if (best < 0 || (fromRight ? key > bestKey : key < bestKey))
            {
                best = static_cast<int>(i);
                bestKey = key;
            }
        }
        if (best < 0)
            return;
        order.push_back(best);
    }
}

void Montaz::AlignSelection(int operation, bool edgeChoice, double space, int count, bool toSheet,
                            int side)
{
    if (operation < 1 || operation > 12)
        return;
    const bool back = side == 2;
    if (GetEditMode(*this) == MarksMode)
    {
        if (!AlignCustomMarks(*this, operation, edgeChoice, space, count, toSheet, back))
            return;
        SetLayoutValid(false);
        if (document)
        {
            document->PushUndo(GetTextForKey(wxS("UNDO/ALIGN")));
            // The views draw only a laid-out imposition: without the layout
            // pass the canvas would keep showing the items where they were.
            document->RefreshViews(true, false);
        }
        return;
    }
    if (!freemode)
        return;
    const bool trim = edgeChoice;

    int selected = 0;
    FRect reference;
    bool haveReference = false;
    // The current position is the fixed reference the others align to. Without a valid one, or
    // against the sheet, the joint rectangle of the whole selection takes its place.
    const bool keyValid =
        !toSheet && currentposition >= 0 && static_cast<unsigned>(currentposition) < GetPositionCount();
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = positions[i];
        if (!IsSelectedPosition(*this, p))
            continue;
        ++selected;
        if (!keyValid)
        {
            reference = Join(reference, RectOf(p, trim), !haveReference);
            haveReference = true;
        }
    }
    if (keyValid && SelectedOnSide(positions[currentposition], back))
    {
        reference = RectOf(positions[currentposition], trim);
        haveReference = true;
    }
    if (!CanCarryOut(operation, selected, toSheet))
    {
        Warn();
        return;
    }
    // The undo step about to be pushed starts from the state right before
    // the change.
    if (document)
        document->RefreshUndoSnapshot();
    // On the back, left and right change places: 4 - 1 = 3 and 4 - 3 = 1. The centre and the
    // vertical operations stay as they are.
    if (back && (operation == 1 || operation == 3))
        operation = 4 - operation;

    bool changed = false;
    if (operation <= 6)
    {
        // A current position that is not selected gives no reference:
        // nothing moves rather than everything moving to (0, 0).
        if (haveReference)
            changed = AlignPositions(*this, operation, trim, toSheet, back, reference);
    }
    else if (operation <= 10)
        changed = DistributePositions(*this, operation, trim, space, back);
    else
        changed = count >= 1 && DuplicatePositions(operation == 11, space, !trim, back, count);

    if (!changed)
        return;
    // Has to follow the moves and precede the undo step, so that a sheet kept here is recorded
    // together with them.
    KeepSheetOrientation(*this);
    SetLayoutValid(false);
    if (document)
    {
        document->PushUndo(GetTextForKey(wxS("UNDO/ALIGN")));
        // Laid out again, as after a move on the canvas: the canvas shows
        // the moved positions and their automatic bleeds at once.
        document->RefreshViews(true, false);
    }
}

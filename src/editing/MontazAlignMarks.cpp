// The align palette's operations on the selected custom marks: align,
// distribute and duplicate on the current sheet side.

#include "Montaz.h"

#include "CanvasToolCommands.h"
#include "CustomMark.h"
#include "CustomMarkRects.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "MontazStateServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Displacements at or below this are no move.
constexpr double MoveThreshold = 0.000001;

// Where a mark stands: -1 the sheet, -2 the trim box, else the position it
// was selected on (-3 when that is no position).
int PlaceOf(const Montaz& m, const CustomMark& mark)
{
    if (mark.IsOnSheet())
        return CustomMark::SelectedOnSheet;
    if (mark.IsOnTrim())
        return CustomMark::SelectedOnTrim;
    // selectedAt is checked against the present number of positions, as an index beyond it would
    // name no position.
    if (mark.selectedAt >= 0 && static_cast<unsigned>(mark.selectedAt) < m.GetPositionCount())
        return mark.selectedAt;
    return -3;
}

FRect FrameOf(const Montaz& m, int place)
{
    if (place == CustomMark::SelectedOnSheet)
        return m.GetSheetRect();
    if (place == CustomMark::SelectedOnTrim)
        return m.GetTrimBoxRect(false);
    // By now place has to be a real position index: another negative value would turn into a huge
    // unsigned one.
    return m.GetPosition(static_cast<unsigned>(place)).GetRect();
}

// The rectangle the mark occupies at the place on the sheet side, with or
// without its outline.
FRect MarkRect(const Montaz& m, const CustomMark& mark, int sheet, bool back, int place,
               bool withOutline)
{
    FRect out;
    GetMarkRectAtPositionEx(out, &mark, &m, sheet, place, back, FrameOf(m, place), 0, withOutline);
    return out;
}

bool Shows(const Montaz& m, const CustomMark& mark, int sheet, bool back, int place)
{
    // The test for -3 comes first, so IsMarkShownAt is not asked about a place that does not
    // exist.
    return place != -3 && IsMarkShownAt(m, mark, sheet, back, place);
}

// The rotation a drag of the mark runs with: that of the position it was
// selected on, 0 on the sheet or trim box.
int DragRotation(const Montaz& m, const CustomMark& mark, bool onSide, bool back)
{
    const int place = PlaceOf(m, mark);
    // Sheet, trim box and no position are all negative, so one test covers the three.
    if (place < 0)
        return 0;
    return m.GetPositionRotation(place, onSide && back);
}

void Move(Montaz& m, CustomMark& mark, double dx, double dy, int rotation)
{
    // Starting a new drag each time makes dx and dy count from where the mark stands now, not from
    // an earlier drag.
    mark.BeginDrag(&m);
    mark.DragTo(dx, dy, rotation, false);
}

// Equal distribution (7 and 9) needs a mark between two outer ones, hence three. Duplicating has
// no lower limit here, because Duplicate takes every mark when none is selected.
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

// The edge (or centre) an alignment takes of a rectangle.
double Edge(const FRect& r, int operation)
{
    // Operations 1 to 3 take left, centre and right, 4 to 6 top, middle and bottom. The same
    // function measures the reference and the mark, so the difference of the two values is the
    // distance to move.
    switch (operation)
    {
    case 1:
        return r.x;
    case 2:
        return r.x + r.width / 2;
    case 3:
        return r.x + r.width;
    case 4:
        return r.y;
    case 5:
        return r.y + r.height / 2;
    default:
        return r.y + r.height;
    }
}

// What Collect finds out before anything changes: how many marks take part, the rectangle to align
// to, and which selected marks have to be left out. reference means something only while
// haveReference is set.
struct Selection
{
    int count = 0;
    FRect reference;
    bool haveReference = false;
    // Selected marks that do not show on the side (indices).
    std::vector<int> hidden;
};

void Join(Selection& s, const FRect& r)
{
    s.reference = s.haveReference ? s.reference.United(r) : r;
    s.haveReference = true;
}

Selection Collect(Montaz& m, int sheet, bool back, bool withOutline, bool toSheet)
{
    CustomMarks& list = m.marks.GetCustomMarks();
    Selection s;
    // The current mark: the one last picked on the canvas.
    const int key = toSheet ? -1 : m.marks.editmark;
    // When there is a current mark, only that mark can give the reference. If it is not selected
    // or does not show on this side, haveReference stays false, though the other marks are still
    // counted.
    const CustomMark* keyMark = list.GetMark(key);
    if (keyMark && keyMark->selected)
    {
        const int place = PlaceOf(m, *keyMark);
        if (Shows(m, *keyMark, sheet, back, place))
        {
            s.reference = MarkRect(m, *keyMark, sheet, back, place, withOutline);
            s.haveReference = true;
        }
    }
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark& mark = *list.GetMark(i);
        if (!mark.selected)
            continue;
        // A mark on positions can show many times on the sheet. Each appearance widens the block,
        // but the mark counts once, and it does not count when it shows nowhere.
        if (toSheet && mark.IsOnPositions())
        {
            // As one block with the sheet: every position the mark shows on.
            bool any = false;
            for (unsigned p = 0; p < m.GetPositionCount(); ++p)
                if (Shows(m, mark, sheet, back, static_cast<int>(p)))
                {
                    Join(s, MarkRect(m, mark, sheet, back, static_cast<int>(p), withOutline));
                    any = true;
                }
            s.count += any ? 1 : 0;
            continue;
        }
        const int place = PlaceOf(m, mark);
        if (!Shows(m, mark, sheet, back, place))
        {
            // Indices into the mark list; they stay valid because nothing is added or removed
            // before AlignCustomMarks deselects these marks.
            s.hidden.push_back(i);
            continue;
        }
        ++s.count;
        // With no current mark the reference is the joint rectangle of all marks counted so far.
        if (!keyMark)
            Join(s, MarkRect(m, mark, sheet, back, place, withOutline));
    }
    return s;
}

bool AlignToReference(Montaz& m, int operation, int sheet, bool back, bool withOutline,
                      bool toSheet, const FRect& r)
{
    CustomMarks& list = m.marks.GetCustomMarks();
    const bool horizontal = operation <= 3;
    if (toSheet)
    {
        // One distance for the whole block: with a sheet from 0 to 700 and a block from 100 to
        // 300, operation 3 gives 700 - 300 = 400.
        const double d = Edge(m.GetSheetRect(), operation) - Edge(r, operation);
        if (d == 0.0)
            return false;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            CustomMark& mark = *list.GetMark(i);
            if (mark.selected)
                Move(m, mark, horizontal ? d : 0.0, horizontal ? 0.0 : d,
                     DragRotation(m, mark, operation == 1, back));
        }
        return true;
    }
    bool changed = false;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark& mark = *list.GetMark(i);
        const int place = PlaceOf(m, mark);
        // The visibility test comes before MarkRect, which needs a place that exists.
        if (!mark.selected || !Shows(m, mark, sheet, back, place))
            continue;
        const FRect own = MarkRect(m, mark, sheet, back, place, withOutline);
        const double d = Edge(r, operation) - Edge(own, operation);
        // Rounding can leave a tiny difference on a mark that already stands right. Treating it as
        // no move keeps changed false, and with it the undo history free of empty steps.
        if (std::fabs(d) <= MoveThreshold)
            continue;
        Move(m, mark, horizontal ? d : 0.0, horizontal ? 0.0 : d,
             DragRotation(m, mark, operation == 1, back));
        changed = true;
    }
    return changed;
}

bool Distribute(Montaz& m, int operation, int sheet, bool back, bool withOutline, double space)
{
    const bool horizontal = operation == 7 || operation == 8;
    const bool equal = operation == 7 || operation == 9;
    std::vector<int> order;
    // From here on order, and rects built from it, run in parallel: rects[k] belongs to the mark
    // at index order[k].
    m.SortSelectedMarks(order, back, horizontal);
    if (order.size() < 2)
        return false;
    CustomMarks& list = m.marks.GetCustomMarks();
    std::vector<FRect> rects;
    FRect all;
    double sum = 0.0;
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        const CustomMark& mark = *list.GetMark(order[k]);
        rects.push_back(MarkRect(m, mark, sheet, back, PlaceOf(m, mark), withOutline));
        all = k == 0 ? rects.back() : all.United(rects.back());
        sum += horizontal ? rects.back().width : rects.back().height;
    }
    // Three marks 20 wide at 0, 30 and 80 span 100, so g = (100 - 60) / 2 = 20. The second moves
    // by 0 + 20 + 20 - 30 = 10 to 40; for the third 40 + 20 + 20 - 80 = 0, so it stays.
    double g = space;
    if (equal)
        g = ((horizontal ? all.width : all.height) - sum) / static_cast<double>(order.size() - 1);
    const bool fromRight = back && horizontal;
    bool changed = false;
    for (std::size_t k = 1; k < order.size(); ++k)
    {
        const FRect& previous = rects[k - 1];
        FRect& r = rects[k];
        double d = 0.0;
        if (!horizontal)
            d = previous.y + previous.height + g - r.y;
        else if (fromRight)
            d = previous.x - g - (r.x + r.width);
        else
            d = previous.x + previous.width + g - r.x;
        if (std::fabs(d) <= MoveThreshold)
            continue;
        // The next mark is placed against this one where it now stands.
        (horizontal ? r.x : r.y) += d;
        CustomMark& mark = *list.GetMark(order[k]);
        Move(m, mark, horizontal ? d : 0.0, horizontal ? 0.0 : d,
             DragRotation(m, mark, false, back));
        changed = true;
    }
    return changed;
}

int IndexOfId(const CustomMarks& list, int id)
{
    // Ids survive insertions while indices shift, so the index is looked up anew each time it is
    // needed. The answer is -1 when no mark has the id.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetMark(i)->id == id)
            return i;
    return -1;
}

// Copies the selected marks (every mark when none is selected) count times
// beside the block they make; the last copies end selected.
bool Duplicate(Montaz& m, int operation, int sheet, bool back, bool withOutline, double space,
               int count)
{
    if (count < 1)
        return false;
    CustomMarks& list = m.marks.GetCustomMarks();
    // Ids, not indices: a background copy is inserted before the
    // foreground marks and moves them.
    std::vector<int> ids;
    FRect all;
    // The first pass takes the selected marks. The second runs only when that found none, and then
    // takes every mark.
    for (int pass = 0; pass < 2 && ids.empty(); ++pass)
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CustomMark& mark = *list.GetMark(i);
            if (pass == 0 && !mark.selected)
                continue;
            const FRect r = MarkRect(m, mark, sheet, back, PlaceOf(m, mark), withOutline);
            all = ids.empty() ? r : all.United(r);
            ids.push_back(mark.id);
        }
    if (ids.empty())
        return false;
    // The current mark is stored as an index, which the insertions below would make stale, so it
    // is followed by its id and turned back into an index at the end.
    const CustomMark* current = list.GetMark(m.marks.editmark);
    int currentId = current ? current->id : -1;
    double dx = 0.0;
    double dy = 0.0;
    // The step is the extent of the whole block plus the gap, so a copied block clears its source.
    // On the back it goes to the left instead of the right. Operation 12 steps along y on either
    // side.
    if (operation == 11)
        dx = back ? -(all.width + space) : all.width + space;
    else
        dy = all.height + space;

    std::vector<int> lastCopies;
    for (int id : ids)
    {
        int source = id;
        for (int k = 0; k < count; ++k)
        {
            const int index = IndexOfId(list, source);
            if (index < 0)
                break;
            // Copied by value, because adding a mark may move the stored marks in memory and leave
            // a reference into the list dangling.
            const CustomMark original = *list.GetMark(index);
            CustomMark* copy = m.marks.AddCustomMark(original, false);
            if (!copy)
                break;
            if (source == currentId)
                currentId = copy->id;
            // The next copy is made from this one, so the same step adds up: with a width of 50
            // and a gap of 5 the copies stand 55, 110 and 165 from the original.
            source = copy->id;
            Move(m, *copy, dx, dy, DragRotation(m, *copy, false, back));
        }
        // source is now the last copy made, or the original itself when no copy could be added.
        lastCopies.push_back(source);
    }
    // The selection is changed only after all copies exist, when the indices looked up from the
    // ids no longer shift.
    list.Deselect(-1);
    for (int id : lastCopies)
        list.SelectMark(IndexOfId(list, id), true, false);
    // The current mark follows its copies; the others keep theirs.
    m.marks.editmark = IndexOfId(list, currentId);
    return true;
}

} // namespace

void Montaz::SortSelectedMarks(std::vector<int>& order, bool back, bool horizontal)
{
    CustomMarks& list = marks.GetCustomMarks();
    // The upper limit is applied first and the lower one last, so the sheet is at least 1 even
    // when the imposition has none.
    const int sheet = std::max(1, std::min(currentsheet, GetSheetCount()));
    const bool fromRight = back && horizontal;
    for (;;)
    {
        int best = -1;
        double bestKey = 0.0;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CustomMark& mark = *list.GetMark(i);
            // Marks already in order are skipped, so callers pass it empty. Whether a mark shows
            // on the side is not tested here; AlignCustomMarks deselects the hidden ones
            // beforehand.
            if (!mark.selected || std::find(order.begin(), order.end(), i) != order.end())
                continue;
            const FRect r = MarkRect(*this, mark, sheet, back, PlaceOf(*this, mark), true);
            const double key = horizontal ? (fromRight ? r.x + r.width : r.x) : r.y;
            // A strict comparison: marks with equal edges keep their list order.
            if (best < 0 || (fromRight ? key > bestKey : key < bestKey))
            {
                best = i;
                bestKey = key;
            }
        }
        if (best < 0)
            return;
        order.push_back(best);
    }
}

// Answers whether something changed. The caller pushes the undo step only on true, so a refused or
// idle operation leaves no step behind.
bool AlignCustomMarks(Montaz& m, int operation, bool withOutline, double space, int count,
                      bool toSheet, bool back)
{
    // Only the alignments take the selection as one block with the sheet.
    if (operation > 6)
        toSheet = false;
    const int sheet = std::max(1, std::min(m.currentsheet, m.GetSheetCount()));
    // Collect only reads, so a selection that is refused below is left exactly as it was.
    const Selection s = Collect(m, sheet, back, withOutline, toSheet);
    if (!CanCarryOut(operation, s.count, toSheet))
    {
        WarnLimitedValue(-1);
        return false;
    }
    // The snapshot has to be taken before the deselection and the moves, because it is the state
    // an undo returns to.
    if (m.document)
        m.document->RefreshUndoSnapshot();
    CustomMarks& list = m.marks.GetCustomMarks();
    // Distributing and duplicating go by the selected flag alone, so marks not shown on this side,
    // including those without a valid place, have to lose it first. An alignment to the sheet
    // keeps them selected.
    if (!toSheet)
        for (int i : s.hidden)
            list.Deselect(i);
    // Left and right change places on the back: 1 becomes 3 and 3 becomes 1, while the centre
    // stays 2.
    if (back && (operation == 1 || operation == 3))
        operation = 4 - operation;
    if (operation <= 6)
        // Without a reference (a current mark that is not selected or not
        // shown) nothing moves.
        return s.haveReference &&
               AlignToReference(m, operation, sheet, back, withOutline, toSheet, s.reference);
    if (operation <= 10)
        return Distribute(m, operation, sheet, back, withOutline, space);
    return Duplicate(m, operation, sheet, back, withOutline, space, count);
}

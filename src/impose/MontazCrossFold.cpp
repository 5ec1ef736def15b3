/*
 * Numbers the positions of a grid so that the printed sheet folds in both directions into a
 * signature. NumberCrossfold turns the first-page code into a start cell and decides from the
 * stored rotation, the grid and the work turn whether cells pair up vertically or horizontally. It
 * then gets two lists from GetFoldOrder, one across the spreads and one along them, and walks the
 * grid, combining one entry of each into a page slot for PlacePagePair. Rows and columns count
 * from 1, page slots from 0 in steps of two. A walk that cannot finish puts the earlier page
 * numbers back.
 */
#include "FirstPageCode.h"
#include "Montaz.h"

#include "DataProstredi.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
// The test is against 0, not 1, because NumberCrossfold also passes distances that are negative
// when it walks up or left: -3 % 2 is -1, which is still odd.
bool IsOdd(int n)
{
    return n % 2 != 0;
}

bool IsMultipleOf4(int n)
{
    return n % 4 == 0;
}

// How a first-page code starts the fold: the spread direction for vertical
// pairs (p) and horizontal pairs (l), the rotation a one-sided start compares
// (h) and the one a two-sided start compares (z; with zOnEvenRows only when
// the grid has an even number of rows).
struct FoldStart
{
    int code;
    int vertical;
    int horizontal;
    int oneSidedRotation;
    int twoSidedRotation;
    bool zOnEvenRows;
};

// Directions are those of Partner: 0 up, 1 right, 2 down, 3 left. The row for code 4, for example,
// pairs its start cell with the one below or the one to the right, and compares the stored
// rotation with 3 for both kinds of start.
constexpr FoldStart FoldStarts[] = {
    {4, 2, 1, 3, 3, true},  {5, 2, 3, 0, 0, false},  {6, 0, 1, 1, 3, true},
    {8, 2, 3, 3, 3, true},  {9, 2, 1, 2, 2, false},  {10, 0, 1, 1, 1, false},
    {16, 0, 1, 1, 1, true}, {17, 0, 3, 0, 0, false}, {18, 2, 1, 3, 3, true},
    {32, 0, 3, 1, 1, true}, {33, 0, 1, 2, 2, false}, {34, 2, 3, 3, 3, true},
};

// Returns null for a code outside the table; NumberCrossfold then has nothing to number.
const FoldStart* FindFoldStart(int code)
{
    for (const FoldStart& start : FoldStarts)
        if (start.code == code)
            return &start;
    return nullptr;
}

// Corners: 4 top left, 8 top right, 16 bottom left, 32 bottom right.
bool IsRightCorner(int code)
{
    return (code >= 8 && code <= 10) || code >= 32;
}

// Gives the 1-based cell the walk starts from. A variant code starts one cell in from its corner:
// on 4 columns a row variant starts in column 2 from the left, or in column 3 from the right.
void StartCell(int code, int rows, int columns, int& row, int& column)
{
    const bool bottom = code >= 16;
    const bool right = IsRightCorner(code);
    row = bottom ? rows : 1;
    column = right ? columns : 1;
    if (IsRowVariant(code))
        column += right ? -1 : 1;
    if (IsColumnVariant(code))
        row += bottom ? -1 : 1;
}

// Opposite directions differ by 2, so adding 2 modulo 4 leads back from the partner to the cell.
// The result is not checked against the grid; the caller has to choose a direction that stays
// inside.
void Partner(int direction, int row, int column, int& partnerRow, int& partnerColumn)
{
    partnerRow = row + (direction == 2 ? 1 : direction == 0 ? -1 : 0);
    partnerColumn = column + (direction == 1 ? 1 : direction == 3 ? -1 : 0);
}

using FoldList = std::vector<Montaz::FoldEntry>;

// Each panel takes two pages and every second one is reversed: a count of 4 gives 0, 2 reversed,
// 4, 6 reversed.
void PlainOrder(FoldList& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back({2 * i, IsOdd(i)});
}

// Whether x lies on the rim of the walked range [lo, hi]: outside the open
// interval whose ends are pulled in to the nearest spread boundary.
bool OnOuterEdge(int x, int lo, int hi)
{
    // With lo 1 and hi 8 the ends become 2 and 7, so 3 to 6 lie inside and 1, 2, 7 and 8 on the
    // rim. With lo 1 and hi 4 the ends are 2 and 3, nothing lies between them, and the whole range
    // is rim.
    const int low = lo + (IsOdd(lo) ? 1 : 0);
    const int high = hi - (IsOdd(hi + 1) ? 1 : 0);
    return !(x > low && x < high);
}
} // namespace

// The parameter first tells the list across the spreads from the one along them, since some fill
// directions fold only one of the two. The parameter odd matters only for the plain order, where
// it adds an entry for the incomplete rest of a halved count; the fixed orders go by count alone.
void Montaz::GetFoldOrder(std::vector<FoldEntry>& list, int count, bool odd, bool first,
                          int mode) const
{
    list.clear();
    const int d = GetEffectiveFillDirectionFor(mode);
    const bool plain = (!first && d == 1) || d == 4 || (d == 3 && first);
    if (plain)
    {
        PlainOrder(list, odd ? count + 1 : count);
        return;
    }
    // Value and reversal of each panel as the sheet folds in half again and
    // again; R marks a panel read backwards.
    auto fill = [&list](std::initializer_list<std::pair<int, bool>> entries)
    {
        for (const auto& entry : entries)
            list.push_back({entry.first, entry.second});
    };
    constexpr bool R = true;
    constexpr bool N = false;
    // Each case lists the even numbers below twice the count once, in folded order. The exception
    // is the eight-panel list for d == 5: its values run up to 30, and NumberCrossfold derives the
    // other half of those sixteen slots itself.
    switch (count)
    {
    case 4:
        fill({{0, N}, {6, R}, {4, N}, {2, R}});
        return;
    case 6:
        fill({{0, N}, {10, R}, {8, N}, {2, R}, {4, N}, {6, R}});
        return;
    case 8:
        if (d == 5)
            fill({{0, N}, {30, R}, {16, N}, {14, R}, {12, N}, {18, R}, {28, N}, {2, R}});
        else
            fill({{0, N}, {14, R}, {8, N}, {6, R}, {4, N}, {10, R}, {12, N}, {2, R}});
        return;
    case 10:
        fill({{0, N}, {18, R}, {16, N}, {2, R}, {4, N}, {14, R}, {12, N}, {6, R}, {8, N}, {10, R}});
        return;
    case 12:
        fill({{0, N},
              {14, R},
              {16, N},
              {22, R},
              {8, N},
              {6, R},
              {4, N},
              {10, R},
              {20, N},
              {18, R},
              {12, N},
              {2, R}});
        return;
    case 14:
        fill({{0, N},
              {26, R},
              {24, N},
              {2, R},
              {4, N},
              {22, R},
              {20, N},
              {6, R},
              {8, N},
              {18, R},
              {16, N},
              {10, R},
              {12, N},
              {14, R}});
        return;
    case 16:
        fill({{0, N},
              {30, R},
              {16, N},
              {14, R},
              {8, N},
              {22, R},
              {24, N},
              {6, R},
              {4, N},
              {26, R},
              {20, N},
              {10, R},
              {12, N},
              {18, R},
              {28, N},
              {2, R}});
        return;
    // Counts without a folded order of their own, such as 1 and 2, fall back to the plain one.
    default:
        PlainOrder(list, count);
        return;
    }
}

// Returns false when the grid cannot be folded this way, with the page numbers as they were before
// the call. True means that the numbering was placed, or that the first-page code has no fold
// start and nothing was touched.
bool Montaz::NumberCrossfold(int group, int mode)
{
    const int rows = rowscount;
    const int columns = columnscount;
    const int turn = GetWorkTurn();
    const bool hasTurn = turn == 1 || turn == 2;
    // A turn uses the sheet twice, so only half of its rows (turn 1) or columns (turn 2) count as
    // the working grid.
    const int workRows = turn == 1 ? rows / 2 : rows;
    const int workColumns = turn == 2 ? columns / 2 : columns;
    const int d = GetEffectiveFillDirection();

    // The extra signatures fold only 4 by 4, 4 by 8 and 8 by 4 grids.
    const bool extraSignature = d == 5 || (d == 6 && IsCrossfoldExpert());
    if (extraSignature)
    {
        const bool foldable = workColumns <= 8 && workRows <= 8 && IsMultipleOf4(workColumns) &&
                              IsMultipleOf4(workRows) && !(workColumns == 8 && workRows == 8);
        // Zero counts as a multiple of 4, so a halved single row or column passes the test above
        // and has to be refused here.
        if (!foldable || workColumns == 0 || workRows == 0)
            return false;
    }
    if (onesided && !hasTurn)
        return false;
    // Two-sided cells are taken in pairs, and a grid such as 3 by 3 leaves one over.
    if (!onesided && IsOdd(rows) && IsOdd(columns))
        return false;

    const int code = NormalizeFirstPage(firstpage, mode, impotype, GetSubtype());
    const FoldStart* start = FindFoldStart(code);
    if (!start)
        return true;

    int startRow = 0;
    int startColumn = 0;
    StartCell(code, rows, columns, startRow, startColumn);
    // The walk leads away from the start corner: upwards from the bottom, leftwards from the
    // right.
    int rowStep = code >= 16 ? -1 : 1;
    int columnStep = IsRightCorner(code) ? -1 : 1;
    const int q = GetPositionAt(static_cast<unsigned>(startRow), static_cast<unsigned>(startColumn))
                      .posrotation;

    const bool rowVariant = IsRowVariant(code);
    const bool columnVariant = IsColumnVariant(code);
    // The low bounds are exclusive and the high ones inclusive, so 0 and rows span the whole
    // sheet.
    int rowLow = 0;
    int rowHigh = rows;
    int columnLow = 0;
    int columnHigh = columns;
    bool vertical = false;
    if (onesided)
    {
        const int h = start->oneSidedRotation;
        if (turn == 1)
        {
            // Only the half holding the start corner is walked. With 8 rows that is 1 to 4 from
            // the top and 5 to 8 from the bottom.
            if (rowStep > 0)
                rowHigh = rows / 2;
            else
                rowLow = rows / 2;
            // A variant code settles the pairing by itself. Otherwise the halved sheet must hold
            // whole vertical pairs, hence the multiple of 4, and the rotation decides unless odd
            // columns rule out horizontal pairs.
            vertical =
                columnVariant || (!rowVariant && IsMultipleOf4(rows) && (q == h || IsOdd(columns)));
        }
        else
        {
            if (columnStep > 0)
                columnHigh = columns / 2;
            else
                columnLow = columns / 2;
            const bool horizontal =
                rowVariant || (!columnVariant && IsMultipleOf4(columns) && (q != h || IsOdd(rows)));
            vertical = !horizontal;
        }
    }
    else
    {
        // Where the table restricts z to even rows, an odd row count drops the rotation test and
        // leaves the choice to the column count.
        const bool hasZ = !start->zOnEvenRows || !IsOdd(rows);
        const bool matchesZ = hasZ && q == start->twoSidedRotation;
        vertical = columnVariant || (!rowVariant && (matchesZ || IsOdd(columns)));
        // The direction in which cells pair needs an even count, or the last cell has no partner.
        if ((vertical && IsOdd(rows)) || (!vertical && IsOdd(columns)))
            return false;
    }

    int pairDirection = 0;
    FoldList first;
    FoldList second;
    int multiplier = 0;
    if (vertical)
    {
        // Each outer step covers a cell and its partner, so it skips the partner's row.
        rowStep *= 2;
        pairDirection = start->vertical;
        if (turn == 1)
            GetFoldOrder(first, rows / 4, !IsMultipleOf4(rows), true, mode);
        else
            GetFoldOrder(first, rows / 2, IsOdd(rows), true, mode);
        GetFoldOrder(second, workColumns, false, false, mode);
        multiplier = workColumns;
    }
    else
    {
        columnStep *= 2;
        pairDirection = start->horizontal;
        if (turn == 2)
            GetFoldOrder(first, columns / 4, !IsMultipleOf4(columns), true, mode);
        else
            GetFoldOrder(first, columns / 2, IsOdd(columns), true, mode);
        GetFoldOrder(second, workRows, false, false, mode);
        multiplier = workRows;
    }
    const bool swapped = d == 2 || d == 6;
    if (swapped)
    {
        // The walk keeps its order, but the list along the spreads now sets the coarse part of the
        // slot and the other the fine part. The multiplier must therefore be the length of the new
        // second list.
        std::swap(first, second);
        multiplier = static_cast<int>(second.size());
    }

    // A failed fold must not leave half a numbering behind.
    struct Slots
    {
        int32_t front, back, frontGroup, backGroup;
        bool frontFromEnd, backFromEnd;
    };
    std::vector<Slots> saved;
    saved.reserve(GetPositionCount());
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        saved.push_back({p.pospagefront, p.pospageback, p.pospagefrontgrouppages,
                         p.pospagebackgrouppages, p.posfrontfromend, p.posbackfromend});
    }

    // The outer walk runs across the spreads, the inner along them.
    const int outerStart = vertical ? startRow : startColumn;
    const int outerStep = vertical ? rowStep : columnStep;
    const int outerLow = vertical ? rowLow : columnLow;
    const int outerHigh = vertical ? rowHigh : columnHigh;
    const int innerStart = vertical ? startColumn : startRow;
    const int innerStep = vertical ? columnStep : rowStep;
    const int innerLow = vertical ? columnLow : rowLow;
    const int innerHigh = vertical ? columnHigh : rowHigh;
    // The limits are sorted because the walk may run downwards or upwards.
    const int outerMin = std::min({outerStart, outerHigh, outerLow + 1});
    const int outerMax = std::max({outerStart, outerHigh, outerLow + 1});
    const int innerMin = std::min({innerStart, innerHigh, innerLow + 1});
    const int innerMax = std::max({innerStart, innerHigh, innerLow + 1});
    // Sizes of the grid the adjustments of the extra signatures look at.
    const int across = vertical ? columns : workColumns;
    const int along = vertical ? rows : workRows;

    bool result = true;
    bool outerFlag = true;
    std::size_t outerIndex = 0;
    bool firstOuter = true;
    for (int x = outerStart; x > outerLow && x <= outerHigh; x += outerStep)
    {
        std::size_t innerIndex = 0;
        int placed = 0;
        for (int y = innerStart; y > innerLow && y <= innerHigh; y += innerStep)
        {
            const std::size_t i1 = swapped ? innerIndex : outerIndex;
            const std::size_t i2 = swapped ? outerIndex : innerIndex;
            if (i1 >= first.size() || i2 >= second.size())
            {
                result = false;
                break;
            }
            const FoldEntry& a = first[i1];
            const FoldEntry& b = second[i2];
            // A spread owns 2 * multiplier slots, and a reversed one counts them from the end. On
            // a folded two-sided 4 by 4 grid without a swap, the entry 0 gives 0, 6, 4, 2 and the
            // reversed entry 2 gives 14, 8, 10, 12, so each slot from 0 to 14 occurs once.
            int s = a.reversed ? a.value * multiplier + 2 * multiplier - b.value - 2
                               : a.value * multiplier + b.value;

            const bool edge = OnOuterEdge(x, outerMin, outerMax);
            const bool innerEdge = y == innerMin || y == innerMax;
            const bool near = std::abs(y - innerStart) < 2;
            // The shift trades slots between inner and outer columns. On 8 by 4 from the top left,
            // column 3 goes from 6 to 14 in row 1 and from 24 to 16 in row 2.
            if (d == 6 && ((!vertical && workColumns == 8 && workRows == 4) ||
                           (vertical && columns == 4 && rows == 8)))
            {
                if (a.reversed && near != edge)
                    s -= 8;
                else if (!a.reversed && edge != near)
                    s += 8;
            }
            else if (d == 5)
            {
                // Horizontal spreads measure the working grid, vertical ones
                // the whole sheet, with the roles of width and height swapped.
                const int wide = vertical ? along : across;
                const int high = vertical ? across : along;
                const int twice = 2 * high;
                if (wide == 4 && high == 8)
                {
                    if (a.reversed && !firstOuter)
                    {
                        // The first spread holds 0, 30, 16, 14, 12, 18, 28, 2. From the same list
                        // the second gets 6, 24, 22, 8, 10, 20, 26, 4, which are exactly the slots
                        // still free.
                        const int g = placed < 4 ? 6 : -2;
                        s = IsOdd(y - innerStart) ? b.value - g : b.value + g;
                    }
                }
                else if (wide == 4)
                {
                    // On 4 by 4 this turns 0, 6, 4, 2 into 0, 14, 12, 2 and 14, 8, 10, 12 into 6,
                    // 8, 10, 4.
                    if (a.reversed && innerEdge)
                        s -= twice;
                    else if (!a.reversed && !innerEdge)
                        s += twice;
                }
                else if (wide == 8)
                {
                    if (a.reversed && edge == innerEdge)
                        s -= twice;
                    else if (!a.reversed && edge != innerEdge)
                        s += twice;
                }
            }

            // The pair is entered from its other cell on reversed panels, or on every second
            // spread when the lists are swapped; the direction is turned round to match.
            const bool cellFirst = swapped ? outerFlag : !a.reversed;
            const int row = vertical ? x : y;
            const int column = vertical ? y : x;
            int memberRow = row;
            int memberColumn = column;
            int direction = pairDirection;
            if (!cellFirst)
            {
                Partner(pairDirection, row, column, memberRow, memberColumn);
                direction = (pairDirection + 2) % 4;
            }
            // The extra signatures hold exactly the pages of the working
            // grid; a slot beyond them (vertical spreads of a tumbled sheet
            // measure the whole sheet) would repeat pages of the signature.
            if (s < 0 || (extraSignature && s + 2 > workRows * workColumns))
            {
                // The break ends only the inner loop, so later spreads may still place pages. The
                // restore at the end undoes those too.
                result = false;
                break;
            }
            int counter = s;
            PlacePagePair(memberRow, memberColumn, group, counter, direction, turn,
                          a.reversed == b.reversed);
            ++innerIndex;
            ++placed;
        }
        ++outerIndex;
        outerFlag = !outerFlag;
        firstOuter = false;
    }

    if (!result)
    {
        for (unsigned i = 0; i < GetPositionCount() && i < saved.size(); ++i)
        {
            Pozice& p = GetPosition(i);
            const Slots& slots = saved[i];
            p.pospagefront = slots.front;
            p.pospageback = slots.back;
            p.pospagefrontgrouppages = slots.frontGroup;
            p.pospagebackgrouppages = slots.backGroup;
            p.posfrontfromend = slots.frontFromEnd;
            p.posbackfromend = slots.backFromEnd;
        }
    }
    return result;
}

/*
 * Numbers the positions of a layout: a side of a position gets a page slot, a page group and a
 * flag for slots counted from the group's end. UpdateAutoLayout starts the work. NumberPositions
 * takes a start cell, steps and pair direction from GetBookletStart, walks the grid or the rows of
 * a free layout, and leaves booklet cells to PlacePagePair. GetBookletStart may rewrite firstpage
 * and workturn, so the work turn has to be read after it. The remaining methods look up positions,
 * read a numbering back or derive one side from the other.
 */
#include "FirstPageCode.h"
#include "Montaz.h"

#include "DataProstredi.h"
#include "PageGroups.h"
#include "SheetOrder.h"

#include <algorithm>

namespace
{
// Pair directions: where a spread's partner lies.
constexpr int PartnerAbove = 0;
constexpr int PartnerRight = 1;
constexpr int PartnerBelow = 2;
constexpr int PartnerLeft = 3;

bool IsEven(int n)
{
    return n % 2 == 0;
}

bool IsMultipleOf4(int n)
{
    return n % 4 == 0;
}

// Row and column of the cell a first-page code names; false for a code
// outside the table.
bool CellOfCode(int code, int rows, int columns, int& row, int& column)
{
    // The codes 4, 8, 16 and 32 name the corners; adding 1 moves one column inwards and adding 2
    // one row. On 4 rows and 6 columns, 34 gives row 3, column 6. The result is not held within
    // the grid: 5 on a single column still gives column 2.
    switch (code)
    {
    case 4:
        row = 1;
        column = 1;
        return true;
    case 5:
        row = 1;
        column = 2;
        return true;
    case 6:
        row = 2;
        column = 1;
        return true;
    case 8:
        row = 1;
        column = columns;
        return true;
    case 9:
        row = 1;
        column = columns - 1;
        return true;
    case 10:
        row = 2;
        column = columns;
        return true;
    case 16:
        row = rows;
        column = 1;
        return true;
    case 17:
        row = rows;
        column = 2;
        return true;
    case 18:
        row = rows - 1;
        column = 1;
        return true;
    case 32:
        row = rows;
        column = columns;
        return true;
    case 33:
        row = rows;
        column = columns - 1;
        return true;
    case 34:
        row = rows - 1;
        column = columns;
        return true;
    default:
        return false;
    }
}

void PartnerCell(int direction, int row, int column, int& partnerRow, int& partnerColumn)
{
    partnerRow = row;
    partnerColumn = column;
    switch (direction)
    {
    case PartnerAbove:
        --partnerRow;
        break;
    case PartnerRight:
        ++partnerColumn;
        break;
    case PartnerBelow:
        ++partnerRow;
        break;
    case PartnerLeft:
        --partnerColumn;
        break;
    default:
        partnerRow = partnerColumn = 0;
        break;
    }
}

void SetSide(Pozice& position, bool back, int slot, int group, bool fromEnd)
{
    if (back)
    {
        position.pospageback = slot;
        position.pospagebackgrouppages = group;
        position.posbackfromend = fromEnd;
    }
    else
    {
        position.pospagefront = slot;
        position.pospagefrontgrouppages = group;
        position.posfrontfromend = fromEnd;
    }
}

// The cells of the walk: the grid, or in a free layout the rows found from
// the geometry, where a short row ends in the blank default record.
class Cells
{
public:
    Cells(Montaz& impo, const std::vector<std::vector<int>>* rows) : impo(impo), rows(rows) {}

    // Rows and columns count from 1, while the free row lists hold position indexes. A cell off
    // those rows yields the record one past the last position.
    Pozice& At(int row, int column)
    {
        if (!rows)
            return impo.GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column));
        if (row < 1 || column < 1 || row > static_cast<int>(rows->size()))
            return impo.GetPosition(impo.GetPositionCount());
        const std::vector<int>& cells = (*rows)[static_cast<std::size_t>(row - 1)];
        if (column > static_cast<int>(cells.size()))
            return impo.GetPosition(impo.GetPositionCount());
        return impo.GetPosition(static_cast<unsigned>(cells[static_cast<std::size_t>(column - 1)]));
    }

private:
    Montaz& impo;
    const std::vector<std::vector<int>>* rows;
};

// The side a leaf's other page takes: a calendar shows the same slot counted
// from the other end, every other layout the other page of the leaf.
void DeriveSide(const Montaz& impo, Pozice& position, bool fromBack)
{
    const int slot = fromBack ? position.pospageback : position.pospagefront;
    const int group = fromBack ? position.pospagebackgrouppages : position.pospagefrontgrouppages;
    const bool fromEnd = fromBack ? position.posbackfromend : position.posfrontfromend;
    // A calendar leaf with slot 3 from the start on one side gets slot 3 from the end on the
    // other.
    if (impo.impotype == 1 && impo.subtype == 1)
    {
        SetSide(position, !fromBack, slot, group, !fromEnd);
        return;
    }
    // Slots pair up as 0 and 1, 2 and 3, so the same step works from front to back and from back
    // to front.
    const int otherSlot = IsEven(slot) ? slot + 1 : slot - 1;
    SetSide(position, !fromBack, otherSlot, group, impo.impotype == 1 ? fromEnd : false);
}
} // namespace

void Montaz::UpdateAutoLayout(int mode)
{
    if (IsAutoFillActive(mode))
    {
        // Layouts other than booklets start at a plain corner, so a code such as 34, which is 32 +
        // 2, is cut down to 32. Booklets keep the variant.
        if (!(impotype == 1 && subtype == 0))
        {
            const int normalized = NormalizeFirstPage(firstpage, mode, impotype, GetSubtype());
            for (int bit : {4, 8, 16, 32})
                if ((normalized & bit) != 0)
                {
                    firstpage = bit;
                    break;
                }
        }
        NumberPositions(GetStartPageGroup(), mode);
    }
    ApplyAutoRotation(mode);
    ApplyAutoShift();
}

int Montaz::GetStartPageGroup() const
{
    // A group already in use is kept: the first position that is not blank and has a group
    // decides, its front before its back. Otherwise the first valid id among the document's first
    // 30 groups is taken, or 0 when there is none.
    for (const Pozice& position : positions)
    {
        if (position.blank)
            continue;
        if (position.pospagefrontgrouppages >= 0)
            return position.pospagefrontgrouppages;
        if (!onesided && position.pospagebackgrouppages >= 0)
            return position.pospagebackgrouppages;
    }
    if (const PageGroups* groups = document ? document->GetPageGroups() : nullptr)
    {
        const int count = std::min(groups->GetGroupCount(), 30);
        for (int i = 0; i < count; ++i)
        {
            const int32_t id = groups->GetGroupId(i);
            if (id >= 0)
                return id;
        }
    }
    return 0;
}

// Gives false without starting the walk when a cross-fold booklet is in a free layout, when a free
// layout has no rows, or when GetBookletStart rejects the settings.
bool Montaz::NumberPositions(int group, int mode)
{
    const bool booklet = impotype == 1 && subtype == 0;
    // Cross-fold booklets follow their fold orders; a free layout has no
    // folds at all.
    if (booklet && crossfold)
        return freemode ? false : NumberCrossfold(group, mode);

    std::vector<std::vector<int>> freeRows;
    if (freemode)
    {
        int longest = 0;
        GetPositionRows(freeRows, longest);
        if (freeRows.empty())
            return false;
        // The grid size must be set before GetBookletStart, which works out the start cell from
        // rowscount and columnscount.
        rowscount = static_cast<int32_t>(freeRows.size());
        columnscount = longest;
        const std::vector<int>& top = freeRows.front();
        const std::vector<int>& bottom = freeRows.back();
        // The four entries hold position indexes: first and last of the top row, then first and
        // last of the bottom row, with -1 for an empty row.
        cornerpositions[0] = top.empty() ? -1 : top.front();
        cornerpositions[1] = top.empty() ? -1 : top.back();
        cornerpositions[2] = bottom.empty() ? -1 : bottom.front();
        cornerpositions[3] = bottom.empty() ? -1 : bottom.back();
    }
    Cells cells(*this, freemode ? &freeRows : nullptr);

    int startRow = 1;
    int startColumn = 1;
    int rowStep = 1;
    int columnStep = 1;
    int pair = -1;
    if (!GetBookletStart(startRow, startColumn, rowStep, columnStep, pair, mode))
        return false;

    const int rows = rowscount;
    const int columns = columnscount;
    const int turn = GetWorkTurn();
    // With a turn the walk covers one half; the other half backs it.
    int rowLow = 0;
    // The walk covers cells above the low bound and up to the high one. With turn 2, 6 columns and
    // a start in column 6, these are columns 4 to 6.
    int rowHigh = rows;
    int columnLow = 0;
    int columnHigh = columns;
    if (turn == 2)
    {
        columnHigh = columns / 2;
        if (startColumn > columnHigh)
        {
            columnLow = columns / 2;
            columnHigh = columns;
        }
    }
    else if (turn == 1)
    {
        rowHigh = rows / 2;
        if (startRow > rowHigh)
        {
            rowLow = rows / 2;
            rowHigh = rows;
        }
    }

    // Maps a cell to its counterpart on the other half: with turn 2 and 6 columns, column 5
    // belongs to column 2.
    auto mirrorOf = [&](int row, int column, int& mirrorRow, int& mirrorColumn)
    {
        mirrorRow = turn == 1 ? rows - row + 1 : row;
        mirrorColumn = turn == 2 ? columns - column + 1 : column;
    };
    const bool hasTurn = turn == 1 || turn == 2;
    const bool calendar = impotype == 1 && subtype == 1;

    int counter = 0;
    auto numberCell = [&](int row, int column)
    {
        if (booklet)
        {
            // The walk steps over partner cells in a booklet, because PlacePagePair fills a cell
            // together with its partner and moves the counter.
            PlacePagePair(row, column, group, counter, pair, turn, true);
            return;
        }
        Pozice& cell = cells.At(row, column);
        int mirrorRow = 0;
        int mirrorColumn = 0;
        mirrorOf(row, column, mirrorRow, mirrorColumn);
        if (calendar)
        {
            if (!cell.blank)
            {
                SetSide(cell, false, counter, group, false);
                if (!onesided)
                    SetSide(cell, true, counter, group, true);
            }
            if (hasTurn)
            {
                // The mirrored leaf shows the opposite ends: its front counts from the group's end
                // where the walked cell's front counts from the start.
                Pozice& mirror = cells.At(mirrorRow, mirrorColumn);
                if (!mirror.blank)
                {
                    SetSide(mirror, false, counter, group, true);
                    if (!onesided)
                        SetSide(mirror, true, counter, group, false);
                }
            }
            // A blank leaf keeps its place in the calendar.
            ++counter;
            return;
        }
        // Blank cells use up no slot here. On a one-sided row of 4 with turn 2, walked from the
        // left, columns 1, 4, 2 and 3 get slots 0, 1, 2 and 3.
        if (!cell.blank)
        {
            SetSide(cell, false, counter, group, false);
            if (onesided)
                counter += 1;
            else
            {
                SetSide(cell, true, counter + 1, group, false);
                counter += 2;
            }
        }
        if (hasTurn)
        {
            Pozice& mirror = cells.At(mirrorRow, mirrorColumn);
            if (!mirror.blank)
            {
                SetSide(mirror, false, counter, group, false);
                counter += 1;
            }
        }
    };

    const bool columnWise = mode == DataProstredi::ModeExpert && GetEffectiveFillDirection() != 0;
    if (columnWise)
    {
        for (int c = startColumn; c > columnLow && c <= columnHigh; c += columnStep)
            for (int r = startRow; r > rowLow && r <= rowHigh; r += rowStep)
                numberCell(r, c);
    }
    else
    {
        for (int r = startRow; r > rowLow && r <= rowHigh; r += rowStep)
            for (int c = startColumn; c > columnLow && c <= columnHigh; c += columnStep)
                numberCell(r, c);
    }
    return true;
}

// Sets where the walk begins, how it steps and on which side a partner lies. It returns false only
// for a one-sided booklet without cross folds whose work turn is neither 1 nor 2.
bool Montaz::GetBookletStart(int& startRow, int& startColumn, int& rowStep, int& columnStep,
                             int& pairDirection, int mode)
{
    firstpage = NormalizeFirstPage(firstpage, mode, impotype, GetSubtype());
    const int rows = rowscount;
    const int columns = columnscount;
    startRow = 1;
    startColumn = 1;
    rowStep = 1;
    columnStep = 1;
    pairDirection = -1;

    const bool booklet = impotype == 1 && subtype == 0;
    if (!booklet || crossfold)
    {
        switch (CornerOf(firstpage))
        {
        case 16:
            startRow = rows;
            rowStep = -1;
            break;
        case 32:
            startRow = rows;
            startColumn = columns;
            rowStep = -1;
            columnStep = -1;
            break;
        case 8:
            startColumn = columns;
            columnStep = -1;
            break;
        default:
            break;
        }
        return true;
    }

    int code = firstpage;
    int turn = 4;
    if (!onesided)
    {
        // Pairs along a row need an even number of columns, and pairs down a column an even number
        // of rows; otherwise the code falls back to its corner.
        if ((IsRowVariant(code) && !IsEven(columns)) || (IsColumnVariant(code) && !IsEven(rows)))
            code = CornerOf(code);
    }
    else
    {
        // A one-sided booklet prints its backs by turning the sheet.
        if (GetWorkTurn() == 4)
            workturn = 2;
        turn = GetWorkTurn();
        if (turn == 1)
        {
            // Turn 1 splits the rows into halves and an upright pair must fit inside one half, so
            // 4 or 8 rows qualify but 6 do not.
            if (!IsMultipleOf4(rows))
            {
                switch (code)
                {
                case 6:
                    code = 5;
                    break;
                case 18:
                    code = 17;
                    break;
                case 10:
                    code = 8;
                    break;
                case 34:
                    code = 32;
                    break;
                default:
                    break;
                }
            }
            // Comes after the switch, which can turn an upright variant into a row variant: code 6
            // with 6 rows and 3 columns becomes 5 and then 4.
            if (IsRowVariant(code) && !IsEven(columns))
                code = CornerOf(code);
        }
        else if (turn == 2)
        {
            if ((IsRowVariant(code) && !IsMultipleOf4(columns)) ||
                (IsColumnVariant(code) && !IsEven(rows)))
                code = CornerOf(code);
        }
        else
            return false;
    }
    // Stored so that later readers of firstpage see the start the walk really uses.
    firstpage = code;

    struct VariantStart
    {
        int code;
        int row, column; // 0 and negative values count from R and C
        int rowStep, columnStep, partner;
    };
    // Example: code 9 on 4 columns starts at column 4 - 1 = 3 with its partner to the right in
    // column 4; the step of -2 then leads to column 1 with partner 2.
    static const VariantStart variants[] = {
        {5, 1, 2, 1, 2, PartnerLeft},      {6, 2, 1, 2, 1, PartnerAbove},
        {9, 1, -1, 1, -2, PartnerRight},   {10, 2, 0, 2, -1, PartnerAbove},
        {17, 0, 2, -1, 2, PartnerLeft},    {18, -1, 1, -2, 1, PartnerBelow},
        {33, 0, -1, -1, -2, PartnerRight}, {34, -1, 0, -2, -1, PartnerBelow},
    };
    for (const VariantStart& v : variants)
    {
        if (v.code != code)
            continue;
        startRow = v.row > 0 ? v.row : rows + v.row;
        startColumn = v.column > 0 ? v.column : columns + v.column;
        rowStep = v.rowStep;
        columnStep = v.columnStep;
        pairDirection = v.partner;
        return true;
    }

    // A plain corner: the spreads run across or down the sheet depending on
    // how the corner's page stands.
    int row = 1;
    int column = 1;
    if (!CellOfCode(code, rows, columns, row, column))
        return true;
    const int q =
        GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column)).posrotation;
    const bool topCorner = code == 4 || code == 8;
    // The one-sided rules below ask for a multiple of 4 in the direction the turn splits, as half
    // of it must still hold whole pairs.
    bool vertical = false;
    if (!onesided)
    {
        switch (code)
        {
        case 4:
        case 16:
            vertical = IsEven(rows) && (q != 2 || !IsEven(columns));
            break;
        case 8:
            // From the top right corner, an odd number of columns makes the pairs stand upright,
            // as pairs lying across take two columns. With even columns it needs a corner page at
            // turn 3 and an even number of rows.
            vertical = !IsEven(columns) || (q == 3 && IsEven(rows));
            break;
        default:
            vertical = !IsEven(columns) || (q == 1 && IsEven(rows));
            break;
        }
    }
    else if (turn == 1)
        vertical = !IsEven(columns) || (q == (topCorner ? 3 : 1) && IsMultipleOf4(rows));
    else
        vertical = !IsMultipleOf4(columns) || (q == (topCorner ? 3 : 1) && IsEven(rows));

    const bool leftCorner = code == 4 || code == 16;
    startRow = row;
    startColumn = column;
    const int rowSign = topCorner ? 1 : -1;
    const int columnSign = leftCorner ? 1 : -1;
    if (vertical)
    {
        // Upright pairs take two rows at a time. From code 32 on 4 rows, the walk starts at row 4
        // with its partner in row 3 and goes on to row 2 with its partner in row 1.
        rowStep = 2 * rowSign;
        columnStep = columnSign;
        pairDirection = topCorner ? PartnerBelow : PartnerAbove;
    }
    else
    {
        rowStep = rowSign;
        columnStep = 2 * columnSign;
        pairDirection = leftCorner ? PartnerRight : PartnerLeft;
    }
    return true;
}

// Row and column of the position a code names; a variant on a grid one cell
// wide in its direction names the corner itself. False for a code outside
// the table.
static bool CellForCode(int code, int rows, int columns, int& row, int& column)
{
    if (!CellOfCode(code, rows, columns, row, column))
        return false;
    // Code 5 on one column gives column 2, off the grid, so its corner 4 is used and yields row 1,
    // column 1.
    if (row < 1 || row > rows || column < 1 || column > columns)
        CellOfCode(CornerOf(code), rows, columns, row, column);
    return true;
}

Pozice& Montaz::GetPositionForCode(int code)
{
    int row = 0;
    int column = 0;
    if (!CellForCode(code, rowscount, columnscount, row, column))
        return GetPosition(GetPositionCount());
    return GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

const Pozice& Montaz::GetPositionForCode(int code) const
{
    int row = 0;
    int column = 0;
    if (!CellForCode(code, rowscount, columnscount, row, column))
        return GetPosition(GetPositionCount());
    return GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

// Stricter than GetPositionForCode: a variant off the grid is not moved to its corner, and a blank
// position yields the default record as well.
Pozice& Montaz::GetFirstPagePosition(int code)
{
    int row = 0;
    int column = 0;
    if (!CellOfCode(code, rowscount, columnscount, row, column))
        return GetPosition(GetPositionCount());
    Pozice& position = GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column));
    if (position.blank)
        return GetPosition(GetPositionCount());
    return position;
}

// Fills one spread: the cell gets a slot counted from the start and its partner the same slot
// counted from the end. In a two-sided booklet of 8 pages, slot 0 puts page 1 beside page 8 on the
// front, and slot 1 puts page 2 and page 7 behind them.
void Montaz::PlacePagePair(int row, int column, int group, int& counter, int pairDirection,
                           int turn, bool frontFirst)
{
    Pozice& first = GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column));
    // A blank first cell leaves the counter unchanged, while a blank partner still uses up both
    // slots.
    if (first.blank)
        return;
    int partnerRow = 0;
    int partnerColumn = 0;
    PartnerCell(pairDirection, row, column, partnerRow, partnerColumn);

    const int slot = frontFirst ? counter : counter + 1;
    const int otherSlot = frontFirst ? counter + 1 : counter;
    SetSide(first, false, slot, group, false);
    {
        Pozice& partner =
            GetPositionAt(static_cast<unsigned>(partnerRow), static_cast<unsigned>(partnerColumn));
        if (!partner.blank)
            SetSide(partner, false, slot, group, true);
    }

    if (!onesided)
    {
        SetSide(first, true, otherSlot, group, false);
        Pozice& partner =
            GetPositionAt(static_cast<unsigned>(partnerRow), static_cast<unsigned>(partnerColumn));
        if (!partner.blank)
            SetSide(partner, true, otherSlot, group, true);
    }
    else if (turn == 1 || turn == 2)
    {
        // The leaf's other page lies on the mirrored half of the same side.
        auto mirrorRow = [&](int r) { return turn == 1 ? rowscount - r + 1 : r; };
        auto mirrorColumn = [&](int c) { return turn == 2 ? columnscount - c + 1 : c; };
        Pozice& mirror = GetPositionAt(static_cast<unsigned>(mirrorRow(row)),
                                       static_cast<unsigned>(mirrorColumn(column)));
        if (!mirror.blank)
            SetSide(mirror, false, otherSlot, group, false);
        Pozice& partnerMirror = GetPositionAt(static_cast<unsigned>(mirrorRow(partnerRow)),
                                              static_cast<unsigned>(mirrorColumn(partnerColumn)));
        if (!partnerMirror.blank)
            SetSide(partnerMirror, false, otherSlot, group, true);
    }
    counter += 2;
}

void Montaz::DeriveBackPages()
{
    if (onesided)
        return;
    const bool derive = bindfrontback || autofillpos;
    for (Pozice& position : positions)
    {
        if (position.blank)
            continue;
        // The front is the source when it has both a slot and a group. The back takes over only
        // when the front lacks one of them, so a filled front is not overwritten.
        if (position.pospagefront >= 0 && position.pospagefrontgrouppages >= 0)
        {
            if (derive)
                DeriveSide(*this, position, false);
        }
        else if (position.pospageback >= 0 && position.pospagebackgrouppages >= 0 && derive)
            DeriveSide(*this, position, true);
    }
}

// For most plain corners the answer depends on positions being numbered already, as it reads the
// from-end flag that the numbering left on the neighbour.
bool Montaz::ArePairsVertical() const
{
    if (!(impotype == 1 && subtype == 0) || crossfold)
        return false;
    const int code = GetNormalizedFirstPage();
    if (IsColumnVariant(code))
        return true;
    if (code != 4 && code != 8 && code != 16 && code != 32)
        return false;
    // Under turn 2, half of 2 or 3 columns is a single column, which leaves no room for a pair
    // side by side.
    if ((GetWorkTurn() == 2 && columnscount <= 3) || columnscount <= 1)
        return true;
    // The corner's neighbour along the row tells: a partner there counts
    // from the end.
    const int row = (code == 4 || code == 8) ? 1 : rowscount;
    const int column = (code == 4 || code == 16) ? 2 : columnscount - 1;
    return !GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column))
                .posfrontfromend;
}

// Gives -1 when the layout is one-sided or no back belongs to the group.
int Montaz::GetHighestBackSlot(int group) const
{
    if (onesided)
        return -1;
    int highest = -1;
    for (const Pozice& position : positions)
        if (position.GetPageGroup(true) == group)
            highest = std::max(highest, position.GetPage(true));
    return highest;
}

// Works backwards from the numbering to firstpage: scanning column by column, the first position
// that carries slot 0 counted from the start decides.
void Montaz::DetectFirstPage()
{
    if (!IsShowAdvancedLayout(document))
        return;
    const int rows = rowscount;
    const int columns = columnscount;
    const bool kindOne = impotype == 1;
    for (int c = 1; c <= columns; ++c)
    {
        for (int r = 1; r <= rows; ++r)
        {
            const Pozice& position =
                GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c));
            if (position.blank)
                continue;
            // For impotype 1, slot 0 counted from the end is the group's last page, so it does not
            // mark a start.
            const bool frontStarts =
                position.pospagefront == 0 && !(kindOne && position.posfrontfromend);
            const bool backStarts =
                !onesided && position.pospageback == 0 && !(kindOne && position.posbackfromend);
            if (!frontStarts && !backStarts)
                continue;

            struct Rule
            {
                int row, column, code; // 0 and negative values count from R and C
            };
            static const Rule rules[] = {
                {1, 1, 4},  {1, 0, 8},   {1, 2, 5}, {1, -1, 9}, {0, 1, 16},  {0, 0, 32},
                {0, 2, 17}, {0, -1, 33}, {2, 1, 6}, {2, 0, 10}, {-1, 1, 18}, {-1, 0, 34},
            };
            // The order of the rules settles small grids: on 2 rows and 2 columns, the cell in row
            // 1, column 2 fits both 8 and 5, and 8 comes first.
            for (const Rule& rule : rules)
            {
                const int ruleRow = rule.row > 0 ? rule.row : rows + rule.row;
                const int ruleColumn = rule.column > 0 ? rule.column : columns + rule.column;
                if (r == ruleRow && c == ruleColumn)
                {
                    firstpage = rule.code;
                    return;
                }
            }
            // The search ends at the first start page even when no rule fits, and firstpage then
            // keeps its value.
            return;
        }
    }
}

// Compares fronts over as many positions as the other layout has; back sides and page groups play
// no part. Whether the from-end flag counts is decided by this layout's impotype.
bool Montaz::HasSameFrontNumbering(const Montaz& other) const
{
    const bool kindOne = impotype == 1;
    for (unsigned i = 0; i < other.GetPositionCount(); ++i)
    {
        const Pozice& mine = GetPosition(i);
        const Pozice& theirs = other.GetPosition(i);
        if (mine.GetPage(false) != theirs.GetPage(false))
            return false;
        if (kindOne && mine.posfrontfromend != theirs.posfrontfromend)
            return false;
    }
    return true;
}

// The first-page tool of the canvas: which corner position a point names,
// and setting the first page there; and the cross-fold option.

#include "Montaz.h"

#include "CanvasToolCommands.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "TextTable.h"

#include <cmath>

namespace
{

constexpr int FirstPageToolMode = 5;

// Inside the rectangle or less than 0.0005 outside it, whatever the unit.
bool Contains(const FRect& r, const FPoint& p)
{
    // The comparisons are strict: for edges at 0 and 100, x = -0.0004 is inside and x = -0.001 is
    // not. Cells sharing an edge both contain a point on it, so the order in which callers test
    // them matters.
    const double t = 0.0005;
    const double left = std::min(r.x, r.x + r.width);
    const double right = std::max(r.x, r.x + r.width);
    const double top = std::min(r.y, r.y + r.height);
    const double bottom = std::max(r.y, r.y + r.height);
    return p.x > left - t && p.x < right + t && p.y > top - t && p.y < bottom + t;
}

// The grid cell of a code (row and column from 0); false for another code.
bool CellOfCode(const Montaz& m, int code, int& row, int& column)
{
    const int rows = m.rowscount;
    const int columns = m.columnscount;
    // Adding 1 to a corner code (4, 8, 16, 32) moves one column inward, adding 2 one row inward.
    // With 3 rows and 4 columns, 32 is row 2, column 3; 33 is row 2, column 2; 34 is row 1, column
    // 3.
    switch (code)
    {
    case 4:
        row = 0, column = 0;
        break;
    case 8:
        row = 0, column = columns - 1;
        break;
    case 16:
        row = rows - 1, column = 0;
        break;
    case 32:
        row = rows - 1, column = columns - 1;
        break;
    case 5:
        row = 0, column = 1;
        break;
    case 9:
        row = 0, column = columns - 2;
        break;
    case 17:
        row = rows - 1, column = 1;
        break;
    case 33:
        row = rows - 1, column = columns - 2;
        break;
    case 6:
        row = 1, column = 0;
        break;
    case 10:
        row = 1, column = columns - 1;
        break;
    case 18:
        row = rows - 2, column = 0;
        break;
    case 34:
        row = rows - 2, column = columns - 1;
        break;
    default:
        return false;
    }
    // An inward step can leave a small grid: with one column, 5 gives column 1 and 9 gives column
    // -1, and both are refused.
    return row >= 0 && column >= 0 && row < rows && column < columns;
}

// Gives -1 for a code without a position. In free mode only the four corners have one, taken from
// cornerpositions; otherwise cells count row by row, so row 1, column 2 of a grid with 4 columns
// is index 6.
int IndexOfCode(const Montaz& m, int code)
{
    if (m.freemode)
    {
        const int corners[4] = {4, 8, 16, 32};
        for (int i = 0; i < 4; ++i)
            if (corners[i] == code)
                return m.cornerpositions[i];
        return -1;
    }
    int row = 0;
    int column = 0;
    if (!CellOfCode(m, code, row, column))
        return -1;
    return row * m.columnscount + column;
}

bool Hits(const Montaz& m, int code, const FPoint& point)
{
    const int index = IndexOfCode(m, code);
    if (index < 0 || static_cast<unsigned>(index) >= m.GetPositionCount())
        return false;
    return Contains(m.GetPosition(static_cast<unsigned>(index)).GetRect(), point);
}

// Leaves the first-page tool only if it is the active mode, so another mode in force is kept.
void BackToPositionTool(Montaz& m)
{
    if (GetEditMode(m) == FirstPageToolMode)
        SetEditMode(m, EditModePositions, false);
}

// The corner in force clicked again: outside booklets the expert mode
// moves on to the next fill direction.
bool CycleFirstPageVariant(Montaz& m)
{
    if (m.impotype == 1 || m.GetDocumentMode() != DataProstredi::ModeExpert)
        return false;
    // An unchanged direction means there is nothing to cycle to; false keeps the caller from
    // recording an undo step.
    const int next = m.GetNextFillDirection(m.filldirection);
    if (next == m.filldirection)
        return false;
    m.filldirection = next;
    return true;
}

} // namespace

int Montaz::GetFirstPageCodeAt(const FPoint& point) const
{
    int code = 0;
    if (freemode)
    {
        // There is no break: where free positions overlap, the last corner hit wins, so 32 goes
        // before 4.
        for (const int c : {4, 8, 16, 32})
            if (Hits(*this, c, point))
                code = c;
    }
    else
    {
        // Here the first hit wins. In a grid with one row, 4 and 16 name the same cell and 4 is
        // reported.
        for (const int c : {4, 16, 8, 32})
            if (Hits(*this, c, point))
            {
                code = c;
                break;
            }
        if (impotype == 1 && subtype == 0)
        {
            // With two columns 5 would be the same cell as 8, so inward columns count from four
            // columns on. A hit here replaces a corner found above, for instance on a shared edge.
            if (columnscount % 2 == 0 && columnscount > 2)
                for (const int c : {5, 9, 17, 33})
                    if (Hits(*this, c, point))
                    {
                        code = c;
                        break;
                    }
            if (rowscount % 2 == 0 && rowscount >= 3 && code == 0)
                for (const int c : {6, 18, 10, 34})
                    if (Hits(*this, c, point))
                    {
                        code = c;
                        break;
                    }
        }
    }
    // The added 64 tells the caller that the code is already in force: 4 becomes 68. Plain codes
    // stay below 64, so masking that bit gives them back.
    if (code != 0 && IsCurrentFirstPage(code))
        code += 64;
    return code;
}

bool Montaz::IsCurrentFirstPage(int code) const
{
    const int inForce = NormalizeFirstPage(firstpage, GetDocumentMode(), impotype, GetSubtype());
    if (code == inForce)
        return true;
    if (impotype != 1 || subtype != 0)
        return false;
    // One cell can have two codes: with two columns 8 and 5 coincide, as do 32 and 17; with two
    // rows 4 and 18 do, as do 8 and 34. The work turn decides whether such a pair counts as equal.
    const int turn = GetWorkTurn();
    if (columnscount == 2 && turn != 2 &&
        ((code == 8 && inForce == 5) || (code == 32 && inForce == 17)))
        return true;
    return rowscount == 2 && turn != 1 &&
           ((code == 4 && inForce == 18) || (code == 8 && inForce == 34));
}

void Montaz::SetFirstPageAt(const FPoint& point, bool cancel)
{
    if (cancel)
    {
        BackToPositionTool(*this);
        if (document)
            document->RefreshViews(false, false);
        return;
    }
    const int code = GetFirstPageCodeAt(point) & ~64;
    if (code == 0)
    {
        BackToPositionTool(*this);
        if (document)
            document->RefreshViews(false, false);
        return;
    }
    bool changed = false;
    // A click on the corner in force leaves firstpage alone and at most changes the fill
    // direction. If nothing changes, the position is still flashed and the tool left, but the
    // layout stays valid and no undo step is pushed.
    if (IsCurrentFirstPage(code))
        changed = CycleFirstPageVariant(*this);
    else
    {
        filldirection = 0;
        firstpage = code;
        changed = true;
        if (impotype == 1 && subtype == 0)
        {
            const int normalised = NormalizeFirstPage(code, GetDocumentMode(), impotype, subtype);
            const int turns[4][2] = {{4, 2}, {8, 3}, {16, 1}, {32, 0}};
            for (const auto& t : turns)
                if (normalised == t[0])
                {
                    // Only a code that normalises to a plain corner turns its position: 16 sets
                    // rotation 1, while an inward result leaves the rotations as they are.
                    const int index = IndexOfCode(*this, t[0]);
                    if (index >= 0 && static_cast<unsigned>(index) < GetPositionCount())
                        positions[index].SetRotation(t[1]);
                }
        }
    }
    // The canvas flashes the position the code names.
    const int named = IndexOfCode(*this, code);
    const FRect flashed = named >= 0 && static_cast<unsigned>(named) < GetPositionCount()
                              ? GetPosition(static_cast<unsigned>(named)).GetRect()
                              : FRect();
    if (const auto flash = GetEditingServices().flashPositionRect)
        flash(*this, flashed);
    BackToPositionTool(*this);
    if (changed)
    {
        SetLayoutValid(false);
        SyncThicknessChain(false);
        if (document)
            document->PushUndo(GetTextForKey(wxS("UNDO/SETFIRSTPAGE")));
    }
    if (document)
        document->RefreshViews(true, false);
}

bool Montaz::SetCrossFold(bool on)
{
    if (crossfold == on)
        return false;
    crossfold = on;
    // With autofillpos set the order defaults are not recomputed; the layout is invalidated either
    // way.
    if (!autofillpos)
        ComputeOrderDefaults(firstpage, filldirection, workturn, impotype, GetSubtype());
    SetLayoutValid(false);
    return true;
}

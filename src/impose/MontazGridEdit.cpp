/*
 * Inserts and deletes lines of the grid, spreads free space over a sheet, and counts the different
 * pages shown. Positions lie row by row in one array, with one gap fewer than there are lines, so
 * an edit must change positions, gaps and the line count together and then mark the layout
 * invalid. Deleting a line leaves its gap and size behind in the template and the last width or
 * height, from which a later insert can rebuild it. Rows and columns are counted from 1, array
 * indexes from 0. The methods that act on the selection or the sheet also refresh the views and
 * add one undo step.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// The back's selection counts only where the imposition has a back.
bool IsSelected(const Pozice& p, bool oneSided)
{
    return p.selectedfront || (!oneSided && p.selectedback);
}

// The gap a new line takes. A grid of one line has no gap to copy, so it
// takes the model's first gap, else the user's template, else an automatic
// 0. A longer grid takes the model's gap after the line coming back, else
// its own gap before the copied line.
Mezery NewLineGap(const MezeryArray& gaps, const Mezery& gapTemplate, int32_t lines,
                  unsigned source, const MezeryArray* modelGaps, int32_t modelLines)
{
    if (lines <= 1)
    {
        if (modelGaps && modelLines > 1 && modelGaps->GetCount() > 0)
            return (*modelGaps)[0];
        if (gapTemplate.IsUserLocked())
            return gapTemplate;
        return Mezery();
    }
    // Gap source - 1 lies after the line source: for source 2 in a model of 3 columns it is gap 1,
    // between columns 2 and 3. A model that ends at the source has no such gap, and the grid's own
    // is used.
    if (modelGaps && modelLines > static_cast<int32_t>(source) && source - 1 < modelGaps->GetCount())
        return (*modelGaps)[source - 1];
    const std::size_t index = source >= 2 ? source - 2 : 0;
    return index < gaps.GetCount() ? gaps[index] : Mezery();
}

double GapLength(const Mezery& gap)
{
    return std::max(gap.value, 0.0);
}

// The position that a line coming back had in the model: the cell after the
// copied one, else the copied one itself; null when both are blank.
const Pozice* ModelPosition(const Montaz* model, unsigned row, unsigned column, bool rowWise)
{
    // Without a model the caller copies a line of the grid itself.
    if (!model)
        return nullptr;
    const Pozice& next = rowWise ? model->GetPositionAt(row + 1, column)
                                 : model->GetPositionAt(row, column + 1);
    if (!next.blank)
        return &next;
    const Pozice& same = model->GetPositionAt(row, column);
    return same.blank ? nullptr : &same;
}

// A copy shows the page of its source but is neither the edited position
// nor a drop target.
void ClearDisplayFlags(Pozice& p)
{
    p.iscurrent = p.iscurrentback = false;
    p.droptarget = p.droptargetback = false;
}
} // namespace

// One selected position is enough to select the whole column.
bool Montaz::IsColumnSelected(unsigned column) const
{
    if (freemode || column == 0 || column > static_cast<unsigned>(std::max(columnscount, 0)))
        return false;
    for (unsigned r = 1; r <= static_cast<unsigned>(std::max(rowscount, 0)); ++r)
        if (IsSelected(GetPositionAt(r, column), onesided))
            return true;
    return false;
}

// Puts a new column after column at, taken from the model where it has a position to offer and
// otherwise copied from column source. Both numbers must name existing columns, so a grid without
// columns is refused.
bool Montaz::InsertColumn(unsigned source, unsigned at, const Montaz* model)
{
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    if (freemode || source < 1 || at < 1 || source > columns || at > columns)
        return false;

    // Taken as a copy before the arrays change, and used for each row as well as for the gap array
    // at the end.
    const Mezery gap = NewLineGap(columngaps, columngaptemplate, columnscount, source,
                                  model ? &model->columngaps : nullptr,
                                  model ? model->columnscount : 0);
    // Goes from the last row up, because each insert shifts what lies behind it. In a 2 x 2 grid
    // with at = 1 the inserts go to index 3 and then 1; the other way round, the second index
    // would be out by one. For the same reason columnscount stays at its old value until the loop
    // ends.
    for (unsigned r = rows; r >= 1; --r)
    {
        Pozice p;
        if (const Pozice* fromModel = ModelPosition(model, r, source, false))
            p = *fromModel;
        else
        {
            p = GetPositionAt(r, source);
            // The width that DeleteColumn noted, so that a column taken away and added again keeps
            // its size.
            if (lastcolumnwidth > 0)
                p.SetWidth(lastcolumnwidth);
        }
        ClearDisplayFlags(p);
        // Beside its left neighbour, so that the grid holds together until
        // the next layout places every column.
        const Pozice& left = GetPositionAt(r, at);
        p.posleft = left.posleft + left.poswidth + GapLength(gap);
        p.postop = left.postop;
        p.UpdateBleedRect();
        const unsigned index = at + (r - 1) * columns;
        positions.Insert(p, index);
        // The cells to the right in this row make room by the new width and its gap. After the
        // last column there are none, and the loop does not run.
        const double shift = p.poswidth + GapLength(gap);
        for (unsigned c = at + 1; c < columns + 1 && index + c - at < GetPositionCount(); ++c)
            positions[index + c - at].Move(FPoint(shift, 0));
    }
    // The new gap goes between column at and the new one, at index at - 1. The gap that was there
    // moves on and then separates the new column from the next.
    if (at < columns)
        columngaps.Insert(gap, at - 1);
    else
        columngaps.Add(gap);
    ++columnscount;
    SetLayoutValid(false);
    return true;
}

// Works like InsertColumn, but the new row lies in one piece in the array, so it is built
// completely before anything is inserted.
bool Montaz::InsertRow(unsigned source, unsigned at, const Montaz* model)
{
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    if (freemode || source < 1 || at < 1 || source > rows || at > rows)
        return false;

    const Mezery gap = NewLineGap(rowgaps, rowgaptemplate, rowscount, source,
                                  model ? &model->rowgaps : nullptr, model ? model->rowscount : 0);
    // Collected apart from the grid, since the source and the row above are still read by their
    // old indexes.
    std::vector<Pozice> row;
    for (unsigned c = 1; c <= columns; ++c)
    {
        Pozice p;
        if (const Pozice* fromModel = ModelPosition(model, source, c, true))
            p = *fromModel;
        else
        {
            p = GetPositionAt(source, c);
            if (lastrowheight > 0)
                p.SetHeight(lastrowheight);
        }
        ClearDisplayFlags(p);
        const Pozice& above = GetPositionAt(at, c);
        p.posleft = above.posleft;
        p.postop = above.postop + above.posheight + GapLength(gap);
        p.UpdateBleedRect();
        row.push_back(p);
    }
    // The rows below move down by the new row's height and gap.
    for (unsigned r = at + 1; r <= rows; ++r)
        for (unsigned c = 1; c <= columns; ++c)
        {
            const unsigned index = (r - 1) * columns + c - 1;
            if (index < GetPositionCount())
                positions[index].Move(FPoint(0, row[c - 1].posheight + GapLength(gap)));
        }
    // The row goes in from left to right at consecutive indexes: after row 1 of a grid with 3
    // columns these are 3, 4 and 5.
    for (unsigned c = 1; c <= columns; ++c)
        positions.Insert(row[c - 1], at * columns + c - 1);
    if (at < rows)
        rowgaps.Insert(gap, at - 1);
    else
        rowgaps.Add(gap);
    ++rowscount;
    SetLayoutValid(false);
    return true;
}

// Removes one column and its gap, but refuses the last one left. What a later insert needs is
// noted first, while the column still exists.
bool Montaz::DeleteColumn(unsigned column)
{
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    if (freemode || column == 0 || column > columns || columns < 2)
        return false;

    // The gap before the column goes with it: column 3 takes gap 1. Column 1 has none before it
    // and takes the one after it, gap 0.
    const std::size_t gapIndex = column >= 2 ? column - 2 : 0;
    const double removedGap = gapIndex < columngaps.GetCount() ? columngaps[gapIndex].value : 0.0;
    // NewLineGap falls back on this template once the grid is down to one column and has no gap
    // left to copy.
    if (columngaps.GetCount() > 0)
        columngaptemplate = columngaps.Last();
    // With automatic sizing the width comes from the pages, so there is nothing to keep.
    if (!autosizepos)
        lastcolumnwidth = GetPositionAt(1, columns).poswidth;

    // A bleed cut to half of the gap that goes returns to the imposition's
    // bleed now that it faces the sheet edge.
    if (column == columns && GetAutoBleedState() == 0)
    {
        const double tolerance = GetEqualityTolerance(unit);
        for (unsigned r = 1; r <= rows; ++r)
        {
            // This column is about to become the last. With a gap of 4, its right bleed of 2 and
            // an imposition bleed of 3, the bleed returns to 3. A bleed of 1 was not cut by the
            // gap and stays.
            Pozice& p = GetPositionAt(r, columns - 1);
            if (bleedright > p.posbleedright &&
                std::fabs(p.posbleedright - removedGap / 2) < tolerance)
            {
                p.posbleedright = p.setbleedright = bleedright;
                p.setbleedactive = true;
                p.UpdateBleedRect();
            }
        }
    }

    // From the last row up, so that the indexes of the rows still to come hold.
    for (unsigned r = rows; r >= 1; --r)
        positions.RemoveAt((r - 1) * columns + column - 1);
    columngaps.RemoveAt(gapIndex);
    --columnscount;
    // An index beyond the shorter array would point at nothing, so no position is current then.
    if (currentposition >= static_cast<int32_t>(GetPositionCount()))
        currentposition = -1;
    SetLayoutValid(false);
    return true;
}

// The counterpart of DeleteColumn for rows, with the same order: note the gap and the height,
// restore the bottom bleeds, then remove.
bool Montaz::DeleteRow(unsigned row)
{
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    if (freemode || row == 0 || row > rows || rows < 2)
        return false;

    const std::size_t gapIndex = row >= 2 ? row - 2 : 0;
    const double removedGap = gapIndex < rowgaps.GetCount() ? rowgaps[gapIndex].value : 0.0;
    if (rowgaps.GetCount() > 0)
        rowgaptemplate = rowgaps.Last();
    if (!autosizepos)
        lastrowheight = GetPositionAt(rows, 1).posheight;

    if (row == rows && GetAutoBleedState() == 0)
    {
        const double tolerance = GetEqualityTolerance(unit);
        for (unsigned c = 1; c <= columns; ++c)
        {
            // The row above the one that goes becomes the last; its bottom bleed is restored by
            // the same test as in DeleteColumn.
            Pozice& p = GetPositionAt(rows - 1, c);
            if (bleedbottom > p.posbleedbottom &&
                std::fabs(p.posbleedbottom - removedGap / 2) < tolerance)
            {
                p.posbleedbottom = p.setbleedbottom = bleedbottom;
                p.setbleedactive = true;
                p.UpdateBleedRect();
            }
        }
    }

    // A row is one run of the array, so a single removal of columns entries is enough.
    positions.RemoveAt((row - 1) * columns, columns);
    rowgaps.RemoveAt(gapIndex);
    --rowscount;
    if (currentposition >= static_cast<int32_t>(GetPositionCount()))
        currentposition = -1;
    SetLayoutValid(false);
    return true;
}

bool Montaz::DeleteSelectedColumns()
{
    bool deleted = false;
    // Goes from right to left, so a deletion does not renumber the columns still to be tested. If
    // all are selected, the leftmost remains.
    for (int c = columnscount; c >= 1; --c)
        if (IsColumnSelected(static_cast<unsigned>(c)) && columnscount > 1)
            deleted = DeleteColumn(static_cast<unsigned>(c)) || deleted;
    if (!deleted)
        return false;
    autorowcols = false;
    SetLayoutValid(false);
    // Several deleted columns make one undo step.
    if (document)
    {
        document->RefreshViews(true, true);
        document->PushUndo(GetText(TXT_UNDO_DELECOL));
    }
    return true;
}

// In free mode single positions go, as there are no rows; a grid loses each row that has a
// selected position. In both cases at least one stays.
bool Montaz::DeleteSelectedRows()
{
    bool deleted = false;
    if (freemode)
    {
        // The index stays put after a removal, because the next position slides into it. Of three
        // selected positions the first two go and the third remains.
        for (unsigned i = 0; i < GetPositionCount() && GetPositionCount() > 1;)
        {
            if (IsSelected(positions[i], onesided))
            {
                positions.RemoveAt(i);
                deleted = true;
            }
            else
                ++i;
        }
        if (deleted)
            currentposition = -1;
    }
    else
    {
        // From the bottom up, for the same reason as with the columns.
        for (int r = rowscount; r >= 1; --r)
        {
            bool selected = false;
            for (int c = 1; c <= columnscount && !selected; ++c)
                selected = IsSelected(
                    GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c)), onesided);
            if (selected && rowscount > 1)
                deleted = DeleteRow(static_cast<unsigned>(r)) || deleted;
        }
    }
    if (!deleted)
        return false;
    autorowcols = false;
    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, true);
        document->PushUndo(GetText(freemode ? TXT_UNDO_POSITIONDELETE : TXT_UNDO_DELEROW));
    }
    return true;
}

// Spreads the free length of the sheet evenly: each gap gets a share d and each outer margin half
// of it. Returns false and adds no undo step if gaps, margins and alignment already fit.
bool Montaz::DistributeSpace(bool horizontal, bool vertical)
{
    if (freemode)
        return false;
    const double tolerance = GetEqualityTolerance(unit);
    bool changed = false;

    // One axis: the lines' sizes along it, the sheet's length, the gaps and
    // their template, the alignment and the two outer margins.
    auto spread = [&](double used, double sheetLength, int lines, MezeryArray& gaps,
                      Mezery& gapTemplate, int32_t& align, double& marginStart,
                      double& marginEnd, bool columns) {
        // Two columns of 40 on a sheet of 100 give d = 10, and 5 + 40 + 10 + 40 + 5 fills the
        // sheet: the two half margins together make up one more gap.
        double d = (sheetLength - used) / std::max(lines, 1);
        if (d < 0)
        {
            // The positions do not fit: spread what the margins and gaps
            // hold now, centred.
            double room = marginStart + marginEnd;
            for (const Mezery& gap : gaps)
                room += gap.value;
            // Margins of 3 and 3 and one gap of 4 hold 10; shared by one gap and two half margins,
            // d is 10 / 2 = 5, and the total length stays the same.
            d = room / static_cast<double>(gaps.GetCount() + 1);
            if (align != 1)
            {
                align = 1;
                changed = true;
            }
        }
        for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        {
            if (std::fabs(gaps[i].value - d) < tolerance)
                continue;
            autgaps = false;
            // SetColumnGap and SetRowGap store the value themselves, as the facing bleeds have to
            // follow it.
            gaps[i].SetLock(true);
            if (columns)
                SetColumnGap(static_cast<int>(i), d);
            else
                SetRowGap(static_cast<int>(i), d);
            changed = true;
        }
        // A line added later to a grid without gaps can then take the same spacing through
        // NewLineGap.
        gapTemplate.value = d;
        gapTemplate.SetLock(true);
        if (d >= 0 && gaps.GetCount() > 0 && nullmargin)
        {
            nullmargin = false;
            changed = true;
        }
        const double half = d / 2;
        for (double* margin : {&marginStart, &marginEnd})
        {
            if (std::fabs(*margin - half) >= tolerance)
            {
                *margin = half;
                // Otherwise FitMarginsToMarks would overwrite the margin at the next pass.
                automargin = false;
                changed = true;
            }
        }
    };

    if (horizontal)
    {
        // The first row stands for the grid here, as LayoutGrid gives the positions of a column a
        // common width.
        double used = 0;
        for (int c = 1; c <= columnscount; ++c)
            used += GetPositionAt(1, static_cast<unsigned>(c)).poswidth;
        spread(used, sheetrect.width, columnscount, columngaps, columngaptemplate, alignhoriz,
               impomarginleft, impomarginright, true);
    }
    if (vertical)
    {
        double used = 0;
        for (int r = 1; r <= rowscount; ++r)
            used += GetPositionAt(static_cast<unsigned>(r), 1).posheight;
        spread(used, sheetrect.height, rowscount, rowgaps, rowgaptemplate, alignvert,
               impomargintop, impomarginbottom, false);
    }
    if (!changed)
        return false;
    autosheetorientation = false;
    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, false);
        document->PushUndo(GetText(TXT_UNDO_DISTRIBSPACE));
    }
    return true;
}

// Starts from the number of sides and takes off each one that repeats a side already looked at.
// Two positions with page 1 in front and page 2 at the back have 4 sides; the first front marks
// the second, the first back marks the second, and 2 remain.
int Montaz::CountUniquePositions(bool& repeated)
{
    const unsigned count = GetPositionCount();
    int unique = static_cast<int>(onesided ? count : 2 * count);
    std::vector<bool> frontCounted(count, false);
    std::vector<bool> backCounted(count, false);

    auto same = [this](const Pozice& a, bool aBack, const Pozice& b, bool bBack) {
        if (a.GetPage(aBack) != b.GetPage(bBack) ||
            a.GetPageGroup(aBack) != b.GetPageGroup(bBack))
            return false;
        // For type 1 the same page number counted from the end is a different page, so the
        // direction has to agree too.
        if (impotype != 1)
            return true;
        const bool aFromEnd = aBack ? a.posbackfromend : a.posfrontfromend;
        const bool bFromEnd = bBack ? b.posbackfromend : b.posfrontfromend;
        return aFromEnd == bFromEnd;
    };
    // Marks the sides showing the page of side (p, back): the same kind of
    // side after p, then the other kind from p on.
    auto markRepeats = [&](unsigned p, bool back) {
        int added = 0;
        std::vector<bool>& sameKind = back ? backCounted : frontCounted;
        std::vector<bool>& otherKind = back ? frontCounted : backCounted;
        for (unsigned q = p + 1; q < count; ++q)
            if (!sameKind[q] && same(positions[p], back, positions[q], back))
            {
                sameKind[q] = true;
                ++added;
            }
        // Starts at p itself, since the other side of the same position may show the same page.
        if (!onesided)
            for (unsigned q = p; q < count; ++q)
                if (!otherKind[q] && same(positions[p], back, positions[q], !back))
                {
                    otherKind[q] = true;
                    ++added;
                }
        unique -= added;
        if (added != 0)
            repeatedpages = true;
    };

    for (unsigned p = 0; p < count; ++p)
    {
        // A side already marked as a repeat was taken off once and must not look for repeats of
        // its own.
        if (!frontCounted[p])
            markRepeats(p, false);
        if (!onesided && !backCounted[p])
            markRepeats(p, true);
    }
    repeated = repeatedpages;
    return unique;
}

int Montaz::GetCurrentSheet()
{
    // Stores the corrected number as well: sheet 7 of 4 becomes 4, and without sheets the result
    // is 1.
    currentsheet = std::max(std::min(currentsheet, sheetcount), 1);
    return currentsheet;
}

int Montaz::GetCurrentSheetClamped() const
{
    // Unlike GetCurrentSheet this changes nothing, and it answers 0 when there are no sheets
    // although a sheet number is set.
    if (sheetcount <= 0 && currentsheet > 0)
        return 0;
    return std::max(std::min(currentsheet, sheetcount), 1);
}

void Montaz::SetImpoType(int kind)
{
    // Type 1 goes with subtype 0, so a change of either one makes the layout invalid. The other
    // types leave the subtype as it is.
    if (kind == 1)
    {
        if (subtype != 0 || impotype != 1)
            SetLayoutValid(false);
        subtype = 0;
    }
    else if (kind != impotype)
        SetLayoutValid(false);
    impotype = kind;
}

/*
 * Resizes the grid of positions, duplicates positions or whole lines, and stores which page a
 * position carries. SetGridSize grows or shrinks the grid at its last row and column, one line per
 * step, while DuplicateLines inserts copies behind each selected run or, in free mode, hands over
 * to DuplicatePositions. Both duplicating paths take a GridState before their first change and
 * write it back when a copy cannot be added, so a failed edit leaves no partial copies. Successful
 * changes mark the layout invalid.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "MontazFileServices.h"
#include "TextTable.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
constexpr unsigned MaxGridSide = 1000;

// The sides are tested before the product, so the product is at most 1000 * 1000. The 64-bit
// parameters let a caller pass a count plus one without wrapping. Zero passes here; SetGridSize
// turns it away itself.
bool WithinGridLimits(uint64_t rows, uint64_t columns)
{
    return rows <= MaxGridSide && columns <= MaxGridSide &&
           rows * columns <= Montaz::MaxPositionCount;
}

// With oneSided set, a back flag still stored on the position does not count.
bool IsSelected(const Pozice& p, bool oneSided)
{
    return p.selectedfront || (!oneSided && p.selectedback);
}

// Runs of consecutive selected lines (from 1) as first and last line.
std::vector<std::pair<unsigned, unsigned>> SelectedRuns(const std::vector<bool>& selected)
{
    std::vector<std::pair<unsigned, unsigned>> runs;
    for (unsigned line = 1; line <= selected.size(); ++line)
    {
        if (!selected[line - 1])
            continue;
        if (!runs.empty() && runs.back().second == line - 1)
            runs.back().second = line;
        else
            runs.emplace_back(line, line);
    }
    return runs;
}
} // namespace

// What the grid steps and the duplication change, kept so that an edit
// that fails half-way can put everything back.
struct Montaz::GridState
{
    // This list, RestoreTo and the members name the same fields. Another field changed by the grid
    // steps has to be added to all three, or a failed edit would leave it changed. autorowcols and
    // autofillpos are not kept because DuplicateLines clears them only after the copying has
    // succeeded.
    explicit GridState(const Montaz& m)
        : positions(m.positions), rowgaps(m.rowgaps), columngaps(m.columngaps),
          rowgaptemplate(m.rowgaptemplate), columngaptemplate(m.columngaptemplate),
          rowscount(m.rowscount), columnscount(m.columnscount),
          lastcolumnwidth(m.lastcolumnwidth), lastrowheight(m.lastrowheight),
          currentposition(m.currentposition), layoutvalid(m.layoutvalid),
          alignindex(m.alignindex), uniquepositions(m.uniquepositions),
          clipstate(m.clipstate), autofillstate(m.autofillstate), orderstate(m.orderstate)
    {
    }

    void RestoreTo(Montaz& m) const
    {
        m.positions = positions;
        m.rowgaps = rowgaps;
        m.columngaps = columngaps;
        m.rowgaptemplate = rowgaptemplate;
        m.columngaptemplate = columngaptemplate;
        m.rowscount = rowscount;
        m.columnscount = columnscount;
        m.lastcolumnwidth = lastcolumnwidth;
        m.lastrowheight = lastrowheight;
        m.currentposition = currentposition;
        // Written straight to the field, so the earlier validity comes back whatever the steps set
        // in between.
        m.layoutvalid = layoutvalid;
        m.alignindex = alignindex;
        m.uniquepositions = uniquepositions;
        m.clipstate = clipstate;
        m.autofillstate = autofillstate;
        m.orderstate = orderstate;
    }

    PoziceArray positions;
    MezeryArray rowgaps;
    MezeryArray columngaps;
    Mezery rowgaptemplate;
    Mezery columngaptemplate;
    int32_t rowscount;
    int32_t columnscount;
    double lastcolumnwidth;
    double lastrowheight;
    int32_t currentposition;
    bool layoutvalid;
    int32_t alignindex;
    int32_t uniquepositions;
    int32_t clipstate;
    int32_t autofillstate;
    int32_t orderstate;
};

// An exceeded limit shows an error if warn is set; a zero size or free mode returns false without
// a message. Neither case has changed anything yet.
bool Montaz::SetGridSize(unsigned rows, unsigned columns, bool warn, Montaz* templ)
{
    if (!WithinGridLimits(rows, columns))
    {
        if (warn)
            ShowPositionError(document);
        return false;
    }
    if (rows < 1 || columns < 1 || freemode)
        return false;
    // The size it has already: the layout stays as it is.
    if (static_cast<int64_t>(rows) == rowscount && static_cast<int64_t>(columns) == columnscount &&
        GetPositionCount() == rows * columns && rowgaps.GetCount() == rows - 1 &&
        columngaps.GetCount() == columns - 1)
        return true;

    // No copy of the grid is kept to put back: from here on every step is
    // given a line the grid has (inserting after the last one, deleting the
    // last one of at least two), which the steps never refuse, and a copy
    // of a thousand positions per step would cost more than the step.
    // A list that does not match the counts (a damaged file) is made to
    // match first, so that the steps below find every cell.
    rowscount = std::max(rowscount, 1);
    columnscount = std::max(columnscount, 1);
    const std::size_t cells = static_cast<std::size_t>(rowscount) * columnscount;
    // Surplus cells go from the end of the list, and missing ones are copied from the last cell. A
    // grid of 2 rows and 3 columns with 4 entries gets two copies of the fourth.
    if (positions.GetCount() > cells)
        positions.RemoveAt(cells, positions.GetCount() - cells);
    while (positions.GetCount() < cells)
        positions.Add(positions.IsEmpty() ? Pozice() : positions.Last());
    // There is one gap fewer than lines: 3 columns have 2 gaps and a single row has none. The
    // counts were raised to at least 1 above, so the subtraction cannot go below zero.
    for (auto [gaps, count] : {std::make_pair(&rowgaps, rowscount - 1),
                               std::make_pair(&columngaps, columnscount - 1)})
    {
        if (gaps->GetCount() > static_cast<std::size_t>(count))
            gaps->RemoveAt(static_cast<std::size_t>(count),
                           gaps->GetCount() - static_cast<std::size_t>(count));
        while (gaps->GetCount() < static_cast<std::size_t>(count))
            gaps->Add(gaps->IsEmpty() ? Mezery() : gaps->Last());
    }

    // Taken after the repair and before the phases, because the phases change the counts and the
    // last loop still needs the old size.
    const unsigned oldRows = static_cast<unsigned>(rowscount);
    const unsigned oldColumns = static_cast<unsigned>(columnscount);
    bool ok = true;
    // count refers to the member itself, and the loop relies on each successful step moving it
    // towards target. Going from 2 to 4 calls grow(2) and grow(3); going from 4 to 2 calls
    // shrink(4) and shrink(3). A step that returned true without changing the count would keep the
    // loop running forever.
    auto phase = [&ok](int32_t& count, unsigned target, auto grow, auto shrink) {
        while (static_cast<unsigned>(count) != target)
        {
            const unsigned last = static_cast<unsigned>(count);
            if (!(last < target ? grow(last) : shrink(last)))
            {
                ok = false;
                return;
            }
        }
    };
    phase(
        rowscount, rows, [&](unsigned last) { return InsertRow(last, last, templ); },
        [&](unsigned last) { return DeleteRow(last); });
    phase(
        columnscount, columns, [&](unsigned last) { return InsertColumn(last, last, templ); },
        [&](unsigned last) { return DeleteColumn(last); });
    if (!ok)
        return false;

    // Cells the grid did not have before start unselected.
    for (unsigned r = 1; r <= rows; ++r)
        for (unsigned c = 1; c <= columns; ++c)
            if (r > oldRows || c > oldColumns)
            {
                // Growing from 2 x 2 to 3 x 3 clears five cells: the three of row 3 and the last
                // one of rows 1 and 2.
                Pozice& p = GetPositionAt(r, c);
                p.selectedfront = p.selectedback = false;
            }
    SetLayoutValid(false);
    return true;
}

// copies counts rounds, not positions: 3 sources with copies = 2 add 6 positions. The copies of
// the last round take over the selection of their sources.
bool Montaz::DuplicatePositions(bool horizontal, double gap, bool withBleeds, bool backward,
                                int copies)
{
    // Copies appended to a grid would fall outside its rows and columns.
    if (!freemode)
        return false;
    std::vector<unsigned> sources;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        if (IsSelected(positions[i], onesided))
            sources.push_back(i);
    FRect used;
    FRect withBleed;
    if (sources.empty())
    {
        // With nothing selected, the whole list is duplicated.
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            sources.push_back(i);
    }
    for (std::size_t k = 0; k < sources.size(); ++k)
    {
        const Pozice& p = positions[sources[k]];
        // The first source sets both rectangles, so that the default ones do not enter the union.
        if (k == 0)
        {
            used = p.GetRect();
            withBleed = p.GetActiveBleedRect();
        }
        else
        {
            used.Union(p.GetRect());
            withBleed.Union(p.GetActiveBleedRect());
        }
    }
    if (sources.empty() || copies < 1)
        return false;

    // How far the bleed reaches beyond the block: a block from 10 to 110 with bleed from 7 to 115
    // has 3 on the left and 5 on the right. Negative differences are clamped, so bleed lying
    // inside the block does not pull the copies closer.
    const FSides overhang = ClampSidesNonNegative(
        FSides(used.x - withBleed.x, withBleed.x + withBleed.width - (used.x + used.width),
               used.y - withBleed.y, withBleed.y + withBleed.height - (used.y + used.height)));
    FPoint step;
    if (horizontal)
    {
        // Twice the larger overhang leaves room for both neighbours' bleeds in either direction.
        // With width 100, gap 0 and overhangs 3 and 5 the step is 110, where the two bleeds need
        // 108.
        step.x = used.width + gap +
                 (withBleeds ? 2 * std::max(overhang.left, overhang.right) : 0.0);
        // backward turns only the horizontal step round; the vertical one ignores it.
        if (backward)
            step.x = -step.x;
    }
    else
        step.y = used.height + gap +
                 (withBleeds ? 2 * std::max(overhang.top, overhang.bottom) : 0.0);

    // One copy serves all rounds: if the third round finds no room, the first two are undone as
    // well.
    const GridState before(*this);
    for (int copy = 0; copy < copies; ++copy)
    {
        if (GetPositionCount() + sources.size() > MaxPositionCount)
        {
            before.RestoreTo(*this);
            ShowPositionError(document);
            return false;
        }
        const FRect previous = used;
        used = used.Offset(step.x, step.y);
        // Called before this round's copies are in the list. By now used is where they will stand
        // and previous is where their sources stand.
        MakeRoom(used, previous, horizontal, step, backward, overhang);
        // The copies of one round are the sources of the next, so that the
        // rounds continue the row or column.
        std::vector<unsigned> made;
        for (unsigned source : sources)
        {
            // Copied by value before the source's flags are cleared, so the new position keeps the
            // selection while the source loses it.
            Pozice p = positions[source];
            p.Move(step);
            p.UpdateBleedRect();
            positions.Add(p);
            positions[source].selectedfront = positions[source].selectedback = false;
            made.push_back(GetPositionCount() - 1);
        }
        currentposition = -1;
        sources = made;
    }
    SetLayoutValid(false);
    return true;
}

bool Montaz::DuplicateColumns()
{
    return DuplicateLines(true);
}

bool Montaz::DuplicateRows()
{
    return DuplicateLines(false);
}

// In free mode the work goes to DuplicatePositions; in a grid each selected run is copied line by
// line. The undo step is pushed only after everything has succeeded.
bool Montaz::DuplicateLines(bool columns)
{
    if (freemode)
    {
        // Decides whether free-mode columns are copied backward. A valid current position decides
        // by its side; otherwise the selected positions must all have their back selected. No
        // selection gives false.
        bool back = false;
        if (columns && !onesided)
        {
            if (currentposition >= 0 && static_cast<unsigned>(currentposition) < GetPositionCount())
                back = currentpositionback;
            else
            {
                bool any = false;
                bool allBack = true;
                for (const Pozice& p : positions)
                    if (IsSelected(p, onesided))
                    {
                        any = true;
                        allBack = allBack && p.selectedback;
                    }
                back = any && allBack;
            }
        }
        if (!DuplicatePositions(columns, 0, true, back, 1))
            return false;
    }
    else
    {
        const unsigned lines = static_cast<unsigned>(columns ? columnscount : rowscount);
        std::vector<bool> selected(lines, false);
        for (unsigned line = 1; line <= lines; ++line)
        {
            if (columns)
                selected[line - 1] = IsColumnSelected(line);
            else
                for (int c = 1; c <= columnscount && !selected[line - 1]; ++c)
                    selected[line - 1] =
                        IsSelected(GetPositionAt(line, static_cast<unsigned>(c)), onesided);
        }
        auto runs = SelectedRuns(selected);
        // With no line selected, the whole grid counts as one run.
        if (runs.empty())
            runs.emplace_back(1, lines);

        const GridState before(*this);
        // From the last run back, so that the runs before keep their
        // numbers while the copies go in.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        {
            const unsigned length = run->second - run->first + 1;
            // The source number and the insertion place advance together, because each inserted
            // line lengthens the block. Run (2,3) passes 2,3 and then 3,4, so the copies stand
            // behind the run in their original order.
            for (unsigned k = 0; k < length; ++k)
            {
                // The size the grid would have after this one insertion, tested before the
                // insertion is tried.
                const uint64_t r = static_cast<uint64_t>(rowscount) + (columns ? 0 : 1);
                const uint64_t c = static_cast<uint64_t>(columnscount) + (columns ? 1 : 0);
                const bool inserted =
                    WithinGridLimits(r, c) &&
                    (columns ? InsertColumn(run->first + k, run->second + k, nullptr)
                             : InsertRow(run->first + k, run->second + k, nullptr));
                if (!inserted)
                {
                    // A grid that cannot take all the copies keeps none.
                    before.RestoreTo(*this);
                    ShowPositionError(document);
                    return false;
                }
            }
        }
    }

    // Outside quick mode, a duplication made here switches both automatic flags off.
    if (GetDocumentMode() != DataProstredi::ModeQuick)
        autorowcols = autofillpos = false;
    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, false);
        document->PushUndo(GetText(freemode    ? TXT_UNDO_DUPLPOS
                                   : columns ? TXT_UNDO_DUPLCOL
                                             : TXT_UNDO_DUPLROW));
    }
    return true;
}

// A position number beyond the list is ignored without a message. Only the chosen side changes,
// but lastpagegroup takes the group for either side. With keepAuto the automatic flags stay as
// they are.
void Montaz::SetPositionPage(unsigned position, int group, int page, bool back, bool keepAuto)
{
    if (position >= GetPositionCount())
        return;
    Pozice& p = positions[position];
    if (back)
    {
        p.pospageback = page;
        p.pospagebackgrouppages = group;
    }
    else
    {
        p.pospagefront = page;
        p.pospagefrontgrouppages = group;
    }
    lastpagegroup = group;
    SetLayoutValid(false);
    if (!keepAuto && GetDocumentMode() != DataProstredi::ModeQuick)
        autorowcols = autofillpos = false;
}

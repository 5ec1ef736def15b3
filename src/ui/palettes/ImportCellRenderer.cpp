#include "ImportCellRenderer.h"

#include "KeptTextLayouts.h"
#include "TextMeasureThreads.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

namespace
{

// The room the grid leaves between a cell's inner edge and its text.
constexpr int TextMargin = 1;

bool IsOneLine(const wxString& value) { return !value.empty() && value.find('\n') == wxString::npos; }

} // namespace

ImportCellRenderer::ImportCellRenderer(const wxGridTableBase* table) : records(table) {}

ImportCellRenderer::~ImportCellRenderer() = default;

wxSize ImportCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const bool remember = depth > 0 && grid.GetTable() == records;
    wxSize* cell = remember ? RememberedCell(grid, row, col) : nullptr;
    if (cell && cell->x >= 0)
        return *cell;
    const wxString value = grid.GetCellValue(row, col);
    // The values measured ahead hold for cells in the font they were
    // measured in.
    const bool rememberValue = remember && (!aheadFont.IsOk() || attr.GetFont().IsSameAs(aheadFont));
    if (rememberValue)
    {
        const auto found = sizes.find(value);
        if (found != sizes.end())
        {
            if (cell)
                *cell = found->second;
            return found->second;
        }
    }
    wxSize size;
    if (IsOneLine(value))
    {
        // One line, in the cell's font, as the plain renderer measures it.
        // The grid hands every cell the same context: a font set already
        // is not set again, which would make the context's font anew.
        const wxFont font = attr.GetFont();
        if (!dc.GetFont().IsSameAs(font))
            dc.SetFont(font);
        // A page's values are new to the layouts and each is measured once
        // in a refresh, or at a repaint right before it is drawn: none is
        // kept.
        size = KeptTextLayouts::OfThisThread().MeasureOnce(dc, value);
        if (remember)
            ++laidOut;
    }
    else
        size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    if (rememberValue)
        sizes.emplace(value, size);
    if (cell)
        *cell = size;
    return size;
}

void ImportCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rectCell, int row,
                              int col, bool isSelected)
{
    const wxString value = grid.GetCellValue(row, col);
    wxRect rect = rectCell;
    rect.Inflate(-1);
    // The measure sets the cell's font, as the plain renderer's does.
    const wxSize size = IsOneLine(value) ? GetBestSize(grid, attr, dc, row, col) : wxDefaultSize;
    if (size == wxDefaultSize || !DrawsAsClipped(grid, attr, rectCell, row, col, size.x))
    {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
        return;
    }
    wxGridCellRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int hAlign = wxALIGN_LEFT;
    int vAlign = wxALIGN_TOP;
    attr.GetAlignment(&hAlign, &vAlign);
    int x = rect.x + TextMargin;
    if (hAlign == wxALIGN_RIGHT)
        x = rect.x + rect.width - size.x - TextMargin;
    else if (hAlign == wxALIGN_CENTRE)
        x = rect.x + (rect.width - size.x) / 2;
    int y = rect.y + TextMargin;
    if (vAlign == wxALIGN_BOTTOM)
        y = rect.y + rect.height - size.y - TextMargin;
    else if (vAlign == wxALIGN_CENTRE)
        y = rect.y + (rect.height - size.y) / 2;
    wxDCClipper clip(dc, rect);
    KeptTextLayouts::OfThisThread().DrawOnce(dc, value, x, y);
    ++drawn;
}

bool ImportCellRenderer::DrawsAsClipped(wxGrid& grid, const wxGridCellAttr& attr, const wxRect& rectCell, int row,
                                        int col, int width)
{
    // A shortening mode rewrites even some texts that fit (outer spaces).
    const wxGridFitMode fit = attr.GetFitMode();
    if (!fit.IsClip() && !fit.IsOverflow())
        return false;
    if (width <= rectCell.width - 2 || fit.IsClip())
        return true;
    int rows = 0;
    int cols = 0;
    attr.GetSize(&rows, &cols);
    if (rows != 1 || cols != 1)
        return false;
    // Overflowing text runs on over the empty cells to its right; where
    // the next cell holds a value it is clipped at its own. The last
    // column's overflow is left to the plain renderer.
    if (width <= rectCell.width)
        return true;
    wxGridTableBase* table = grid.GetTable();
    return table && col + 1 < grid.GetNumberCols() && !table->IsEmptyCell(row, col + 1);
}

wxSize* ImportCellRenderer::RememberedCell(const wxGrid& grid, int row, int col)
{
    const int rows = grid.GetNumberRows();
    const int cols = grid.GetNumberCols();
    if (row < 0 || col < 0 || row >= rows || col >= cols)
        return nullptr;
    if (rows != cellRows || cols != cellCols)
    {
        cellRows = rows;
        cellCols = cols;
        cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), wxDefaultSize);
    }
    return &cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col)];
}

int ImportCellRenderer::GetBestHeight(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int)
{
    return GetBestSize(grid, attr, dc, row, col).GetHeight();
}

int ImportCellRenderer::GetBestWidth(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int)
{
    return GetBestSize(grid, attr, dc, row, col).GetWidth();
}

wxGridCellRenderer* ImportCellRenderer::Clone() const
{
    return new ImportCellRenderer(records);
}

void ImportCellRenderer::BeginRefresh()
{
    ++depth;
}

void ImportCellRenderer::MeasureAhead(wxGrid& grid, wxGridTableBase& table)
{
    if (depth == 0 || &table != records)
        return;
    const int rows = table.GetNumberRows();
    const int cols = table.GetNumberCols();
    const std::size_t cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::vector<wxString> values;
    values.reserve(cellCount);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            values.push_back(table.GetValue(row, col));
    // Each cell's distinct value; -1 for a value the grid's own measure
    // takes (empty or several lines).
    std::vector<int> slots(cellCount, -1);
    std::vector<const wxString*> distinct;
    std::unordered_map<wxString, int> slotOf;
    slotOf.reserve(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i)
        if (IsOneLine(values[i]))
        {
            const auto added = slotOf.emplace(values[i], static_cast<int>(distinct.size()));
            if (added.second)
                distinct.push_back(&values[i]);
            slots[i] = added.first->second;
        }
    if (distinct.empty())
        return;
    // As the grid measures its cells: on its cell area, in its cell font.
    wxClientDC dc(grid.GetGridWindow());
    aheadFont = grid.GetDefaultCellFont();
    dc.SetFont(aheadFont);
    if (!threads)
    {
        threads = std::make_unique<TextMeasureThreads>();
        threads->LeaveTextsToWorkers(leaveToWorkers);
    }
    std::vector<wxSize> found;
    threads->MeasureOnce(dc, distinct, found);
    for (std::size_t i = 0; i < distinct.size(); ++i)
        sizes.emplace(*distinct[i], found[i]);
    laidOut += distinct.size();
    // The cells too, so that the fits do not read their values again: those
    // shown in the grid's cell font, which is every cell the table gives no
    // font of its own.
    cellRows = rows;
    cellCols = cols;
    cells.assign(cellCount, wxDefaultSize);
    const bool ownAttributes = table.GetAttrProvider() != nullptr;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
        {
            const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
                                  static_cast<std::size_t>(col);
            if (slots[i] < 0)
                continue;
            if (ownAttributes)
            {
                const wxGridCellAttrPtr own(table.GetAttr(row, col, wxGridCellAttr::Any));
                if (own && own->HasFont())
                    continue;
            }
            cells[i] = found[static_cast<std::size_t>(slots[i])];
        }
}

void ImportCellRenderer::LeaveMeasuringToWorkers()
{
    leaveToWorkers = true;
    if (threads)
        threads->LeaveTextsToWorkers(true);
}

std::size_t ImportCellRenderer::MeasuredByWorkersCount() const
{
    return threads ? threads->GetWorkerMeasuredCount() : 0;
}

void ImportCellRenderer::EndRefresh()
{
    if (depth > 0 && --depth == 0)
    {
        aheadFont = wxFont();
        sizes.clear();
        cells.clear();
        cellRows = 0;
        cellCols = 0;
        laidOut = 0;
    }
}

ImportCellRefresh::ImportCellRefresh(ImportCellRenderer* cells) : renderer(cells)
{
    if (renderer)
        renderer->BeginRefresh();
}

ImportCellRefresh::~ImportCellRefresh()
{
    if (renderer)
        renderer->EndRefresh();
}

void GridAutoSizes::Fit(wxGrid& grid)
{
    grid.AutoSize();
    const int cols = grid.GetNumberCols();
    const int rows = grid.GetNumberRows();
    colWidths.resize(static_cast<std::size_t>(cols));
    rowHeights.resize(static_cast<std::size_t>(rows));
    for (int col = 0; col < cols; ++col)
        colWidths[static_cast<std::size_t>(col)] = grid.GetColSize(col);
    for (int row = 0; row < rows; ++row)
        rowHeights[static_cast<std::size_t>(row)] = grid.GetRowSize(row);
    windowSize = grid.GetSize();
    taken = true;
}

bool GridAutoSizes::Fits(const wxGrid& grid) const
{
    return taken && static_cast<int>(colWidths.size()) == grid.GetNumberCols() &&
           static_cast<int>(rowHeights.size()) == grid.GetNumberRows();
}

void GridAutoSizes::Restore(wxGrid& grid) const
{
    const wxGridUpdateLocker noRepaint(&grid);
    const int cols = static_cast<int>(colWidths.size());
    const int rows = static_cast<int>(rowHeights.size());
    for (int col = 0; col < cols; ++col)
    {
        grid.SetColSize(col, colWidths[static_cast<std::size_t>(col)]);
        grid.SetColMinimalWidth(col, colWidths[static_cast<std::size_t>(col)]);
    }
    for (int row = 0; row < rows; ++row)
    {
        grid.SetRowSize(row, rowHeights[static_cast<std::size_t>(row)]);
        grid.SetRowMinimalHeight(row, rowHeights[static_cast<std::size_t>(row)]);
    }
    // The fitted grid is as large as its content, with no room kept for
    // scroll bars.
    int unitX = 0;
    int unitY = 0;
    grid.GetScrollPixelsPerUnit(&unitX, &unitY);
    grid.SetScrollbars(unitX, unitY, 0, 0, 0, 0, true);
    grid.SetSize(windowSize);
}

void GridAutoSizes::Clear()
{
    colWidths.clear();
    rowHeights.clear();
    windowSize = wxDefaultSize;
    taken = false;
}

#include "ImportCellRenderer.h"

#include "KeptTextLayouts.h"

ImportCellRenderer::ImportCellRenderer(const wxGridTableBase* table) : records(table) {}

wxSize ImportCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const bool remember = depth > 0 && grid.GetTable() == records;
    wxSize* cell = remember ? RememberedCell(grid, row, col) : nullptr;
    if (cell && cell->x >= 0)
        return *cell;
    const wxString value = grid.GetCellValue(row, col);
    if (remember)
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
    if (!value.empty() && value.find('\n') == wxString::npos)
    {
        // One line, in the cell's font, as the plain renderer measures it.
        // The grid hands every cell the same context: a font set already
        // is not set again, which would make the context's font anew.
        const wxFont font = attr.GetFont();
        if (!dc.GetFont().IsSameAs(font))
            dc.SetFont(font);
        // A page's values are new to the layouts and each is measured once
        // in a refresh: none is kept. A drawn cell is measured at each
        // repaint: its layout is kept.
        KeptTextLayouts& layouts = KeptTextLayouts::OfThisThread();
        size = remember ? layouts.MeasureOnce(dc, value) : layouts.Measure(dc, value);
        if (remember)
            ++laidOut;
    }
    else
        size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    if (remember)
        sizes.emplace(value, size);
    if (cell)
        *cell = size;
    return size;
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

void ImportCellRenderer::EndRefresh()
{
    if (depth > 0 && --depth == 0)
    {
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

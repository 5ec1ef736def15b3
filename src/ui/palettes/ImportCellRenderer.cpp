#include "ImportCellRenderer.h"

ImportCellRenderer::ImportCellRenderer(const wxGridTableBase* table) : records(table) {}

wxSize ImportCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const bool remember = depth > 0 && grid.GetTable() == records;
    const wxString value = grid.GetCellValue(row, col);
    if (remember)
    {
        const auto found = sizes.find(value);
        if (found != sizes.end())
            return found->second;
    }
    wxSize size;
    if (measure.Measure(dc, attr.GetFont(), value, size))
    {
        if (remember)
            ++laidOut;
    }
    else
        size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    if (remember)
        sizes.emplace(value, size);
    return size;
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

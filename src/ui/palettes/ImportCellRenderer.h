#pragma once
// The renderer of the import palette's cells. The grid fits its columns and
// rows by measuring every cell, and the palette fits the grid twice in one
// refresh, so each value of a page was measured four times; text measurement
// is by far the dearest part of showing a page of a long file. Within one
// refresh neither the values nor the cell font change, so while a refresh
// runs each distinct value of the records is measured once and its size is
// remembered until the refresh ends; so is each cell's size, which spares
// the later fits of the refresh reading and looking up the value again.
// Every one-line value is measured through the shared layout of the text
// layouts, which gives the device context's sizes: a page's values are new
// and each is measured once in a refresh, or once at a repaint right before
// it is drawn, and keeping a layout for each would push every other kept
// layout out (and drop them all, at a cost, every few pages). Other values
// are measured by the plain renderer. A refresh measures its page's values
// ahead of the fits, all at once, sharing them out to worker threads.

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/grid.h>

class TextMeasureThreads;

class ImportCellRenderer : public wxGridCellStringRenderer
{
public:
    // Only cells of this table are remembered: the palette measures its
    // headers on a scratch table in another font.
    explicit ImportCellRenderer(const wxGridTableBase* records);
    ~ImportCellRenderer() override;

    // A one-line value that fits its cell, or is clipped at its edge, is
    // drawn from the shared layout its measure left it in, where the plain
    // renderer measures it twice more and lays it out once more to draw it;
    // anything else (a value overflowing into empty cells, a shortened one)
    // is drawn by the plain renderer. Both draw the same pixels.
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    int GetBestHeight(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int width) override;
    int GetBestWidth(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col, int height) override;
    wxGridCellRenderer* Clone() const override;

    // Sizes are remembered from the first call to the last; the last one
    // forgets them, so a later change of font or values is measured anew.
    void BeginRefresh();
    void EndRefresh();
    bool IsRemembering() const { return depth > 0; }
    // While remembering: measures every distinct value of records (the
    // table the grid is to show, in the grid's cell font) at once, so that
    // the fits that follow find them measured. Cells in another font are
    // measured when the grid asks for them.
    void MeasureAhead(wxGrid& grid, wxGridTableBase& records);
    // How many values worker threads measured since it was made.
    std::size_t MeasuredByWorkersCount() const;
    // For tests: the worker threads measure every value they can take (see
    // TextMeasureThreads::LeaveTextsToWorkers).
    void LeaveMeasuringToWorkers();
    // How many values were measured since the refresh began.
    std::size_t MeasuredCount() const { return sizes.size(); }
    // How many of those the text layouts measured.
    std::size_t LaidOutCount() const { return laidOut; }
    // How many cells it drew from the layouts since it was made.
    std::size_t DrawnCount() const { return drawn; }

private:
    // The plain renderer draws a value of that width in the cell, clipped
    // at the cell's inner edge where it is wider: neither overflowing into
    // the cells beside it nor shortened.
    static bool DrawsAsClipped(wxGrid& grid, const wxGridCellAttr& attr, const wxRect& rectCell, int row, int col,
                               int width);
    // The remembered size of a cell of the records, (-1, -1) until measured;
    // null for a cell outside the grid.
    wxSize* RememberedCell(const wxGrid& grid, int row, int col);

    const wxGridTableBase* records;
    int depth = 0;
    std::unordered_map<wxString, wxSize> sizes;
    // The font the values measured ahead were measured in; unset when none
    // were.
    wxFont aheadFont;
    std::unique_ptr<TextMeasureThreads> threads;
    bool leaveToWorkers = false;
    std::vector<wxSize> cells;
    int cellRows = 0;
    int cellCols = 0;
    std::size_t laidOut = 0;
    std::size_t drawn = 0;
};

// Keeps the renderer remembering for one scope.
class ImportCellRefresh
{
public:
    explicit ImportCellRefresh(ImportCellRenderer* renderer);
    ~ImportCellRefresh();
    ImportCellRefresh(const ImportCellRefresh&) = delete;
    ImportCellRefresh& operator=(const ImportCellRefresh&) = delete;

private:
    ImportCellRenderer* renderer;
};

// The sizes the grid's own fitting (`wxGrid::AutoSize`) gave the grid's
// columns and rows, taken right after it and given back later in the same
// refresh. The palette fits the same page twice in a refresh, and a fit of
// its own sets column and row sizes in between; what the second fit needs
// is the grid as the first left it, which this gives without measuring the
// page and every row label again. Given back, the sizes pass through the
// same setters, in the same order, as the grid's fitting passes them.
class GridAutoSizes
{
public:
    // Fits the grid and takes what the fitting gave.
    void Fit(wxGrid& grid);
    // Whether it holds the sizes of a grid of that many rows and columns.
    bool Fits(const wxGrid& grid) const;
    // Sets the grid back to what the taken fit gave.
    void Restore(wxGrid& grid) const;
    void Clear();

private:
    std::vector<int> colWidths;
    std::vector<int> rowHeights;
    wxSize windowSize = wxDefaultSize;
    bool taken = false;
};

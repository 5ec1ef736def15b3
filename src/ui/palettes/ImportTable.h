#pragma once
// The records of the current imposition's variable-data file as the import
// palette's grid shows them: a page of at most 500 records, read straight
// from the imposition's import settings on every call, so that the grid
// follows a change of the current imposition without being told. Beside it
// the rules by which the palette pages through long files and fits the
// columns to its width.

#include <vector>

#include <wx/grid.h>

class CProstredi;
class ImportFile;

class ImportTable : public wxGridStringTable
{
public:
    static constexpr int PageSize = 500;

    explicit ImportTable(CProstredi* controller);

    int GetNumberRows() override;
    int GetNumberCols() override;
    // A line feed inside a value shows as a pilcrow.
    wxString GetValue(int row, int col) override;
    // The grid is read-only: nothing is written back.
    void SetValue(int row, int col, const wxString& value) override;
    // Every cell shares the grid's attributes, so a column is measured
    // without looking each cell's attributes up.
    bool CanMeasureColUsingSameAttr(int col) const override;
    // The full record count of the current imposition's file; 0 without one.
    int GetRecordCount();

    // The index of the record shown in row 0.
    int pageStart = 0;

private:
    ImportFile* CurrentFile();

    CProstredi* controller;
};

// Page starts of the record navigation for a file of count records.
namespace ImportPaging
{
int First();
int Previous(int start);
int Next(int start, int count);
int Last(int count);
bool CanGoBack(int start);
bool CanGoForward(int start, int count);
// The navigation bar is shown only for files longer than a page.
bool NeedsNavigation(int count);
} // namespace ImportPaging

// How the columns came out of a fit.
enum class ColumnFitRegime
{
    // Too wide and the user asked for content widths: the grid scrolls.
    ContentWidths,
    // Even the headers need more than the panel: every column at its header.
    HeaderWidths,
    // The room is shared (everything fits, or the content is squeezed).
    Shared,
};

struct ColumnFitInput
{
    std::vector<int> headerWidths;
    std::vector<int> contentWidths;
    // The grid's client width with only the headers fitted.
    int headerFitWidth = 0;
    // The grid's width with the contents fitted.
    int gridWidth = 0;
    // The room the vertical scroll bar takes.
    int scrollAllowance = 0;
    int panelWidth = 0;
    int rowLabelWidth = 0;
    // The user's "fit table" toggle: keep the content widths when too wide.
    bool keepContentWhenTooWide = false;
};

struct ColumnFitResult
{
    bool tooWide = false;
    ColumnFitRegime regime = ColumnFitRegime::Shared;
    // The width of every column; empty for ContentWidths (nothing changes).
    std::vector<int> widths;
};

// The palette's fitting rule: while everything fits every column gets its
// content width and the leftover is spread evenly; when the contents do not
// fit every column keeps its header width and the room over the headers is
// shared in proportion to how much each content exceeds its header; when
// the headers alone do not fit, the headers rule.
ColumnFitResult FitImportColumns(const ColumnFitInput& input);

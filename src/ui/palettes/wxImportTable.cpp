// The import palette's table area: the grid over the current imposition's
// records, its paging by 500 records and the fitting of its columns to the
// palette's width.

#include "wxImport.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "ImportCellRenderer.h"
#include "ImportTable.h"
#include "PredvolbyData.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxTPanel.h"

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/tglbtn.h>

namespace
{

struct NavigationButton
{
    int id;
    const char* picture;
    const char* tipKey;
};

const NavigationButton NavigationButtons[] = {
    {wxImport::FirstPageId, "IDB_PRVNI", "CUSTOM/BEGINOFFILE"},
    {wxImport::PreviousPageId, "IDB_PREDCHOZI", "CUSTOM/PREVIOUSRECORDS"},
    {wxImport::NextPageId, "IDB_DALSI", "CUSTOM/NEXTRECORDS"},
    {wxImport::LastPageId, "IDB_POSLEDNI", "CUSTOM/ENDOFFILE"},
};

wxBitmap NavigationPicture(const char* name)
{
    wxBitmap picture;
    if (!LoadResourcePicture(wxString::FromAscii(name), GetDisplayScale() > 1.6, picture) &&
        !LoadResourcePicture(wxString::FromAscii(name), false, picture))
        picture = wxBitmap(16, 16);
    return picture;
}

wxFont LabelFont(wxGrid* grid)
{
    wxFont font = grid->GetLabelFont();
    font.SetPointSize(FontSize.load());
    return font;
}

// Texts measured in the label font on a scratch table take it as the
// grid's default cell font for the scope, never as attributes of their
// cells: the grid keeps the last cell attributes it looked up and would
// lend them to the same cell of the next table it shows, whose records
// would then be measured in the label font.
class CellFontForScope
{
public:
    CellFontForScope(wxGrid* grid, const wxFont& font) : grid(grid), kept(grid->GetDefaultCellFont())
    {
        grid->SetDefaultCellFont(font);
    }
    ~CellFontForScope() { grid->SetDefaultCellFont(kept); }
    CellFontForScope(const CellFontForScope&) = delete;
    CellFontForScope& operator=(const CellFontForScope&) = delete;

private:
    wxGrid* grid;
    wxFont kept;
};

} // namespace

void wxImport::BuildTableArea()
{
    tablePanel = new wxTablePanel(GetTPanel());
    grid = new wxGrid(tablePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, wxS("grid"));
    grid->SetMinSize(wxSize(ScaleForFont(50, 0.8f), ScaleForFont(50, 0.8f)));
    const wxFont labelFont = LabelFont(grid);
    grid->SetLabelFont(labelFont);

    navigationLine = new wxStaticLine(tablePanel);
    navigation = new wxPanel(tablePanel);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const NavigationButton& spec : NavigationButtons)
    {
        auto* button = new wxVBitmapButton(navigation, spec.id, NavigationPicture(spec.picture), wxDefaultPosition,
                                           wxDefaultSize, wxBU_AUTODRAW, false, true);
        button->SetToolTip(GetTextForKey(wxString::FromAscii(spec.tipKey)));
        button->SetHelpText(GetTextForKey(wxString::FromAscii(spec.tipKey)));
        button->SetMinSize(wxSize(3 * button->GetBestSize().x, -1));
        button->Bind(wxEVT_UPDATE_UI, &wxImport::OnUpdateButtonUI, this);
        if (buttons->GetItemCount() > 0)
            buttons->AddSpacer(5);
        buttons->Add(button);
    }
    navigation->SetSizer(buttons);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND);
    column->Add(navigationLine, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
    column->Add(navigation, 0, wxALIGN_CENTER_HORIZONTAL);
    tablePanel->SetSizer(column);

    // The row labels are as wide as six digits in the label font.
    grid->SetTable(new wxGridStringTable(1, 1), true);
    {
        const CellFontForScope inLabelFont(grid, labelFont);
        grid->SetCellValue(0, 0, wxS("000000"));
        grid->AutoSize();
        rowLabelWidth = grid->GetColSize(0);
    }
    grid->SetRowLabelSize(rowLabelWidth);
    grid->EnableEditing(false);
    grid->AutoSize();
    table = new ImportTable(controller);
    cellRenderer = new ImportCellRenderer(table);
    grid->RegisterDataType(wxGRID_VALUE_STRING, cellRenderer, new wxGridCellTextEditor);
    grid->SetTable(table, false);

    grid->SetDefaultCellBackgroundColour(GetTPanel()->GetBackgroundColour());
    defaultRowHeight = grid->GetDefaultRowSize();
    grid->SetColLabelSize(defaultRowHeight);
    navigation->Hide();
    navigationLine->Hide();
}

void wxImport::RefreshTable()
{
    if (!grid || !tablePanel->IsShown())
        return;
    if (tablePanel->GetSize() == cachedTableSize)
        return;
    wxWindow* content = GetTPanel();
    const bool froze = !content->IsFrozen();
    if (froze)
        content->Freeze();
    const ImportCellRefresh measureOnce(cellRenderer);
    table->pageStart = pageStart;
    // Every fit of the refresh measures the page's values: measured at once
    // first, they are all found measured.
    cellRenderer->MeasureAhead(*grid, *table);
    GridAutoSizes contentFit;
    FitColumns(true, grid->GetSize().x - grid->GetClientSize().x, contentFit);
    RefreshContent();
    FitColumns(false, grid->GetSize().x - grid->GetClientSize().x, contentFit);
    const int rows = grid->GetNumberRows();
    for (int i = 0; i < rows; ++i)
        grid->SetRowLabelValue(i, wxString::Format(wxS("%i"), pageStart + i + 1));
    // Fitting sizes the grid window to its whole content; it goes back to
    // its place above the record buttons before anything is painted.
    tablePanel->Layout();
    grid->ForceRefresh();
    cachedTableSize = tablePanel->GetSize();
    if (froze)
        content->Thaw();
}

void wxImport::FitColumns(bool measureHeaders, int allowance, GridAutoSizes& contentFit)
{
    const int panelWidth = tablePanel->GetSize().x;
    ImportFile* file = CurrentFile();
    if (measureHeaders)
    {
        const int n = table->GetNumberCols();
        auto* scratch = new wxGridStringTable(1, n);
        grid->SetTable(scratch, true);
        {
            const CellFontForScope inLabelFont(grid, grid->GetLabelFont());
            for (int col = 0; col < n; ++col)
            {
                const wxString name = file ? file->GetFieldName(col) : wxString();
                grid->SetColLabelValue(col, name);
                grid->SetCellValue(0, col, name);
            }
            grid->AutoSize();
        }
        headerFitWidth = grid->GetClientSize().x;
        headerWidths.assign(static_cast<std::size_t>(n), 0);
        for (int col = 0; col < n; ++col)
            headerWidths[static_cast<std::size_t>(col)] = grid->IsColShown(col) ? grid->GetColSize(col) : 0;
        grid->SetTable(table, false);
        for (int col = 0; col < n; ++col)
            table->SetColLabelValue(col, file ? file->GetFieldName(col) : wxString());
        tablePanel->Layout();
        allowance = grid->GetSize().x - grid->GetClientSize().x;
    }

    // Between the fits of a refresh only the palette's layout changes, never
    // the page or the fonts: the grid's fitting would give the same sizes.
    if (!measureHeaders && contentFit.Fits(*grid))
        contentFit.Restore(*grid);
    else
        contentFit.Fit(*grid);
    ColumnFitInput input;
    const int n = grid->GetNumberCols();
    input.headerWidths = headerWidths;
    input.headerWidths.resize(static_cast<std::size_t>(n), 0);
    for (int col = 0; col < n; ++col)
        input.contentWidths.push_back(grid->GetColSize(col));
    input.headerFitWidth = headerFitWidth;
    input.gridWidth = grid->GetSize().x;
    input.scrollAllowance = allowance;
    input.panelWidth = panelWidth;
    input.rowLabelWidth = rowLabelWidth;
    CProstredi* owner = controller;
    input.keepContentWhenTooWide = owner && owner->GetSettings()->FitTable;
    const ColumnFitResult fit = FitImportColumns(input);
    tooWide = fit.tooWide;
    if (fit.regime == ColumnFitRegime::ContentWidths)
        return;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        grid->SetRowSize(row, defaultRowHeight);
    const int minimal = grid->GetColMinimalAcceptableWidth();
    for (int col = 0; col < n; ++col)
        if (input.headerWidths[static_cast<std::size_t>(col)] > minimal)
            grid->SetColMinimalWidth(col, input.headerWidths[static_cast<std::size_t>(col)]);
    for (int col = 0; col < n && col < static_cast<int>(fit.widths.size()); ++col)
        if (fit.widths[static_cast<std::size_t>(col)] >= minimal)
            grid->SetColSize(col, fit.widths[static_cast<std::size_t>(col)]);
}

void wxImport::OnToggleFit(wxCommandEvent& event)
{
    if (CProstredi* owner = controller)
        owner->GetSettings()->FitTable = fitToggle->GetValue();
    cachedTableSize = wxDefaultSize;
    RefreshTable();
    refreshPending = true;
    event.Skip();
}

void wxImport::MovePage(int id)
{
    const int count = table->GetRecordCount();
    switch (id)
    {
    case FirstPageId:
        pageStart = ImportPaging::First();
        break;
    case PreviousPageId:
        pageStart = ImportPaging::Previous(pageStart);
        break;
    case NextPageId:
        pageStart = ImportPaging::Next(pageStart, count);
        break;
    case LastPageId:
        pageStart = ImportPaging::Last(count);
        break;
    default:
        return;
    }
    cachedTableSize = wxDefaultSize;
    RefreshTable();
    if (id == LastPageId && grid->GetNumberRows() > 0)
        grid->MakeCellVisible(grid->GetNumberRows() - 1, 0);
    refreshPending = true;
}

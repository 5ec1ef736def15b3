#pragma once
// The variable-data palette: which CSV or TXT file feeds the current
// imposition's variable marks, how it splits into records and fields, and
// its records in a grid, 500 at a time. Everything it shows and changes
// belongs to the current imposition's import settings; the palette keeps a
// copy of them only to notice changes, and the controller's tool update
// hands it the settings of the current imposition
// (UpdateFromImportFile). At most one exists (window id 3621).

#include "ImportFile.h"
#include "wxResPanel.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

class GridAutoSizes;

class CProstredi;
class ImportCellRenderer;
class ImportFile;
class ImportTable;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxWrapText;

// The host of the grid, the line above the navigation bar and the bar.
class wxTablePanel : public wxPanel
{
public:
    explicit wxTablePanel(wxWindow* parent);
};

// What the palette asks of the desktop and of windows above its library.
// Each empty member takes its default (written beside it); tests replace
// them so that no desktop dialog opens.
struct ImportPaletteServices
{
    // A folder chooser with the message, starting at the folder; false when
    // cancelled. Default: the toolkit's folder dialog through the modal
    // runner, the other windows disabled.
    std::function<bool(wxWindow* parent, const wxString& message, const wxString& start, wxString& chosen)>
        chooseFolder;
    // Offers the desktop's choice of a program for the file and opens it
    // there. Default: the GTK application chooser, or xdg-open when the
    // desktop offers no program.
    std::function<void(wxWindow* parent, const wxString& path)> openWith;
    // The open text-mark editors show the new data. Default: nothing.
    std::function<void()> refreshTextEditors;
    // The interface busy state around the two dialogs. Default: the
    // engine's BeginBusy and EndBusy.
    std::function<bool()> beginBusy;
    std::function<void()> endBusy;
    // A forced check of the linked input files. Default: the controller's
    // main window is asked for one.
    std::function<void(CProstredi& controller)> requestLinksCheck;
};
void SetImportPaletteServices(ImportPaletteServices services);

class wxImport : public wxResPanel
{
public:
    static constexpr int PaletteId = 3621;
    static constexpr int SelectFileId = 7561;
    static constexpr int FileLabelId = 7562;
    static constexpr int FieldChoiceId = 7563;
    static constexpr int RecordChoiceId = 7564;
    static constexpr int FieldTextId = 7565;
    static constexpr int RecordTextId = 7566;
    static constexpr int EncodingId = 7567;
    static constexpr int ReadAgainId = 7569;
    static constexpr int IgnoreFirstId = 7570;
    static constexpr int IgnoreEmptyId = 7571;
    static constexpr int NamesFirstId = 7572;
    static constexpr int RemoveFileId = 7573;
    static constexpr int DefaultDirId = 7574;
    static constexpr int DefaultDirLabelId = 7575;
    static constexpr int OpenWithId = 7577;
    static constexpr int FirstPageId = 7776;
    static constexpr int PreviousPageId = 7777;
    static constexpr int NextPageId = 7778;
    static constexpr int LastPageId = 7779;

    wxImport(wxWindow* parent, const wxString& title, const wxString& name, CProstredi* controller, int dock);
    ~wxImport() override;

    // Shows the given settings when they differ from those shown last.
    void UpdateFromImportFile(ImportFile& file);
    // The next UpdateFromImportFile refreshes everything.
    void ForgetShownFile() { cached.filename.clear(); }

    void OnButton(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnToggleFit(wxCommandEvent& event);
    void OnUpdateButtonUI(wxUpdateUIEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    // The framework's placement, bounded by the work area the palette is
    // restored into and kept inside it.
    void RestorePlacement(bool recompute) override;
    // A move onto another display bounds the palette by that display's work
    // area from then on.
    void OnPaletteMove(wxMoveEvent& event);

    // ---- the table area ----
    // Shows the current page with fitted columns (skipped while the table
    // panel keeps the size of the last refresh).
    void RefreshTable();
    // The first fit of a refresh (the one measuring the headers) fits the
    // grid to the page and keeps what that gave in contentFit; a later fit
    // of the same page takes it from there.
    void FitColumns(bool measureHeaders, int scrollAllowance, GridAutoSizes& contentFit);

    // ---- state for the palette's users and tests ----
    wxGrid* GetGrid() const { return grid; }
    ImportCellRenderer* GetCellRenderer() const { return cellRenderer; }
    ImportTable* GetTable() const { return table; }
    wxTablePanel* GetTablePanel() const { return tablePanel; }
    wxPanel* GetNavigationPanel() const { return navigation; }
    wxToggleButton* GetFitToggle() const { return fitToggle; }
    wxStaticText* GetMessageLabel() const { return messageLabel; }
    wxWrapText* GetInfoText() const { return infoText; }
    wxStaticText* GetFileLabel() const { return fileLabel; }
    wxStaticText* GetDefaultDirLabel() const { return defaultDirLabel; }
    wxChoice* GetFieldChoice() const { return fieldChoice; }
    wxChoice* GetRecordChoice() const { return recordChoice; }
    wxChoice* GetEncodingChoice() const { return encodingChoice; }
    wxTextCtrl* GetFieldText() const { return fieldText; }
    wxTextCtrl* GetRecordText() const { return recordText; }
    wxCheckBox* GetCheckBox(int id) const;
    int GetPageStart() const { return pageStart; }
    bool IsTooWide() const { return tooWide; }
    const std::vector<int>& GetHeaderWidths() const { return headerWidths; }
    int GetRowLabelWidth() const { return rowLabelWidth; }
    bool IsRefreshPending() const { return refreshPending; }
    const wxString& GetMessageText() const { return messageText; }

private:
    ImportFile* CurrentFile() const;
    void BuildTableArea();
    // The common tail of every handler that changed an import setting.
    void ApplyImportSettingChange();
    void MovePage(int id);
    void ReadAgain();
    void SelectFile();
    void ChooseDefaultDir();
    void ShowInfo(const ImportFile& file);

    CProstredi* controller = nullptr;
    ImportFileSetting cached;
    bool cacheValid = false;
    wxString messageText;
    bool layoutPending = false;

    wxStaticText* fileLabel = nullptr;
    wxPanel* filePanel = nullptr;
    wxStaticText* defaultDirLabel = nullptr;
    wxWrapText* infoText = nullptr;
    wxStaticText* previewLabel = nullptr;
    wxStaticText* messageLabel = nullptr;
    wxChoice* fieldChoice = nullptr;
    wxChoice* recordChoice = nullptr;
    wxChoice* encodingChoice = nullptr;
    wxTextCtrl* fieldText = nullptr;
    wxTextCtrl* recordText = nullptr;
    wxCheckBox* ignoreFirst = nullptr;
    wxCheckBox* ignoreEmpty = nullptr;
    wxCheckBox* namesFirst = nullptr;
    int previewReserve = 0;
    int toggleReserve = 0;

    // Table area.
    int pageStart = 0;
    // wxDefaultSize: forgotten, the next refresh runs.
    wxSize cachedTableSize = wxDefaultSize;
    std::vector<int> headerWidths;
    int headerFitWidth = 0;
    int defaultRowHeight = 0;
    int rowLabelWidth = 0;
    bool tooWide = false;
    bool refreshPending = false;
    wxTablePanel* tablePanel = nullptr;
    wxGrid* grid = nullptr;
    ImportTable* table = nullptr;
    // Owned by the grid's type registry.
    ImportCellRenderer* cellRenderer = nullptr;
    wxPanel* navigation = nullptr;
    wxStaticLine* navigationLine = nullptr;
    wxToggleButton* fitToggle = nullptr;

};

// Opens the palette unless it is open (dock 7 is taken as floating) and
// updates the tool states; the palette, new or old.
wxImport* BuildImportPalette(wxWindow* parent, CProstredi* controller, int dock);
// The text-mark details' import button: opens the palette when none is
// open, else closes the open one; updates the tool states.
void ToggleImportPalette(wxWindow* parent, CProstredi* controller);
// The controller's tool update: the open palette shows the current
// imposition's settings. force: it refreshes whatever it showed before.
void UpdateImportPalette(CProstredi& controller, bool force);

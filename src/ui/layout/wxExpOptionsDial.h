#pragma once
// The export options dialog: how the sheets of the exported PDF are rotated
// (by their orientation or by a fixed quarter turn per side), the printer
// correction per side (shift, rotation and, advanced, scale and skew,
// measured on one sheet size under one rotation per side), the splitting of
// the output into several files and the reversed order of sheets, sides or
// groups. It edits its own copy of the caller's setting and writes it back
// only on OK. Named settings are kept in a preset row at the top.
//
// The dialog holds no display state of its own besides the edited setting,
// the edit mode and whether the back rotation follows the front: every
// change of the setting ends in RefreshAll, which shows the controls from
// the setting. Controls are found by id in the window register. GUI thread
// only; run it through the modal-runner seam.

#include "DataCombo.h"
#include "ExportSetting.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>

class CProstredi;
class SpinText;
class wxComboSave;
class wxGridBagSizer;
class wxSizerItem;
class wxWrapText;

// A preset-row entry of the dialog: the named setting it stands for.
class DataComboExport : public DataCombo
{
public:
    explicit DataComboExport(ExportSetting setting) : DataCombo(false), setting(std::move(setting)) {}
    ~DataComboExport() override = default;

    ExportSetting setting;
};

// The measuring tool the Measure button opens: it writes a computed
// correction into the setting it is given. Without one the button is
// disabled. Arguments: the parent, the title, the controller, the edited
// setting, the length unit, the width unit and the current sheet size.
using MeasureToolRunner = std::function<void(wxWindow* parent, const wxString& title, CProstredi* controller,
                                             ExportSetting& setting, int unit, int widthUnit,
                                             const double sheetSize[2])>;
void SetMeasureToolRunner(MeasureToolRunner runner);
const MeasureToolRunner& GetMeasureToolRunner();

class wxExpOptionsDial : public wxDialog
{
public:
    // position (0, 0): none. sheetSize: the current imposition's sheet
    // (width, height) in the unit. useJobSettings: the controller's flag
    // that makes the job's own setting the one in force; the dialog writes
    // it at once (a change stays after Cancel).
    wxExpOptionsDial(wxWindow* parent, const wxString& title, ExportSetting* setting, CProstredi* controller,
                     wxPoint position, int unit, int widthUnit, const double* sheetSize, bool* useJobSettings);
    ~wxExpOptionsDial() override;

    // Display (from the edited setting to the controls).
    void RefreshAll();
    void RefreshControl(wxWindow* window);
    void ShowRotations();
    // The controls back into the edited setting.
    void ReadControl(wxWindow* window);
    void ReadAllControls();
    void SyncSheetRotationCheck();

    // Named settings.
    void LoadNamedCorrections();
    void SaveNamedCorrections();
    void UpdatePresetMark();

    // Handlers, public so that tests drive them as the toolkit would.
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnNumberChanged(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnMeasure(wxCommandEvent& event);
    void OnSuffixKeyDown(wxKeyEvent& event);
    void OnSuffixKillFocus(wxFocusEvent& event);
    void OnCorrectionSelected(wxCommandEvent& event);
    void OnSaveCorrection(wxCommandEvent& event);
    void OnDeleteCorrection(wxCommandEvent& event);

    ExportSetting& GetEdited() { return *edited; }
    bool IsEditMode() const { return editMode; }
    bool IsBackFollowingFront() const { return backFollowsFront; }
    wxComboSave* GetPresetRow() const { return combo; }
    // The explanation label in panel 7717.
    wxWrapText* GetExplanation() const { return explanation; }
    // The widths of grid columns 0 to 5 after the last refresh.
    std::vector<int> GetColumnWidths() const;

private:
    void BuildControls();
    void LayoutButtons();
    void PlaceOnOpening(const wxPoint& position);
    void RefreshCorrectionLine();
    void BalanceColumns();
    void SetSectionBorder(wxWindow* window, bool near);
    void ShowControl(wxWindow* window, bool shown);
    // The rows of the rule table; false for an id the table does not hold.
    bool RefreshById(int id, wxWindow* window);
    // A message through wxInfo with its busy bracket; -1 when the busy
    // state refused (nothing was asked).
    int Ask(int messageId, bool remember, int buttons, const wxString& text, const wxString& title);
    // Rotations after a radio choice, on a copy of the setting.
    bool ApplyRadio(int id, bool on, ExportSetting& copy, bool& orientationChanged);
    void SplitEnding();
    void StoreSuffix(wxWindow* field);
    int FindEntry(const wxString& name) const;
    ExportSetting* EntrySetting(int n) const;

    std::unique_ptr<ExportSetting> edited;
    ExportSetting* callerSetting;
    CProstredi* controller;
    double sheet[2];
    int unit;
    int widthUnit;
    bool oneSided = false;
    bool editMode = false;
    bool backFollowsFront = true;
    bool noPosition = true;
    bool* useJobSettings;
    wxGridBagSizer* grid = nullptr;
    wxSizerItem* spacers[4] = {nullptr, nullptr, nullptr, nullptr};
    wxComboSave* combo = nullptr;
    wxWrapText* explanation = nullptr;
    wxWindow* okButton = nullptr;
    // Entries of the store that could not be read: kept, written back after
    // the listed ones.
    std::vector<wxString> damagedEntries;

    wxDECLARE_EVENT_TABLE();
};

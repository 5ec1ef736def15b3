#pragma once
// The sheet-size panel (7352) and the printing-plate panel (7383): the
// content of the sheet-size and plate palettes. The panel never writes the
// imposition: it sends its panel command (7352 or 7378) to the main window,
// whose controller lets the imposition read the panel back; the controller
// pushes the imposition's values in after every change. Named sizes come
// from the preset lists of SizePresets.h. GUI thread only.

#include "KitHost.h"

#include <functional>

#include <wx/panel.h>
#include <wx/timer.h>

// The panel command: the main window runs the command of the event's id
// through the controller and answers in the event's result whether the
// imposition changed. It is the kit's mark command event, which the main
// window already hands to the controller's mark command.
inline const auto& wxEVT_PANEL_COMMAND = MarkCommandEvent;

class CProstredi;
class DataComboSize;
class SpinText;
class UConfig;
class wxBoxSizer;
class wxComboSave;
class wxStaticText;
class wxVBitmapButton;
class wxVBitmapToggleButton;
class wxVCheckBox;
class wxZarovnani;

class wxArch : public wxPanel
{
public:
    wxArch(wxWindow* parent, int id, CProstredi* controller, bool sheetMode);
    CProstredi* GetController() const { return controller; }
    ~wxArch() override;

    void CreateControls();

    // ---- pushed by the controller ----
    void SetUnit(int unit);
    void SetAutoOrientation(bool on, bool enable);
    void SetSheetSize(double width, double height, const wxString& name);
    // True when the palette's layout changed.
    bool SetSizeInfo(const wxString& minSizeText, const wxString& trimText);
    void SetPlateSize(const double size[2], const double margins[4], bool xBack, const wxString& name);

    // ---- read by the imposition ----
    double* GetSheetPresetAttributes(double margins[4], int& rotation, int& landscape, bool& takeNonPrint) const;
    wxString GetPresetName() const;
    bool GetPlateValues(double size[2], double margins[4], double& distX, double& distY, bool& xBack,
                        wxString& name, bool& plateSheet) const;
    int FindPresetAbove(const double size[2]) const;
    void GetPresetValues(int index, double size[2], double margins[4], double& distX, double& distY, bool& xBack,
                         wxString& name) const;

    // ---- presets ----
    void LoadPresets();
    void SavePresets();
    unsigned SelectMatchingPreset(bool apply, const wxString& name, bool& byName);
    bool MatchesPreset(unsigned index, bool withAttributes, bool sameOrientation, bool sameName) const;
    void SelectPreset(unsigned index);
    void ApplySelectedPreset();
    void UpdateModifiedMark();

    // ---- orientation ----
    bool ApplyOrientation(bool notify);
    bool OrientationFromValues();
    void UpdateOrientationButtons();
    void SetPortraitHint(bool on);
    void SetLandscapeHint(bool on);

    // ---- handlers (public for the palette's owners and tests) ----
    void OnPortrait(wxCommandEvent& event);
    void OnLandscape(wxCommandEvent& event);
    void OnAutoOrientation(wxCommandEvent& event);
    void OnSizeChanged(wxCommandEvent& event);
    void OnSizeEditUnchanged(wxCommandEvent& event);
    void OnSpinPressed(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnPlateValueChanged(wxCommandEvent& event);
    void OnSavePreset(wxCommandEvent& event);
    void OnDeletePreset(wxCommandEvent& event);
    void OnEditPresets(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // The window whose keyboard focus the panel asks about; tests replace it
    // (without a window manager the real focus needs a click first).
    static std::function<wxWindow*()> focusSource;
    // The preset editor; empty (the edit buttons disabled) until the tool
    // windows install it. Answers whether the user confirmed; index is the
    // current preset, which the editor may change.
    static std::function<bool(wxArch& panel, bool plates, int& index)> presetEditor;

    // The caps of the size fields in a unit.
    static double SizeCap(int unit);
    static double CapSize(double value, int unit);

    // State, read by tests and the controller.
    wxString presetName;
    wxString configGroup;
    int nonPrintRotation = 2;
    bool takeNonPrintable = false;
    int presetLandscape = 0;
    bool sheetMode;
    bool autoOrientation = false;
    bool pairEditPending = false;
    double nonPrintMargins[4] = {0, 0, 0, 0};
    bool portrait = false;
    int unit = 0;
    int refreshDelay = 2000;
    bool lastChangeBySpin = false;
    wxString rememberedText;
    bool portraitHint = false;
    bool landscapeHint = false;

    wxComboSave* GetCombo() const { return presetCombo; }
    SpinText* GetWidthField() const { return widthField; }
    SpinText* GetHeightField() const { return heightField; }
    SpinText* GetDistXField() const { return plateDistXField; }
    SpinText* GetDistYField() const { return plateDistYField; }
    wxVCheckBox* GetXBackCheck() const { return xBackCheck; }
    wxVCheckBox* GetPlateSheetCheck() const { return plateSheetCheck; }
    wxVBitmapToggleButton* GetPortraitToggle() const { return portraitToggle; }
    wxVBitmapToggleButton* GetLandscapeToggle() const { return landscapeToggle; }
    wxVBitmapToggleButton* GetAutoToggle() const { return autoToggle; }
    wxStaticText* GetMinSizeValue() const { return minSizeValue; }
    wxStaticText* GetTrimValue() const { return trimValue; }
    wxTimer& GetRefreshTimer() { return refreshTimer; }
    // The normal picture names the orientation toggles show now.
    const wxString& GetPortraitPicture() const { return portraitPicture; }
    const wxString& GetLandscapePicture() const { return landscapePicture; }
    const wxString& GetAutoPicture() const { return autoPicture; }

private:
    DataComboSize* PresetAt(unsigned index) const;
    // After the editor's OK: the presets read again, the one that was shown
    // kept by its name, else the first that fits the values.
    void TakeEditedPresets(int index);
    unsigned PresetCount() const;
    void ShowField(SpinText* field, double value, bool valid);
    void SendPanelCommand(int id, bool* result);
    void SendPlateCommand();
    void RematchAfterEdit();
    void OrientationChosen(bool choosePortrait, int toggleId);
    bool IsFocused(SpinText* field) const;
    void ClearCombo();
    void AddPreset(const wxString& name, const wxString& text);
    void SetTogglePicture(wxVBitmapToggleButton* toggle, wxString& shown, const wxString& name);

    wxBoxSizer* mainSizer = nullptr;
    wxComboSave* presetCombo = nullptr;
    SpinText* widthField = nullptr;
    SpinText* heightField = nullptr;
    SpinText* plateDistXField = nullptr;
    SpinText* plateDistYField = nullptr;
    wxVCheckBox* xBackCheck = nullptr;
    wxVCheckBox* perfectorCheck = nullptr;
    wxVCheckBox* plateSheetCheck = nullptr;
    wxVBitmapToggleButton* portraitToggle = nullptr;
    wxVBitmapToggleButton* landscapeToggle = nullptr;
    wxVBitmapToggleButton* autoToggle = nullptr;
    wxVBitmapButton* editButton = nullptr;
    wxStaticText* minSizeValue = nullptr;
    wxStaticText* trimValue = nullptr;
    wxStaticText* minSizeCaption = nullptr;
    wxStaticText* trimCaption = nullptr;
    wxZarovnani* alignment = nullptr;
    CProstredi* controller;
    wxTimer refreshTimer;
    wxString portraitPicture;
    wxString landscapePicture;
    wxString autoPicture;

    wxDECLARE_EVENT_TABLE();
};

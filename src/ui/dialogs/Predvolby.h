#pragma once

#include <functional>

#include <wx/datetime.h>
#include <wx/dialog.h>

class CProstredi;
class SpinText;
class wxDC;
class wxBitmapComboBox;
class wxImagePanel;
class wxLngComboBox;
class wxMenu;
class wxStaticText;
class wxVCheckBox;
class wxVChoice;
class wxVRadioButton;
class wxVTextCtrl;
class wxVToggleButton;

// The preferences dialog. Most controls write their setting the moment they
// change; the language, the font size and the number of undo steps wait for
// OK. There is no Cancel: Escape and the close box act as OK, so every way
// out applies what the user chose.
class Predvolby : public wxDialog
{
public:
    Predvolby(wxWindow* parent, CProstredi* controller, const wxString& title);
    ~Predvolby() override;

    // Control ids.
    enum : int
    {
        IdLanguage = 7361,
        IdFontSize = 7607,
        IdDateLanguage = 7387,
        IdDateCustom = 7388,
        IdDateFormat = 7386,
        IdFirstLengthUnit = 6943, // to 6946
        IdFirstWidthUnit = 6947,  // to 6950
        IdFirstStart = 6951,      // to 6954
        IdQuickSave = 7363,
        IdCloseAfterExport = 7364,
        IdToolTips = 7365,
        IdAnimation = 7440,
        IdPreflight = 7425,
        IdTemplateInName = 7496,
        IdAddSuffix = 7783,
        IdRestoreHidden = 7417,
        IdToolTipsLabel = 7423,
        IdAnimationLabel = 7441,
        IdPreflightLabel = 7424,
        IdTemplateInNameLabel = 7497,
        IdAddSuffixLabel = 7498,
    };

    // Menu ids of the hidden-messages menu beyond the message ids.
    enum : int
    {
        MenuRestoreAll = 1000,
        MenuShowOpenDialog = 1001,
        MenuPreflight = 1002,
    };

    // The clock of the date preview; tests fix it.
    static void SetClock(std::function<wxDateTime()> clock);
    // Where help goes (the topic id); by default the main window's help.
    static void SetHelpShower(std::function<void(int topic)> shower);

    void OnOK(wxCommandEvent& event);
    // The close box and Escape.
    void ApplyAndEnd();
    // window: the window that asked for help, null for the Help button.
    void OnHelp(wxWindow* window);
    // A click on one of the wrapped labels of the check boxes.
    void OnLabelClick(int labelId);
    void OnUpdateUI(wxUpdateUIEvent& event);
    // Builds the menu of hidden messages (the caller owns it); the popup
    // shows it at the mouse.
    wxMenu* BuildHiddenDialogsMenu();
    void ShowHiddenDialogsMenu();
    void OnHiddenDialogsMenu(wxCommandEvent& event);
    // How many messages are hidden: remembered answers, plus one each for
    // the open dialog and the preflight messages turned off.
    int GetHiddenCount() const;

    wxString GetPreviewText() const;

    // --- New-imposition group (PredvolbyNewImpo.cpp) ---------------------
    enum : int
    {
        IdBookletCross = 7426,
        IdBookletNup = 7427,
        IdPresetCombo = 7431,
        IdOneSided = 7432,
        IdTwoSided = 7433,
        IdNewTemplate = 7492,
        IdTemplateFromCurrent = 7493,
        IdLoadTemplate = 7494,
        IdTemplateLabel = 7495,
        IdDefaultMarks = 7609,
    };
    // Fill the preset combo with one list; the widest text plus the widest
    // picture, and the tallest picture.
    wxSize FillOneSidedPresets();
    wxSize FillTwoSidedPresets();
    void SelectNewImpositionPreset();
    // Selects the first default-marks entry of exactly that name; empty
    // selects "no marks"; no match leaves nothing selected.
    void SelectDefaultMarks(const wxString& name);
    void OnSidesRadio(wxCommandEvent& event);
    void OnPresetCombo(wxCommandEvent& event);
    void OnBookletNumbering(wxCommandEvent& event);
    void OnDefaultMarksChoice(wxCommandEvent& event);
    void OnNewTemplateCheck(wxCommandEvent& event);
    void UseCurrentAsTemplate();
    void OnLoadTemplate();
    bool IsTemplateMode() const { return m_templateMode; }
    wxString GetWorkingTemplateName() const { return m_templateName; }
    wxString GetWorkingDefaultMarks() const { return m_defaultMarks; }
    // --- end of the new-imposition group ---------------------------------

private:
    void BuildLanguageGroup(wxSizer& top);
    void BuildUnitGroups(wxSizer& top);
    void BuildStartAndCloseGroups(wxSizer& top);
    void BuildOtherGroup(wxSizer& top);
    void BuildNewImpositionGroup(wxSizer& top);
    void FillDefaultMarksChoice();
    wxSize FillPresets(bool oneSided);
    void SetTemplateLabel(const wxString& name);
    void UpdateNewImpositionControls();
    wxString GetNewTemplatePath() const;
    wxVCheckBox* AddLabelledCheck(wxSizer& column, int boxId, int labelId, const wxString& text,
                                  bool value);

    void OnDateLanguage(wxCommandEvent& event);
    void OnDateFormatText(wxCommandEvent& event);
    void OnDateCustom(wxCommandEvent& event);
    void OnUnitRadio(wxCommandEvent& event);
    void OnStartRadio(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnHelpEvent(wxHelpEvent& event);
    // The action of a check box after its state changed.
    void ApplyCheck(int id, bool state);
    void StoreDateFormat(const wxString& format);
    void RefreshPreview();
    void UpdateDefaultFileName();

    CProstredi* m_controller;
    wxLngComboBox* m_language = nullptr;
    wxVChoice* m_fontSize = nullptr;
    wxLngComboBox* m_dateLanguage = nullptr;
    wxVToggleButton* m_dateCustom = nullptr;
    wxVTextCtrl* m_dateFormat = nullptr;
    wxStaticText* m_preview = nullptr;
    SpinText* m_undoCount = nullptr;
    bool m_languageChosen = false;
    bool m_fontSizeChosen = false;

    // New-imposition group.
    wxBitmapComboBox* m_presets = nullptr;
    wxImagePanel* m_bookletNup = nullptr;
    wxImagePanel* m_bookletCross = nullptr;
    wxVChoice* m_defaultMarksChoice = nullptr;
    wxStaticText* m_defaultMarksLabel = nullptr;
    bool m_templateMode = false;
    wxString m_templateName;
    wxString m_defaultMarks;
    // On while the booklet-numbering question is up.
    bool m_updating = false;
};

// Shortens a text for a menu item: the first line only (cutAtLineBreak) or
// all lines joined by blanks, without a closing ".", ":" or ",", and cut
// with "..." to the limit in pixels as the dc measures. False when nothing
// is left.
bool FitMenuText(wxString& text, wxDC& dc, int limit, bool cutAtLineBreak);

// Opens the preferences dialog over the main window for one modal run.
void ShowPreferencesDialog(wxWindow* mainWindow, CProstredi& controller);

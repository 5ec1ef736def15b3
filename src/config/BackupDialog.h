#pragma once

#include "BackupArchive.h"

#include <wx/dialog.h>

class BackupController;
class wxButton;
class wxCheckBox;
class wxHelpEvent;
class wxRadioButton;
class wxStaticText;
class wxUpdateUIEvent;

// Window ids of the backup dialog and its controls.
enum BackupDialogId
{
    ID_BACKUP_DIALOG = 7622,
    ID_BACKUP_MODE_BACKUP = 7623,
    ID_BACKUP_MODE_RESTORE = 7624,
    ID_BACKUP_MODE_RESET = 7625,
    ID_BACKUP_PROGRAMSETTING = 7626,
    ID_BACKUP_HOTFOLDERS = 7627,
    ID_BACKUP_CUSTOMOBJECTS = 7628,
    ID_BACKUP_PAGESIZES = 7629,
    ID_BACKUP_MARKS = 7630,
    ID_BACKUP_WINDOWS = 7631,
    ID_BACKUP_EXPORTSETTING = 7632,
    ID_BACKUP_ALL = 7633,
    ID_BACKUP_TEMPLATES = 7634,
    ID_BACKUP_LOAD = 7635,
    ID_BACKUP_DESCRIPTION = 7636,
};

// The modal dialog in which the user backs the settings up into an archive,
// restores them from one, or resets them, part by part. After a restore or a
// reset it has the main window closed without writing its state, so that
// the program starts next time with what was restored.
class wxBackup : public wxDialog
{
public:
    enum Mode
    {
        ModeBackup,
        ModeRestore,
        ModeReset
    };

    wxBackup(wxWindow* parent, BackupController* controller);
    ~wxBackup() override;

    void SetPartChecks(bool value);
    bool IsPartAvailable(int id) const;
    void FindLocalParts();

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnModeChanged(wxCommandEvent& event);
    void OnPartChecked(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnHelp(wxHelpEvent& event);

    Mode GetMode() const;
    const wxString& GetArchivePath() const { return m_archivePath; }
    const BackupParts& GetLocalParts() const { return m_localParts; }
    const BackupParts& GetArchiveParts() const { return m_archiveParts; }
    // The parts whose boxes are checked and available.
    BackupParts GetChosenParts() const;

private:
    wxCheckBox* PartBox(int part) const;
    // Ends a modal run with the code, or (shown without one) records the code
    // and hides the dialog.
    void Finish(int code);
    void FitAndLayout();
    void RunBackup();
    void RunRestore();
    void RunReset();
    void ApplyChangedSettings();

    BackupController* m_controller;
    wxRadioButton* m_modeBackup = nullptr;
    wxRadioButton* m_modeRestore = nullptr;
    wxRadioButton* m_modeReset = nullptr;
    wxButton* m_load = nullptr;
    wxStaticText* m_description = nullptr;
    wxCheckBox* m_all = nullptr;
    wxCheckBox* m_parts[BackupPartCount] = {};
    wxString m_archivePath;
    BackupParts m_archiveParts{};
    BackupParts m_localParts{};

    wxDECLARE_EVENT_TABLE();
};

// The part of a part check box's id; -1 for other ids (the all box too).
int BackupPartOfId(int id);

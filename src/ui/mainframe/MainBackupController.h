#pragma once
// The settings backup's view of the running program: the controller's
// settings, shortcuts, placements and user data folder, the main window's
// help and close, and the kit's message boxes and file dialogs, which run
// through the modal runner. After a restore or a reset the window and the
// controller write nothing of their old state when the window closes.
// GUI thread only.

#include "BackupController.h"

class CProstredi;
class wxMainFrm;

class MainBackupController : public BackupController
{
public:
    MainBackupController(wxMainFrm& frame, CProstredi& controller);

    PredvolbyData& GetSettings() override;
    Accel& GetShortcuts() override;
    ExportSetting& GetExportSetting() override;
    int GetUnits() const override;
    int GetMode() const override;
    bool IsExpertMode() const override;
    wxString GetUserDataPath() const override;

    bool SavePanelPlacements(UConfig& config) override;
    bool FindPanelPlacement(const wxString& name, wxRect* rect) const override;
    void SetPanelPlacement(const wxString& name, const wxRect& rect) override;
    // An open templates palette writes its list first.
    void StoreTemplateList() override;

    void CancelStateSave() override;
    void CancelLastStateSave() override;
    void SetQuitHostOnClose() override;
    // Asks the window to close once the dialog and its busy state have
    // ended (a close asked for inside them would not be taken).
    void CloseMainWindow() override;
    void ShowHelp(int topic) override;
    bool BeginBusy() override;
    void EndBusy() override;

    int ShowMessage(const wxString& message, const wxString& title, int buttons) override;
    wxString ChooseFile(const wxString& title, const wxString& defaultName, const wxString& wildcard,
                        bool save) override;
    wxString ChooseFolder(const wxString& message, const wxString& defaultFolder) override;

private:
    wxMainFrm& m_frame;
    CProstredi& m_controller;
};

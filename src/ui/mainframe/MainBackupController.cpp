/*
 * Connects the settings backup to the running program by passing its calls on to the controller
 * and the main frame. Both are held by reference and must outlive this object. Settings, mode and
 * placements are read and written in the controller itself, not in a copy. Dialogs run modally and
 * return their answer directly, while closing the window is queued for later.
 */
#include "MainBackupController.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "ModalRunner.h"
#include "TemplatesPaletteCalls.h"
#include "wxInfo.h"
#include "wxMainFrm.h"
#include "wxVFileDialog.h"
#include "wxVHelpController.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace
{
constexpr uint8_t DialogBusyKind = 1;
constexpr int FileDialogOk = 5100;
constexpr int FloatingDock = 3;
} // namespace

MainBackupController::MainBackupController(wxMainFrm& frame, CProstredi& controller)
    : m_frame(frame), m_controller(controller)
{
}

PredvolbyData& MainBackupController::GetSettings()
{
    return *m_controller.GetSettings();
}

Accel& MainBackupController::GetShortcuts()
{
    return *m_controller.GetAccel();
}

ExportSetting& MainBackupController::GetExportSetting()
{
    return m_controller.GetExportSetting();
}

int MainBackupController::GetUnits() const
{
    return m_controller.GetUnits();
}

int MainBackupController::GetMode() const
{
    return m_controller.GetMode();
}

bool MainBackupController::IsExpertMode() const
{
    return m_controller.IsExpertMode();
}

wxString MainBackupController::GetUserDataPath() const
{
    // A folder set in the controller wins and gets a trailing separator; an empty one falls back
    // to the base class's path.
    const wxString folder = m_controller.GetUserDataPath();
    return folder.empty() ? BackupController::GetUserDataPath() : WithTrailingSeparator(folder);
}

bool MainBackupController::SavePanelPlacements(UConfig& config)
{
    return m_controller.panelplacements.SavePanelPlacements(config);
}

bool MainBackupController::FindPanelPlacement(const wxString& name, wxRect* rect) const
{
    return m_controller.panelplacements.GetPanelPlacement(name, rect, nullptr, nullptr);
}

void MainBackupController::SetPanelPlacement(const wxString& name, const wxRect& rect)
{
    m_controller.panelplacements.SetPanelPlacement(name, rect, FloatingDock, 0, 0, false, 0, -1,
                                                   wxSize(0, 0));
}

void MainBackupController::CancelStateSave()
{
    m_controller.DisableSettingsSave();
}

void MainBackupController::CancelLastStateSave()
{
    m_controller.DisableLastStateSave();
}

void MainBackupController::SetQuitHostOnClose()
{
    m_frame.SetQuitHostOnClose();
}

void MainBackupController::CloseMainWindow()
{
    // The lambda captures the frame's pointer instead of this, so the queued close does not depend
    // on this object still existing. The argument false leaves the close handler free to veto.
    wxMainFrm* frame = &m_frame;
    frame->CallAfter([frame] { frame->Close(false); });
}

void MainBackupController::ShowHelp(int topic)
{
    // Without a help controller the request is dropped silently.
    if (wxVHelpController* help = m_frame.GetHelpController())
        help->DisplaySection(topic);
}

bool MainBackupController::BeginBusy()
{
    return GetBusyState().BeginBusy(DialogBusyKind);
}

void MainBackupController::EndBusy()
{
    GetBusyState().EndBusy();
}

int MainBackupController::ShowMessage(const wxString& message, const wxString& title, int buttons)
{
    // The backup's buttons are the message box's flags and answers.
    wxInfo box(GetDialogParent() ? GetDialogParent() : &m_frame, NeverRememberedMessageId, false,
               buttons, message, title);
    return box.ShowModal();
}

wxString MainBackupController::ChooseFile(const wxString& title, const wxString& defaultName,
                                          const wxString& wildcard, bool save)
{
    // The overwrite question belongs to saving; an existing file is the normal case when opening.
    const long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : wxFD_OPEN;
    wxVFileDialog dialog(GetDialogParent(), title, wxString(), defaultName, wildcard, style);
    // An empty string means the user cancelled, so callers must test for it before using the path.
    // ChooseFolder follows the same rule.
    if (dialog.ShowModal() != FileDialogOk)
        return wxString();
    return dialog.GetPath();
}

wxString MainBackupController::ChooseFolder(const wxString& message, const wxString& defaultFolder)
{
    wxDirDialog dialog(GetDialogParent(), message, defaultFolder, wxDD_DEFAULT_STYLE);
    if (RunModalDialog(dialog) != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

void MainBackupController::StoreTemplateList()
{
    // The callback may be unset, and then there is no list to write.
    if (const auto& save = GetTemplatesPaletteCalls().saveState)
        save();
}

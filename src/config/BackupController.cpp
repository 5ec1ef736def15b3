/*
 * Gives the backup working answers where no application controller overrides them: state-saving
 * hooks that mostly do nothing, questions shown as toolkit dialogs, and a user data folder taken
 * from the environment. The questions open over m_parent, which the caller sets and which may be
 * null. The free functions at the end hold the path and marks-file rules that the default members
 * pass their work to.
 */
#include "BackupController.h"

#include "ToolLayoutSaving.h"

#include "UConfig.h"
#include "VDataFile.h"

#include <cstdlib>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace
{
constexpr int MarksHeaderBlock = static_cast<int>(0x80000001u);
constexpr int TagFileVersion = 4;
constexpr int TagSoftwareVersion = 5;
} // namespace

BackupController::~BackupController() = default;

wxString BackupController::GetUserDataPath() const
{
    return DefaultUserDataPath();
}

// Writes no record but still moves the store's current group to "/Windows" and leaves it there, so
// a caller has to set its own path afterwards.
bool BackupController::SavePanelPlacements(UConfig& config)
{
    config.SetPath("/Windows");
    return true;
}

bool BackupController::FindPanelPlacement(const wxString&, wxRect*) const
{
    return false;
}

void BackupController::SetPanelPlacement(const wxString&, const wxRect&) {}

void BackupController::StoreTemplateList() {}

bool BackupController::IsMarksFile(const wxString& path) const
{
    return HasMarksFileHeader(path);
}

bool BackupController::IsCustomMarksFile(const wxString& path) const
{
    return HasMarksFileHeader(path);
}

void BackupController::CancelStateSave() {}
void BackupController::CancelLastStateSave() {}
void BackupController::DisableToolbarSave()
{
    DisableToolLayoutSaving();
}
void BackupController::SetQuitHostOnClose() {}
void BackupController::CloseMainWindow() {}
void BackupController::ShowHelp(int) {}

bool BackupController::BeginBusy()
{
    return true;
}

void BackupController::EndBusy() {}

int BackupController::ShowMessage(const wxString& message, const wxString& title, int buttons)
{
    // Turns the button sum into a toolkit style: 3 (OK and Cancel) gives wxOK with wxCANCEL, 14
    // (Yes, No and Cancel) gives wxYES_NO with wxCANCEL. Yes and No come only as a pair, chosen by
    // the Yes bit.
    long style = 0;
    if (buttons & BackupButtonYes)
        style |= wxYES_NO;
    else
        style |= wxOK;
    if (buttons & BackupButtonCancel)
        style |= wxCANCEL;
    wxMessageDialog dialog(m_parent, message, title, style);
    switch (dialog.ShowModal())
    {
    case wxID_OK:
        return BackupButtonOk;
    case wxID_YES:
        return BackupButtonYes;
    case wxID_NO:
        return BackupButtonNo;
    // Any other way out counts as Cancel, even when no Cancel button was asked for.
    default:
        return BackupButtonCancel;
    }
}

wxString BackupController::ChooseFile(const wxString& title, const wxString& defaultName,
                                      const wxString& wildcard, bool save)
{
    const long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : wxFD_OPEN;
    wxFileDialog dialog(m_parent, title, wxString(), defaultName, wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

wxString BackupController::ChooseFolder(const wxString& message, const wxString& defaultFolder)
{
    wxDirDialog dialog(m_parent, message, defaultFolder, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return dialog.GetPath();
}

wxString DefaultUserDataPath()
{
    wxString base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over. With HOME unset too, the base becomes
    // "/.local/share".
    if (xdg && xdg[0] == '/')
        base = wxString::FromUTF8(xdg);
    else
    {
        const char* home = std::getenv("HOME");
        base = wxString::FromUTF8(home ? home : "") + "/.local/share";
    }
    return WithTrailingSeparator(base) + ConfigVendorName + "/" + ConfigAppName + "/";
}

wxString WithTrailingSeparator(const wxString& folder)
{
    // An empty folder stays empty; adding a separator would turn it into the root folder.
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder;
    return folder + wxFileName::GetPathSeparator();
}

bool HasMarksFileHeader(const wxString& path)
{
    wxLogNull noLog;
    if (!wxFileName::FileExists(path))
        return false;
    VDataFile file(path, false);
    // The header block must open before its tags can be read.
    if (!file.IsUsable() || !file.EnterTag(MarksHeaderBlock, true))
        return false;
    unsigned fileVersion = 1;
    unsigned softwareVersion = 5;
    file.GetUIntDef(fileVersion, 1, TagFileVersion);
    file.GetUIntDef(softwareVersion, 5, TagSoftwareVersion);
    file.LeaveBlock();
    // Asked again after the reads, so a file that became unusable on the way is refused.
    return file.IsUsable();
}

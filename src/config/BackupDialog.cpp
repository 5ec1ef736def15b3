/*
 * Lets the user back up, restore or reset chosen parts of the settings, with one radio button per
 * mode and one check box per part. Which boxes can be used depends on the mode: m_localParts says
 * what this installation has, m_archiveParts what the loaded archive offers, and a reset takes
 * everything. OnUpdateUI keeps the boxes and the OK button in step with that, and OnOK hands the
 * checked parts to a BackupArchive. After a restore or reset that ran, the main window is asked to
 * close with its state saving switched off.
 */
#include "BackupDialog.h"

#include "BackupController.h"
#include "FileWildcard.h"
#include "HotFolderOptions.h"
#include "MessageText.h"
#include "PageSizeBackup.h"
#include "PredvolbyData.h"
#include "SharedFileNames.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{
// A settings backup is a zip archive, offered under the dialog's title.
wxString BackupWildcard()
{
    return MakeFileWildcard({{GetText(TXT_BACKUP_TITLE), wxS("*.zip")}});
}

// Check-box ids by part index.
constexpr int PartIds[BackupPartCount] = {
    ID_BACKUP_WINDOWS,    ID_BACKUP_PROGRAMSETTING, ID_BACKUP_CUSTOMOBJECTS, ID_BACKUP_MARKS,
    ID_BACKUP_HOTFOLDERS, ID_BACKUP_PAGESIZES,      ID_BACKUP_EXPORTSETTING, ID_BACKUP_TEMPLATES};

// The check boxes from top to bottom, with their texts.
struct PartBoxLayout
{
    // Index into PartIds and m_parts, a BackupPart value.
    int part;
    TextIndex text;
};
// Screen order differs from BackupPart order, so a box is stored under its part and not under its
// place in this table.
constexpr PartBoxLayout PartBoxes[BackupPartCount] = {
    {PartProgramSettings, TXT_BACKUP_PROGRAMSETTING},
    {PartWindows, TXT_BACKUP_WINDOWS},
    {PartPageSizes, TXT_BACKUP_PAGESIZES},
    {PartMarks, TXT_BACKUP_MARKS},
    {PartCustomObjects, TXT_BACKUP_CUSTOMOBJECTS},
    {PartExportSettings, TXT_BACKUP_EXPORTSETTING},
    {PartTemplates, TXT_BACKUP_TEMPLATES},
    {PartHotFolders, TXT_BACKUP_HOTFOLDERS}};

constexpr int HelpTopic = 25;

// Every part but the windows: the all box stands for these.
bool AnyButWindows(const BackupParts& parts)
{
    // With only PartWindows set the answer is false, and the all box is then unavailable although
    // one part could still be chosen.
    for (int part = 0; part < BackupPartCount; ++part)
        if (part != PartWindows && parts[part])
            return true;
    return false;
}

bool GroupHasEntries(UConfig& config, const wxString& group)
{
    if (!config.HasGroup(group))
        return false;
    config.SetPath(group);
    const bool any = config.GetNumberOfEntries() > 0;
    // Goes back to the root and not to the group the caller had set, so callers should pass
    // absolute group names.
    config.SetPath("/");
    return any;
}
} // namespace

// Linear search through PartIds. Ids that belong to no part, the all box among them, give -1,
// which must not be used as an index.
int BackupPartOfId(int id)
{
    for (int part = 0; part < BackupPartCount; ++part)
        if (PartIds[part] == id)
            return part;
    return -1;
}

// clang-format off
wxBEGIN_EVENT_TABLE(wxBackup, wxDialog)
    EVT_BUTTON(wxID_OK, wxBackup::OnOK)
    EVT_BUTTON(wxID_CANCEL, wxBackup::OnCancel)
    EVT_BUTTON(ID_BACKUP_LOAD, wxBackup::OnLoad)
    EVT_RADIOBUTTON(ID_BACKUP_MODE_BACKUP, wxBackup::OnModeChanged)
    EVT_RADIOBUTTON(ID_BACKUP_MODE_RESTORE, wxBackup::OnModeChanged)
    EVT_RADIOBUTTON(ID_BACKUP_MODE_RESET, wxBackup::OnModeChanged)
    EVT_CHECKBOX(ID_BACKUP_ALL, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_PROGRAMSETTING, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_WINDOWS, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_PAGESIZES, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_MARKS, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_CUSTOMOBJECTS, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_EXPORTSETTING, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_TEMPLATES, wxBackup::OnPartChecked)
    EVT_CHECKBOX(ID_BACKUP_HOTFOLDERS, wxBackup::OnPartChecked)
    EVT_UPDATE_UI_RANGE(ID_BACKUP_PROGRAMSETTING, ID_BACKUP_TEMPLATES, wxBackup::OnUpdateUI)
    EVT_UPDATE_UI(wxID_OK, wxBackup::OnUpdateUI)
    EVT_HELP(wxID_ANY, wxBackup::OnHelp)
wxEND_EVENT_TABLE()
    // clang-format on

    wxBackup::wxBackup(wxWindow* parent, BackupController* controller)
    : wxDialog(parent, ID_BACKUP_DIALOG, GetText(TXT_BACKUP_TITLE), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_controller(controller)
{
    // Makes the controller's message boxes and choosers open over this dialog until the destructor
    // takes the parent away again. The controller is kept as a plain pointer and has to outlive
    // the dialog.
    m_controller->SetDialogParent(this);
    // Set before the controls are made, because they take over the parent's font when they are
    // created.
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);

    FindLocalParts();

    auto* left = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group; the two radio buttons made later without it join this one, so
    // the three exclude each other.
    m_modeBackup = new wxRadioButton(this, ID_BACKUP_MODE_BACKUP, GetText(TXT_BACKUP_BACKUP),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_modeBackup->SetValue(true);
    left->Add(m_modeBackup, 0, wxALL, 4);

    auto* restoreRow = new wxBoxSizer(wxHORIZONTAL);
    m_modeRestore = new wxRadioButton(this, ID_BACKUP_MODE_RESTORE, GetText(TXT_BACKUP_RESTORE));
    m_load = new wxButton(this, ID_BACKUP_LOAD, GetText(TXT_BACKUP_LOAD));
    restoreRow->Add(m_modeRestore, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    restoreRow->Add(m_load, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(restoreRow, 0, wxALL, 4);

    m_description = new wxStaticText(this, ID_BACKUP_DESCRIPTION, wxString());
    left->Add(m_description, 0, wxLEFT | wxRIGHT | wxEXPAND, 20);

    m_modeReset = new wxRadioButton(this, ID_BACKUP_MODE_RESET, GetText(TXT_BACKUP_RESET));
    left->Add(m_modeReset, 0, wxALL, 4);
    left->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
    left->Add(new wxStaticText(this, wxID_ANY, GetText(TXT_BACKUP_SELECT)), 0, wxALL, 4);

    m_all = new wxCheckBox(this, ID_BACKUP_ALL, GetText(TXT_BACKUP_ALL));
    left->Add(m_all, 0, wxALL, 4);
    for (const PartBoxLayout& box : PartBoxes)
    {
        m_parts[box.part] = new wxCheckBox(this, PartIds[box.part], GetText(box.text));
        left->Add(m_parts[box.part], 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    }

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, GetText(TXT_OK)), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, GetText(TXT_CANCEL)), 0, wxEXPAND);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxALL | wxEXPAND, 8);
    top->Add(buttons, 0, wxALL, 8);
    SetSizer(top);

    // Hidden before Fit, as sizers leave out hidden windows and the dialog would otherwise open
    // with a gap. OnModeChanged and OnLoad show them when needed.
    m_load->Hide();
    m_description->Hide();

    // Needs m_localParts filled and all three radio buttons made, since availability is looked up
    // through GetMode. Parts that this installation lacks stay unchecked.
    SetPartChecks(true);
    m_all->SetValue(true);
    Fit();

    // The destructor unregisters the same windows, so a control added here must be added there
    // too.
    RegisterWindow(this);
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_modeBackup), static_cast<wxWindow*>(m_modeRestore),
          static_cast<wxWindow*>(m_modeReset), static_cast<wxWindow*>(m_load),
          static_cast<wxWindow*>(m_description), static_cast<wxWindow*>(m_all)})
        RegisterWindow(window);
    for (wxCheckBox* box : m_parts)
        RegisterWindow(box);

    // Only the position of the saved placement is used; the size comes from Fit.
    wxRect placement;
    if (m_controller->FindPanelPlacement("backup", &placement))
    {
        // Kept on the display that holds it, or the first one.
        const int index = wxDisplay::GetFromPoint(placement.GetTopLeft());
        const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0 : index).GetClientArea();
        wxPoint position = placement.GetTopLeft();
        const wxSize size = GetSize();
        // Shifts the dialog so that it lies inside the area. On an area from 0 to 1919 with a
        // dialog 400 wide, a saved x of 1800 becomes 1919 - 400 + 1 = 1520. The lower limit is
        // applied last, so a dialog larger than the area still shows its top left corner.
        position.x = std::max(area.x, std::min(position.x, area.GetRight() - size.x + 1));
        position.y = std::max(area.y, std::min(position.y, area.GetBottom() - size.y + 1));
        Move(position);
    }
    else
        CentreOnScreen();
}

// The child controls still exist while this body runs, as the base class destroys them later, so
// their pointers are valid for unregistering. The placement is stored under the name the
// constructor looks up.
wxBackup::~wxBackup()
{
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_modeBackup), static_cast<wxWindow*>(m_modeRestore),
          static_cast<wxWindow*>(m_modeReset), static_cast<wxWindow*>(m_load),
          static_cast<wxWindow*>(m_description), static_cast<wxWindow*>(m_all)})
        UnregisterWindow(window);
    for (wxCheckBox* box : m_parts)
        UnregisterWindow(box);
    UnregisterWindow(this);
    m_controller->SetPanelPlacement("backup", GetRect());
    m_controller->SetDialogParent(nullptr);
}

// Works out once, when the dialog is built, what a backup could contain. Windows and program
// settings are offered in every case; the other parts need a matching file, store entries or page
// sizes.
void wxBackup::FindLocalParts()
{
    wxLogNull noLog;
    const wxString data = WithTrailingSeparator(m_controller->GetUserDataPath());
    const SharedFileNames files = SharedFileNames::Get();
    m_localParts.fill(false);
    m_localParts[PartWindows] = true;
    m_localParts[PartProgramSettings] = true;
    m_localParts[PartMarks] = m_controller->IsMarksFile(data + files.marks);
    m_localParts[PartCustomObjects] = m_controller->IsCustomMarksFile(data + files.custMarks);
    {
        // The block releases the store handle before the page sizes are looked at.
        auto live = OpenLiveSettings();
        m_localParts[PartExportSettings] = GroupHasEntries(*live, "/Exportsetting");
        m_localParts[PartTemplates] = GroupHasEntries(*live, "/Templates");
        m_localParts[PartHotFolders] = GroupHasEntries(*live, "/Hotfolder");
    }
    m_localParts[PartPageSizes] = HasPageSizes(data);
}

wxBackup::Mode wxBackup::GetMode() const
{
    if (m_modeRestore->GetValue())
        return ModeRestore;
    if (m_modeReset->GetValue())
        return ModeReset;
    return ModeBackup;
}

// In restore mode nothing is available until an archive has been loaded, because m_archiveParts is
// all false until then. In reset mode the id is not looked at, so the answer is true for any id.
bool wxBackup::IsPartAvailable(int id) const
{
    const Mode mode = GetMode();
    if (mode == ModeReset)
        return true;
    const BackupParts& parts = mode == ModeBackup ? m_localParts : m_archiveParts;
    if (id == ID_BACKUP_ALL)
        return AnyButWindows(parts);
    const int part = BackupPartOfId(id);
    return part >= 0 && parts[part];
}

wxCheckBox* wxBackup::PartBox(int part) const
{
    return m_parts[part];
}

// True checks only the parts the current mode offers; false clears all of them. The all box itself
// is left to the caller.
void wxBackup::SetPartChecks(bool value)
{
    for (int part = 0; part < BackupPartCount; ++part)
        PartBox(part)->SetValue(value && IsPartAvailable(PartIds[part]));
}

BackupParts wxBackup::GetChosenParts() const
{
    BackupParts parts{};
    // Availability is asked again because OnUpdateUI clears boxes only when update events arrive,
    // and a check left from another mode must not get through.
    for (int part = 0; part < BackupPartCount; ++part)
        parts[part] = PartBox(part)->GetValue() && IsPartAvailable(PartIds[part]);
    return parts;
}

void wxBackup::FitAndLayout()
{
    Fit();
    Layout();
}

// EndModal may be called only on a dialog run with ShowModal; a modeless one gets the same return
// code and is hidden, not destroyed.
void wxBackup::Finish(int code)
{
    if (IsModal())
        EndModal(code);
    else
    {
        SetReturnCode(code);
        Hide();
    }
}

// Leaving restore mode forgets the loaded archive, so coming back needs a new load. No box is
// touched here: OnUpdateUI clears those the new mode does not offer, and they stay cleared when
// the user switches back.
void wxBackup::OnModeChanged(wxCommandEvent& event)
{
    if (event.GetId() == ID_BACKUP_MODE_RESTORE)
        m_load->Show();
    else
    {
        m_load->Hide();
        m_description->Hide();
        m_archivePath.clear();
        m_archiveParts.fill(false);
    }
    FitAndLayout();
}

void wxBackup::OnPartChecked(wxCommandEvent& event)
{
    if (event.GetId() == ID_BACKUP_ALL)
        SetPartChecks(event.IsChecked());
    else if (!event.IsChecked())
        m_all->SetValue(false);
}

void wxBackup::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id == wxID_OK)
    {
        bool any = false;
        for (wxCheckBox* box : m_parts)
            any = any || box->GetValue();
        // A restore also needs a loaded archive; m_archivePath is set only when that archive
        // offered at least one part.
        event.Enable(any && (GetMode() != ModeRestore || !m_archivePath.empty()));
        return;
    }
    const bool available = IsPartAvailable(id);
    event.Enable(available);
    // Only the all box and ids listed in PartIds may get here, since PartBox does not check its
    // index.
    wxCheckBox* box = id == ID_BACKUP_ALL ? m_all : PartBox(BackupPartOfId(id));
    if (!available)
    {
        // A disabled box must not stay checked, or it would count towards enabling OK. SetValue
        // sends no check-box event, so OnPartChecked does not run from here.
        box->SetValue(false);
        return;
    }
    // The all box may stay checked only while every available part is checked. Unavailable parts
    // are passed over: if the archive lacks templates, their empty box does not clear it.
    if (id == ID_BACKUP_ALL)
        for (int part = 0; part < BackupPartCount; ++part)
            if (!PartBox(part)->GetValue() && IsPartAvailable(PartIds[part]))
                m_all->SetValue(false);
}

void wxBackup::OnLoad(wxCommandEvent&)
{
    // Every return after this point must call EndBusy once.
    if (!m_controller->BeginBusy())
        return;
    const wxString path =
        m_controller->ChooseFile(GetText(TXT_BACKUP_LOADTITLE), wxString(), BackupWildcard(), false);
    if (path.empty())
    {
        // Cancelling the chooser keeps an archive that was loaded earlier, with its parts and
        // description.
        m_controller->EndBusy();
        return;
    }
    const BackupArchiveContents contents = ReadBackupArchiveContents(path);
    // Must be stored before SetPartChecks, which reads it in restore mode. It also replaces the
    // parts of an earlier archive when the new file offers none, and the path is cleared with it
    // below.
    m_archiveParts = contents.parts;
    if (contents.Any())
    {
        SetPartChecks(true);
        m_all->SetValue(true);
        m_archivePath = path;
        m_description->SetLabel(
            FormatMsgStr3(GetText(TXT_BACKUP_FILEDESCRIPTION), path, wxString(), contents.date));
        m_description->Show();
        FitAndLayout();
    }
    else
    {
        m_description->Hide();
        m_description->SetLabel(wxString());
        m_archivePath.clear();
        FitAndLayout();
        m_controller->ShowMessage(GetText(TXT_BACKUP_FILEERROR), GetText(TXT_MSG_WARNING),
                                  BackupButtonOk);
    }
    m_controller->EndBusy();
}

// The event is not skipped, so the toolkit's own closing on OK does not run and each Run method
// decides whether the dialog ends.
void wxBackup::OnOK(wxCommandEvent&)
{
    switch (GetMode())
    {
    case ModeBackup:
        RunBackup();
        break;
    case ModeRestore:
        RunRestore();
        break;
    case ModeReset:
        RunReset();
        break;
    }
}

void wxBackup::OnCancel(wxCommandEvent&)
{
    Finish(wxID_CANCEL);
}

void wxBackup::OnHelp(wxHelpEvent&)
{
    SetFocus();
    m_controller->ShowHelp(HelpTopic);
}

// Cancelling the file chooser leaves the dialog open; once the archive has been tried, the dialog
// closes with wxID_OK whatever the outcome.
void wxBackup::RunBackup()
{
    const wxString path = m_controller->ChooseFile(
        GetText(TXT_BACKUP_SAVETITLE), DefaultBackupFileName(wxDateTime::Now()), BackupWildcard(), true);
    if (path.empty())
        return;
    BackupArchive archive(*m_controller);
    const BackupArchive::WriteResult result = archive.Write(path, GetChosenParts());
    const wxString warning = GetText(TXT_MSG_WARNING);
    // Each kind of missing file gets its own message, and a write error replaces its text. Missing
    // hot folder and template files without an error give two different warnings; the plain
    // success or error message appears only when neither is missing.
    if (result.missingHotFolderFile)
        m_controller->ShowMessage(
            GetText(result.error ? TXT_MSG_SAVEERROR : TXT_BACKUP_FILENOTFOUND), warning,
            BackupButtonOk);
    if (result.missingTemplate)
        m_controller->ShowMessage(
            GetText(result.error ? TXT_MSG_SAVEERROR : TXT_BACKUP_TEMPLATENOTFOUND), warning,
            BackupButtonOk);
    if (!result.missingHotFolderFile && !result.missingTemplate)
    {
        if (result.error)
            m_controller->ShowMessage(GetText(TXT_MSG_SAVEERROR), warning, BackupButtonOk);
        else
            m_controller->ShowMessage(GetText(TXT_BACKUP_SAVEOK), GetText(TXT_MSG_INFO),
                                      BackupButtonOk);
    }
    Finish(wxID_OK);
}

void wxBackup::RunRestore()
{
    wxLogNull noLog;
    if (!wxFileName::FileExists(m_archivePath))
    {
        Finish(wxID_OK);
        return;
    }
    {
        // Tests that the file can be opened before the user is asked to confirm. The block closes
        // it again before Restore opens the archive itself.
        wxFFile check(m_archivePath, "rb");
        if (!check.IsOpened())
        {
            m_controller->ShowMessage(GetText(TXT_BACKUP_LOADERROR), GetText(TXT_MSG_WARNING),
                                      BackupButtonOk);
            Finish(wxID_OK);
            return;
        }
    }
    if (m_controller->ShowMessage(GetText(TXT_BACKUP_APPLYSETTING), GetText(TXT_MSG_INFO),
                                  BackupButtonOk | BackupButtonCancel) != BackupButtonOk)
        return;
    BackupArchive archive(*m_controller);
    bool error = false;
    const BackupArchive::RestoreResult result =
        archive.Restore(m_archivePath, GetChosenParts(), &error);
    // Nothing was changed, so the dialog stays open with the archive and the choices as they were.
    if (result == BackupArchive::RestoreResult::Cancelled)
        return;
    if (result == BackupArchive::RestoreResult::Unreadable || error)
        m_controller->ShowMessage(GetText(TXT_BACKUP_LOADERROR), GetText(TXT_MSG_WARNING),
                                  BackupButtonOk);
    // Runs even when error is set, because some parts may already have been restored. An
    // unreadable archive changed nothing, so the main window stays open.
    if (result == BackupArchive::RestoreResult::Done)
        ApplyChangedSettings();
    Finish(wxID_OK);
}

void wxBackup::RunReset()
{
    // Declining here closes the dialog, whereas declining a restore leaves it open.
    if (m_controller->ShowMessage(GetText(TXT_BACKUP_APPLYRESET), GetText(TXT_MSG_INFO),
                                  BackupButtonOk | BackupButtonCancel) != BackupButtonOk)
    {
        Finish(wxID_OK);
        return;
    }
    BackupArchive archive(*m_controller);
    archive.Reset(GetChosenParts());
    ApplyChangedSettings();
    Finish(wxID_OK);
}

// State saving has to be off before the window is asked to close, or the closing program would
// write its running settings over the ones just restored or reset. CloseMainWindow therefore comes
// last.
void wxBackup::ApplyChangedSettings()
{
    m_controller->CancelStateSave();
    m_controller->DisableToolbarSave();
    // Reads the check box itself, so the dialog's boxes must still be as they were when the parts
    // were chosen.
    if (PartBox(PartHotFolders)->GetValue())
    {
        SuspendHotFolders();
        m_controller->SetQuitHostOnClose();
    }
    m_controller->CloseMainWindow();
}

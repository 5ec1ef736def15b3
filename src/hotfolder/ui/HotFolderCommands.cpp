/*
 * Carries out the hot-folder menu commands: asks the user through dialogs, prepares folders and
 * templates on disk, then changes the records in the folder list. RunFolderCommand picks the
 * handler for a menu id and passes other ids to ApplyFolderOption. Adding runs from ChooseLocation
 * through AskFolderName and PrepareFolder to a template writer, and ends in AddFolder; moving and
 * template replacement go through PrepareFolder too. Records change under the folder list lock,
 * which must be recursive because handlers holding it call helpers that take it again. File and
 * folder dialogs run between beginBusy and endBusy, and a refused beginBusy means that no dialog
 * is shown.
 */
#include "HotFolderCommands.h"

#include "BusyState.h"
#include "CommandData.h"
#include "FileWildcard.h"
#include "FolderChecks.h"
#include "HotFolderEdits.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "HotFolderSetup.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "ProgramChoice.h"
#include "SameFile.h"
#include "TextTable.h"
#include "wxCreateFolder.h"
#include "wxHotScrl.h"
#include "wxInfo.h"
#include "wxVFileDialog.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

namespace
{

// The busy kind of a dialog, as the other dialogs of the program take it.
constexpr uint8_t DialogBusyKind = 1;
// The answer wxVFileDialog gives for an accepted choice when it is shown directly;
// RunModalFileDialog answers with wxID_OK instead.
constexpr int FileDialogOk = 5100;
// The output actions' menu entries follow "no action" in action order.
constexpr int OpenProgramId = HotMenu::NoAction + HotFolderData::ActionOpenProgram;
// Shares ChooseOutputFolder with HotMenu::CopyOutput, which tells the two apart by this value.
constexpr int MoveOutputId = HotMenu::NoAction + HotFolderData::ActionMove;

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// An empty path stays empty, so a cancelled choice can still be recognised afterwards. With "/" as
// separator, "/hot/in" becomes "/hot/in/", and "/hot/in/" stays as it is.
wxString WithSeparator(const wxString& path)
{
    if (path.empty() || path.EndsWith(wxFILE_SEP_PATH))
        return path;
    return path + wxFILE_SEP_PATH;
}

// The last folder component of a path read as a folder.
wxString LastComponent(const wxString& path)
{
    return HotFolderLayout::FolderName(path);
}

// The layout is named after the folder's last component, which must be the
// name itself: a typed name holding a separator, or "." or "..", would put
// the folders somewhere else than the user was shown.
bool IsPlainFolderName(const wxString& name)
{
    return !name.empty() && name != "." && name != ".." && !name.Contains(wxFILE_SEP_PATH);
}

wxString TemplateWildcard()
{
    return MakeFileWildcard({{Text("OPEN/VORLEX"), "*.vlx"}});
}

// Stands in when the services bring no folder chooser. Any answer but wxID_OK gives an empty
// string, which the callers take as cancelled.
wxString DefaultChooseFolder(wxWindow* parent, const wxString& title, const wxString& start)
{
    FileDialogRun run;
    run.parent = parent;
    run.message = title;
    run.directory = start;
    run.style = wxDD_DEFAULT_STYLE;
    run.folder = true;
    if (RunModalFileDialog(run) != wxID_OK)
        return wxString();
    return run.path;
}

} // namespace

// Gives the services called without a test a default when they are unset. The services update,
// refreshList and saveCurrentJob get none, so they must be tested before a call. The tests read
// m_services because the parameter has been moved from.
HotFolderCommands::HotFolderCommands(wxWindow* parent, HotFolderList& folders,
                                     std::recursive_mutex& folderListLock,
                                     HotFolderCommandServices services)
    : m_parent(parent), m_folders(folders), m_lock(folderListLock), m_services(std::move(services))
{
    if (!m_services.beginBusy)
        m_services.beginBusy = [] { return GetBusyState().BeginBusy(DialogBusyKind); };
    if (!m_services.endBusy)
        m_services.endBusy = [] { GetBusyState().EndBusy(); };
    if (!m_services.chooseFolder)
        m_services.chooseFolder = [this](const wxString& title, const wxString& start)
        { return DefaultChooseFolder(m_parent, title, start); };
    // The program path is read when the service is called, not here, so a later change of it takes
    // effect.
    if (!m_services.updateVariableData)
        m_services.updateVariableData = [this](HotFolderList& list)
        { UpdateVariableDataFlags(list, m_lock, m_services.programPath); };
    if (!m_services.documentsFolder)
        m_services.documentsFolder = [] { return wxStandardPaths::Get().GetDocumentsDir(); };
}

// The answer holds only while the list stays unchanged, so callers keep the list lock from this
// test until they have used the row.
bool HotFolderCommands::IsListed(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_folders.GetCount();
}

// A given selection wins over the number, even when it is empty; the number counts only when rows
// is null. With three folders, the rows {0, 5, 2} give {0, 2}: order is kept and unlisted rows
// drop out. The results can index the list without another test while the lock is held.
std::vector<int> HotFolderCommands::TargetRows(int number, const std::vector<int>* rows) const
{
    std::vector<int> targets;
    if (rows)
    {
        for (int row : *rows)
            if (IsListed(row))
                targets.push_back(row);
    }
    else if (IsListed(number))
        targets.push_back(number);
    return targets;
}

int HotFolderCommands::Tell(const wxString& textKey, const wxString& titleKey, int buttons)
{
    wxInfo box(m_parent, NeverRememberedMessageId, false, buttons, GetTextForKey(textKey),
               GetTextForKey(titleKey));
    return box.ShowModal();
}

void HotFolderCommands::Update()
{
    if (m_services.update)
        m_services.update();
}

// Proposes the parent of the last listed folder, or "Vorlex" under the documents folder when the
// list is empty. The result ends with a separator, so a name can be appended directly; it is empty
// after a cancel or a refused beginBusy.
wxString HotFolderCommands::ChooseLocation(const wxString& title)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    wxString start;
    if (m_folders.GetCount() > 0)
    {
        wxFileName parent = wxFileName::DirName(
            HotFolderLayout::FolderPath(m_folders[m_folders.GetCount() - 1].path));
        // Drops the folder's own directory, so that a new folder is proposed as its neighbour:
        // "/hot/in/" leads to "/hot/".
        parent.RemoveLastDir();
        start = parent.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    }
    else
        start = WithSeparator(m_services.documentsFolder()) + "Vorlex";
    start = WithSeparator(start);
    if (!m_services.beginBusy())
        return wxString();
    const wxString chosen = m_services.chooseFolder(title, start);
    m_services.endBusy();
    return WithSeparator(chosen);
}

// The location goes in and out: the dialog may change it, and it comes back with a trailing
// separator so that the caller can append the name. An empty result ends the command. Whether the
// name is usable as a folder name is tested later, in PrepareFolder.
wxString HotFolderCommands::AskFolderName(wxString& location)
{
    wxCreateFolder dialog(m_parent, location, createFolder);
    if (!m_services.beginBusy())
        return wxString();
    dialog.Bind(wxEVT_CHAR_HOOK, &MoveFocusOnEnter);
    const int answer = RunModalDialog(dialog);
    m_services.endBusy();
    dialog.Unbind(wxEVT_CHAR_HOOK, &MoveFocusOnEnter);
    if (answer != wxCreateFolder::OkId && answer != wxID_OK)
        return wxString();
    // The dialog does not have this box in every case. createFolder keeps the opposite of its tick
    // and is handed to the next dialog; createFolderAsked tells a real "no" from a question that
    // was not put.
    if (wxCheckBox* box = dialog.GetUseSelectedBox())
    {
        createFolder = !box->GetValue();
        createFolderAsked = true;
    }
    else
    {
        createFolder = false;
        createFolderAsked = false;
    }
    const wxString name = dialog.GetName();
    location = WithSeparator(dialog.GetLocation());
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Being listed is not enough for a refusal: a listed folder whose layout is not ready goes on,
    // and PrepareFolder can then make its folders again.
    if (FindFolder(m_folders, location + name) >= 0 && IsHotFolderReady(location + name, name))
    {
        Tell("HOT/ISWATCHED", "MSG/ERROR", InfoOk);
        return wxString();
    }
    return name;
}

// Returns the template's path once the folders exist, or an empty string when the command must
// stop. The flag writeTemplate goes in and out: true on entry means the caller has already settled
// on the template, so no question is asked. False on entry comes back true when there is no
// template yet or the user wants a new one, and stays false when the existing one is kept.
wxString HotFolderCommands::PrepareFolder(const wxString& folderPath, const wxString& name,
                                          bool& writeTemplate)
{
    const wxString path = WithSeparator(folderPath);
    const wxString templatePath = HotFolderLayout::TemplateFile(path, name);
    // The name must also match the folder itself: "/hot/in/" with the name "out" is refused,
    // because the template path is built from the name and the two would no longer belong
    // together.
    if (!IsPlainFolderName(name) || HotFolderLayout::FolderName(path) != name)
    {
        Tell("HOT/FOLDERNOTCREATED", "MSG/ERROR", InfoOk);
        return wxString();
    }
    if (!wxFileName::FileExists(templatePath))
        writeTemplate = true;
    else if (!writeTemplate)
    {
        ArrayNadpis buttons;
        buttons.Add(Nadpis(Text("HOT/USENEWTEMPLATE"), UseNewTemplate));
        buttons.Add(Nadpis(Text("HOT/USEEXISTINGTEMPLATE"), UseExistingTemplate));
        buttons.Add(Nadpis(Text("CANCEL"), KeepFolderUnchanged));
        wxInfo box(m_parent, NeverRememberedMessageId, false, 0, Text("HOT/TEMPLATEFOUND"),
                   Text("MSG/ERROR"), wxString(), buttons);
        // Escape, or no one to ask, must not make anything.
        box.escapeAnswer = KeepFolderUnchanged;
        box.noParentAnswer = KeepFolderUnchanged;
        const int answer = box.ShowModal();
        if (answer == KeepFolderUnchanged)
            return wxString();
        writeTemplate = answer == UseNewTemplate;
    }
    wxString error;
    // Comes after the question, so that a cancel leaves the disk as it was.
    if (!MakeHotFolderFolders(path, error))
    {
        Tell("HOT/FOLDERNOTCREATED", "MSG/ERROR", InfoOk);
        return wxString();
    }
    return templatePath;
}

// Reports a full list and ends silently for the other outcomes that add nothing. With refresh
// false the caller must call Update itself, as ImportFolders does after its last folder.
void HotFolderCommands::AddFolder(const wxString& path, const wxString& name, bool refresh)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    switch (AddFolderRecord(m_folders, path, name))
    {
    case AddFolderOutcome::TooMany:
        Tell("HOT/TOOMANYFOLDERS", "MSG/ERROR", InfoOk);
        return;
    case AddFolderOutcome::Added:
        m_services.updateVariableData(m_folders);
        if (refresh)
            Update();
        return;
    default:
        return;
    }
}

wxString HotFolderCommands::ChooseTemplate(const wxString& title)
{
    if (!m_services.beginBusy())
        return wxString();
    wxVFileDialog dialog(m_parent, title, wxString(), wxString(), TemplateWildcard(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const int answer = dialog.ShowModal();
    m_services.endBusy();
    return answer == FileDialogOk ? dialog.GetPath() : wxString();
}

// True means that the target holds the chosen template, even if nothing had to be copied; the
// optional copied flag tells the two cases apart.
bool HotFolderCommands::CopyTemplate(const wxString& chosen, const wxString& target, bool* copied)
{
    if (copied)
        *copied = false;
    // The user may pick the very file that is to be replaced, and a move may lead to the folder's
    // present place; both count as done without a copy.
    if (IsSameFile(chosen, target))
        return true;
    wxString error;
    if (!CopyHotFolderTemplate(chosen, target, error))
    {
        Tell("HOT/TEMPLATENOTCREATED", "MSG/ERROR", InfoOk);
        return false;
    }
    if (copied)
        *copied = true;
    return true;
}

// Without a saveCurrentJob service the writer answers false, and AddNewFolder stops before it
// enters a record.
void HotFolderCommands::AddFromCurrentJob()
{
    AddNewFolder([this](const wxString& templatePath) {
        return m_services.saveCurrentJob && m_services.saveCurrentJob(templatePath);
    });
}

// Asks for the template first, so a cancel here ends the command before a location is asked for.
// The writer may hold chosen by reference because AddNewFolder calls it before returning.
void HotFolderCommands::AddFromSavedTemplate()
{
    const wxString chosen = ChooseTemplate(Text("HOT/SELECTTEMPLATE"));
    if (chosen.empty())
        return;
    AddNewFolder([this, &chosen](const wxString& templatePath) {
        return CopyTemplate(chosen, templatePath);
    });
}

// Each step can end the command, and the record is entered last: by then the folders are made and
// the template is written or was found there. The writer runs only when PrepareFolder asks for a
// template, so an existing one the user keeps is not touched.
void HotFolderCommands::AddNewFolder(const std::function<bool(const wxString&)>& writeTemplateTo)
{
    wxString location = ChooseLocation(Text("HOT/SELECTFOLDER"));
    if (location.empty())
        return;
    const wxString name = AskFolderName(location);
    if (name.empty())
        return;
    const wxString folderPath = location + name;
    // Starts false so that PrepareFolder asks before an existing template is replaced.
    bool writeTemplate = false;
    const wxString templatePath = PrepareFolder(folderPath, name, writeTemplate);
    if (templatePath.empty())
        return;
    if (writeTemplate && !writeTemplateTo(templatePath))
        return;
    AddFolder(folderPath, name, true);
}

// A chosen folder that is itself a hot folder is entered at once. Otherwise its direct subfolders
// are searched, one level deep, and the user confirms their number before they are entered.
void HotFolderCommands::ImportFolders()
{
    if (!m_services.beginBusy())
        return;
    wxString path = m_services.chooseFolder(Text("HOT/SELECTFOLDERTOIMPORT"), wxString());
    m_services.endBusy();
    if (path.empty())
        return;
    path = WithSeparator(path);
    if (IsHotFolderOnDisk(path))
    {
        AddFolder(path, LastComponent(path), true);
        return;
    }
    std::vector<wxString> found;
    wxDir dir;
    if (wxFileName::DirExists(path) && dir.Open(path))
    {
        wxString sub;
        // Hidden folders are left out: the flags name no wxDIR_HIDDEN.
        for (bool more = dir.GetFirst(&sub, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&sub))
        {
            // wxDir hands out bare names, so the full path is put together here.
            const wxString candidate = path + sub + wxFILE_SEP_PATH;
            if (IsHotFolderOnDisk(candidate))
                found.push_back(candidate);
        }
    }
    if (found.empty())
    {
        Tell("HOT/FOLDERNOTFOUND", "MSG/INFO", InfoOk);
        return;
    }
    // The order of a folder listing is the file system's; the list shows
    // them sorted so that an import reads the same everywhere.
    std::sort(found.begin(), found.end());
    wxInfo box(m_parent, NeverRememberedMessageId, false, InfoYes | InfoCancel,
               FormatMsgInt(Text("HOT/FOLDERSIMPORTED"), static_cast<int>(found.size())),
               Text("MSG/INFO"));
    if (box.ShowModal() != InfoYes)
        return;
    for (const wxString& folder : found)
        AddFolder(folder, LastComponent(folder), false);
    Update();
}

// Sets up the layout in the new place, provides a template there and points the record to it;
// nothing is removed from the old place. False stops the whole move, while true also covers a row
// that was skipped. The outcome becomes 1 once a template was taken from an old place, and -1 when
// records were changed only in the other ways.
bool HotFolderCommands::RelocateFolder(int index, const wxString& location, int& outcome)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsListed(index))
        return true;
    HotFolderData& folder = m_folders[static_cast<std::size_t>(index)];
    const wxString name = folder.name;
    const wxString newLocation = GetFolderLocation(location, name);
    const wxString newPath = newLocation + name;
    const wxString oldTemplate = HotFolderLayout::TemplateFile(folder.path, name);
    // Keeps PrepareFolder from asking about a template in the new place. When only the new place
    // has one, nothing is copied and that template stays.
    bool writeTemplate = true;
    if (wxFileName::FileExists(oldTemplate))
    {
        const wxString templatePath = PrepareFolder(newPath, name, writeTemplate);
        if (templatePath.empty() || !CopyTemplate(oldTemplate, templatePath))
            return false;
        // Changed only after the folders and the template are in place, so a failure before this
        // leaves the record at the old path.
        folder.path = WithSeparator(newPath);
        outcome = 1;
        return true;
    }
    if (!wxFileName::FileExists(HotFolderLayout::TemplateFile(newPath, name)))
    {
        // Neither place has a template: the user picks one for the new
        // place. A busy state that cannot be taken leaves this folder as it
        // is; the move carries on with the others.
        if (!m_services.beginBusy())
            return true;
        wxVFileDialog dialog(m_parent, Text("HOT/SELECTNEWTEMPLATE") + " " + name, wxString(),
                             wxString(), TemplateWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        const int answer = dialog.ShowModal();
        m_services.endBusy();
        const wxString chosen = answer == FileDialogOk ? dialog.GetPath() : wxString();
        if (chosen.empty())
            return false;
        const wxString templatePath = PrepareFolder(newPath, name, writeTemplate);
        if (templatePath.empty() || !CopyTemplate(chosen, templatePath))
            return false;
    }
    else if (PrepareFolder(newPath, name, writeTemplate).empty())
        return false;
    folder.path = WithSeparator(newPath);
    // An earlier 1 is kept: a folder with a template followed by one without still ends in 1.
    if (outcome == 0)
        outcome = -1;
    return true;
}

void HotFolderCommands::MoveFolders(int number, const std::vector<int>* rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const wxString location = ChooseLocation(Text("HOT/SELECTNEWLOCATION"));
    if (location.empty())
        return;
    int outcome = 0;
    std::vector<int> moving;
    if (rows)
    {
        // Only negative rows are dropped here; a row past the end is skipped by RelocateFolder,
        // which returns true for it.
        for (int row : *rows)
            if (row >= 0)
                moving.push_back(row);
    }
    else if (IsListed(number))
        moving.push_back(number);
    // A failure ends the loop without the closing message. Folders moved before it keep their new
    // path, which is why the list is refreshed even then.
    for (int row : moving)
        if (!RelocateFolder(row, location, outcome))
        {
            if (m_services.refreshList)
                m_services.refreshList();
            return;
        }
    wxString message = Text("HOT/HOTFOLDERMOVED");
    if (outcome == 1)
        message += "\n" + Text("HOT/DATANOTDELETED");
    wxInfo box(m_parent, NeverRememberedMessageId, false, InfoOk, message, Text("MSG/INFO"));
    box.ShowModal();
    if (m_services.refreshList)
        m_services.refreshList();
}

// The lock is held from the row test to the change of the record, so no other thread can shift the
// rows while a message is open.
void HotFolderCommands::ReplaceWithCurrentJob(int number)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsListed(number))
        return;
    HotFolderData& folder = m_folders[static_cast<std::size_t>(number)];
    // The command itself asks for a replacement, so PrepareFolder need not ask again.
    bool writeTemplate = true;
    const wxString templatePath = PrepareFolder(folder.path, folder.name, writeTemplate);
    if (templatePath.empty())
        return;
    if (!(m_services.saveCurrentJob && m_services.saveCurrentJob(templatePath)))
        return;
    // What was known about variable data belonged to the old template. The reset must come before
    // updateVariableData; the other way round, it would wipe out the fresh result.
    folder.variableData = HotFolderData::VariableDataUnknown;
    m_services.updateVariableData(m_folders);
    Tell("HOT/TEMPLATECHANGED", "MSG/INFO", InfoOk);
    Update();
}

// Update also runs after a cancelled choice; only an unlisted row, a failed preparation or a
// failed copy returns before it.
void HotFolderCommands::ReplaceWithSaved(int number)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsListed(number))
        return;
    const wxString chosen = ChooseTemplate(Text("HOT/SELECTTEMPLATE"));
    if (!chosen.empty())
    {
        HotFolderData& folder = m_folders[static_cast<std::size_t>(number)];
        bool writeTemplate = true;
        const wxString templatePath = PrepareFolder(folder.path, folder.name, writeTemplate);
        if (templatePath.empty())
            return;
        bool copied = false;
        if (!CopyTemplate(chosen, templatePath, &copied))
            return;
        // Picking the folder's own template copies nothing, so its variable data flag still holds
        // and no change is announced.
        if (copied)
        {
            folder.variableData = HotFolderData::VariableDataUnknown;
            m_services.updateVariableData(m_folders);
            Tell("HOT/TEMPLATECHANGED", "MSG/INFO", InfoOk);
        }
    }
    Update();
}

void HotFolderCommands::ChooseOutputProgram(int number, const std::vector<int>* rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A negative number passes, because the selection in rows may name the folders instead; the
    // dialog then starts without a proposed program.
    if (number >= static_cast<int>(m_folders.GetCount()))
        return;
    wxString current;
    if (IsListed(number))
    {
        const HotFolderData& folder = m_folders[static_cast<std::size_t>(number)];
        // The same field holds a program or an output folder, depending on the action, so it is
        // proposed only when it really is a program.
        if (folder.outputAction == HotFolderData::ActionOpenProgram)
            current = folder.actionTarget;
    }
    if (!m_services.beginBusy())
        return;
    const wxString program = AskForProgramFile(m_parent, Text("HOT/SELECTFILETOOPENTITLE"), current);
    m_services.endBusy();
    // The folders would fail to open every output with it.
    if (program.empty() || !AcceptProgramFile(m_parent, program))
        return;
    for (int row : TargetRows(number, rows))
    {
        m_folders[static_cast<std::size_t>(row)].actionTarget = program;
        m_folders[static_cast<std::size_t>(row)].outputAction = HotFolderData::ActionOpenProgram;
    }
}

// Serves both moving and copying of output. The chosen folder and the action are set together in
// each target row, since the action decides how actionTarget is read.
void HotFolderCommands::ChooseOutputFolder(int id, int number, const std::vector<int>* rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (number >= static_cast<int>(m_folders.GetCount()))
        return;
    wxString start;
    if (IsListed(number))
    {
        const HotFolderData& folder = m_folders[static_cast<std::size_t>(number)];
        // Move and copy both keep a folder in actionTarget, so switching between them proposes the
        // present one; a program path is not proposed.
        if (folder.outputAction == HotFolderData::ActionMove ||
            folder.outputAction == HotFolderData::ActionCopy)
            start = folder.actionTarget;
    }
    if (!m_services.beginBusy())
        return;
    const wxString chosen = m_services.chooseFolder(Text("HOT/SELECTOUTPUTFOLDER"), start);
    m_services.endBusy();
    if (chosen.empty())
        return;
    // RunFolderCommand sends only the move and copy ids here, so an id other than move means copy.
    const int action = id == MoveOutputId ? HotFolderData::ActionMove : HotFolderData::ActionCopy;
    for (int row : TargetRows(number, rows))
    {
        m_folders[static_cast<std::size_t>(row)].actionTarget = chosen;
        m_folders[static_cast<std::size_t>(row)].outputAction = action;
    }
}

// The number must name a listed row even when rows carries a selection; otherwise the command ends
// before the question.
void HotFolderCommands::DeleteFolders(int number, const std::vector<int>* rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!IsListed(number))
        return;
    wxInfo box(m_parent, NeverRememberedMessageId, false, InfoOk | InfoCancel, Text("HOT/DELETE"),
               Text("MSG/WARNING"));
    if (box.ShowModal() != InfoOk)
        return;
    DeleteFolderRows(m_folders, number, rows);
    Update();
}

// True means that the id was recognised, not that something changed: a cancelled dialog also gives
// true. False comes only from ApplyFolderOption refusing the id.
bool HotFolderCommands::RunFolderCommand(int id, const DataString& request)
{
    // The cast is unchecked: the sender must put a std::vector<int> or null into the pointer, and
    // the vector must live until the command returns.
    const auto* rows = static_cast<const std::vector<int>*>(request.pointer);
    const int number = request.number;
    switch (id)
    {
    case HotMenu::ReplaceWithActual:
        ReplaceWithCurrentJob(number);
        return true;
    case HotMenu::ReplaceWithSaved:
        ReplaceWithSaved(number);
        return true;
    case HotMenu::DeleteFolders:
        DeleteFolders(number, rows);
        return true;
    case HotMenu::ImportFolder:
        ImportFolders();
        return true;
    case HotMenu::MoveFolder:
        MoveFolders(number, rows);
        return true;
    case OpenProgramId:
        ChooseOutputProgram(number, rows);
        return true;
    case MoveOutputId:
    case HotMenu::CopyOutput:
        ChooseOutputFolder(id, number, rows);
        return true;
    default:
        break;
    }
    // Needed only for the options, which change the records directly; the handlers above take the
    // lock themselves where they need it.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!ApplyFolderOption(m_folders, id, number, rows, request.flag))
        return false;
    if (id == HotMenu::InputXml)
        Update();
    return true;
}

// Makes Enter step to the next control, as Tab does, instead of closing the dialog. Other keys,
// and Enter on the OK and Cancel buttons, are skipped so that their normal handling goes on; a
// char hook event that is not skipped goes no further. AskFolderName binds this for the time its
// dialog is open.
void MoveFocusOnEnter(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || !control ||
        control->GetId() == wxCreateFolder::OkId || control->GetId() == wxCreateFolder::CancelId)
    {
        event.Skip();
        return;
    }
    control->Navigate(wxNavigationKeyEvent::IsForward);
}

// Carries the state of the records over to the check boxes, pairing row and folder by index. The
// loop ends at the shorter of the two: with five folders and three rows, only the first three are
// set.
void SyncRowChecks(wxHotScrl& list, const HotFolderList& folders,
                   std::recursive_mutex& folderListLock)
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    for (std::size_t i = 0; i < folders.GetCount() && static_cast<int>(i) < list.GetRowCount(); ++i)
    {
        const HotRow& row = list.GetRow(static_cast<int>(i));
        // Ticked for opening a program, moving and copying alike; a row may lack either box.
        if (row.action)
            row.action->SetValue(folders[i].outputAction != HotFolderData::ActionNone);
        if (row.active)
            row.active->SetValue(folders[i].active);
    }
}

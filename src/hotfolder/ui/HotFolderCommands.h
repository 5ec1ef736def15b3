#pragma once
// The commands of the hot-folder settings palette that make and change hot
// folders with the user's help: add a folder from the current job or from a
// saved template, import folders found on disk, move folders to another
// place, replace a folder's template, choose the output program or folder,
// delete rows. They change the palette's working list and the folders on
// disk (never removing anything there); the settings store is written only
// by the palette's OK. Every dialog and message runs through the kit's
// modal runner; the folder chooser is a service of its own so that a test
// answers it. GUI thread only.

#include "HotFolderList.h"

#include <functional>
#include <mutex>
#include <vector>

#include <wx/string.h>

class DataString;
class wxHotScrl;
class wxKeyEvent;
class wxWindow;

// The answers of the question asked when a template is already where a
// folder is being set up.
enum TemplateFoundAnswer : int
{
    UseNewTemplate = 6400,
    UseExistingTemplate = 6401,
    KeepFolderUnchanged = 6402,
};

struct HotFolderCommandServices
{
    // Takes the busy state for a dialog; false when another action runs.
    // Default: the application's busy state.
    std::function<bool()> beginBusy;
    std::function<void()> endBusy;
    // A folder dialog (title, start folder); the chosen folder or empty.
    // Default: the toolkit's folder dialog run through the modal runner.
    std::function<wxString(const wxString& title, const wxString& start)> chooseFolder;
    // Saves the current job as a template file; false when it failed (the
    // save reports its own errors). Without it nothing can be saved.
    std::function<bool(const wxString& templatePath)> saveCurrentJob;
    // Works out which templates need a data file. Default: the folder
    // checks on the list with the program folder.
    std::function<void(HotFolderList& folders)> updateVariableData;
    // The palette rebuilds its rows and lays itself out.
    std::function<void()> update;
    // The palette rebuilds its rows, keeping the selection.
    std::function<void()> refreshList;
    // Where a first folder is looked for; default the user's documents.
    std::function<wxString()> documentsFolder;
    wxString programPath;
};

class HotFolderCommands
{
public:
    HotFolderCommands(wxWindow* parent, HotFolderList& folders,
                      std::recursive_mutex& folderListLock, HotFolderCommandServices services);

    // Whether a new hot folder is made inside the picked folder (the
    // palette's "/Main/HotCreateFolder"), and whether the new-folder dialog
    // was confirmed with its choice shown, so that OK stores it.
    bool createFolder = true;
    bool createFolderAsked = false;

    // The palette's add buttons: 7454 from the current job, 7455 from a
    // saved template.
    void AddFromCurrentJob();
    void AddFromSavedTemplate();
    // The steps both additions share: location, name, folders, then the
    // template written by the caller's writer when the folder needs one.
    void AddNewFolder(const std::function<bool(const wxString&)>& writeTemplateTo);
    // A context-menu command of the list view with its request; false for
    // an id that is no such command.
    bool RunFolderCommand(int id, const DataString& request);

    // A folder dialog starting beside the last listed folder (or in the
    // documents' "Vorlex" folder); the chosen folder with a trailing
    // separator, or empty.
    wxString ChooseLocation(const wxString& title);
    // Asks the new folder's name below the location (which the answer may
    // change); empty when cancelled or when that folder is listed and ready.
    wxString AskFolderName(wxString& location);
    // Makes the template and output folders of a hot folder at the path and
    // returns where its template goes, or empty (with a message) when
    // nothing may or can be made. A template already there is kept unless
    // writeTemplate is set on entry or the user prefers a new one;
    // writeTemplate then tells whether the caller writes the template.
    wxString PrepareFolder(const wxString& folderPath, const wxString& name, bool& writeTemplate);
    // Appends a listed folder (nothing when listed; a message at 500).
    void AddFolder(const wxString& path, const wxString& name, bool refresh);
    void ImportFolders();
    // Moves one folder's record to the location, making the folder there.
    // outcome becomes 1 when a folder's own template was copied (its old
    // folder stays), -1 when a folder took a template found or chosen at
    // the new place. False when the move must stop.
    bool RelocateFolder(int index, const wxString& location, int& outcome);

private:
    void MoveFolders(int number, const std::vector<int>* rows);
    void ReplaceWithCurrentJob(int number);
    void ReplaceWithSaved(int number);
    void ChooseOutputProgram(int number, const std::vector<int>* rows);
    void ChooseOutputFolder(int id, int number, const std::vector<int>* rows);
    void DeleteFolders(int number, const std::vector<int>* rows);

    bool IsListed(int row) const;
    // The rows a setting goes to: the selection, or the number's row.
    std::vector<int> TargetRows(int number, const std::vector<int>* rows) const;
    // A saved template chosen by the user; empty when none.
    wxString ChooseTemplate(const wxString& title);
    // Copies a template over the target unless both are one file; false,
    // with the message, when the copy failed. copied tells which.
    bool CopyTemplate(const wxString& chosen, const wxString& target, bool* copied = nullptr);
    int Tell(const wxString& textKey, const wxString& titleKey, int buttons);
    void Update();

    wxWindow* m_parent;
    HotFolderList& m_folders;
    std::recursive_mutex& m_lock;
    HotFolderCommandServices m_services;
};

// Enter and the keypad's Enter on a control other than OK (5100) and Cancel
// (5101) move the focus to the next control instead of ending a dialog;
// other keys go on. The palette and its new-folder dialog both use it.
void MoveFocusOnEnter(wxKeyEvent& event);

// Sets each row's action and active boxes from its folder.
void SyncRowChecks(wxHotScrl& list, const HotFolderList& folders,
                   std::recursive_mutex& folderListLock);

#pragma once
// What the hot-folder settings palette edits, apart from its windows: a
// working copy of the global hot-folder settings and of the folder list, the
// rules that tie the settings' controls together, the requests the list view
// makes of the palette, reordering, and the writing of both copies on OK.
// Nothing here reaches the running hot folders: OK writes the store, and the
// hot folders are reloaded from it when the palette goes.

#include "HotFolderList.h"
#include "HotFolderOptions.h"

#include <functional>
#include <mutex>

#include <wx/string.h>

class UConfig;

// The window ids of the palette's global-settings controls.
namespace HotSettingId
{
constexpr int ChooseErrorProgram = 7505;
constexpr int ErrorNotify = 7506;
constexpr int RenameOutput = 7507;
constexpr int XmlLog = 7508;
constexpr int AddParams = 7509;
constexpr int AddInput = 7510;
constexpr int AddLog = 7511;
constexpr int LogNameXml = 7512;
constexpr int LogNameLog = 7513;
constexpr int Parameters = 7514;
constexpr int CommandPreview = 7516;
// The two guards of the job tickets.
constexpr int AllowTicketActions = 7544;
constexpr int TrustedFolders = 7545;
} // namespace HotSettingId

// How the settings' controls show the working copy.
struct HotSettingControls
{
    // The notification box: never ticked without a program.
    bool errorNotifyChecked = false;
    // The parameter box and field, the two other boxes and the preview.
    bool notifyDetailsEnabled = false;
    // The two log-name radios and their label.
    bool logNameEnabled = false;
    // Which radio is on: the ".xml" name, else the ".log" one.
    bool logNameXml = false;
};

class HotSettingsCopy
{
public:
    // The slot after the last folder when a row is dropped.
    static constexpr int AfterLast = 1000;

    HotSettingsCopy(const HotFolderOptions& settings, std::recursive_mutex& folderListLock);

    HotFolderOptions settings;
    // The working list; row i of the list view shows record i. Only under
    // the lock.
    HotFolderList folders;
    std::recursive_mutex& folderListLock;

    // The line that shows the command the error notification runs: the
    // program, then the parameters and the two file names as chosen; only
    // the caption while no program is set.
    wxString MakeErrorCommandText() const;
    HotSettingControls Controls() const;

    // A settings box was switched. Switching the notification on with no
    // program first asks for one (chooseProgram: false when none was
    // chosen), and without one it stays off. False for an id of no box.
    bool SetSetting(int id, bool on, const std::function<bool()>& chooseProgram);
    // One of the two log-name radios was selected.
    void SelectLogName(int id);

    // The trusted folders as their field shows them: joined with "|", the
    // form they are stored in.
    wxString TrustedFoldersText() const;
    // The field's text: folders separated by "|", blanks around each and
    // empty entries ignored. Every folder must be a full path, because a
    // relative one would depend on where the hot folders were started; a
    // text with another entry changes nothing and names that entry in
    // refused.
    bool SetTrustedFolders(const wxString& text, wxString& refused);

    // The status line: how many folders are active.
    wxString ActiveCountText() const;

    // The list view's request for a folder's settings: the folder at the
    // index, else (with a selection) the first folder. False leaves the
    // record alone.
    bool CopyFolderData(int index, bool hasSelection, HotFolderData& record) const;
    // The template file of the folder at the index; empty when none.
    wxString TemplateOf(int index) const;
    // Moves folder `from` before the slot (AfterLast: to the end) and
    // returns its new index; the same index when dropped on its own slot.
    int MoveFolder(int from, int slot);
    // The row's active box: the folder's active flag, when listed.
    void SetActive(int index, bool active);

    // OK: the global settings, the two ticket guards and the folder list
    // into the store, with the new-folder choice only when the new-folder
    // dialog asked it.
    bool Write(UConfig& store, bool createFolderAsked, bool createFolder) const;
};

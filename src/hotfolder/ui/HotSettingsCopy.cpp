#include "HotSettingsCopy.h"

#include "HotFolderLayout.h"
#include "MessageText.h"
#include "TextTable.h"
#include "UConfig.h"

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

} // namespace

HotSettingsCopy::HotSettingsCopy(const HotFolderOptions& settings,
                                 std::recursive_mutex& folderListLock)
    : settings(settings), folderListLock(folderListLock)
{
}

wxString HotSettingsCopy::MakeErrorCommandText() const
{
    wxString text = Text("HOT/ERRFILE");
    if (settings.errorPath.empty())
        return text;
    text += " " + settings.errorPath;
    if (settings.addParams)
        text += " " + settings.parameters;
    if (settings.addInput)
        text += " " + Text("HOT/INPUTFILENAME");
    if (settings.addLog)
        text += " " + Text("HOT/LOGFILENAME");
    return text;
}

HotSettingControls HotSettingsCopy::Controls() const
{
    HotSettingControls controls;
    controls.errorNotifyChecked = settings.errorNotify && !settings.errorPath.empty();
    controls.notifyDetailsEnabled = settings.errorNotify;
    controls.logNameEnabled = settings.xmlLog;
    controls.logNameXml = settings.xmlLog && !settings.xmlLogNamedLog;
    return controls;
}

bool HotSettingsCopy::SetSetting(int id, bool on, const std::function<bool()>& chooseProgram)
{
    switch (id)
    {
    case HotSettingId::ErrorNotify:
        if (on && settings.errorPath.empty() && !(chooseProgram && chooseProgram()))
            return true;
        settings.errorNotify = on;
        return true;
    case HotSettingId::RenameOutput:
        settings.renameOutput = on;
        return true;
    case HotSettingId::XmlLog:
        settings.xmlLog = on;
        return true;
    case HotSettingId::AddParams:
        settings.addParams = on;
        return true;
    case HotSettingId::AddInput:
        settings.addInput = on;
        return true;
    case HotSettingId::AddLog:
        settings.addLog = on;
        return true;
    case HotSettingId::AllowTicketActions:
        settings.allowTicketActions = on;
        return true;
    default:
        return false;
    }
}

void HotSettingsCopy::SelectLogName(int id)
{
    if (id == HotSettingId::LogNameXml)
        settings.xmlLogNamedLog = false;
    else if (id == HotSettingId::LogNameLog)
        settings.xmlLogNamedLog = true;
}

wxString HotSettingsCopy::TrustedFoldersText() const
{
    return wxJoin(settings.trustedFolders, '|', '\0');
}

bool HotSettingsCopy::SetTrustedFolders(const wxString& text, wxString& refused)
{
    wxArrayString folders;
    for (wxString folder : wxSplit(text, '|', '\0'))
    {
        folder.Trim().Trim(false);
        if (folder.empty())
            continue;
        if (!folder.StartsWith("/"))
        {
            refused = folder;
            return false;
        }
        folders.Add(folder);
    }
    settings.trustedFolders = folders;
    return true;
}

wxString HotSettingsCopy::ActiveCountText() const
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    int active = 0;
    for (const HotFolderData& folder : folders)
        if (folder.active)
            ++active;
    return FormatMsgInt(Text("HOT/STATUS"), active);
}

bool HotSettingsCopy::CopyFolderData(int index, bool hasSelection, HotFolderData& record) const
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    if (index >= 0 && static_cast<std::size_t>(index) < folders.GetCount())
        record = folders[static_cast<std::size_t>(index)];
    else if (hasSelection && folders.GetCount() > 0)
        record = folders[0];
    else
        return false;
    // The request names the row it asked for; the copy must not rename it.
    record.listIndex = index;
    return true;
}

wxString HotSettingsCopy::TemplateOf(int index) const
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    if (index < 0 || static_cast<std::size_t>(index) >= folders.GetCount())
        return wxString();
    const HotFolderData& folder = folders[static_cast<std::size_t>(index)];
    return HotFolderLayout::TemplateFile(folder.path, folder.name);
}

int HotSettingsCopy::MoveFolder(int from, int slot)
{
    if (from == slot)
        return from;
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    const int count = static_cast<int>(folders.GetCount());
    if (from < 0 || from >= count)
        return from;
    if (slot == AfterLast || slot > count)
        slot = count;
    if (slot < 0)
        return from;
    const HotFolderData moved = folders[static_cast<std::size_t>(from)];
    folders.Insert(moved, static_cast<std::size_t>(slot));
    folders.RemoveAt(static_cast<std::size_t>(slot < from ? from + 1 : from));
    return from < slot ? slot - 1 : slot;
}

void HotSettingsCopy::SetActive(int index, bool active)
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    if (index >= 0 && static_cast<std::size_t>(index) < folders.GetCount())
        folders[static_cast<std::size_t>(index)].active = active;
}

bool HotSettingsCopy::Write(UConfig& store, bool createFolderAsked, bool createFolder) const
{
    std::lock_guard<std::recursive_mutex> guard(folderListLock);
    // The guards are written apart from the list's keys: the settings
    // backup writes the list too, and never the guards. One hold of the
    // store for both, so no reader sees the one without the other.
    std::lock_guard<std::recursive_mutex> storeLock(GetConfigStoreLock());
    bool ok = WriteHotFolderList(store, settings, folders, createFolderAsked, createFolder);
    ok &= WriteHotFolderGuards(store, settings);
    return ok;
}

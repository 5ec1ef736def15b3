#include "HotFolderEdits.h"

#include "HotFolderLayout.h"
#include "SameFile.h"
#include "wxHotScrl.h"

#include <algorithm>

#include <wx/filename.h>

namespace
{

bool IsListedRow(const HotFolderList& folders, int row)
{
    return row >= 0 && static_cast<std::size_t>(row) < folders.GetCount();
}

// Sets the option of the command on one folder.
void SetOption(HotFolderData& folder, int id, bool checked)
{
    switch (id)
    {
    case HotMenu::NoAction:
        folder.outputAction = HotFolderData::ActionNone;
        break;
    case HotMenu::NoAction + 1:
        folder.outputAction = HotFolderData::ActionOpenDefault;
        break;
    case HotMenu::MoveInput:
        folder.inputAction = HotFolderData::InputMove;
        break;
    case HotMenu::DeleteInput:
        folder.inputAction = HotFolderData::InputDelete;
        break;
    case HotMenu::CreateLog:
        folder.createLog = checked;
        break;
    case HotMenu::Active:
        folder.active = checked;
        break;
    case HotMenu::LogOnImpositionError:
        folder.logOnImpositionError = checked;
        break;
    case HotMenu::CopyLog:
        folder.copyLog = checked;
        break;
    case HotMenu::InputXml:
        folder.xmlControl = checked;
        break;
    case HotMenu::PreflightFatal:
        folder.preflightErrorsFatal = checked;
        break;
    default:
        break;
    }
}

bool IsFolderOption(int id)
{
    return id == HotMenu::NoAction || id == HotMenu::NoAction + 1 ||
           (id >= HotMenu::MoveInput && id <= HotMenu::PreflightFatal);
}

} // namespace

bool IsHotFolderOnDisk(const wxString& path)
{
    const wxString name = HotFolderLayout::FolderName(path);
    if (name.empty())
        return false;
    return wxFileName::FileExists(HotFolderLayout::TemplateFile(path, name)) &&
           wxFileName::DirExists(HotFolderLayout::OutputFolder(path, name));
}

wxString GetFolderLocation(const wxString& location, const wxString& name)
{
    const wxString folder = HotFolderLayout::FolderPath(location);
    // Names that differ only in case are two folders here.
    if (HotFolderLayout::FolderName(folder) != name)
        return folder;
    wxFileName parent = wxFileName::DirName(folder);
    parent.RemoveLastDir();
    return parent.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

// One folder is reached by many spellings, and on this file system two
// names that differ only in case are two folders.
int FindFolder(const HotFolderList& folders, const wxString& path)
{
    for (std::size_t i = 0; i < folders.GetCount(); ++i)
    {
        if (folders[i].path.empty())
            continue;
        if (IsSameFolder(folders[i].path, path))
            return static_cast<int>(i);
    }
    return -1;
}

AddFolderOutcome AddFolderRecord(HotFolderList& folders, const wxString& path, const wxString& name)
{
    if (path.empty())
        return AddFolderOutcome::NoPath;
    if (FindFolder(folders, path) >= 0)
        return AddFolderOutcome::AlreadyListed;
    if (folders.GetCount() >= MaxHotFolders)
        return AddFolderOutcome::TooMany;
    HotFolderData folder;
    folder.active = true;
    folder.outputAction = HotFolderData::ActionNone;
    folder.inputAction = HotFolderData::InputMove;
    folder.path = HotFolderLayout::FolderPath(path);
    folder.name = name;
    folder.createLog = true;
    folder.logOnImpositionError = false;
    folder.ready = true;
    folder.copyLog = false;
    folder.xmlControl = false;
    folder.variableData = HotFolderData::VariableDataUnknown;
    folder.preflightErrorsFatal = false;
    folders.Add(folder);
    return AddFolderOutcome::Added;
}

bool ApplyFolderOption(HotFolderList& folders, int id, int number, const std::vector<int>* rows,
                       bool checked)
{
    if (!IsFolderOption(id))
        return false;
    const bool selectionOnly = id == HotMenu::CopyLog || id == HotMenu::InputXml;
    if (selectionOnly && (!rows || number >= static_cast<int>(folders.GetCount())))
        return true;
    if (rows)
    {
        for (int row : *rows)
            if (IsListedRow(folders, row))
                SetOption(folders[static_cast<std::size_t>(row)], id, checked);
    }
    else if (IsListedRow(folders, number))
        SetOption(folders[static_cast<std::size_t>(number)], id, checked);
    return true;
}

std::vector<int> DeleteFolderRows(HotFolderList& folders, int number, const std::vector<int>* rows)
{
    std::vector<int> removed;
    if (!IsListedRow(folders, number))
        return removed;
    std::vector<int> left = rows ? *rows : std::vector<int>{number};
    while (!left.empty())
    {
        const auto highest = std::max_element(left.begin(), left.end());
        const int row = *highest;
        // A row named twice is removed once: a second removal would take
        // the record that moved into its place.
        left.erase(std::remove(left.begin(), left.end(), row), left.end());
        if (!IsListedRow(folders, row))
            continue;
        folders.RemoveAt(static_cast<std::size_t>(row));
        removed.push_back(row);
    }
    return removed;
}

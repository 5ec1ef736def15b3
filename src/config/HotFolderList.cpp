/*
 * Moves the list of hot folders between memory and the settings store. Loading reads the global
 * options and guards first, since renameOutput decides the input action of the records, then turns
 * each entry into a HotFolderLine, a record and a sort key, and appends the sorted records to the
 * list. Writing goes the other way but leaves the guards alone. Both hold the config store lock
 * throughout and put the store's current path back after switching it to the list's group.
 */
#include "HotFolderList.h"

#include "HotFolderLayout.h"
#include "HotFolderOptions.h"
#include "UConfig.h"
#include "UFConfig.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/log.h>

namespace
{
const wxString ListGroup = "/Hotfolder";

// The names of the group's entries in the store's order.
std::vector<wxString> EntryNamesOf(const UConfig& store)
{
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(name, cookie); more;
         more = store.GetNextEntry(name, cookie))
        names.push_back(name);
    return names;
}
} // namespace

HotFolderLine HotFolderLineOf(const HotFolderData& folder)
{
    // The position keeps its default of -1 here; WriteHotFolderList counts positions itself and
    // hands them to the formatter.
    HotFolderLine line;
    line.active = folder.active;
    line.outputAction = folder.outputAction;
    line.inputAction = folder.inputAction;
    line.actionTarget = folder.actionTarget;
    line.createLog = folder.createLog;
    line.logOnImpositionError = folder.logOnImpositionError;
    line.copyLog = folder.copyLog;
    line.xmlControl = folder.xmlControl;
    line.variableData = folder.variableData;
    line.templateTime = folder.templateTime.GetValue();
    line.preflightErrorsFatal = folder.preflightErrorsFatal;
    return line;
}

HotFolderData HotFolderFromLine(const wxString& path, const HotFolderLine& line)
{
    const wxString folder = HotFolderLayout::FolderPath(path);
    return HotFolderData(folder, HotFolderLayout::FolderName(folder), line.actionTarget,
                         line.active, line.outputAction, line.inputAction, line.createLog,
                         line.logOnImpositionError, line.copyLog, line.xmlControl,
                         line.variableData, wxVDateTime(line.templateTime),
                         line.preflightErrorsFatal);
}

void LoadHotFolderList(UConfig& store, HotFolderOptions& options, HotFolderList& list)
{
    std::lock_guard<std::recursive_mutex> storeLock(GetConfigStoreLock());
    wxLogNull noLog;
    {
        UFConfig reader(&store);
        ReadHotFolderOptions(reader, options, nullptr);
        ReadHotFolderGuards(reader, options);
    }
    // With no group the list stays as the caller passed it, though the options have been read by
    // now.
    if (!store.HasGroup(ListGroup))
        return;
    const wxString oldPath = store.GetPath();
    store.SetPath(ListGroup);
    // The settings file lists its entries by name, not in the order they
    // were written, so the list order comes from the positions the writer
    // stored; entries without one follow in the store's order.
    std::vector<std::pair<int, HotFolderData>> read;
    for (const wxString& key : EntryNamesOf(store))
    {
        // The key "\jobs\in" becomes the path "/jobs/in/" and the name "in"; the key "\" becomes
        // "/", whose empty name gets it skipped below.
        const wxString path = HotFolderLayout::FolderPath(HotFolderPathFromKey(key));
        const wxString name = HotFolderLayout::FolderName(path);
        if (!path.StartsWith("/") || name.empty())
            continue;
        HotFolderLine line;
        if (store.GetEntryType(key) == wxConfigBase::Type_String ||
            store.GetEntryType(key) == wxConfigBase::Type_Unknown)
        {
            wxString value;
            if (!store.ReadString(key, &value))
                continue;
            ParseHotFolderLine(value, line);
        }
        else
        {
            // The older form: one flag per folder.
            bool active = false;
            if (!store.ReadBool(key, &active))
                continue;
            // The other fields keep their defaults, among them position -1, so such a folder sorts
            // behind those with a position.
            line.active = active;
        }
        HotFolderData folder = HotFolderFromLine(path, line);
        if (folder.variableData != HotFolderData::VariableDataUnknown &&
            wxVDateTime::FileModified(HotFolderLayout::TemplateFile(path, name)) !=
                folder.templateTime)
            folder.variableData = HotFolderData::VariableDataUnknown;
        if (!options.renameOutput)
            folder.inputAction = HotFolderData::InputDelete;
        // The largest int stands for no position: stored positions 1, -1, 0 come out as 0, 1 and
        // then the unplaced entry.
        read.emplace_back(line.position < 0 ? std::numeric_limits<int>::max() : line.position,
                          folder);
    }
    store.SetPath(oldPath);
    // Stability keeps entries with equal keys, such as several without a position, in the store's
    // order.
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : read)
        list.Add(entry.second);
}

bool WriteHotFolderList(UConfig& store, const HotFolderOptions& options, const HotFolderList& list,
                        bool withCreateFolder, bool createFolder)
{
    std::lock_guard<std::recursive_mutex> storeLock(GetConfigStoreLock());
    bool ok = WriteHotFolderOptions(store, options, withCreateFolder, createFolder);
    const wxString oldPath = store.GetPath();
    // Dropping the whole group first removes the entries of folders that have left the list;
    // writing alone would keep them.
    store.DeleteGroup(ListGroup);
    store.SetPath(ListGroup);
    int position = 0;
    for (const HotFolderData& folder : list)
    {
        const wxString key = HotFolderKeyFromPath(HotFolderLayout::FolderPath(folder.path));
        // The &= still performs the write when ok is already false, so one failure does not stop
        // the remaining folders.
        ok &= store.WriteString(key, FormatHotFolderLine(HotFolderLineOf(folder), position));
        ++position;
    }
    store.SetPath(oldPath);
    return ok;
}

/*
 * Checks on disk whether watched folders can be used, and rebuilds the shared folder list from the
 * settings store. A reload fills the list, adds one MultHot for each entry, and derives
 * anyFolderActive and folderStatus from the new list before it signals the status and then the
 * start or stop event. While a queue step runs it sets reloadPending and leaves the list as it is.
 */
#include "HotFolderReload.h"

#include "CProstredi.h"
#include "HotFolderLayout.h"
#include "HotFolderState.h"
#include "UConfig.h"

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsDirectory(const wxString& path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a directory counts as a directory.
    return ::stat(path.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

bool IsHotFolderReady(const wxString& path, const wxString& name)
{
    struct stat st
    {
    };
    if (::stat(HotFolderLayout::TemplateFile(path, name).utf8_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    const wxString output = HotFolderLayout::OutputFolder(path, name);
    // Creating files in a directory takes both write and search permission.
    return IsDirectory(output) && ::access(output.utf8_str(), W_OK | X_OK) == 0;
}

wxString HotFolderNotReadyReason(const wxString& path, const wxString& name)
{
    if (IsHotFolderReady(path, name))
        return wxString();
    if (!IsDirectory(path))
        return "the folder is not there";
    const wxString templateFile = HotFolderLayout::TemplateFile(path, name);
    struct stat st
    {
    };
    if (::stat(templateFile.utf8_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "its template " + templateFile + " is missing";
    // The folder and its template have passed by now, so the output folder is what remains.
    return "its output folder " + HotFolderLayout::OutputFolder(path, name) +
           " is missing or not writable";
}

int UpdateHotFolderStatus(HotFolderState& state)
{
    int status = HotFolderState::StatusReady;
    for (const HotFolderData& folder : state.folders)
    {
        // Inactive folders are passed over, so a list without an active folder gives StatusReady.
        if (folder.active && !IsHotFolderReady(folder.path, folder.name))
        {
            status = HotFolderState::StatusError;
            break;
        }
    }
    state.folderStatus = status;
    return status;
}

void ReloadHotFolders(HotFolderState& state, UConfig& store, const HotFolderSignals& signals)
{
    if (state.queueStepRunning)
    {
        state.reloadPending = true;
        return;
    }
    state.reloadPending = false;
    std::lock_guard<std::recursive_mutex> scan(state.scanLock);
    {
        // Taken inside scanLock and held just while the list is replaced; the loop below reads the
        // list under scanLock alone.
        std::lock_guard<std::recursive_mutex> list(state.folderListLock);
        state.folders.Clear();
        state.multHots.Clear();
        LoadHotFolderList(store, state.settings, state.folders);
    }
    bool anyActive = false;
    for (const HotFolderData& folder : state.folders)
    {
        const wxString multiInput = HotFolderLayout::MultiInputFolder(folder.path, folder.name);
        if (IsDirectory(folder.path) && !IsDirectory(multiInput))
            ::mkdir(multiInput.utf8_str(), 0777); // failure only leaves the folder without one
        // Added even when the multi-input folder could not be made, so that each folder and its
        // MultHot share an index.
        state.multHots.Add(MultHot());
        anyActive = anyActive || folder.active;
    }
    state.anyFolderActive = anyActive;
    const int status = UpdateHotFolderStatus(state);
    if (signals.setStatus)
        signals.setStatus(status);
    if (signals.postToApplication)
        signals.postToApplication(state.folders.IsEmpty() ? HotFoldersStopEvent
                                                          : HotFoldersStartEvent);
}

void ReloadHotFolders(HotFolderState& state, const HotFolderSignals& signals)
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    ReloadHotFolders(state, store, signals);
}

void ReloadDateSettings(HotFolderState& state)
{
    // Loaded once, so the null test and the call use the same pointer.
    if (CProstredi* controller = state.controller.load())
        controller->GetSettings()->ReadDateSettings();
}

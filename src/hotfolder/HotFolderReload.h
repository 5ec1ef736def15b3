#pragma once
// Readiness of the watched folders, their aggregate status and the reload
// of the folder list, which rebuilds the work records of each folder and
// starts or stops the scan.

#include <functional>

#include <wx/string.h>

class HotFolderState;
class UConfig;

// What a reload tells the rest of the program. Each may be left empty.
struct HotFolderSignals
{
    // A thread event to the application: 2236 start the hot folders, 2237
    // stop the scan thread.
    std::function<void(int eventId)> postToApplication;
    // Records the status of the folders for the status light.
    std::function<void(int status)> setStatus;
};

// Thread events a reload posts.
constexpr int HotFoldersStartEvent = 2236;
constexpr int HotFoldersStopEvent = 2237;

// The template is a regular file and the output folder a directory that
// this process may write into.
bool IsHotFolderReady(const wxString& path, const wxString& name);
// Why the folder is not ready, for the operator ("the folder is not
// there", "its template PATH is missing", "its output folder PATH is
// missing or not writable"); empty when it is ready.
wxString HotFolderNotReadyReason(const wxString& path, const wxString& name);

// 4 when some active folder is not ready, else 1; kept in folderStatus.
// The caller holds scanLock.
int UpdateHotFolderStatus(HotFolderState& state);

// Reloads the folder list and the options from the store: while a queue
// step runs it only asks for a reload at the step's end (reloadPending).
// Otherwise, under scanLock: rebuilds the list and one empty collection per
// folder, makes the multi-input folder of each existing folder that lacks
// it, works out anyFolderActive and the status, and posts 2236 when the
// list holds a folder (active or not), else 2237.
void ReloadHotFolders(HotFolderState& state, UConfig& store, const HotFolderSignals& signals);
// The same from the settings store of the program.
void ReloadHotFolders(HotFolderState& state, const HotFolderSignals& signals);

// Re-reads the date settings into the hot folders' controller, when there
// is one, so that reports use settings just changed.
void ReloadDateSettings(HotFolderState& state);

#pragma once
// The hot folders inside the plug-in: the application's answers to the
// thread events that start and stop them, the scan thread they own, the
// status they record, and the hooks of the lower libraries that only the hot
// folders fill.
//
// The hot folders run in a session with a main window and in the service
// (the viewer's "hot folders, no main window" property); the run of one job
// file never starts them.
//
// Threads: Start and Stop run on the GUI thread (events 2236 and 2237),
// which never waits for the scan thread. A stopped scan thread is
// kept until it has ended and is joined, at the latest by the unload on the
// host thread (StopHotFoldersAndWait), before the module goes.

#include "HotFolderCalls.h"
#include "ServiceLine.h"

#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

struct HotFolderSignals;

namespace host {

// Thread events 2236 and 2237, on the GUI thread.
void StartHotFolders();
void StopHotFolders();
// At unload, on the host thread: no new scan starts, every scan thread is
// stopped and joined, and the hot folders' controller goes.
void StopHotFoldersAndWait();
// The service is being stopped: a running job is broken off.
bool AreHotFoldersStopping();
// A scan thread runs (tests).
bool IsHotScanRunning();

// Records the status of the hot folders (1 ready, 2 working, 3 waiting, 4
// error, 5 export error, 6 settings) and posts it to the main window's
// light. Any thread; the scan thread never touches a window.
void SetHotFolderStatus(int32_t state);
int32_t GetHotFolderStatus();

// The reload of the folder list and of the date settings as the preferences
// and the settings palette call them.
HotFolderSignals ApplicationHotFolderSignals();
void ReloadHotFoldersFromSettings();
void ReloadHotFolderDateSettings();

// Fills the hooks of the application's thread events and the job report's.
// At start, on the GUI thread. (The busy state's, the command queue's and
// the unload's hooks are filled where those are set up; the engine events'
// come with the requestor routes.)
void InstallHotFolderServices();
// Hands the plug-in's side what it asks of the hot folders (the plug-in's
// assembly, before the application starts).
void InstallHotFolderCalls();

} // namespace host

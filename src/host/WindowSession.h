#pragma once
// The plug-in in a session with its main window: what the viewer says of
// its own windows, and a job file that the viewer hands over while the main
// window is open.
//
// What the main window takes of the session lies below it:
// - ViewerHasNoWindows() (ApplicationState.h): when true, the window sets
//   its quit-host flag at construction, so that closing it queues engine
//   command 2052 and then 2076 and the viewer ends with the plug-in.
// - ApplicationServices::openJobInMainWindow (ApplicationServices.h):
//   filled by the window; opens the job as File > Open does.
// - GetActiveHostDocument() (EngineEvents.h): the path of the viewer's
//   active document, stored from thread event 2207, for the commands that
//   import the host's document.

#include <wx/string.h>

#include "ApplicationState.h"

namespace host {

// Reads the viewer's property (hostsdk::ConfigViewerWindows) at the
// plug-in's start, on the host thread.
void ReadViewerWindows();
// SetViewerHasNoWindows and ViewerHasNoWindows are in ApplicationState.h.

// The main window is open or asked for, and not closing. Host thread.
bool IsWindowSession();

// A job file handed over in a window session goes to the main window
// (thread event 2230) instead of being exported without a user. Host
// thread; the path is made absolute here.
void HandJobToMainWindow(const wxString& path);

// Thread event 2230 on the GUI thread: the job goes to the main window's
// hook; without a live window or a hook, one line on the standard error
// says that it was not opened.
void OpenJobInMainWindow(bool liveWindow, const wxString& path);

} // namespace host

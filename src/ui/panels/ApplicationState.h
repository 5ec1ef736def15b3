#pragma once
// The process-wide state that the host thread, the application object and
// the main window share: the main window's life, the plug-in's folder and
// what the viewer said of its own windows. The windows read and set it
// here, below themselves; the host fills it at the start.

#include <atomic>

#include <wx/string.h>

namespace host {

// Module-wide flags of the main window (written on the GUI thread, read on
// the host thread).
extern std::atomic<bool> MainWindowOpening; // asked for, not yet shown
extern std::atomic<bool> MainWindowClosing;
extern std::atomic<bool> MainWindowExists;

// How long the host thread waits for the GUI thread to become ready, to
// end, or to close its main window, before it reports that it did not.
constexpr int GuiWaitSeconds = 30;

// The plug-in's own folder (its language files, profile and help), which
// the start finds. Any thread.
wxString GetPluginProgramPath();
void SetPluginProgramPath(const wxString& path);

// The viewer has no windows of its own: nothing of it stays on screen when
// the main window closes. Set at the plug-in's start; any thread.
void SetViewerHasNoWindows(bool none);
bool ViewerHasNoWindows();

} // namespace host

#pragma once
// The start of the plug-in's GUI thread at initialisation and the ordered
// shut-down at unload, with the module-wide state both sides share (the
// part the main window shares too is in ApplicationState.h).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include <wx/string.h>

#include "ApplicationState.h"

class AcroFunc;
class CommandQueue;
class EngineIdle;

namespace host {

// Serialises the start, the opening of the main window and the unload.
std::mutex& StartLock();

// Set when the user closed a certain engine message with its option ticked;
// read by the controller when it goes, cleared at each opening of the main
// window.
extern std::atomic<bool> RememberedEngineAnswer;

// The parent of windows made on the viewer's behalf: the viewer's main
// window.
void* GetParentWindow();
void SetParentWindow(void* window);

// What StartGuiThread learnt of the viewer.
wxString GetHostVersionText();
wxString GetPluginHostLanguage();
bool IsInstallationValid();
// The English language file, which every installation carries: a folder
// without it holds none of the plug-in's run-time files.
inline constexpr const char* RunTimeMarkerFile = "VorlexEN.lng";
bool HoldsRunTimeFiles(const wxString& folder);
// Why the GUI thread could not start (empty while it runs or never tried).
wxString GetGuiFailure();
bool IsGuiRunning();
// The system's id of the last GUI thread started (0 before any).
long GetLastGuiThreadId();

// The one engine and its idle procedure (host thread only).
AcroFunc* GetEngine();
EngineIdle* GetEngineIdle();
// Creates the engine and its idle procedure when they do not exist.
void EnsureEngine();
// The queue's hooks of the progress dialog and of the shut-down, and the
// page-preview cache joined to the queue and the idle procedure
// (QueueHooksStartup.cpp). Disconnect before the queue and the idle go.
void InstallQueueHooks(CommandQueue& queue, EngineIdle& idle);
void DisconnectQueueHooks(CommandQueue& queue);
// Registers the idle procedure with the viewer when it is not registered.
void EnsureIdleRegistered();
// Asks the viewer for its next idle round now, when it offers that: work
// queued from another thread then runs without waiting out the idle period.
// A viewer without it calls the idle procedure at its own pace. Any thread.
void RequestIdleRound();

bool StartGuiThread();
void FindProgramFolder();
// Starts building the colour transform on its own thread, with the profile
// of the plug-in's folder, unless it has been started; the unload waits for
// it. Any thread.
void StartColourWarmUp();
bool PluginUnload();
void UnregisterNotifications();

// The language code of a viewer locale: its first two letters in upper
// case, "CS" given as "CZ".
wxString HostLanguageCode(const wxString& locale);

// What the unload waits for in the libraries above the host side; each may
// be left empty while its owner does not exist.
struct UnloadServices {
    std::function<void()> stopTemplateThread;
    std::function<void()> waitForHotScanPass;
    std::function<void()> stopLinkedFileThread;
    std::function<void()> shutDownBusyState;
    std::function<void()> releaseImageLibrary;
    // After the GUI thread has ended: the engine's PoDoFo fonts and the
    // library's shared encodings.
    std::function<void(AcroFunc* engine)> releaseFontLibrary;
    // The busy state held since shutDownBusyState is given back, so that a
    // later load starts free.
    std::function<void()> releaseBusyState;
};
void SetUnloadServices(const UnloadServices& services);
const UnloadServices& GetUnloadServices();
// Fills the members still empty with the owners built so far (the start
// does this; a test may set its own first).
void InstallUnloadServices();

} // namespace host

#pragma once
// The application object of the plug-in's GUI thread: prepares the
// process-wide interface state, receives every thread event and acts on it,
// and makes the main window on request.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/frame.h>

class NamedMutex;
class wxThreadEvent;

namespace host {

// The main window is made through this factory (the full window is built
// elsewhere; without one a small placeholder window stands in). The window
// must post ThreadEventId::MainWindowGone when it is destroyed; a
// MainWindowBase does.
using MainWindowFactory = std::function<wxFrame*()>;
void SetMainWindowFactory(MainWindowFactory factory);

class MainWindowBase : public wxFrame
{
public:
    MainWindowBase(const wxString& title);
    ~MainWindowBase() override;
};

// What the application hands on to the libraries above it; each may be
// left empty while its owner does not exist.
struct ApplicationServices {
    // Thread events this object does not act on itself (engine replies,
    // host document notices, worker requests and the rest).
    std::function<void(wxThreadEvent& event)> handleOtherEvent;
    std::function<void()> startHotFolders;
    std::function<void()> stopHotFolders;
    std::function<void()> hotFolderScanNow;
    std::function<void(bool paused)> pauseHotScan;
    std::function<void(const wxString& path)> showHelp;
    std::function<void(wxWindow* parent)> showAbout;
    // Runs a command line; its result is not looked at.
    std::function<void(const wxString& command)> execute;
};
void SetApplicationServices(const ApplicationServices& services);

class PluginApp : public wxApp
{
public:
    PluginApp();
    ~PluginApp() override;

    // The preparation before the ready event, on the GUI thread.
    void InitApp();
    int OnExit() override;

    void DispatchThreadEvent(wxThreadEvent& event);
    void CreateMainWindow();
    void ShowMainWindow();
    wxFrame* GetMainWindow() const { return mainWindow; }
    // The main window is being destroyed: it is no longer there.
    void ForgetMainWindow(wxFrame* window);
    wxLanguage GetSystemLanguage() const { return systemLanguage; }

private:
    void RunAfterHotJob(const wxString& path, const wxString& arguments, bool quote);

    wxLanguage systemLanguage = wxLANGUAGE_DEFAULT;
    wxFrame* mainWindow = nullptr;
    std::unique_ptr<NamedMutex> runningMutex;
};

wxAppConsole* CreatePluginApp();

// On the host thread at unload: asks the GUI thread to close the main
// window and waits (within the bound) until it is gone. False on time-out.
bool CloseMainWindowAndWait(std::chrono::seconds bound);

// The command line run after a hot-folder job: the path, a blank and the
// arguments, quoted when asked; and whether the path is run directly.
wxString HotJobCommandLine(const wxString& path, const wxString& arguments, bool quote);
bool IsDirectlyRunnable(const wxString& path);

} // namespace host

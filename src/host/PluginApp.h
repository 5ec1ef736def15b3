#pragma once
// The application object of the plug-in's GUI thread: prepares the
// process-wide interface state, receives every thread event and acts on it,
// and makes the main window on request. What it hands on to the windows and
// the main window's base lie below the windows (ApplicationServices.h,
// MainWindowBase.h), so that the windows need not include this.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/frame.h>

#include "ApplicationServices.h"
#include "MainWindowBase.h"

class NamedMutex;
class PolePdf;
class wxActivateEvent;
class wxThreadEvent;

namespace host {

// The event types of the background check's completion and of the
// variable-data search, each bound to its own handler.
wxDECLARE_EVENT(VLX_EVT_CHECK_DONE, wxThreadEvent);
wxDECLARE_EVENT(VLX_EVT_FIND_THREAD, wxThreadEvent);

class PluginApp : public wxApp
{
public:
    PluginApp();
    ~PluginApp() override;

    // The preparation before the ready event, on the GUI thread.
    void InitApp();
    int OnExit() override;

    void DispatchThreadEvent(wxThreadEvent& event);
    void OnCheckThreadEvent(wxThreadEvent& event);
    void OnFindThreadEvent(wxThreadEvent& event);
    void OnAppActivate(wxActivateEvent& event);
    void CreateMainWindow();
    void ShowMainWindow();
    void ShowIntroduction();
    // The start message, behind the events the window holds back; delivered:
    // it comes from that list now.
    void ShowIntroductionWhenFree(bool delivered);
    wxFrame* GetMainWindow() const { return mainWindow; }
    // The main window is being destroyed: it is no longer there.
    void ForgetMainWindow(wxFrame* window);
    // The system's language, found when first asked: finding it walks the
    // toolkit's whole table of languages, which a run that never asks (a
    // headless export) need not pay for at its start.
    wxLanguage GetSystemLanguage() const;

private:
    // The main window exists and is not being destroyed.
    bool HasLiveMainWindow() const;
    void ShowAboutBox();
    void ShowHelpContents();

    mutable std::once_flag systemLanguageOnce;
    mutable wxLanguage systemLanguage = wxLANGUAGE_DEFAULT;
    wxFrame* mainWindow = nullptr;
    std::unique_ptr<NamedMutex> runningMutex;
};

wxAppConsole* CreatePluginApp();

// The text key of the introduction for a workspace mode (-1: no
// controller); empty when the mode shows none.
wxString IntroductionTextKey(int workspaceMode);

// On the host thread at unload: asks the GUI thread to close the main
// window and waits (within the bound) until it is gone. False on time-out.
bool CloseMainWindowAndWait(std::chrono::seconds bound);

} // namespace host

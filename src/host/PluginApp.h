#pragma once
// The application object of the plug-in's GUI thread: prepares the
// process-wide interface state, receives every thread event and acts on it,
// and makes the main window on request.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/frame.h>

#include "OneMarkInfo.h"

class CmykTransformWarmUp;
class NamedMutex;
class PolePdf;
class wxActivateEvent;
class wxThreadEvent;

namespace host {

// The main window is made through this factory (the plug-in's assembly
// installs it; without one no window opens). The window must post
// ThreadEventId::MainWindowGone when it is destroyed; a MainWindowBase does.
using MainWindowFactory = std::function<wxFrame*()>;
void SetMainWindowFactory(MainWindowFactory factory);

class MainWindowBase : public wxFrame
{
public:
    MainWindowBase(const wxString& title);
    // The frame made with an id, a style and a window name of its own.
    MainWindowBase(wxWindowID id, const wxString& title, long style, const wxString& name);
    ~MainWindowBase() override;

    // The steps of the first show, which the application runs in this
    // order: PrepareFirstShow, SetShown, the raise, FinishStartup,
    // UpdateAfterFirstShow's update before the show, and after the show
    // CloseSplash.
    virtual void PrepareFirstShow() {}
    virtual void SetShown() {}
    virtual void FinishStartup() {}
    virtual void UpdateAfterFirstShow() {}
    virtual void CloseSplash() {}
    // The host unloads the plug-in while the window is open, before the
    // application closes it.
    virtual void OnHostShutdown() {}

protected:
    // Tells the application that this window is gone: it forgets it and the
    // unload waiting for the close goes on. Once; the base destructor does
    // it for a window that did not.
    void AnnounceGone();

private:
    bool announced = false;
};

// Carried by thread event 2270 (the palettes below post it).
using OneMarkInfo = ::OneMarkInfo;

// The event types of the background check's completion and of the
// variable-data search, each bound to its own handler.
wxDECLARE_EVENT(VLX_EVT_CHECK_DONE, wxThreadEvent);
wxDECLARE_EVENT(VLX_EVT_FIND_THREAD, wxThreadEvent);

// What the application hands on to the libraries above it; each may be
// left empty while its owner does not exist.
struct ApplicationServices {
    // Thread events this object does not act on itself (engine replies,
    // host document notices, worker requests and the rest).
    std::function<void(wxThreadEvent& event)> handleOtherEvent;
    std::function<void()> startHotFolders;
    std::function<void()> stopHotFolders;
    std::function<void(const wxString& path)> showHelp;
    std::function<void(wxWindow* parent)> showAbout;
    // The hot folders' recorded status reaches the busy state and the main
    // window's light (2271).
    std::function<void(int32_t state)> hotFolderStatus;

    // The main window's share of the events, called only while it exists
    // and is not being destroyed.
    // A held-back event delivered when the window is free (2225).
    std::function<void(int32_t id, int32_t value, const wxString& text)> deliverDeferredEvent;
    // A worker's message box, file or font dialog request (2241, 2246,
    // 2249); without a main window wakeWorkerRequest lets the worker go on
    // with its default answer.
    std::function<void(wxThreadEvent& event)> showWorkerRequest;
    std::function<void(wxThreadEvent& event)> wakeWorkerRequest;
    // Views to refresh: bit 1 recompute, bit 2 page strips, bit 4 all
    // palettes (2245).
    std::function<void(int32_t bits)> refreshViews;
    // The linked-file check's result; the list is the window's now (2262).
    std::function<void(int32_t status, std::shared_ptr<PolePdf> list)> linkedFileResults;
    std::function<void()> redrawToolbarDocks;                      // 2265
    std::function<void(const OneMarkInfo& info)> buildOneMarkPalette; // 2270
    // A background check completed; the variable-data search reports.
    std::function<void()> checkDone;
    std::function<void(int32_t id, int32_t value)> findEvent;
    // The application became active: the main window's activation work.
    std::function<void()> appActivated;
    // The interface is busy (false), the main window takes its palettes
    // down (false), and the floating panels drop their stay-on-top style.
    std::function<bool()> isBusy;
    std::function<bool()> takingPalettesDown;
    std::function<void()> dropPanelsStayOnTop;
    // The controller's workspace mode; -1 when there is no controller.
    std::function<int()> workspaceMode;

    // The window session (WindowSession.h): a job file the viewer handed
    // over while the main window is open, opened there as File > Open
    // does (2230).
    std::function<void(const wxString& path)> openJobInMainWindow;
};
void SetApplicationServices(const ApplicationServices& services);
const ApplicationServices& GetApplicationServices();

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
    std::unique_ptr<CmykTransformWarmUp> cmykWarmUp;
};

wxAppConsole* CreatePluginApp();

// The text key of the introduction for a workspace mode (-1: no
// controller); empty when the mode shows none.
wxString IntroductionTextKey(int workspaceMode);

// On the host thread at unload: asks the GUI thread to close the main
// window and waits (within the bound) until it is gone. False on time-out.
bool CloseMainWindowAndWait(std::chrono::seconds bound);

} // namespace host

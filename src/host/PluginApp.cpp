#include "PluginApp.h"

#include "EngineEvents.h"
#include "GuiThread.h"
#include "KitStartup.h"
#include "DialogHandOver.h"
#include "KitDialogSeams.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "StartupServices.h"
#include "ThreadEvents.h"
#include "WorkThread.h"

#include "HotFolderCalls.h"
#include "WindowSession.h"
#include "wxAbout.h"
#include "wxVHelpController.h"

#include "BusyState.h"
#include "CommandData.h"
#include "CommandQueue.h"
#include "ControllerQuestions.h"
#include "EngineReply.h"
#include "HelpAddress.h"
#include "NamedMutex.h"
#include "PolePdf.h"
#include "TextTable.h"
#include "UConfig.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/weakref.h>
#include <wx/filename.h>
#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace host {

wxDEFINE_EVENT(VLX_EVT_CHECK_DONE, wxThreadEvent);
wxDEFINE_EVENT(VLX_EVT_FIND_THREAD, wxThreadEvent);

namespace {

// The About box's window id, by which a later event finds it.
constexpr int AboutWindowId = 7504;
// The message id under which the introduction's "do not show again" is kept.
constexpr int IntroductionMessageId = 22;


// The host thread waits here at unload until the main window is gone.
std::mutex closingMutex;
std::condition_variable closingDone;

std::once_flag textTableOnce;

// The kit's worker requests travel as the application's own thread events.
static_assert(WorkerRequestId::Message == ThreadEventId::WorkerMessage);
static_assert(WorkerRequestId::FileDialog == ThreadEventId::WorkerFileDialog);
static_assert(WorkerRequestId::FontDialog == ThreadEventId::WorkerFontDialog);

// Puts the kit's dialogs behind every dialog seam. Runs on the GUI thread
// at each start: from then on worker requests are posted to this
// application, and without a main window they get their preset answers.
void InstallKitDialogs()
{
    SetGuiThreadId(std::this_thread::get_id());
    interfaceActive.store(true);
    SetWorkerRequestPoster([](const wxThreadEvent& event) { return PostToApplication(event); });
    InstallKitDialogSeams();
    if (!GetApplicationServices().wakeWorkerRequest)
    {
        ApplicationServices services = GetApplicationServices();
        services.wakeWorkerRequest = &WakeWorkerRequest;
        SetApplicationServices(services);
    }
}

} // namespace

void PluginApp::ForgetMainWindow(wxFrame* window)
{
    if (window != mainWindow)
        return;
    mainWindow = nullptr;
    workerDialogParent.store(nullptr);
    MainWindowExists.store(false);
    MainWindowClosing.store(false);
    // The unload may be waiting for exactly this.
    std::lock_guard<std::mutex> lock(closingMutex);
    closingDone.notify_all();
}

wxAppConsole* CreatePluginApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    return new PluginApp;
}

PluginApp::PluginApp()
{
    // A main window that goes tells the application that runs now.
    SetMainWindowGoneHook([](wxFrame* window) {
        if (auto* app = dynamic_cast<PluginApp*>(wxTheApp))
            app->ForgetMainWindow(window);
    });
}

PluginApp::~PluginApp()
{
    SetApplicationSink(nullptr);
}

void PluginApp::InitApp()
{
    std::call_once(textTableOnce, [] { BuildTextTable(); });
    // Usually started before this thread; a no-op then.
    StartColourWarmUp();
    InstallStartupServices(std::this_thread::get_id());
    if (const auto& install = GetHotFolderCalls().install)
        install();
    InstallControlKit(GetPluginProgramPath());
    InstallKitDialogs();
    // An earlier session of this process may have ended with an unload.
    AllowModalDialogs();
    // Marks that the system runs; a second process opens the same name.
    runningMutex = std::make_unique<NamedMutex>("VorlexRadozur");
    runningMutex->TryLock();
    {
        UConfig settings("Vorlex Radozur", "FELK studio", wxString());
        settings.SetPath("/Main");
        wxString language;
        if (!settings.ReadString("Language", &language) || language.empty())
            language = GetPluginHostLanguage().empty() ? wxString("EN") : GetPluginHostLanguage();
        LoadLanguage(language, GetPluginProgramPath());
    }
    // The main loop runs until the unload ends it, whatever windows come
    // and go.
    SetExitOnFrameDelete(false);
    GetEngineQueue().ClearCommandQueue();
    GetEngineQueue().SetGuiThread(std::this_thread::get_id());
    Bind(VLX_EVT_CHECK_DONE, &PluginApp::OnCheckThreadEvent, this);
    Bind(VLX_EVT_FIND_THREAD, &PluginApp::OnFindThreadEvent, this);
    Bind(wxEVT_THREAD, &PluginApp::DispatchThreadEvent, this, ThreadEventId::First, ThreadEventId::Last);
    Bind(wxEVT_ACTIVATE_APP, &PluginApp::OnAppActivate, this);
    // The viewer ends its own session; the toolkit must neither veto nor
    // close windows when the user logs off.
    Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent&) {});
    Bind(wxEVT_END_SESSION, [](wxCloseEvent&) {});
    SetApplicationSink(this);
    // Worker threads (the export, the checks) measure text on memory device
    // contexts of their own, and a new context first asks for the toolkit's
    // default font, which wx looks up through GTK once and then keeps. GTK
    // may be called from this thread only, so the lookup happens here.
    (void)wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    (void)wxNORMAL_FONT->IsOk();
    // Engine replies reach the application as thread events, but for an
    // automatic job's progress, counted on the engine's thread (an event
    // for each placed page woke this thread hundreds of times an export),
    // and its messages, which must be in its report before it goes on.
    PostEngineRepliesTo(this,
                        [](const EngineReply& reply)
                        {
                            return TakeProgressReplyAtOnce(reply.id, reply.intValue) ||
                                   TakeJobMessageAtOnce(reply.id, reply.intValue, reply.longValue, reply.text);
                        });
    PostToApplication(ThreadEventId::StartHotFolders);
}

wxLanguage PluginApp::GetSystemLanguage() const
{
    std::call_once(systemLanguageOnce, [this] {
        wxLocale probe;
        systemLanguage = static_cast<wxLanguage>(wxLocale::GetSystemLanguage());
    });
    return systemLanguage;
}

int PluginApp::OnExit()
{
    GetEngineQueue().CancelQueuedCommands(true);
    // A running worker operation ends before the rest goes away; the
    // shut-down above has released any engine wait it was in.
    {
        std::lock_guard<std::mutex> running(WorkerLock());
    }
    SetEngineReplyHandler(nullptr);
    SetApplicationSink(nullptr);
    // No GUI from here on: later requests get their preset answers, and
    // the workers still waiting go on with theirs.
    SetWorkerRequestPoster(nullptr);
    SetGuiThreadId(std::thread::id());
    interfaceActive.store(false);
    workerDialogParent.store(nullptr);
    ReleaseWorkerRequests();
    MainWindowExists.store(false);
    runningMutex.reset();
    return 0;
}

void PluginApp::CreateMainWindow()
{
    std::lock_guard<std::mutex> lock(StartLock());
    GetEngineQueue().SetMainWindowReady(false);
    mainWindow = GetMainWindowFactory() ? GetMainWindowFactory()() : nullptr;
    MainWindowExists.store(mainWindow != nullptr);
    workerDialogParent.store(mainWindow);
    if (mainWindow)
    {
        SetTopWindow(mainWindow);
        // A session with a window watches the hot folders.
        PostToApplication(ThreadEventId::StartHotFolders);
    }
}

void PluginApp::ShowMainWindow()
{
    if (!mainWindow)
    {
        MainWindowOpening.store(false);
        return;
    }
    MainWindowOpening.store(false);
    GetEngineQueue().SetMainWindowReady(true);
    auto* window = dynamic_cast<MainWindowBase*>(mainWindow);
    if (window)
    {
        window->PrepareFirstShow();
        window->SetShown();
    }
    mainWindow->Raise();
    if (window)
    {
        window->FinishStartup();
        window->UpdateAfterFirstShow();
    }
    mainWindow->Show();
    if (window)
        window->CloseSplash();
    // The viewer hands a job given at the start over right after the menu
    // item that opens the window: the message comes once that job shows
    // (queued behind it) and never marks the untouched window as changed.
    PostToApplication(ThreadEventId::ShowIntroduction);
}

wxString IntroductionTextKey(int workspaceMode)
{
    if (workspaceMode == 1)
        return "INTRO/AUTOMODE";
    if (workspaceMode == -1 || workspaceMode == 2)
        return "INTRO/STANDARDMODE";
    return wxString();
}

void PluginApp::ShowIntroductionWhenFree(bool delivered)
{
    if (!HasLiveMainWindow())
        return;
    // It joins the events the window holds back (a job handed over while
    // the window waited for the engine), behind them, and comes once they
    // were delivered and the window is free.
    // A window that holds back no events (it is not the busy state's) asks
    // at once: nothing would deliver the message to it later.
    BusyState& busy = GetBusyState();
    const bool holdsEvents = dynamic_cast<BusyWindow*>(mainWindow) != nullptr;
    const bool windowBusy = GetApplicationServices().isBusy ? GetApplicationServices().isBusy() : busy.IsBusy();
    if (holdsEvents && (!delivered || windowBusy || busy.IsInteractionBlocked()))
    {
        busy.PostToMainWindow(Eventy(ThreadEventId::ShowIntroduction, wxString(), 0, false, false, false));
        busy.ScheduleEventDelivery();
        return;
    }
    ShowIntroduction();
}

void PluginApp::ShowIntroduction()
{
    const ApplicationServices& services = GetApplicationServices();
    const wxString key = IntroductionTextKey(services.workspaceMode ? services.workspaceMode() : -1);
    if (key.empty())
        return;
    ControllerQuestion box;
    box.parent = mainWindow;
    box.messageId = IntroductionMessageId;
    box.offerDontShowAgain = true;
    box.standardButtons = QuestionOk;
    box.title = GetTextForKey("MSG/INFO");
    box.message = GetTextForKey(key);
    AskControllerQuestion(box, QuestionOk);
}

bool PluginApp::HasLiveMainWindow() const
{
    return mainWindow && !MainWindowClosing.load() && !mainWindow->IsBeingDeleted();
}

void PluginApp::OnCheckThreadEvent(wxThreadEvent&)
{
    if (HasLiveMainWindow() && GetApplicationServices().checkDone)
        GetApplicationServices().checkDone();
}

void PluginApp::OnFindThreadEvent(wxThreadEvent& event)
{
    if (HasLiveMainWindow() && GetApplicationServices().findEvent)
        GetApplicationServices().findEvent(event.GetId(), event.GetInt());
}

void PluginApp::OnAppActivate(wxActivateEvent& event)
{
    const ApplicationServices& services = GetApplicationServices();
    event.Skip();
    const bool active = event.GetActive();
    if (active && HasLiveMainWindow() && services.appActivated)
        services.appActivated();
    const bool busy = services.isBusy ? services.isBusy() : GetBusyState().IsBusy();
    if (active && wxEventLoopBase::GetActive() == GetMainLoop() && !busy)
        return;
    // The panels must not cover the viewer's or other programs' windows.
    if (!(services.takingPalettesDown && services.takingPalettesDown()) && services.dropPanelsStayOnTop)
        services.dropPanelsStayOnTop();
}

void PluginApp::ShowAboutBox()
{
    if (GetApplicationServices().showAbout)
    {
        GetApplicationServices().showAbout(mainWindow);
        return;
    }
    auto* dialog = new wxAbout(mainWindow, AboutWindowId);
    dialog->FillTexts();
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(1))
    {
        dialog->Destroy();
        return;
    }
    PostToApplication(ThreadEventId::RaiseAbout);
    RunModalDialog(*dialog);
    // The engine closes the documents it holds once it is idle again.
    GetEngineQueue().QueueCommand(InteractiveRequestor, CmdIdle, std::make_unique<CommandData>(), false, false,
                                  wxString());
    busy.EndBusy();
    dialog->Destroy();
}

void PluginApp::ShowHelpContents()
{
    if (GetApplicationServices().showHelp)
    {
        // Only the installed help file is ever opened, whatever the event
        // carried.
        GetApplicationServices().showHelp(GetHelpFilePath());
        return;
    }
    OpenHelpContents();
}

void PluginApp::DispatchThreadEvent(wxThreadEvent& event)
{
    const ApplicationServices& services = GetApplicationServices();
    switch (event.GetId())
    {
    case ThreadEventId::CreateMainWindow:
        CreateMainWindow();
        ShowMainWindow();
        break;
    case ThreadEventId::EndMainLoop:
        ExitMainLoop();
        break;
    case ThreadEventId::MainWindowGone:
        ForgetMainWindow(mainWindow);
        break;
    case ThreadEventId::BreakOffDialogs:
        // Handled in whatever loop runs now: a dialog's own loop ends once
        // this returns, and the window's close that follows asks nothing.
        BreakOffModalDialogs();
        break;
    case ThreadEventId::CloseMainWindow:
        // The host unloads the plug-in: the window prepares its close. Its
        // dialogs were broken off just before, so its offer to save asks
        // nobody; should a loop of its own run, the window may go in it.
        if (HasLiveMainWindow())
            if (auto* window = dynamic_cast<MainWindowBase*>(mainWindow))
            {
                const wxWeakRef<wxFrame> alive(mainWindow);
                window->OnHostShutdown();
                if (!alive)
                    ForgetMainWindow(mainWindow);
            }
        [[fallthrough]];
    case ThreadEventId::CloseMainWindowForShutdown:
        if (mainWindow)
        {
            MainWindowClosing.store(true);
            mainWindow->Destroy();
        }
        else
        {
            std::lock_guard<std::mutex> lock(closingMutex);
            closingDone.notify_all();
        }
        break;
    case ThreadEventId::RaiseMainWindow:
        if (mainWindow)
        {
            if (mainWindow->IsIconized())
                mainWindow->Iconize(false);
            mainWindow->Raise();
        }
        break;
    case ThreadEventId::StartHotFolders:
        if (!GetEngineQueue().IsShuttingDown() && services.startHotFolders)
            services.startHotFolders();
        break;
    case ThreadEventId::StopHotFolders:
        if (services.stopHotFolders)
            services.stopHotFolders();
        break;
    case ThreadEventId::HotFolderStatus:
        if (services.hotFolderStatus)
            services.hotFolderStatus(event.GetInt());
        break;
    case ThreadEventId::ShowHelp:
        if (HasLiveMainWindow())
            mainWindow->SetFocus();
        ShowHelpContents();
        break;
    case ThreadEventId::ShowAbout:
        ShowAboutBox();
        break;
    case ThreadEventId::RaiseAbout:
        if (wxWindow* about = wxWindow::FindWindowById(AboutWindowId))
        {
            about->Raise();
            about->SetFocus();
        }
        break;
    case ThreadEventId::ShowIntroduction:
        ShowIntroductionWhenFree(false);
        break;
    case ThreadEventId::DeferredEvent:
        if (event.GetInt() == ThreadEventId::ShowIntroduction)
            ShowIntroductionWhenFree(true);
        else if (HasLiveMainWindow() && services.deliverDeferredEvent)
            services.deliverDeferredEvent(event.GetInt(), static_cast<int32_t>(event.GetExtraLong()),
                                          event.GetString());
        break;
    case ThreadEventId::WorkerMessage:
    case ThreadEventId::WorkerFileDialog:
    case ThreadEventId::WorkerFontDialog:
        if (HasLiveMainWindow() && services.showWorkerRequest)
            services.showWorkerRequest(event);
        else if (services.wakeWorkerRequest)
            services.wakeWorkerRequest(event);
        break;
    case ThreadEventId::EngineProgress:
        GetBusyState().UpdateEngineProgress(event.GetInt(), static_cast<int32_t>(event.GetExtraLong()), 0);
        break;
    case ThreadEventId::ShowEngineProgress:
        GetBusyState().OpenProgressDialog();
        break;
    case ThreadEventId::CloseEngineProgress:
        GetBusyState().CloseProgressDialog();
        break;
    case ThreadEventId::RefreshViews:
        if (HasLiveMainWindow() && services.refreshViews)
            services.refreshViews(event.GetInt());
        break;
    case ThreadEventId::LinkedFileResults:
    {
        // The sender always attaches the list; it is dropped with the event
        // when nobody takes it.
        std::shared_ptr<PolePdf> list = event.GetPayload<std::shared_ptr<PolePdf>>();
        if (HasLiveMainWindow() && services.linkedFileResults)
            services.linkedFileResults(event.GetInt(), std::move(list));
        break;
    }
    case ThreadEventId::RedrawToolbars:
        if (services.redrawToolbarDocks)
            services.redrawToolbarDocks();
        break;
    case ThreadEventId::OneMarkPalette:
        if (HasLiveMainWindow() && services.buildOneMarkPalette)
            services.buildOneMarkPalette(event.GetPayload<OneMarkInfo>());
        break;
    case ThreadEventId::OpenJobInWindow:
        OpenJobInMainWindow(HasLiveMainWindow(), event.GetString());
        break;
    default:
        if (services.handleOtherEvent)
            services.handleOtherEvent(event);
        HandleEngineEvent(event);
        break;
    }
}

bool CloseMainWindowAndWait(std::chrono::seconds bound)
{
    std::unique_lock<std::mutex> lock(closingMutex);
    if (!PostToApplication(ThreadEventId::CloseMainWindow))
        return false;
    return closingDone.wait_for(lock, bound, [] { return !MainWindowExists.load(); });
}

} // namespace host

#include "PluginApp.h"

#include "EngineEvents.h"
#include "GuiThread.h"
#include "StartupServices.h"
#include "ThreadEvents.h"
#include "WorkThread.h"

#include "CommandData.h"
#include "CommandQueue.h"
#include "EngineReply.h"
#include "NamedMutex.h"
#include "TextTable.h"
#include "UConfig.h"

#include <condition_variable>
#include <mutex>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mimetype.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace host {

namespace {

MainWindowFactory mainWindowFactory;
ApplicationServices applicationServices;

// The host thread waits here at unload until the main window is gone.
std::mutex closingMutex;
std::condition_variable closingDone;

std::once_flag textTableOnce;

// The stand-in until the full main window is built: a frame that says what
// it is, so that opening it can be seen and tested.
class PlaceholderMainWindow : public MainWindowBase
{
public:
    PlaceholderMainWindow() : MainWindowBase("Vorlex Radozur")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Vorlex Radozur"), 1, wxALL | wxEXPAND, 20);
        SetSizerAndFit(sizer);
    }
};

} // namespace

void SetMainWindowFactory(MainWindowFactory factory)
{
    mainWindowFactory = std::move(factory);
}

void SetApplicationServices(const ApplicationServices& services)
{
    applicationServices = services;
}

MainWindowBase::MainWindowBase(const wxString& title) : wxFrame(nullptr, wxID_ANY, title) {}

MainWindowBase::~MainWindowBase()
{
    if (auto* app = dynamic_cast<PluginApp*>(wxTheApp))
        app->ForgetMainWindow(this);
    PostToApplication(ThreadEventId::MainWindowGone);
}

void PluginApp::ForgetMainWindow(wxFrame* window)
{
    if (window != mainWindow)
        return;
    mainWindow = nullptr;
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

PluginApp::PluginApp() = default;

PluginApp::~PluginApp()
{
    SetApplicationSink(nullptr);
}

void PluginApp::InitApp()
{
    std::call_once(textTableOnce, [] { BuildTextTable(); });
    InstallStartupServices(std::this_thread::get_id());
    {
        wxLocale probe;
        systemLanguage = static_cast<wxLanguage>(wxLocale::GetSystemLanguage());
    }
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
    Bind(wxEVT_THREAD, &PluginApp::DispatchThreadEvent, this, ThreadEventId::First, ThreadEventId::Last);
    // The viewer ends its own session; the toolkit must neither veto nor
    // close windows when the user logs off.
    Bind(wxEVT_QUERY_END_SESSION, [](wxCloseEvent&) {});
    Bind(wxEVT_END_SESSION, [](wxCloseEvent&) {});
    SetApplicationSink(this);
    // Engine replies reach the application as thread events.
    PostEngineRepliesTo(this);
    PostToApplication(ThreadEventId::StartHotFolders);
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
    MainWindowExists.store(false);
    runningMutex.reset();
    return 0;
}

void PluginApp::CreateMainWindow()
{
    std::lock_guard<std::mutex> lock(StartLock());
    GetEngineQueue().SetMainWindowReady(false);
    mainWindow = mainWindowFactory ? mainWindowFactory() : new PlaceholderMainWindow;
    MainWindowExists.store(mainWindow != nullptr);
    if (mainWindow)
        SetTopWindow(mainWindow);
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
    mainWindow->Show();
    mainWindow->Raise();
}

wxString HotJobCommandLine(const wxString& path, const wxString& arguments, bool quote)
{
    return path + " " + (quote ? "\"" + arguments + "\"" : arguments);
}

bool IsDirectlyRunnable(const wxString& path)
{
    const wxString extension = wxFileName(path).GetExt().Lower();
    return extension == "exe" || extension == "com" || extension == "bat" || extension == "cmd";
}

void PluginApp::RunAfterHotJob(const wxString& path, const wxString& arguments, bool quote)
{
    wxString command;
    if (IsDirectlyRunnable(path))
        command = HotJobCommandLine(path, arguments, quote);
    else
    {
        std::unique_ptr<wxFileType> type(
            wxTheMimeTypesManager->GetFileTypeFromExtension(wxFileName(path).GetExt()));
        if (!type)
            return;
        const wxString open = type->GetOpenCommand(path);
        if (open.empty())
            return;
        command = open + (arguments.empty() ? wxString() : " " + (quote ? "\"" + arguments + "\"" : arguments));
    }
    if (applicationServices.execute)
        applicationServices.execute(command);
    else
        wxExecute(command, wxEXEC_ASYNC);
}

void PluginApp::DispatchThreadEvent(wxThreadEvent& event)
{
    const ApplicationServices& services = applicationServices;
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
    case ThreadEventId::CloseMainWindowForShutdown:
    case ThreadEventId::CloseMainWindow:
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
    case ThreadEventId::HotFolderScanNow:
        if (services.hotFolderScanNow)
            services.hotFolderScanNow();
        break;
    case ThreadEventId::PauseHotScan:
    case ThreadEventId::ResumeHotScan:
        if (services.pauseHotScan)
            services.pauseHotScan(event.GetId() == ThreadEventId::PauseHotScan);
        break;
    case ThreadEventId::RunAfterHotJob:
    {
        // The sender always attaches the record: path, arguments, quote flag.
        const DataString record = event.GetPayload<DataString>();
        if (!record.name.empty())
            RunAfterHotJob(record.name, record.value, record.flag);
        break;
    }
    case ThreadEventId::ShowHelp:
        if (services.showHelp)
            services.showHelp(event.GetString());
        break;
    case ThreadEventId::ShowAbout:
        if (services.showAbout)
            services.showAbout(mainWindow);
        break;
    default:
        if (services.handleOtherEvent)
            services.handleOtherEvent(event);
        else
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

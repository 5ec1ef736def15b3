#include "GuiThread.h"

#include "AcroFunc.h"
#include "DisplayLoss.h"
#include "HostTables.h"
#include "IdleProc.h"
#include "JobRun.h"
#include "KitState.h"
#include "PluginApp.h"
#include "ThreadEvents.h"
#include "ThreadName.h"
#include "ThreadStock.h"
#include "ToolkitLog.h"

#include "CmykToScreen.h"
#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "EngineIdle.h"
#include "HostLanguage.h"
#include "UConfig.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <thread>

#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

using namespace hostsdk;

namespace host {

std::atomic<bool> RememberedEngineAnswer{false};

namespace {
std::atomic<void*> parentWindow{nullptr};
}

void* GetParentWindow()
{
    return parentWindow.load();
}

void SetParentWindow(void* window)
{
    parentWindow.store(window);
}

namespace {

// The handshake between the host thread, which waits, and the GUI thread,
// which signals that its application is ready or ends without being so.
struct ReadyRecord {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    bool ended = false;
    wxString failure;

    void Signal()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready = true;
        changed.notify_all();
    }
    void End(const wxString& why)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        if (!ready && failure.empty())
            failure = why;
        changed.notify_all();
    }
};

struct PluginState {
    wxString hostVersion;
    wxString hostLanguage;
    bool installationValid = true;
    wxString guiFailure;
    std::thread guiThread;
    std::shared_ptr<ReadyRecord> ready;
    Callback idleCallback = nullptr;
    bool idleRegistered = false;
    std::unique_ptr<CommandQueue> queue;
    std::unique_ptr<AcroFunc> engine;
    std::unique_ptr<EngineIdle> idle;
    UnloadServices unloadServices;
    std::mutex colourMutex;
    std::unique_ptr<CmykTransformWarmUp> colourWarmUp;
};

PluginState& P()
{
    static PluginState state;
    return state;
}

std::atomic<long> lastGuiThreadId{0};

uint32_t GuiThreadMain(std::shared_ptr<ReadyRecord> ready)
{
    NameThisThread("vlx-interface");
    lastGuiThreadId.store(static_cast<long>(gettid()));
    if (!Host().moduleInstance)
    {
        ready->End("the plug-in module is not known");
        return 0;
    }
    wxApp::SetInitializerFunction(&CreatePluginApp);
    // Before the toolkit starts: its start-up error is not to come before
    // the plug-in's own line about it.
    RouteToolkitLog();
    int argc = 0;
    wxChar* argv[] = {nullptr};
    // A failed initialisation still counts once: it is ended here, so that
    // a later start tries afresh instead of finding a library without an
    // application.
    const bool initialised = wxInitialize(argc, argv);
    if (!initialised || !wxTheApp)
    {
        wxUninitialize();
        ready->End("the window system cannot be started (no display?)");
        return 0;
    }
    // After the toolkit's start, which installs its own handler.
    InstallDisplayLossHandler();
    // Before any other thread draws with the toolkit's device contexts.
    ThreadStock::HoldToolkitStock();
    InstallToolkitAssertHandler();
    uint32_t result = 0;
    {
        // The toolkit's log windows stay away for the thread's whole run.
        wxLogNull quiet;
        {
            UConfig settings("Vorlex Radozur", "FELK studio", GetPluginProgramPath());
            wxString path;
            // The files beside the module win: the store may name the folder
            // of the viewer, of another build or of a moved installation.
            // The stored folder is taken only when the module's own folder
            // lacks the run-time files and the stored one holds them.
            if (!HoldsRunTimeFiles(GetPluginProgramPath()) &&
                settings.ReadString("/Path/Program Path", &path) && HoldsRunTimeFiles(path))
                SetPluginProgramPath(path);
        }
        auto* app = static_cast<PluginApp*>(wxTheApp);
        app->InitApp();
        ready->Signal();
        // wxEntry initialises once more (counted), runs the main loop and
        // the application's exit; the final clean-up is wxUninitialize's.
        wxEntry(argc, argv);
        result = 1;
    }
    wxUninitialize();
    ready->End(wxString());
    return result;
}

// Waits until the record says ready or ended, within the bound.
bool WaitForReady(ReadyRecord& ready)
{
    std::unique_lock<std::mutex> lock(ready.mutex);
    return ready.changed.wait_for(lock, std::chrono::seconds(GuiWaitSeconds),
                                  [&] { return ready.ready || ready.ended; }) &&
           ready.ready && !ready.ended;
}

bool WaitForEnd(ReadyRecord& ready)
{
    std::unique_lock<std::mutex> lock(ready.mutex);
    return ready.changed.wait_for(lock, std::chrono::seconds(GuiWaitSeconds), [&] { return ready.ended; });
}

void RunIdleProc(void*)
{
    IdleProc();
}

} // namespace

bool HoldsRunTimeFiles(const wxString& folder)
{
    return !folder.empty() && wxFileName(folder, RunTimeMarkerFile).FileExists();
}

std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

wxString GetHostVersionText() { return P().hostVersion; }
wxString GetPluginHostLanguage() { return P().hostLanguage; }
bool IsInstallationValid() { return P().installationValid; }

wxString GetGuiFailure() { return P().guiFailure; }
long GetLastGuiThreadId() { return lastGuiThreadId.load(); }
bool IsGuiRunning() { return P().guiThread.joinable() && P().guiFailure.empty(); }
AcroFunc* GetEngine() { return P().engine.get(); }
EngineIdle* GetEngineIdle() { return P().idle.get(); }

void SetUnloadServices(const UnloadServices& services) { P().unloadServices = services; }
const UnloadServices& GetUnloadServices() { return P().unloadServices; }

wxString HostLanguageCode(const wxString& locale)
{
    wxString code = locale.Left(2).Upper();
    return code == "CS" ? wxString("CZ") : code;
}

void FindProgramFolder()
{
    PluginState& p = P();
    PathName folder = nullptr;
    const bool found = InHostFrame(
        [&]
        {
            folder = View().appFolderPath(FolderCategoryApplication, FolderKindPlugIns, false);
            if (!folder)
                return;
            char text[4096] = {};
            Support().pathText(folder, text, sizeof text);
            if (text[0])
                SetPluginProgramPath(FromHost(text) + wxFileName::GetPathSeparator() + "Vorlex");
        });
    if (!found || !folder || GetPluginProgramPath().empty() || !wxFileName::DirExists(GetPluginProgramPath()))
        p.installationValid = false;
    if (folder)
        InHostFrame([&] { Support().releasePath(folder); });
}

void EnsureEngine()
{
    PluginState& p = P();
    if (p.engine)
        return;
    if (!p.queue)
    {
        p.queue = std::make_unique<CommandQueue>();
        // The GUI thread started before this queue existed: without its id
        // the queue takes a worker's wait for the GUI thread's, which
        // returns at once while the busy loop runs, and the engine then
        // writes into the worker's records after it went on.
        p.queue->SetGuiThread(GetGuiThreadId());
        InstallEngineQueue(*p.queue);
    }
    p.engine = std::make_unique<AcroFunc>();
    AcroFunc* engine = p.engine.get();
    p.idle = std::make_unique<EngineIdle>(
        *p.queue, [engine](int32_t code, std::unique_ptr<CommandData> command, int& count)
        { return ExecuteCommand(*engine, code, std::move(command), count); });
    EngineIdle* idle = p.idle.get();
    idle->SetShutdownHandler(
        [engine]
        {
            engine->CloseAllDocuments();
            UnregisterNotifications();
        });
    idle->SetCloseDocumentsHandler([engine] { engine->CloseDocument(nullptr); });
    idle->SetCloseFinishedHandler([engine] { engine->CloseFinishedDocuments(); });
    InstallQueueHooks(*p.queue, *idle);
    idle->SetFailureHandler([engine] { ReplayAfterFailure(*engine); });
    SetInteractiveExportEndHandler(
        [idle]
        {
            idle->SetSkipCount(0);
            idle->SetPaused(true);
        });
    SetInteractiveExportTakenHandler(
        [idle]
        {
            idle->SetSkipCount(2);
            idle->SetPaused(false);
        });
}

void EnsureIdleRegistered()
{
    PluginState& p = P();
    if (p.idleRegistered)
        return;
    InHostFrame(
        [&]
        {
            p.idleCallback = NewHostCallback(&RunIdleProc);
            View().registerIdle(p.idleCallback, nullptr, 5);
            p.idleRegistered = true;
        });
}

void RequestIdleRound()
{
    // The table is in place from the load on, before any hook can call this;
    // the viewer's request never raises, so no host frame is needed.
    const void* table = Host().acroView.table;
    if (!table)
        return;
    if (const auto request = static_cast<const AcroViewTable*>(table)->requestIdle)
        request();
}

void StartColourWarmUp()
{
    PluginState& p = P();
    std::lock_guard<std::mutex> lock(p.colourMutex);
    if (p.colourWarmUp)
        return;
    // The output profile lies beside the language files in the plug-in's
    // folder, not in an "icc" folder beside the viewer program.
    if (wxFileName(GetPluginProgramPath(), CmykProfileFileName).FileExists())
        SetCmykProfileFolder(GetPluginProgramPath());
    p.colourWarmUp = std::make_unique<CmykTransformWarmUp>();
}

bool StartGuiThread()
{
    PluginState& p = P();
    InstallUnloadServices();
    FindProgramFolder();
    // A job's first colour needs the transform. Started before the
    // interface thread, it is built while the toolkit starts, and a job
    // handed over right after the start does not wait for it. A folder
    // without the run-time files may be replaced by the stored one on the
    // interface thread, which then starts it.
    if (HoldsRunTimeFiles(GetPluginProgramPath()))
        StartColourWarmUp();
    InHostFrame(
        [&]
        {
            int16_t major = 0;
            int16_t minor = 0;
            View().appVersion(&major, &minor);
            p.hostVersion = wxString::Format("%i.%i", major, minor);
            char language[48] = {};
            View().appLanguage(language, sizeof language);
            p.hostLanguage = HostLanguageCode(FromHost(language));
            if (!p.hostLanguage.empty())
                SetHostLanguage(p.hostLanguage);
        });
    if (Host().hostWindow)
        SetParentWindow(Host().hostWindow);

    std::lock_guard<std::mutex> lock(StartLock());
    if (!p.guiThread.joinable())
    {
        p.guiFailure.clear();
        p.ready = std::make_shared<ReadyRecord>();
        try
        {
            p.guiThread = std::thread(&GuiThreadMain, p.ready);
        }
        catch (const std::system_error&)
        {
            p.ready.reset();
            return false;
        }
        // Bounded, and ended early by a thread that gave up: a GUI that
        // cannot start (no display) leaves the host and the engine running
        // and is reported when the user asks for the window.
        if (!WaitForReady(*p.ready))
        {
            std::lock_guard<std::mutex> readyLock(p.ready->mutex);
            p.guiFailure = p.ready->failure.empty() ? wxString("the window system did not answer in time")
                                                    : p.ready->failure;
        }
    }
    EnsureIdleRegistered();
    EnsureEngine();
    return true;
}

void UnregisterNotifications()
{
    UnregisterHostNotifications();
    if (AcroFunc* engine = GetEngine())
        engine->UnregisterChangeNotifications();
}

bool PluginUnload()
{
    PluginState& p = P();
    const UnloadServices& services = p.unloadServices;
    if (services.stopTemplateThread)
        services.stopTemplateThread();
    PostToApplication(ThreadEventId::StopHotFolders);
    // Nobody answers a dialog any more: one still open would keep its loop,
    // and the busy state with it, on the GUI thread past the unload; a
    // worker waiting for an answer gets the preset one.
    PostToApplication(ThreadEventId::BreakOffDialogs);
    if (p.queue)
    {
        p.queue->CancelQueuedCommands(true);
        p.queue->ReleaseWaitingSenders();
    }
    if (services.waitForHotScanPass)
        services.waitForHotScanPass();
    // A job run's export was cancelled above; its thread ends now.
    StopJobRun();
    if (p.queue)
        p.queue->CancelQueuedCommands(true);
    if (services.stopLinkedFileThread)
        services.stopLinkedFileThread();

    std::lock_guard<std::mutex> lock(StartLock());
    if (MainWindowExists.load())
        CloseMainWindowAndWait(std::chrono::seconds(GuiWaitSeconds));
    if (services.shutDownBusyState)
        services.shutDownBusyState();
    if (services.releaseImageLibrary)
        services.releaseImageLibrary();
    if (p.idleRegistered)
    {
        InHostFrame(
            [&]
            {
                View().unregisterIdle(p.idleCallback, nullptr);
                Core().destroyCallback(p.idleCallback);
            });
        p.idleCallback = nullptr;
        p.idleRegistered = false;
    }
    UnregisterNotifications();
    if (p.guiThread.joinable())
    {
        PostToApplication(ThreadEventId::EndMainLoop);
        if (!WaitForEnd(*p.ready))
        {
            // The thread runs this module's code: the unload goes on only
            // once it has ended, however late.
            p.guiFailure = "the GUI thread did not end in time";
            std::fprintf(stderr, "Vorlex Radozur: the interface thread did not end within %d s; waiting for it\n",
                         GuiWaitSeconds);
        }
        p.guiThread.join();
        p.ready.reset();
    }
    {
        std::lock_guard<std::mutex> lock(p.colourMutex);
        p.colourWarmUp.reset();
    }
    if (services.releaseFontLibrary)
        services.releaseFontLibrary(p.engine.get());
    if (services.releaseBusyState)
        services.releaseBusyState();
    SetInteractiveExportEndHandler(nullptr);
    SetInteractiveExportTakenHandler(nullptr);
    if (p.queue)
        DisconnectQueueHooks(*p.queue);
    p.idle.reset();
    p.engine.reset();
    p.queue.reset();
    return true;
}

} // namespace host

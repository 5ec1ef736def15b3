#include "HotFolderService.h"

#include "EngineEvents.h"
#include "GuiThread.h"
#include "HostTables.h"
#include "PluginApp.h"
#include "ThreadEvents.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CommandQueue.h"
#include "EngineSenders.h"
#include "FileNameChars.h"
#include "HotFolder.h"
#include "HotJobRoad.h"
#include "HotJobRun.h"
#include "HotFolderReload.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderState.h"
#include "HotScanThread.h"
#include "JobReport.h"
#include "ProgramStarter.h"
#include "RegConfig.h"
#include "ScanClock.h"
#include "SettingsReloadHooks.h"
#include "TextTable.h"
#include "UConfig.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include <wx/filename.h>

namespace host {

namespace {

std::atomic<bool> stopping{false};
std::atomic<int32_t> recordedStatus{HotFolderState::StatusReady};

// The owner of the hot folders' controller and scan threads. GUI thread,
// and the host thread at unload.
struct Owner
{
    std::mutex lock;
    std::unique_ptr<HotFolder> hotFolder;
    std::unique_ptr<HotScanThread> scan;
    // Stopped threads not joined yet: joined once they have ended, so the
    // GUI thread never waits for one.
    std::vector<std::unique_ptr<HotScanThread>> stopped;
    // The job runs of the scan threads, whose export waits a stop wakes.
    std::vector<std::weak_ptr<HotJobRun>> runs;
};

Owner& O()
{
    static Owner owner;
    return owner;
}

void JoinEndedThreads(Owner& owner)
{
    auto& list = owner.stopped;
    for (auto it = list.begin(); it != list.end();)
        it = (*it)->HasEnded() ? list.erase(it) : std::next(it);
}

// The service's line at each job's start, and when a stop broke it off.
// Every end that came to an end has its line from the job's end, as the
// jobs that end without running have.
JobQueueStep::JobRunner TellingJobRun(const ScanThreadContext& context,
                                      JobQueueStep::JobRunner run)
{
    HotJobEnd* end = &context.end;
    return [end, run](const ClaimedJob& claimed, wxArrayString& names)
    {
        // A ticket's job is known by its ticket, as its end line names it.
        const wxString first =
            !claimed.controlFile.empty() || names.empty() ? claimed.controlFile : names[0];
        HotFolderServiceLine("job started: " + first + " (hot folder " + claimed.job.folder.path +
                             ")");
        end->ClearLastOutcome();
        run(claimed, names);
        // A job broken off by the service's stop has no end: its inputs stay
        // and it is redone at the next start, so it is neither done nor
        // failed.
        if (!end->GetLastOutcome().ended)
            HotFolderServiceLine("job broken off: " + first + "; it is redone at the next start");
    };
}

// Test hook, for the end-to-end tests of the service only: the environment
// variable VLX_HOTFOLDER_TEST_STEP="STEP:pause" or "STEP:kill" names a step
// of a job (as HotJobRunServices::stepTaken tells them), "STEP#N:..." its
// Nth time (the second input moved, the second part of a split output).
// At that time the job either waits there until the service is stopped, or
// the process kills itself with SIGKILL, as a crash would at that moment.
// Either way one line on the service's output says so first, so the test
// knows where the job is. Unset, nothing changes.
std::function<void(const char*)> TestStepHook()
{
    const char* value = std::getenv("VLX_HOTFOLDER_TEST_STEP");
    if (!value)
        return {};
    const std::string setting = value;
    const std::size_t colon = setting.rfind(':');
    if (colon == std::string::npos)
        return {};
    std::string step = setting.substr(0, colon);
    const std::string action = setting.substr(colon + 1);
    if (action != "pause" && action != "kill")
        return {};
    int nth = 1;
    std::string told = step;
    if (const std::size_t hash = step.find('#'); hash != std::string::npos)
    {
        nth = std::atoi(step.c_str() + hash + 1);
        if (nth < 1)
            return {};
        told = step.substr(0, hash) + " #" + std::to_string(nth);
        step.resize(hash);
    }
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [step, told, action, nth, seen](const char* taken)
    {
        if (step != taken || ++*seen != nth)
            return;
        HotFolderServiceLine(wxString::FromUTF8("test hook: " + action + " at " + told));
        if (action == "kill")
            ::raise(SIGKILL);
        while (!AreHotFoldersStopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
}

// Test hook, for the end-to-end tests of the service only: the environment
// variable VLX_HOTFOLDER_TEST_CLOCK names a file holding a number of
// milliseconds by which the scan's clock runs ahead of the steady clock. A
// test writes a larger number to tick the clock (a ticket's time-out, a
// file's quiet time) instead of waiting. Unset, the steady clock is used.
class TestOffsetClock : public ScanClock
{
public:
    explicit TestOffsetClock(std::string path) : m_path(std::move(path)) {}

    ScanTime Now() const override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        struct stat st
        {
        };
        if (::stat(m_path.c_str(), &st) == 0 &&
            (st.st_mtim.tv_sec != m_read.tv_sec || st.st_mtim.tv_nsec != m_read.tv_nsec ||
             st.st_size != m_size))
        {
            m_read = st.st_mtim;
            m_size = st.st_size;
            std::ifstream in(m_path);
            long long offset = 0;
            // Only forward: a clock that went back would undo waits.
            if (in >> offset && offset > m_offsetMs)
                m_offsetMs = offset;
        }
        return ScanTime(GetSteadyScanClock().Now().GetValue() + m_offsetMs);
    }

private:
    std::string m_path;
    mutable std::mutex m_lock;
    mutable timespec m_read{};
    mutable off_t m_size = -1;
    mutable long long m_offsetMs = 0;
};

const ScanClock& ServiceScanClock()
{
    static const std::unique_ptr<ScanClock> test = []() -> std::unique_ptr<ScanClock>
    {
        const char* path = std::getenv("VLX_HOTFOLDER_TEST_CLOCK");
        if (!path || !*path)
            return nullptr;
        return std::make_unique<TestOffsetClock>(path);
    }();
    return test ? *test : GetSteadyScanClock();
}

HotScanServices ScanServices()
{
    HotScanServices services;
    JobEndServices& end = services.endServices;
    end.showFileInViewer = [](int threadId, const wxString& file)
    { ShowFileInViewer(threadId, file, 0); };
    end.showStatusLight = [](int state) { SetHotFolderStatus(state); };
    end.notice = &HotFolderServiceLine;
    end.programs = &GetProgramStarter();
    services.makeRunner = [](const ScanThreadContext& context)
    {
        auto run = std::make_shared<HotJobRun>(
            context.state, context.report, context.end, context.threadId,
            [&context]
            {
                HotJobRunServices run = MakeHotJobRunServices(&AreHotFoldersStopping, &context.clock);
                run.stepTaken = TestStepHook();
                return run;
            }());
        {
            Owner& owner = O();
            std::lock_guard<std::mutex> lock(owner.lock);
            auto& runs = owner.runs;
            runs.erase(std::remove_if(runs.begin(), runs.end(),
                                      [](const std::weak_ptr<HotJobRun>& held)
                                      { return held.expired(); }),
                       runs.end());
            runs.push_back(run);
        }
        return TellingJobRun(context, [run](const ClaimedJob& claimed, wxArrayString& names)
                             { run->RunHotFolderJob(claimed, names); });
    };
    services.notice = &HotFolderServiceLine;
    services.settingsLocked = &IsHotFolderSettingsMutexHeld;
    services.settingsFile = GetRegistryFileName(ConfigAppName, ConfigVendorName);
    services.reload = &ReloadHotFoldersFromSettings;
    services.setStatus = &SetHotFolderStatus;
    services.shownStatus = &GetHotFolderStatus;
    services.afterCycle = [] { GetProgramStarter().ReapEnded(); };
    return services;
}

void InstallApplicationHooks()
{
    ApplicationServices app = GetApplicationServices();
    app.startHotFolders = &StartHotFolders;
    app.stopHotFolders = &StopHotFolders;
    app.hotFolderStatus = [](int32_t state) { GetBusyState().SetHotFolderState(state); };
    SetApplicationServices(app);
}

void InstallReportHooks()
{
    JobReportHooks hooks;
    hooks.showStatusLight = &SetHotFolderStatus;
    hooks.recordedStatus = [] { return static_cast<int>(GetHotFolderStatus()); };
    hooks.reportFailure = &HotFolderServiceLine;
    GetJobReport().SetHooks(std::move(hooks));
}

} // namespace

void StartHotFolders()
{
    // The run of one job file has neither: it never watches folders.
    if (stopping || GetEngineQueue().IsShuttingDown() ||
        !(IsHotFolderServiceMode() || MainWindowExists.load()))
        return;
    Owner& owner = O();
    std::unique_lock<std::mutex> lock(owner.lock);
    JoinEndedThreads(owner);
    if (!owner.hotFolder)
    {
        // The reload inside posts this event again, which then starts the
        // scan.
        lock.unlock();
        auto made = std::make_unique<HotFolder>(
            GetHotFolderState(),
            [] { return HotFolder::MakeJobController(GetPluginProgramPath()); },
            &ReloadHotFoldersFromSettings);
        lock.lock();
        if (!owner.hotFolder)
            owner.hotFolder = std::move(made);
        return;
    }
    // The service keeps scanning with no folder active, so that it follows
    // the settings file when a folder is added.
    if (owner.scan || !(GetHotFolderState().anyFolderActive.load() || IsHotFolderServiceMode()))
        return;
    owner.scan = std::make_unique<HotScanThread>(GetHotFolderState(), GetJobReport(),
                                                 ServiceScanClock(), ScanServices());
    owner.scan->Start();
}

void StopHotFolders()
{
    Owner& owner = O();
    std::lock_guard<std::mutex> lock(owner.lock);
    JoinEndedThreads(owner);
    if (!owner.scan || (IsHotFolderServiceMode() && !stopping.load()))
        return;
    owner.scan->RequestStop();
    owner.stopped.push_back(std::move(owner.scan));
}

void StopHotFoldersAndWait()
{
    stopping = true;
    Owner& owner = O();
    std::vector<std::unique_ptr<HotScanThread>> threads;
    std::unique_ptr<HotFolder> hotFolder;
    {
        std::lock_guard<std::mutex> lock(owner.lock);
        if (owner.scan)
            owner.stopped.push_back(std::move(owner.scan));
        threads = std::move(owner.stopped);
        owner.stopped.clear();
        hotFolder = std::move(owner.hotFolder);
    }
    for (auto& thread : threads)
        thread->RequestStop();
    // A job waiting for its export's end is broken off; it is redone at the
    // next start.
    {
        std::lock_guard<std::mutex> lock(owner.lock);
        for (const std::weak_ptr<HotJobRun>& held : owner.runs)
            if (const std::shared_ptr<HotJobRun> run = held.lock())
                run->GetExportWait().Wake();
        owner.runs.clear();
    }
    for (auto& thread : threads)
        thread->Join();
    // The operator sees the service's end as its last line.
    if (!threads.empty() && IsHotFolderServiceMode())
        HotFolderServiceLine("hot folders stopped");
    threads.clear();
    // The controller goes once no thread can use it.
    hotFolder.reset();
    GetProgramStarter().ReapEnded();
    // Stays set: a start event still queued for the interface thread must
    // not start a scan after the unload joined it. The next start of the
    // plug-in clears it.
}

bool AreHotFoldersStopping()
{
    return stopping.load();
}

bool IsHotScanRunning()
{
    Owner& owner = O();
    std::lock_guard<std::mutex> lock(owner.lock);
    return owner.scan != nullptr;
}

void SetHotFolderStatus(int32_t state)
{
    if (state <= 0)
        return;
    recordedStatus = state;
    PostToApplication(ThreadEventId::HotFolderStatus, wxString(), state);
}

int32_t GetHotFolderStatus()
{
    return GetJobReport().IsRunning() ? HotFolderState::StatusWorking : recordedStatus.load();
}

HotFolderSignals ApplicationHotFolderSignals()
{
    HotFolderSignals signals;
    signals.postToApplication = [](int eventId) { PostToApplication(eventId); };
    signals.setStatus = &SetHotFolderStatus;
    return signals;
}

void ReloadHotFoldersFromSettings()
{
    ReloadHotFolders(GetHotFolderState(), ApplicationHotFolderSignals());
}

void ReloadHotFolderDateSettings()
{
    ReloadDateSettings(GetHotFolderState());
}

void InstallHotFolderServices()
{
    stopping = false;
    InstallApplicationHooks();
    InstallReportHooks();
    // The preferences reach the hot folders through these.
    SetSettingsReloadHooks(&ReloadHotFolderDateSettings, &ReloadHotFoldersFromSettings);
}

void InstallHotFolderCalls()
{
    HotFolderCalls calls;
    calls.install = &InstallHotFolderServices;
    calls.stopAndWait = &StopHotFoldersAndWait;
    calls.isJobReportOpen = [] { return GetJobReport().IsRunning(); };
    // A hot-folder job's report is the one job report of the process.
    calls.breakJobReport = [] { GetJobReport().BreakJobReport(); };
    calls.isRunningJob = [](int32_t requestor)
    { return GetJobReport().IsRunning() && GetJobReport().GetOwnerThread() == requestor; };
    SetHotFolderCalls(std::move(calls));
}

} // namespace host

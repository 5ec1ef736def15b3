#pragma once
// The scan thread of the hot folders: a joinable thread owned by whoever
// started it, stopped and joined before the plug-in unloads. Between cycles
// it waits about three seconds (ScanWake), less when a file arrived or a
// job ended. Each cycle it follows the settings file, keeps off while a
// settings palette is open anywhere, takes the lock of every watched folder
// (each time it takes a folder's lock, the jobs a kill interrupted there are
// recovered first), runs a scan cycle and then the queue step, which hands a
// prepared job to the job run.

#include "FolderLocks.h"
#include "HotJobEnd.h"
#include "JobQueueStep.h"
#include "ScanClock.h"
#include "ScanWake.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <wx/string.h>

class FileCompleteness;
class HotFolderState;
class JobReport;

// What a job run on the scan thread works with.
struct ScanThreadContext
{
    HotFolderState& state;
    JobReport& report;
    HotJobEnd& end;
    FileCompleteness& completeness;
    const ScanClock& clock;
    int threadId; // the scan thread's requestor id (its gettid)
};

// What the scan thread asks of the rest of the program. Each may be left
// empty.
struct HotScanServices
{
    // The job end's services; its scan request wakes this thread.
    JobEndServices endServices;
    // The job run of a claimed job; without one no job is claimed.
    std::function<JobQueueStep::JobRunner(const ScanThreadContext& context)> makeRunner;
    // A line for the service's output: a folder's state changed, a file
    // was left aside.
    std::function<void(const wxString& line)> notice;
    // Some process holds the hot-folder settings mutex (a settings palette
    // is open): no scan while it does.
    std::function<bool()> settingsLocked;
    // The settings file followed; empty: not followed.
    wxString settingsFile;
    // Reloads the folder list from the settings (on this thread).
    std::function<void()> reload;
    // Told each time this thread took a folder's lock and recovered the jobs
    // a kill interrupted there (RecoverInterruptedJobs).
    std::function<void(const wxString& folderPath)> recoverFolder;
    // The controller exists (empty: the shared state's).
    std::function<bool()> hasController;
    // The aggregate status for the status light.
    std::function<void(int status)> setStatus;
    std::function<int()> shownStatus;
    // After each cycle (reaps ended programs).
    std::function<void()> afterCycle;
    // inotify asks for scans at once.
    bool watchFolders = true;
};

class HotScanThread
{
public:
    // tickedPoll: the poll's time passes only by Wake().Tick() (tests).
    HotScanThread(HotFolderState& state, JobReport& report, const ScanClock& clock,
                  HotScanServices services, bool tickedPoll = false);
    // Stops and joins.
    ~HotScanThread();
    HotScanThread(const HotScanThread&) = delete;
    HotScanThread& operator=(const HotScanThread&) = delete;

    void Start();
    void RequestStop() { m_wake.RequestStop(); }
    void RequestScanNow() { m_wake.RequestScanNow(); }
    // Waits for the thread's end; stop it first.
    void Join();
    // The thread's loop has returned (joining it then does not wait).
    bool HasEnded() const { return m_ended.load(); }
    ScanWake& Wake() { return m_wake; }

private:
    void Run();
    // Follows the settings file, takes the folders' locks and watches; the
    // state lines of folders that changed.
    void UpdateFolders(class FolderWatch* watch, const ScanThreadContext& context);
    void Recover(const wxString& folderPath, const ScanThreadContext& context);
    void TellFolderStates();

    HotFolderState& m_state;
    JobReport& m_report;
    const ScanClock& m_clock;
    HotScanServices m_services;
    ScanWake m_wake;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};

    // Scan thread only.
    FolderLocks m_locks;
    std::map<std::string, wxString> m_toldStates;
    std::unique_ptr<class SettingsFileWatch> m_settingsWatch;
};

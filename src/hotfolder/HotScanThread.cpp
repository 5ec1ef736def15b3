/*
 * Runs the scan loop of the hot folders on a thread of its own. Run builds the objects a cycle
 * needs on its stack, joins them to the services' callbacks, and then repeats one round: wait,
 * follow settings and locks, tell state changes, retry unfinished ends, scan, run the prepared
 * job, work out the next wait. Other threads reach the loop through the wake object, which takes
 * requests to stop or to scan at once. The folder list is shared under scanLock, so the loop works
 * on copies of it while it takes locks and recovers jobs.
 */
#include "HotScanThread.h"

#include "DroppedFolders.h"
#include "FileCompleteness.h"
#include "FolderStep.h"
#include "FolderWatch.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "HotFolderState.h"
#include "HotJobJournal.h"
#include "HotScan.h"
#include "InputFiles.h"
#include "JobReport.h"
#include "TicketWaits.h"

#include <mutex>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Past the end of a quiet time, so that the look after the wait finds it
// over.
constexpr int64_t QuietEndMarginMs = 5;

// Holds copied values, so a reload that replaces the folder list does not disturb a loop over
// these.
struct FolderView
{
    wxString path;
    wxString name;
    bool active = false;
};

std::vector<FolderView> CopyFolders(HotFolderState& state)
{
    std::lock_guard<std::recursive_mutex> lock(state.scanLock);
    std::vector<FolderView> folders;
    for (const HotFolderData& folder : state.folders)
        folders.push_back(FolderView{folder.path, folder.name, folder.active});
    return folders;
}
} // namespace

HotScanThread::HotScanThread(HotFolderState& state, JobReport& report, const ScanClock& clock,
                             HotScanServices services, bool tickedPoll)
    : m_state(state), m_report(report), m_clock(clock), m_services(std::move(services)),
      m_wake(tickedPoll)
{
    // Without a settings file the watch stays null, and UpdateFolders then never reloads.
    if (!m_services.settingsFile.empty())
        m_settingsWatch = std::make_unique<SettingsFileWatch>(m_services.settingsFile);
}

HotScanThread::~HotScanThread()
{
    // The loop uses this object's members, so it must have returned before they are destroyed;
    // destroying a joinable std::thread would also end the program.
    RequestStop();
    Join();
}

void HotScanThread::Start()
{
    // A second Start does nothing while the thread is joinable, and m_ended stays set, so an
    // object whose loop has returned is not started again.
    if (!m_thread.joinable() && !m_ended)
        m_thread = std::thread(&HotScanThread::Run, this);
}

void HotScanThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void HotScanThread::Recover(const wxString& folderPath, const ScanThreadContext& context)
{
    HotFolderData folder;
    {
        // The lock covers just the copy, and the recovery works on that copy. The loop does not
        // break, so of two entries with the same path the last one counts.
        std::lock_guard<std::recursive_mutex> lock(m_state.scanLock);
        bool found = false;
        for (const HotFolderData& entry : m_state.folders)
            if (entry.path == folderPath)
            {
                folder = entry;
                found = true;
            }
        // The path comes from an earlier copy of the list; if it has gone since, there are no
        // settings to recover with.
        if (!found)
            return;
    }
    // A completed end and a job given up have their line from the job's
    // end; the others are told here.
    wxString file;
    wxString said;
    switch (RecoverInterruptedJobs(folder, m_state, m_report, context.end, context.threadId,
                                   &m_clock, &file))
    {
    case JournalRecovery::Redone:
        said = "job interrupted by a stop or a crash, redone: " + file + " (hot folder " +
               folderPath + ")";
        break;
    case JournalRecovery::Unreadable:
        said = "hot folder " + folderPath + ": a job journal that could not be read was set "
               "aside as " + file;
        break;
    case JournalRecovery::None:
    case JournalRecovery::Completed:
    case JournalRecovery::GivenUp:
        break;
    }
    if (!said.empty() && m_services.notice)
        m_services.notice(said);
    // Called whatever the outcome, also when there was no journal.
    if (m_services.recoverFolder)
        m_services.recoverFolder(folderPath);
}

void HotScanThread::UpdateFolders(FolderWatch* watch, const ScanThreadContext& context)
{
    // The reload comes before the copy, so a folder added in the settings is locked, recovered and
    // watched in this same round.
    if (m_settingsWatch && m_settingsWatch->Changed() && m_services.reload)
        m_services.reload();
    const std::vector<FolderView> folders = CopyFolders(m_state);
    std::vector<wxString> active;
    std::vector<wxString> watched;
    for (const FolderView& folder : folders)
    {
        if (!folder.active)
            continue;
        active.push_back(folder.path);
        bool taken = false;
        const FolderLockState state = m_locks.Acquire(folder.path, taken);
        // Each time the lock becomes ours, another process may have left a
        // journal behind: it is read before the folder's first scan.
        if (taken)
            Recover(folder.path, context);
        // A busy or missing folder gets no watch, as its events would wake the loop for files it
        // may not scan. Jobs are looked for in the folder and in its multi-input folder, so both
        // are watched.
        if (state == FolderLockState::Held || state == FolderLockState::NotLockable)
        {
            watched.push_back(HotFolderLayout::FolderPath(folder.path));
            watched.push_back(HotFolderLayout::FolderPath(
                HotFolderLayout::MultiInputFolder(folder.path, folder.name)));
        }
    }
    // A folder made inactive or removed is left to whoever wants it.
    m_locks.KeepOnly(active);
    // The watch is null when watching is off or could not start; the poll alone then finds new
    // files.
    if (watch)
        watch->WatchOnly(watched);
}

// Runs every round but passes on changes only: a folder that stays ready for a hundred rounds
// gives one line, one that goes from ready to skipped and back gives three.
void HotScanThread::TellFolderStates()
{
    if (!m_services.notice)
        return;
    const auto tell = [this](const wxString& key, const wxString& text)
    {
        // A new key starts with an empty text, which no line here equals, so the first state is
        // told.
        wxString& told = m_toldStates[key.utf8_string()];
        if (told == text)
            return;
        told = text;
        m_services.notice(text);
    };
    const bool paused = m_services.settingsLocked && m_services.settingsLocked();
    // The empty key stands for the scan as a whole; the folders' lines are kept under their paths.
    tell(wxString(), paused ? wxString("hot folders paused: the hot-folder settings are open")
                            : wxString("hot folders scanning"));
    for (const FolderView& folder : CopyFolders(m_state))
    {
        wxString state;
        const FolderLockState lock = m_locks.StateOf(folder.path);
        // The order decides which reason is told when several hold. Readiness is not asked of a
        // folder another process has, and NotLockable comes after it because such a folder is
        // still watched.
        if (!folder.active)
            state = "inactive";
        else if (lock == FolderLockState::Busy)
            state = "skipped: another process watches it";
        else if (lock == FolderLockState::Missing)
            state = "not there, or no lock can be made in it";
        else if (!IsHotFolderReady(folder.path, folder.name))
            state = "not ready: " + HotFolderNotReadyReason(folder.path, folder.name);
        else if (lock == FolderLockState::NotLockable)
            state = "ready, watched without a lock (the file system refuses locks)";
        else
            state = "ready";
        tell(folder.path, "hot folder " + folder.path + ": " + state);
    }
}

void HotScanThread::Run()
{
    // Held until the loop has returned: a second scan thread on the same state waits here instead
    // of scanning alongside.
    std::lock_guard<std::mutex> life(m_state.scanThreadLock);
    // Must be taken on this thread, since it identifies the caller.
    const int threadId = static_cast<int>(::syscall(SYS_gettid));
    FileCompleteness completeness(m_clock);
    FolderLister lister(m_services.notice);
    JobEndServices endServices = m_services.endServices;
    // Copied before the member is replaced below; a wrapper that called the member would call
    // itself.
    const std::function<void()> requestScan = endServices.requestScan;
    endServices.requestScan = [this, requestScan]
    {
        m_wake.RequestScanNow();
        if (requestScan)
            requestScan();
    };
    // From here on the objects hold references to earlier ones, so the order of declaration
    // matters: the job end before the waits, the waits before the folder step.
    HotJobEnd end(m_state, m_report, endServices);
    TicketWaits waits(m_state, m_report, end, completeness, m_clock, threadId);
    FolderStep step(m_state, m_report, end, waits, completeness, m_clock, threadId, lister);
    const ScanThreadContext context{m_state, m_report, end, completeness, m_clock, threadId};
    JobQueueStep queue(m_state, m_report, end, threadId,
                       m_services.makeRunner ? m_services.makeRunner(context)
                                             : JobQueueStep::JobRunner(),
                       m_services.reload, &m_clock);
    queue.SetNotice(m_services.notice);
    ScanCycleHooks hooks;
    hooks.hasController = m_services.hasController;
    hooks.mayScan = [this](const wxString& path) { return m_locks.MayScan(path); };
    hooks.setStatus = m_services.setStatus;
    hooks.shownStatus = m_services.shownStatus;
    HotScanCycle cycle(m_state, step, completeness, lister, m_report, hooks);
    DroppedFolders dropped;

    std::unique_ptr<FolderWatch> watch;
    if (m_services.watchFolders)
    {
        watch = std::make_unique<FolderWatch>([this] { m_wake.RequestScanNow(); });
        if (!watch->Start())
            watch.reset();
    }
    m_wake.ClearScanNow();
    // The journals first: a job a kill interrupted is dealt with before any
    // new one starts.
    UpdateFolders(watch.get(), context);
    TellFolderStates();
    int64_t untilMs = ScanWake::PollMilliseconds;
    while (m_wake.WaitForNextCycle(untilMs))
    {
        UpdateFolders(watch.get(), context);
        TellFolderStates();
        // Settings, locks and state lines are kept up during a pause; everything below is skipped,
        // afterCycle included.
        if (m_services.settingsLocked && m_services.settingsLocked())
            continue;
        // Comes before the scan because MayScan refuses a folder with an unfinished end: one
        // finished here frees its folder for this very cycle.
        if (!m_report.IsRunning())
            m_state.unfinishedEnds.RetryDue(m_state, m_report, end, threadId, m_clock);
        if (!m_report.IsRunning() && !m_state.jobPending)
            dropped.TellNew(m_state, m_report, end, threadId,
                            [this](const wxString& path)
                            { return m_locks.MayScan(path) && !m_state.unfinishedEnds.Blocks(path); });
        cycle.RunScanCycle();
        // Asked between scan and queue step, so that a stop does not begin the job the scan has
        // just prepared.
        if (m_wake.StopRequested())
            break;
        // More files may have arrived during the job, so the next cycle does not wait for the
        // poll.
        if (queue.RunPendingHotFolderJob())
            m_wake.RequestScanNow();
        if (m_services.afterCycle)
            m_services.afterCycle();
        // A file dropped in is taken once it has stood still for its quiet
        // time, not at the poll after that.
        const ScanTime now = m_clock.Now();
        // With a quiet time that ends in 1200 ms the next wait is 1205 ms; with no file in its
        // quiet time it is the normal poll.
        const ScanTime quietEnd = completeness.NextQuietEnd(now);
        untilMs = quietEnd.IsValid() ? quietEnd.Since(now) + QuietEndMarginMs
                                     : ScanWake::PollMilliseconds;
    }
    // The watch goes first, as its callback uses m_wake. m_ended is set last, so whoever sees
    // HasEnded finds the folder locks already released.
    watch.reset();
    m_locks.ReleaseAll();
    m_ended = true;
}

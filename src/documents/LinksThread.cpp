/*
 * Compares copies of a job's file tables with the files on disk, on a worker thread, and hands a
 * result code and a list of changed files to an installed hook. RequestCheck builds a snapshot and
 * posts it; Entry sleeps until then, takes the snapshot and runs CheckLinkedFiles, which ends in
 * PostLinksResult. LinksRequestPosted wakes the thread, while LinksRequestPending makes a running
 * check give up. A new thread may be created only after the previous one was stopped, since the
 * constructor clears the flags they share.
 */
#include "LinksThread.h"

#include "FileStamp.h"
#include "SourceCheck.h"

#include <utility>

#include <unistd.h>

std::mutex LinksThreadLock;
std::mutex LinksSnapshotLock;
std::mutex LinksMutex;
std::condition_variable LinksCondition;
std::atomic<bool> LinksStop{false};
std::atomic<bool> LinksPaused{false};
std::atomic<bool> LinksRequestPending{false};
std::atomic<bool> LinksRequestPosted{false};
std::atomic<bool> LinksCheckRunning{false};
std::atomic<bool> SourcePagesLoading{false};
std::atomic<int32_t> LinksState{0};

namespace
{
// The request waiting for the thread; guarded by LinksSnapshotLock.
std::unique_ptr<LinksSnapshot>& WaitingSnapshot()
{
    static std::unique_ptr<LinksSnapshot> snapshot;
    return snapshot;
}

std::mutex& HooksLock()
{
    static std::mutex lock;
    return lock;
}

LinksThreadHooks& InstalledHooks()
{
    static LinksThreadHooks hooks;
    return hooks;
}

// Returns a copy, so that hooks run without HooksLock held and may call SetLinksThreadHooks
// themselves.
LinksThreadHooks CurrentHooks()
{
    const std::lock_guard<std::mutex> guard(HooksLock());
    return InstalledHooks();
}

// The engine runs the check's page re-reads for this id; the kernel's thread
// id is positive, so it never stands for the interactive user.
int32_t CheckRequestor()
{
    return static_cast<int32_t>(::gettid());
}

bool IsCheckAbandoned()
{
    const LinksThreadHooks hooks = CurrentHooks();
    if (hooks.isQueueShuttingDown && hooks.isQueueShuttingDown())
        return true;
    return IsLinksCheckCancelled();
}

// The flags of a previous check go, so that only this check's changes are
// collected.
void ClearChangeFlags(PdfSoubory& files)
{
    for (int i = 0; i < files.GetCount(); ++i)
    {
        SourceFileInfo entry = files.GetAt(i);
        if (!entry.changed && !entry.reread)
            continue;
        entry.changed = false;
        entry.reread = false;
        files.SetEntry(i, entry);
    }
}

// ORs the state of every file of the table into the code; false when the
// check was abandoned on the way.
bool ClassifyFiles(const PdfSoubory& files, int32_t& code, bool& keptPages)
{
    for (int i = 0; i < files.GetCount(); ++i)
    {
        if (IsCheckAbandoned())
            return false;
        const int state = files.GetFileState(files.GetAt(i).path);
        // States are combined as LinksResult bits: a current file (1) and one with an unchanged
        // page count (2) give 3, which CheckLinkedFiles reduces at its end.
        code |= state;
        if (state == LinksSamePageCount)
            keptPages = true;
    }
    return true;
}

bool IsDataFileCurrent(const LinkedDataFile& file)
{
    if (file.path.empty())
        return false;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(file.path, size, time, type))
        return false;
    // A differing time counts even when it is earlier, so an older copy put back over the file is
    // noticed too.
    return size == file.fileSize && time == file.modificationTime;
}
} // namespace

void SetLinksThreadHooks(LinksThreadHooks hooks)
{
    const std::lock_guard<std::mutex> guard(HooksLock());
    InstalledHooks() = std::move(hooks);
}

bool IsLinksCheckCancelled()
{
    return LinksStop.load() || LinksRequestPending.load() || LinksPaused.load();
}

void PostLinksResult(int32_t code, std::unique_ptr<PolePdf> list)
{
    // When stopping, or without a hook, the list is destroyed with the parameter.
    if (LinksStop.load())
        return;
    const LinksThreadHooks hooks = CurrentHooks();
    if (hooks.postResult)
        hooks.postResult(code, std::move(list));
}

LinksThread::LinksThread() : wxThread(wxTHREAD_JOINABLE)
{
    LinksStop.store(false);
    LinksPaused.store(false);
    LinksRequestPending.store(false);
    LinksRequestPosted.store(false);
    LinksCheckRunning.store(false);
}

void LinksThread::RequestCheck(const PdfSoubory* documentTable,
                               std::unique_ptr<PdfSoubory> markFiles,
                               const std::vector<const LinkedMarks*>& marksList,
                               std::vector<LinkedDataFile> dataFiles, int unit,
                               const PageGroups* pageGroups, const LinkedJob* job,
                               bool rereadMarkFiles)
{
    // Tested before the lock is taken, so two callers may both pass; the later one then replaces
    // the earlier snapshot.
    if (LinksStop.load() || LinksRequestPending.load() || LinksPaused.load())
        return;

    const std::lock_guard<std::mutex> snapshotGuard(LinksSnapshotLock);
    // Set before the copying, so that a running check can give up early. The thread cannot take a
    // half-built request, because it needs LinksSnapshotLock for that.
    LinksRequestPending.store(true);
    auto snapshot = std::make_unique<LinksSnapshot>();
    snapshot->rereadMarkFiles = rereadMarkFiles;
    if (pageGroups != nullptr)
        snapshot->pageGroups = std::make_unique<PageGroups>(*pageGroups);
    if (job != nullptr)
        snapshot->job = job->Clone();
    if (documentTable != nullptr)
        snapshot->documentFiles = std::make_unique<PdfSoubory>(*documentTable);
    snapshot->markFiles = std::move(markFiles);
    for (const LinkedMarks* marks : marksList)
    {
        if (marks != nullptr)
            snapshot->marks.push_back(marks->CloneForCheck());
    }
    snapshot->dataFiles = std::move(dataFiles);
    snapshot->unit = unit;
    WaitingSnapshot() = std::move(snapshot);

    {
        // Changing the flag under LinksMutex keeps the wake-up from falling between the thread's
        // test of it and its going to sleep. The snapshot is already in place by then.
        const std::lock_guard<std::mutex> guard(LinksMutex);
        LinksRequestPosted.store(true);
    }
    LinksCondition.notify_one();
}

wxThread::ExitCode LinksThread::Entry()
{
    const std::lock_guard<std::mutex> lifeGuard(LinksThreadLock);
    while (!LinksStop.load())
    {
        {
            std::unique_lock<std::mutex> lock(LinksMutex);
            LinksCondition.wait(lock, [] { return LinksRequestPosted.load() || LinksStop.load(); });
        }

        std::unique_ptr<LinksSnapshot> snapshot;
        {
            const std::lock_guard<std::mutex> guard(LinksSnapshotLock);
            // Cleared before the cancel test below, which would otherwise take this very request
            // for a newer one and drop it.
            LinksRequestPending.store(false);
            snapshot = std::move(WaitingSnapshot());
            // Still under LinksSnapshotLock, which RequestCheck holds while posting, so the flag
            // of a new request cannot be wiped out here.
            LinksRequestPosted.store(false);
        }
        // The snapshot is null when only a stop woke the thread. A request taken while paused is
        // dropped without a result.
        if (snapshot && !IsLinksCheckCancelled())
            CheckLinkedFiles(*snapshot);
        LinksCheckRunning.store(false);
        // A request posted during the check is not lost: its snapshot and LinksRequestPosted
        // remain, so the next wait returns at once.
        LinksRequestPending.store(false);
    }

    const std::lock_guard<std::mutex> guard(LinksSnapshotLock);
    WaitingSnapshot().reset();
    return nullptr;
}

LinksThreadOwner StartLinksThread()
{
    auto thread = std::make_unique<LinksThread>();
    // A thread that failed to run is deleted by the plain unique_ptr; only a running one goes to
    // the owner whose deleter waits for it.
    if (thread->Run() != wxTHREAD_NO_ERROR)
        return LinksThreadOwner();
    return LinksThreadOwner(thread.release());
}

void StopLinksThread(LinksThread* thread)
{
    {
        const std::lock_guard<std::mutex> guard(LinksMutex);
        LinksRequestPending.store(true);
        LinksStop.store(true);
    }
    LinksCondition.notify_all();
    if (thread != nullptr)
    {
        // The caller must not hold LinksSnapshotLock, which Entry takes on its way out. A joinable
        // wxThread does not delete itself, hence the delete.
        thread->Wait(wxTHREAD_WAIT_BLOCK);
        delete thread;
    }
    {
        // Passes once the thread has left its loop, however it was started.
        const std::lock_guard<std::mutex> guard(LinksThreadLock);
    }
    const std::lock_guard<std::mutex> guard(LinksSnapshotLock);
    WaitingSnapshot().reset();
}

void CheckLinkedFiles(LinksSnapshot& snapshot)
{
    LinksCheckRunning.store(true);
    LinksState.store(snapshot.pageGroups ? LinksStateWithPageGroups : LinksStateRoutine);

    if (IsCheckAbandoned())
    {
        PostLinksResult(LinksAbandoned, nullptr);
        return;
    }

    int32_t code = LinksAllCurrent;
    bool documentKeptPages = false;
    bool marksKeptPages = false;
    if ((snapshot.documentFiles &&
         !ClassifyFiles(*snapshot.documentFiles, code, documentKeptPages)) ||
        (snapshot.markFiles && !ClassifyFiles(*snapshot.markFiles, code, marksKeptPages)))
    {
        PostLinksResult(LinksAbandoned, nullptr);
        return;
    }

    auto list = std::make_unique<PolePdf>();
    const int32_t requestor = CheckRequestor();
    // Re-reading works on the snapshot's own tables; the updated entries leave the check only
    // through the list.
    if (snapshot.pageGroups && documentKeptPages)
    {
        PdfSoubory& files = snapshot.pageGroups->sourceFiles;
        ClearChangeFlags(files);
        if (!CheckChangedFiles(*snapshot.pageGroups, requestor, snapshot.unit))
            code |= LinksChanged;
        files.CollectChangedFiles(*list);
    }
    if (snapshot.job && marksKeptPages && snapshot.rereadMarkFiles)
    {
        PdfSoubory& files = snapshot.job->GetMarkFiles();
        ClearChangeFlags(files);
        if (!snapshot.job->ReloadChangedMarkFiles(requestor, snapshot.unit))
            code |= LinksChanged;
        files.CollectChangedFiles(*list);
    }
    for (const LinkedDataFile& file : snapshot.dataFiles)
    {
        if (!IsDataFileCurrent(file))
            code |= LinksChanged;
    }
    if (snapshot.job)
    {
        for (const auto& marks : snapshot.marks)
        {
            if (!snapshot.job->CheckVariablePdfMarks(*marks))
            {
                code |= LinksVariableMarksFailed;
                break;
            }
        }
    }

    if (list->IsEmpty())
        list.reset();
    // LinksNeedPageGroups replaces all other bits: 1 | 2 | 4 = 7 becomes 8.
    if ((code & LinksSamePageCount) != 0 && !snapshot.pageGroups)
        code = LinksNeedPageGroups;
    // The code began as 1, so a changed file gives 1 | 4 = 5, reduced to 4 here. A failed marks
    // check alone stays 1 | 64 = 65.
    if ((code & (LinksChanged | LinksSamePageCount)) != 0)
        code &= ~LinksAllCurrent;

    // Tested once more because a stop, a pause or a newer request may have come during the
    // re-reads; the finished result is then discarded.
    if (IsCheckAbandoned())
    {
        PostLinksResult(LinksAbandoned, nullptr);
        return;
    }
    PostLinksResult(code, std::move(list));
}
